#pragma once
// Opening a file with its default program and showing it in a file manager (no shell is involved).
#include <expected>
#include <filesystem>
#include <string>

namespace dezavu::platform {

// Starts the default handler for the file; does not wait for it. Error: the system's text.
std::expected<void, std::string> open_with_default_handler(const std::filesystem::path& file);
// Asks the file manager to show the file selected; falls back to opening its folder.
std::expected<void, std::string> reveal_in_file_manager(const std::filesystem::path& file);

}  // namespace dezavu::platform
