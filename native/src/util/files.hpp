#pragma once
// Durable file writes.
#include <cstdint>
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

// Deletes the temporary files that write_file_atomic left in `dir` when its process died before the
// rename: all of them, or only those of the target named `target_name` when one is given. They may hold
// what the target held (a session's tokens). Only regular files are removed; links are never followed.
void remove_atomic_write_leftovers(const std::filesystem::path& dir, std::string_view target_name = {});

// Creates the folder (and parents); `mode` applies to folders it creates.
std::expected<void, std::string> create_dirs(const std::filesystem::path& dir, unsigned mode = 0755);

// Room kept free on a disk we write to, on top of what is being written.
inline constexpr std::uint64_t kFreeSpaceMargin = 67'108'864;  // 64 MiB

// Free bytes available to this user on the file system holding `path`, or the system's error text.
std::expected<std::uint64_t, std::string> free_space(const std::filesystem::path& path);
// Whether `bytes` more fit on the file system holding `path` with kFreeSpaceMargin still free afterwards
// (the sum saturating); the system's error text when the free space cannot be read.
std::expected<bool, std::string> keeps_free_space(const std::filesystem::path& path, std::uint64_t bytes);
// Replaces what free_space reads (nullptr: the file system again), so tests need not fill a disk.
using FreeSpaceSource = std::expected<std::uint64_t, std::string> (*)(const std::filesystem::path&);
void set_free_space_source_for_tests(FreeSpaceSource source);

std::expected<std::string, std::string> read_file(const std::filesystem::path& path);
// read_file for files that must hold UTF-8 text: other bytes are a read failure.
std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path);

}  // namespace dezavu::util
