/*
 * Works out which folders hold profiles, sessions and cache. resolve_storage_layout reads the
 * environment and the system folders through the callbacks in StorageSources and tries a root set
 * by the environment, then a portable folder beside the executable, then the per-user folders.
 * default_storage_sources connects those callbacks to the running process. Only a failed lookup of
 * the per-user configuration folder ends in an error.
 */
#include "config/storage.hpp"

#include <cstdlib>

#include "config/texts.hpp"
#include "platform/folders.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::config {

namespace fs = std::filesystem;

nlohmann::ordered_json to_json(const DesktopStorageLayout& layout) {
  return {{"mode", layout.mode},
          {"configRoot", layout.config_root},
          {"dataRoot", layout.data_root},
          {"cacheRoot", layout.cache_root},
          {"profilesRoot", layout.profiles_root},
          {"sessionsRoot", layout.sessions_root}};
}

std::optional<std::string> env_setting(const char* name) {
  const char* raw = std::getenv(name);
  if (!raw) return std::nullopt;
  const std::string_view value(raw);
  // Checked before trimming, which has to read the text as UTF-8 to find Unicode spaces.
  if (!util::is_valid_utf8(value)) return std::nullopt;
  const auto trimmed = util::trim_ws(value);
  if (trimmed.empty()) return std::nullopt;
  // Copied because a later change to the environment may invalidate the buffer from getenv.
  return std::string(trimmed);
}

namespace {

DesktopStorageLayout make_layout(std::string mode, const fs::path& config, const fs::path& data, const fs::path& cache,
                                 fs::path profiles, fs::path sessions) {
  DesktopStorageLayout layout;
  layout.mode = std::move(mode);
  layout.config_root = util::display_path(config);
  layout.data_root = util::display_path(data);
  layout.cache_root = util::display_path(cache);
  layout.profiles_root = util::display_path(profiles);
  layout.sessions_root = util::display_path(sessions);
  // Moved last, since the display strings above are made from the same paths.
  layout.profiles_dir = std::move(profiles);
  layout.sessions_dir = std::move(sessions);
  return layout;
}

// Configuration and data share the root itself: "/mnt/q" gives "/mnt/q/profiles" and
// "/mnt/q/sessions".
DesktopStorageLayout rooted_layout(const fs::path& root, std::string mode) {
  return make_layout(std::move(mode), root, root, root / "cache", root / "profiles", root / "sessions");
}

// An unset callback, a failed lookup and an empty path all give none. An empty path would
// otherwise produce folders relative to the working directory.
std::optional<fs::path> executable_folder(const StorageSources& sources) {
  if (!sources.executable_dir) return std::nullopt;
  auto dir = sources.executable_dir();
  if (!dir || dir->empty()) return std::nullopt;
  return *dir;
}

std::expected<DesktopStorageLayout, std::string> installed_layout(const StorageSources& sources,
                                                                  const std::optional<std::string>& mode) {
  // An unset callback is turned into the same kind of failure as a failed lookup.
  auto config =
      sources.app_config_dir ? sources.app_config_dir() : app::PathResult(std::unexpected(std::string("unavailable")));
  if (!config) return std::unexpected(util::fill(texts::kAppConfigDirFailed, {config.error()}));
  // Data falls back to the configuration folder, and cache to a folder below data. Data must be
  // settled first: with data "/u/d" and no cache folder, cache is "/u/d/cache".
  fs::path data = *config;
  if (sources.app_data_dir)
    if (auto d = sources.app_data_dir()) data = *d;
  fs::path cache = data / "cache";
  if (sources.app_cache_dir)
    if (auto c = sources.app_cache_dir()) cache = *c;
  // Profiles go under configuration and sessions under data. A mode from the environment is kept
  // as the label, whatever its word.
  return make_layout(mode.value_or(std::string(texts::kModeInstalled)), *config, data, cache, *config / "profiles",
                     data / "sessions");
}

}  // namespace

StorageSources default_storage_sources(const app::AppHandle& app) {
  StorageSources s;
  s.env = [](const char* name) { return env_setting(name); };
  s.executable_dir = [] { return platform::executable_dir(); };
  s.app_config_dir = app.app_config_dir;
  // Linux has no separate roaming data folder: the data root is the configuration folder.
  s.app_data_dir = app.app_config_dir;
  s.app_cache_dir = app.app_cache_dir;
  s.exists = [](const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
  };
  return s;
}

std::expected<DesktopStorageLayout, std::string> resolve_storage_layout(const StorageSources& sources) {
  std::optional<std::string> mode;
  if (sources.env) {
    // data() passes no length, so these constants must be NUL-terminated.
    if (auto m = sources.env(texts::kEnvInstallMode.data())) mode = util::ascii_lower(*m);
    // A root from the environment overrides the other choices, and the mode is then only a label:
    // "installed" with a root set still gives the rooted layout.
    if (auto home = sources.env(texts::kEnvHome.data()))
      return rooted_layout(fs::path(*home), mode.value_or(std::string(texts::kModePortable)));
  }

  // An unset mode compares unequal and goes on to the marker test. Portable mode by request needs
  // no marker.
  if (mode == texts::kModePortable) {
    if (auto exe = executable_folder(sources))
      return rooted_layout(*exe / texts::kPortableDataDir, std::string(texts::kModePortable));
    // Without an executable folder the per-user folders are used, though the layout still reports
    // "portable".
    return installed_layout(sources, mode);
  }

  if (auto exe = executable_folder(sources)) {
    // Either the marker or an existing data folder is enough; without an exists callback neither
    // counts as found.
    const bool marker = sources.exists && (sources.exists(*exe / texts::kPortableMarker) ||
                                           sources.exists(*exe / texts::kPortableDataDir));
    if (marker) return rooted_layout(*exe / texts::kPortableDataDir, std::string(texts::kModePortable));
  }
  return installed_layout(sources, mode);
}

std::expected<DesktopStorageLayout, std::string> resolve_storage_layout(const app::AppHandle& app) {
  return resolve_storage_layout(default_storage_sources(app));
}

}  // namespace dezavu::config
