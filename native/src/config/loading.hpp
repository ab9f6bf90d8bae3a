#pragma once
// Finding and reading the application-wide qz.cfg.yaml, parsing page-supplied configuration text,
// and the configuration view the page receives.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"
#include "config/record.hpp"
#include "config/runtime.hpp"
#include "config/yaml.hpp"

namespace dezavu::config {

struct LoadedAppConfig {
  std::optional<std::filesystem::path> path;  // none: no file found, default configuration
  DiZiritopConfig config;
};

struct DesktopConfigView {
  std::optional<std::string> source;  // display form of the file's path
  DesktopRuntime runtime;
  nlohmann::ordered_json app;
  nlohmann::ordered_json telephony;
  nlohmann::json raw;
};

// {"source","runtime","app","telephony","raw"} in that order.
nlohmann::ordered_json to_json(const DesktopConfigView& view);

// Appends `path` unless an equal path (component by component; repeated and trailing separators
// ignored, letter case significant) is already listed.
void push_unique_path(std::vector<std::filesystem::path>& list, const std::filesystem::path& path);

// The candidate files in search order: DEZAVU_CFG, working folder, its parent, executable folder,
// per-user configuration folder, then the resource folder's "qz.cfg.yaml" and "../qz.cfg.yaml".
std::vector<std::filesystem::path> config_candidates(const app::AppHandle& app);

// The first existing candidate decides; its read or parse failure is the error.
std::expected<LoadedAppConfig, std::string> load_app_config(const app::AppHandle& app);
std::expected<LoadedAppConfig, std::string> load_config_from(const std::vector<std::filesystem::path>& candidates);

// Configuration text from the page: over 512 KiB is refused before parsing.
std::expected<DiZiritopConfig, std::string> parse_config_content(std::string_view text);

std::expected<DesktopConfigView, std::string> build_config_view(const std::optional<std::string>& source,
                                                                const DiZiritopConfig& config);

}  // namespace dezavu::config
