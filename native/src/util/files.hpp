#pragma once
// Durable file writes.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace dezavu::util {

// Writes to a temporary file in the same folder, flushes it and renames it over `target`,
// so a crash leaves either the old or the new content. `mode` is the new file's permission bits.
// Answers the OS error description on failure.
std::expected<void, std::string> write_file_atomic(const std::filesystem::path& target, std::string_view content,
                                                   unsigned mode = 0644);

// Creates the folder (and parents); `mode` applies to folders it creates.
std::expected<void, std::string> create_dirs(const std::filesystem::path& dir, unsigned mode = 0755);

std::expected<std::string, std::string> read_file(const std::filesystem::path& path);
// read_file for files that must hold UTF-8 text: other bytes are a read failure.
std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path);

}  // namespace dezavu::util
