#pragma once
// Install mode and the folders that hold profiles, sessions and other per-install data.
//
// Resolved afresh on every call; nothing is created or cached here. Only profile and session
// storage follows this layout: identity files, the received-file cache and the configuration
// search always use the per-user folders of the application handle.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

namespace dezavu::config {

struct DesktopStorageLayout {
  std::string mode;         // "portable", "installed" or the lower-cased DEZAVU_INSTALL_MODE
  std::string config_root;  // display forms of the paths
  std::string data_root;
  std::string cache_root;
  std::string profiles_root;
  std::string sessions_root;
  std::filesystem::path profiles_dir;  // the same folders as path values (never serialised)
  std::filesystem::path sessions_dir;

  bool operator==(const DesktopStorageLayout&) const = default;
};

// {"mode","configRoot","dataRoot","cacheRoot","profilesRoot","sessionsRoot"} in that order.
nlohmann::ordered_json to_json(const DesktopStorageLayout& layout);

// Environment variable, trimmed of Unicode white space; absent, not UTF-8 or blank gives none.
std::optional<std::string> env_setting(const char* name);

// Everything the resolution reads from the outside world, so tests can supply their own.
struct StorageSources {
  std::function<std::optional<std::string>(const char* name)> env;  // as env_setting
  std::function<app::PathResult()> executable_dir;
  std::function<app::PathResult()> app_config_dir;  // per-user (roaming) configuration folder
  std::function<app::PathResult()> app_data_dir;    // per-user data folder (the configuration folder here)
  std::function<app::PathResult()> app_cache_dir;   // per-user (local) cache folder
  // Whether a file or folder of this path exists; failures count as absent.
  std::function<bool(const std::filesystem::path&)> exists;
};

StorageSources default_storage_sources(const app::AppHandle& app);

std::expected<DesktopStorageLayout, std::string> resolve_storage_layout(const StorageSources& sources);
// The layout of this process: its environment, its executable and the handle's per-user folders.
std::expected<DesktopStorageLayout, std::string> resolve_storage_layout(const app::AppHandle& app);

}  // namespace dezavu::config
