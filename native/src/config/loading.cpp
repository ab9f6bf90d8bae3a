/*
 * Finds the configuration file, parses it and builds the JSON view for the page. config_candidates
 * gathers possible paths in order of priority, load_config_from uses the first that exists, and
 * load_app_config joins the two. parse_config_content is the other way in, for text handed over
 * directly, and build_config_view turns a parsed configuration into the view. Failures travel back
 * as texts with the cause filled in.
 */
#include "config/loading.hpp"

#include "config/json_forms.hpp"
#include "config/storage.hpp"
#include "config/texts.hpp"
#include "config/yaml.hpp"
#include "platform/folders.hpp"
#include "util/files.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::config {

namespace fs = std::filesystem;

namespace {

// Root marker plus the non-empty components, so "a//b/" and "a/b" compare equal.
std::vector<std::string> path_parts(const fs::path& p) {
  // "/a//b/" gives "/", "a", "b" and "a/b" gives "", "a", "b", so the marker keeps absolute and
  // relative paths apart. "." and ".." are not resolved.
  std::vector<std::string> parts;
  const std::string& s = p.native();
  parts.push_back(!s.empty() && s[0] == '/' ? "/" : "");
  std::size_t start = 0;
  while (start <= s.size()) {
    const auto slash = s.find('/', start);
    const auto end = slash == std::string::npos ? s.size() : slash;
    if (end > start) parts.push_back(s.substr(start, end - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The error_code form makes a failed lookup count as missing instead of throwing. Symbolic links
// are followed.
bool is_existing_file(const fs::path& p) {
  std::error_code ec;
  const auto status = fs::status(p, ec);
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

}  // namespace

nlohmann::ordered_json to_json(const DesktopConfigView& view) {
  // runtime and raw are sorted objects; the copies keep that order.
  return {{"source", view.source},
          {"runtime", nlohmann::ordered_json(view.runtime)},
          {"app", view.app},
          {"telephony", view.telephony},
          {"raw", nlohmann::ordered_json(view.raw)}};
}

// The earlier entry keeps its place, so a repeated path retains its higher priority.
void push_unique_path(std::vector<fs::path>& list, const fs::path& path) {
  const auto parts = path_parts(path);
  for (const auto& existing : list)
    if (path_parts(existing) == parts) return;
  list.push_back(path);
}

std::vector<fs::path> config_candidates(const app::AppHandle& app) {
  std::vector<fs::path> list;
  // This variable names the file itself, while the entries below add the file name to a folder.
  if (auto env = env_setting(std::string(texts::kEnvConfigPath).c_str())) push_unique_path(list, fs::path(*env));
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (!ec && !cwd.empty()) {
    push_unique_path(list, cwd / texts::kConfigFileName);
    // At "/" the parent is the same folder, so there is nothing more to search.
    if (cwd.has_relative_path()) push_unique_path(list, cwd.parent_path() / texts::kConfigFileName);
  }
  if (auto exe = platform::executable_dir(); exe && !exe->empty())
    push_unique_path(list, *exe / texts::kConfigFileName);
  // The callback may be unset, so it is tested before the call. A failed folder lookup only drops
  // this candidate.
  if (app.app_config_dir)
    if (auto dir = app.app_config_dir()) push_unique_path(list, *dir / texts::kConfigFileName);
  if (app.resource_dir)
    if (auto dir = app.resource_dir(); dir && !dir->empty()) {
      // Normalised because push_unique_path does not resolve "..": "/opt/app/res/../qz.cfg.yaml"
      // becomes "/opt/app/qz.cfg.yaml" and can then match an entry already listed.
      push_unique_path(list, (*dir / texts::kConfigResourcePath).lexically_normal());
      push_unique_path(list, (*dir / texts::kConfigParentResourcePath).lexically_normal());
    }
  return list;
}

std::expected<LoadedAppConfig, std::string> load_config_from(const std::vector<fs::path>& candidates) {
  for (const auto& candidate : candidates) {
    // Only a missing file moves the search on. Skipping a broken one as well would hide its error
    // behind a later candidate.
    if (!is_existing_file(candidate)) continue;
    const std::string shown = util::display_path(candidate);
    auto text = util::read_text_file(candidate);
    if (!text) return std::unexpected(util::fill(texts::kReadFailed, {shown, text.error()}));
    auto config = parse_config_yaml(*text);
    if (!config) return std::unexpected(util::fill(texts::kParseFailed, {shown, config.error()}));
    return LoadedAppConfig{candidate, std::move(*config)};
  }
  // Finding no file is a success, not an error; callers tell it by the empty path.
  return LoadedAppConfig{};
}

std::expected<LoadedAppConfig, std::string> load_app_config(const app::AppHandle& app) {
  return load_config_from(config_candidates(app));
}

std::expected<DiZiritopConfig, std::string> parse_config_content(std::string_view text) {
  if (text.size() > texts::kMaxConfigContentBytes) return std::unexpected(std::string(texts::kContentTooLarge));
  auto config = parse_config_yaml(text);
  if (!config) return std::unexpected(util::fill(texts::kContentParseFailed, {config.error()}));
  return config;
}

std::expected<DesktopConfigView, std::string> build_config_view(const std::optional<std::string>& source,
                                                                const DiZiritopConfig& config) {
  // The steps that can fail run before the view is filled, so a caller gets either a complete view
  // or an error.
  auto raw = config_to_json_value(config);
  if (!raw) return std::unexpected(util::fill(texts::kSerializeFailed, {raw.error()}));
  auto app = app_section_json(config.app);
  if (!app) return std::unexpected(util::fill(texts::kSerializeFailed, {app.error()}));
  auto telephony = telephony_section_json(config.telephony);
  if (!telephony) return std::unexpected(util::fill(texts::kSerializeFailed, {telephony.error()}));
  DesktopConfigView view;
  view.source = source;
  view.runtime = build_chat_runtime(config);
  view.app = std::move(*app);
  view.telephony = std::move(*telephony);
  view.raw = std::move(*raw);
  return view;
}

}  // namespace dezavu::config
