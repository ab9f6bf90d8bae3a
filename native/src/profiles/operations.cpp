/*
 * Carries out the operations that create, refresh, select, delete and annotate profiles. Each
 * loads the index, checks its input, changes files and the in-memory index, then saves the index
 * and builds an answer from the saved state. Creating, refreshing and selecting answer with a
 * profile result; deleting and updating the last user answer with a bootstrap record, because they
 * concern the profile list as a whole. Index changes made in memory are lost when a step before
 * the save fails, whereas configuration files and folders already touched stay as they are.
 */
#include "profiles/operations.hpp"

#include <system_error>

#include "config/endpoints.hpp"
#include "config/links.hpp"
#include "config/loading.hpp"
#include "config/texts.hpp"
#include "profiles/sessions.hpp"
#include "profiles/texts.hpp"
#include "profiles/upsert.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

namespace {

// Saves the index, then answers the ProfileCommandResult for `profile`.
std::expected<ojson, std::string> save_and_answer(const ProfileStorage& storage, const DiZiritopProfileIndex& index,
                                                  const DiZiritopProfile& profile) {
  // Saving comes first so that the answer never describes an index that failed to reach the disk.
  // The reverse can happen: when building the answer fails, the caller gets an error although the
  // change is stored.
  if (auto saved = save_profile_index(storage.layout, index); !saved) return std::unexpected(saved.error());
  return build_profile_result(storage, index, profile);
}

std::expected<ojson, std::string> answer_bootstrap(const ProfileStorage& storage, const DiZiritopProfileIndex& index) {
  auto view = materialize_active_profile(storage, index);
  if (!view) return std::unexpected(view.error());
  // The last argument reports a legacy migration, which neither caller performs.
  return bootstrap_result(storage, index, *view, false);
}

}  // namespace

// Stands in for a configuration when the user gave just a link. The backend is the link's own
// origin and the title is derived from it, so the profile can be listed before any real
// configuration is known.
config::DiZiritopConfig default_profile_config(std::string_view origin) {
  config::DiZiritopConfig c;
  c.app.name = std::string(texts::kDefaultAppName);
  c.app.environment = std::string(texts::kDefaultEnvironment);
  c.backend.host = std::string(origin);
  c.backend.api_prefix = std::string(config::texts::kDefaultApiPrefix);
  c.profile.title = config::link_host_key(origin);
  c.ws.path = std::string(config::texts::kDefaultWsPath);
  c.ws.transport = std::string(texts::kDefaultWsTransport);
  c.ws.session_mode = std::string(texts::kDefaultWsSessionMode);
  return c;
}

std::expected<ojson, std::string> create_profile_from_url(const ProfileStorage& storage, std::string_view url,
                                                          const Text& config_content, const Text& source_url) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  auto link = config::normalize_link(url);
  if (!link) return std::unexpected(link.error());

  config::DiZiritopConfig conf;
  if (config_content) {
    // Parsed before the upsert, so content that cannot be read ends the call while the index and
    // the profile folders are still untouched.
    auto parsed = config::parse_config_content(*config_content);
    if (!parsed) return std::unexpected(parsed.error());
    conf = std::move(*parsed);
  } else {
    conf = default_profile_config(link->origin);
  }
  // The link's origin serves twice: as a hint for the choice and as the fallback when the
  // configuration yields no origin.
  const std::string origin = config::pick_backend_origin(conf, link->origin).value_or(link->origin);

  DiZiritopProfileSource source;
  // Type and hash go together: with supplied content the source is a URL configuration and carries
  // that content's hash, without it the source is a plain URL and the hash stays unset.
  source.type = std::string(config_content ? texts::kSourceUrlConfig : texts::kSourceUrl);
  source.url = source_url ? *source_url : link->link;
  if (config_content) source.last_hash = content_hash(*config_content);

  auto profile = upsert_profile(storage.layout.profiles_dir, *index, origin, conf, source);
  if (!profile) return std::unexpected(profile.error());
  return save_and_answer(storage, *index, *profile);
}

std::expected<ojson, std::string> create_profile_from_config_content(const ProfileStorage& storage,
                                                                     std::string_view source_name,
                                                                     std::string_view config_content) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  auto conf = config::parse_config_content(config_content);
  if (!conf) return std::unexpected(conf.error());
  // There is no link to fall back on here, so a configuration from which no origin can be picked
  // is refused instead of being given a default.
  auto origin = config::pick_backend_origin(*conf, std::nullopt);
  if (!origin) return std::unexpected(std::string(texts::kNoBackendInConfig));

  DiZiritopProfileSource source;
  source.type = std::string(texts::kSourceFile);
  // A blank name leaves file_name unset rather than storing an empty text.
  if (const auto name = util::trim_ws(source_name); !name.empty()) source.file_name = std::string(name);
  source.last_hash = content_hash(config_content);

  auto profile = upsert_profile(storage.layout.profiles_dir, *index, *origin, *conf, source);
  if (!profile) return std::unexpected(profile.error());
  return save_and_answer(storage, *index, *profile);
}

std::expected<ojson, std::string> refresh_profile_from_config_content(const ProfileStorage& storage,
                                                                      std::string_view profile_id,
                                                                      std::string_view config_content,
                                                                      std::string_view source_url) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());
  DiZiritopProfile* profile = find_profile(*index, profile_id);
  if (!profile) return std::unexpected(std::string(texts::kProfileNotFound));
  // Kept as the reference the new content is measured against; a refresh may change the
  // configuration but not the backend the profile belongs to.
  const std::string stored_origin = profile->origin;

  auto conf = config::parse_config_content(config_content);
  if (!conf) return std::unexpected(conf.error());
  const std::string picked = config::pick_backend_origin(*conf, stored_origin).value_or(stored_origin);
  // The picked origin goes through the same normalisation as a typed link, so the comparison below
  // is between origins and not between spellings.
  auto link = config::normalize_link(picked);
  if (!link) return std::unexpected(link.error());
  // Checked before the first write: a profile stored for host A whose new content names host B
  // keeps its old configuration and index entry.
  if (link->origin != stored_origin)
    return std::unexpected(util::fill(texts::kRefreshChangesHost, {stored_origin, link->origin}));
  auto normalized = config::normalize_profile_endpoints(std::move(*conf), link->origin);
  if (!normalized) return std::unexpected(normalized.error());
  // The configuration is written ahead of the index. If this write fails, the stored index keeps
  // the previous title, source and hash.
  if (auto written = write_profile_config(storage.layout.profiles_dir, profile_id, *normalized); !written)
    return std::unexpected(written.error());

  const auto trimmed_url = util::trim_ws(source_url);
  profile->title = config::profile_title_for(*normalized, stored_origin);
  // Replaces the whole source, so a profile that was first created from a file loses its file name
  // here and counts as a URL configuration from now on.
  profile->source = DiZiritopProfileSource{std::string(texts::kSourceUrlConfig),
                                           trimmed_url.empty() ? stored_origin : std::string(trimmed_url), std::nullopt,
                                           content_hash(config_content)};
  profile->updated_at = now_millis_text();
  const DiZiritopProfile refreshed = *profile;
  return save_and_answer(storage, *index, refreshed);
}

std::expected<ojson, std::string> set_active_profile(const ProfileStorage& storage, std::string_view profile_id) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());
  const DiZiritopProfile* profile = find_profile(*index, profile_id);
  if (!profile) return std::unexpected(std::string(texts::kProfileNotFound));
  const DiZiritopProfile selected = *profile;
  // Selecting changes the active id alone; the profile's updated_at keeps its value.
  index->active_profile_id = std::string(profile_id);
  return save_and_answer(storage, *index, selected);
}

std::expected<ojson, std::string> delete_profile(const ProfileStorage& storage, std::string_view profile_id) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());

  // Affects the loaded copy only. The id is not looked up first, so deleting one that is not
  // listed is no error: the call goes on and answers with the current state.
  remove_profiles_with_id(index->profiles, profile_id);
  if (index->active_profile_id == profile_id) {
    // The first remaining profile takes over. With home, work and test listed and work active,
    // deleting work activates home; deleting the last profile leaves no active id. Deleting an
    // inactive profile keeps the selection.
    index->active_profile_id = index->profiles.empty() ? Text{} : Text(index->profiles.front().id);
  }
  // The folder goes first: when it cannot be removed the profile keeps its saved sign-in and
  // stays listed, instead of being left half-deleted.
  const fs::path folder = storage.layout.profiles_dir / std::string(profile_id);
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link whose target is gone still counts as
  // present and is removed. remove_all likewise deletes a link and not what it points to. A folder
  // that does not exist is skipped, which lets a deletion be repeated.
  if (fs::exists(fs::symlink_status(folder, ec))) {
    fs::remove_all(folder, ec);
    if (ec) return std::unexpected(util::fill(texts::kRemoveFailed, {util::display_path(folder), ec.message()}));
  }
  (void)remove_profile_session_file(storage.layout.sessions_dir, profile_id);
  // Saved last, so that a folder that could not be removed leaves the profile in the stored index.
  if (auto saved = save_profile_index(storage.layout, *index); !saved) return std::unexpected(saved.error());
  return answer_bootstrap(storage, *index);
}

std::expected<void, std::string> set_profile_last_user(std::vector<DiZiritopProfile>& profiles,
                                                       std::string_view profile_id,
                                                       const std::optional<DiZiritopProfileLastUser>& user) {
  for (auto& p : profiles) {
    if (p.id != profile_id) continue;
    // The value is replaced as a whole, and nullopt clears it. The loop ends at the first match.
    p.last_user = user;
    p.updated_at = now_millis_text();
    return {};
  }
  return std::unexpected(std::string(texts::kProfileNotFound));
}

std::expected<ojson, std::string> update_profile_last_user(const ProfileStorage& storage, std::string_view profile_id,
                                                           const std::optional<DiZiritopProfileLastUser>& user) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());
  if (auto set = set_profile_last_user(index->profiles, profile_id, user); !set) return std::unexpected(set.error());
  if (auto saved = save_profile_index(storage.layout, *index); !saved) return std::unexpected(saved.error());
  // The answer describes the active profile, which need not be the one just updated.
  return answer_bootstrap(storage, *index);
}

}  // namespace dezavu::profiles
