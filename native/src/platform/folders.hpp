#pragma once
// Per-user folders: the XDG stand-ins for the roaming and local application-data folders.
#include <expected>
#include <filesystem>
#include <string>

namespace dezavu::platform {

// $XDG_CONFIG_HOME (default ~/.config) joined with `identifier`.
std::expected<std::filesystem::path, std::string> app_config_dir(const std::string& identifier);
// $XDG_CACHE_HOME (default ~/.cache) joined with `identifier`.
std::expected<std::filesystem::path, std::string> app_cache_dir(const std::string& identifier);
// Folder of the running executable.
std::expected<std::filesystem::path, std::string> executable_dir();
// $TMPDIR (or /tmp); the per-user private folder lives below it.
std::filesystem::path temp_dir();

}  // namespace dezavu::platform
