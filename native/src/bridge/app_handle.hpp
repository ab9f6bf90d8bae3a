#pragma once
// What command bodies get from the application: its per-user folders and event delivery.
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace dezavu::app {

using PathResult = std::expected<std::filesystem::path, std::string>;

struct AppHandle {
  std::string identifier;
  std::function<PathResult()> app_config_dir;
  std::function<PathResult()> app_cache_dir;
  // Folder the configuration search resolves resource-relative candidates against.
  std::function<PathResult()> resource_dir;
  // Sends an event to the pages of one window (label); may be called from any thread. The payload keeps
  // its members in the order they were built.
  std::function<void(const std::string& window, const std::string& event, const nlohmann::ordered_json& payload)> emit;
};

// The handle of this build: XDG folders named after the application identifier; events go nowhere
// until a host installs its own `emit`.
AppHandle default_app_handle();

}  // namespace dezavu::app
