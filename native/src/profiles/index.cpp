/*
 * Opens the profile storage and reads, writes and searches the profile index. An operation first
 * gets a ProfileStorage, loads the index into memory, changes that copy through the helpers here,
 * and saves it whole; until the save, nothing in index.json has changed. Loading and saving both
 * create the folders first, so neither depends on an earlier call. No index is cached between
 * calls.
 */
#include "profiles/index.hpp"

#include <system_error>

#include "profiles/texts.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kPrivateDirMode = 0700;
constexpr unsigned kIndexFileMode = 0644;

}  // namespace

std::expected<ProfileStorage, std::string> open_profile_storage(const app::AppHandle& app) {
  auto layout = config::resolve_storage_layout(app);
  if (!layout) return std::unexpected(layout.error());
  // The key belongs to the user (it protects per-user data); a portable layout keeps its data beside
  // the program, never its key.
  fs::path key_dir;
  if (app.app_config_dir) {
    // The handle's folder lookup is optional and can also fail; either way key_dir stays empty and
    // the configuration root below takes its place.
    if (auto dir = app.app_config_dir()) key_dir = *dir;
  }
  if (key_dir.empty()) key_dir = fs::path(layout->config_root);
  // The members are initialised left to right, so the layout has already been moved from when the
  // secret store is built. key_dir must be a path of its own by then.
  return ProfileStorage{std::move(*layout),
                        platform::SecretStore(platform::secret_store_settings(key_dir, app.identifier))};
}

std::expected<void, std::string> ensure_profile_dirs(const config::DesktopStorageLayout& layout) {
  for (const fs::path& dir : {layout.profiles_dir, layout.sessions_dir}) {
    if (auto made = util::create_dirs(dir, kPrivateDirMode); !made)
      return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(dir), made.error()}));
  }
  return {};
}

fs::path profile_index_path(const config::DesktopStorageLayout& layout) {
  return layout.profiles_dir / std::string(texts::kIndexFile);
}

std::expected<DiZiritopProfileIndex, std::string> load_profile_index(const config::DesktopStorageLayout& layout) {
  if (auto dirs = ensure_profile_dirs(layout); !dirs) return std::unexpected(dirs.error());
  const fs::path path = profile_index_path(layout);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return DiZiritopProfileIndex{};
  auto text = util::read_text_file(path);
  if (!text) return std::unexpected(util::fill(texts::kReadFailed, {util::display_path(path), text.error()}));
  auto index = parse_profile_index(*text);
  if (!index) return std::unexpected(util::fill(texts::kParseFailed, {util::display_path(path), index.error()}));
  // Version 0 is raised to the current one in memory; the file keeps its old value until the next
  // save.
  if (index->schema_version == 0) index->schema_version = kIndexSchemaVersion;
  return index;
}

std::expected<void, std::string> save_profile_index(const config::DesktopStorageLayout& layout,
                                                    const DiZiritopProfileIndex& index) {
  if (auto dirs = ensure_profile_dirs(layout); !dirs) return std::unexpected(dirs.error());
  const fs::path path = profile_index_path(layout);
  auto text = stored_json_text(to_json(index));
  if (!text) return std::unexpected(util::fill(texts::kIndexSerializeFailed, {text.error()}));
  if (auto written = util::write_file_atomic(path, *text, kIndexFileMode); !written)
    return std::unexpected(util::fill(texts::kWriteFailed, {util::display_path(path), written.error()}));
  return {};
}

std::expected<void, std::string> validate_profile_id(std::string_view id) {
  // The id becomes a folder name below the profiles root, so dots and slashes must not get
  // through: "../x" has an acceptable length of 4 but fails at its first character.
  if (id.size() < 4 || id.size() > 80) return std::unexpected(std::string(texts::kBadProfileId));
  for (const char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return std::unexpected(std::string(texts::kBadProfileId));
  }
  return {};
}

std::string millis_text(std::chrono::system_clock::time_point at) {
  const auto since = at.time_since_epoch();
  // Tested before the cast, since a negative count would print with a minus sign. The cast drops
  // fractions: 1.9999 s gives "1999".
  if (since.count() < 0) return "0";
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::string now_millis_text() { return millis_text(std::chrono::system_clock::now()); }

void remove_profiles_with_id(std::vector<DiZiritopProfile>& profiles, std::string_view id) {
  std::erase_if(profiles, [&](const DiZiritopProfile& p) { return p.id == id; });
}

DiZiritopProfile* find_profile(DiZiritopProfileIndex& index, std::string_view id) {
  // The pointer refers into the vector, so adding or removing profiles invalidates it.
  for (auto& p : index.profiles)
    if (p.id == id) return &p;
  return nullptr;
}

const DiZiritopProfile* find_profile(const DiZiritopProfileIndex& index, std::string_view id) {
  for (const auto& p : index.profiles)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace dezavu::profiles
