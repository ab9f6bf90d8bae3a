#include "profiles/bootstrap.hpp"

#include <system_error>

#include "config/endpoints.hpp"
#include "config/links.hpp"
#include "config/yaml.hpp"
#include "profiles/sessions.hpp"
#include "profiles/texts.hpp"
#include "profiles/upsert.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

namespace {

ojson or_null(const std::optional<ojson>& value) { return value ? *value : ojson(nullptr); }

std::optional<ojson> runtime_json(const ActiveProfileView& view) {
  if (!view.runtime) return std::nullopt;
  return ojson(*view.runtime);
}

std::optional<ojson> config_json(const ActiveProfileView& view) {
  if (!view.config) return std::nullopt;
  return config::to_json(*view.config);
}

ojson source_json(const ActiveProfileView& view) { return view.source ? ojson(*view.source) : ojson(nullptr); }

// Moves a chat.session_token of the configuration into the saved session, unless the session
// already holds a token of that kind; answers the session the runtime should carry.
std::expected<std::optional<DiZiritopProfileSession>, std::string> adopt_config_token(
    const ProfileStorage& storage, const DiZiritopProfile& profile, const std::string& raw_token,
    std::optional<DiZiritopProfileSession> session) {
  const Text token = normalize_optional_text(raw_token);
  if (!token) return session;
  const bool authorization = has_authorization_prefix(*token);
  if (session && (authorization ? session->authorization_token : session->session_token)) return session;
  DiZiritopProfileSession target = session ? std::move(*session) : new_profile_session(profile.id);
  if (!session) target.user = profile.last_user;
  if (auto applied = apply_session_credentials(target, token, std::nullopt, std::nullopt, false); !applied)
    return std::unexpected(applied.error());
  target.schema_version = kSessionSchemaVersion;
  target.updated_at = now_millis_text();
  if (auto saved = save_profile_session(storage, target); !saved) return std::unexpected(saved.error());
  return std::optional<DiZiritopProfileSession>(std::move(target));
}

}  // namespace

config::DesktopRuntime build_profile_runtime(std::string_view id, const config::DiZiritopConfig& config) {
  config::DesktopRuntime runtime = config::build_chat_runtime(config);
  if (runtime.is_object()) {
    runtime["profileId"] = std::string(id);
    runtime["storageNamespace"] = std::string(texts::kStorageNamespacePrefix) + std::string(id);
  }
  return runtime;
}

void inject_session_tokens(config::DesktopRuntime& runtime, const std::optional<DiZiritopProfileSession>& session) {
  if (!runtime.is_object()) return;
  Text s, a;
  if (session) {
    s = normalize_optional_text(session->session_token);
    a = normalize_optional_text(session->authorization_token);
    if (a && !has_authorization_prefix(*a)) a.reset();
  }
  if (s)
    runtime["sessionToken"] = *s;
  else
    runtime.erase("sessionToken");
  if (a)
    runtime["authorizationToken"] = *a;
  else
    runtime.erase("authorizationToken");
}

std::expected<ActiveProfileView, std::string> materialize_active_profile(const ProfileStorage& storage,
                                                                         const DiZiritopProfileIndex& index) {
  if (!index.active_profile_id) return ActiveProfileView{};
  const DiZiritopProfile* found = find_profile(index, *index.active_profile_id);
  if (!found) return ActiveProfileView{};
  const DiZiritopProfile profile = *found;
  if (config::is_local_origin(profile.origin)) return ActiveProfileView{};
  if (auto valid = validate_profile_id(profile.id); !valid) return std::unexpected(valid.error());

  const fs::path path = profile_config_path(storage.layout.profiles_dir, profile.id);
  const std::string source = util::display_path(path);
  auto text = util::read_text_file(path);
  if (!text) return std::unexpected(util::fill(texts::kReadFailed, {source, text.error()}));
  auto parsed = config::parse_config_yaml(*text);
  if (!parsed) return std::unexpected(util::fill(texts::kParseFailed, {source, parsed.error()}));

  const std::string before = config::config_to_yaml(*parsed).value_or(std::string());
  auto normalized = config::normalize_profile_endpoints(std::move(*parsed), profile.origin);
  if (!normalized) return std::unexpected(normalized.error());
  config::DiZiritopConfig& conf = *normalized;
  const std::string after = config::config_to_yaml(conf).value_or(std::string());
  const bool changed = before != after;

  auto session = load_profile_session(storage, profile.id);
  if (!session) return std::unexpected(session.error());

  if (conf.chat.session_token) {
    auto adopted = adopt_config_token(storage, profile, *conf.chat.session_token, std::move(*session));
    if (!adopted) return std::unexpected(adopted.error());
    *session = std::move(*adopted);
    conf.chat.session_token.reset();
    if (auto written = write_profile_config(storage.layout.profiles_dir, profile.id, conf); !written)
      return std::unexpected(written.error());
  } else if (changed) {
    if (auto written = write_profile_config(storage.layout.profiles_dir, profile.id, conf); !written)
      return std::unexpected(written.error());
  }

  config::DesktopRuntime runtime = build_profile_runtime(profile.id, conf);
  inject_session_tokens(runtime, *session);
  auto view = config::build_config_view(source, conf);
  if (!view) return std::unexpected(view.error());
  return ActiveProfileView{profile, source, std::move(runtime), std::move(*view)};
}

std::expected<ojson, std::string> build_profile_result(const ProfileStorage& storage,
                                                       const DiZiritopProfileIndex& index,
                                                       const DiZiritopProfile& profile) {
  auto view = materialize_active_profile(storage, index);
  if (!view) return std::unexpected(view.error());
  ojson out = ojson::object();
  out["install"] = config::to_json(storage.layout);
  out["profile"] = to_json(profile);
  out["profiles"] = profiles_to_json(index.profiles);
  out["activeProfileId"] = index.active_profile_id ? ojson(*index.active_profile_id) : ojson(nullptr);
  out["activeRuntime"] = or_null(runtime_json(*view));
  out["activeConfig"] = or_null(config_json(*view));
  out["source"] = source_json(*view);
  return out;
}

ojson bootstrap_result(const ProfileStorage& storage, const DiZiritopProfileIndex& index, const ActiveProfileView& view,
                       bool legacy_migrated) {
  ojson out = ojson::object();
  out["install"] = config::to_json(storage.layout);
  out["profiles"] = profiles_to_json(index.profiles);
  out["activeProfileId"] = index.active_profile_id ? ojson(*index.active_profile_id) : ojson(nullptr);
  out["activeProfile"] = view.profile ? to_json(*view.profile) : ojson(nullptr);
  out["activeRuntime"] = or_null(runtime_json(view));
  out["activeConfig"] = or_null(config_json(view));
  out["source"] = source_json(view);
  out["needsProfile"] = index.profiles.empty();
  out["legacyMigrated"] = legacy_migrated;
  return out;
}

std::expected<ojson, std::string> desktop_bootstrap(const ProfileStorage& storage, const AppConfigLoader& load_legacy) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());

  bool migrated = false;
  if (index->profiles.empty()) {
    auto legacy = load_legacy();
    if (!legacy) return std::unexpected(legacy.error());
    if (legacy->path) {
      if (auto origin = config::pick_backend_origin(legacy->config, std::nullopt)) {
        DiZiritopProfileSource source;
        source.type = std::string(texts::kSourceLegacy);
        const std::string name = legacy->path->filename().native();
        if (!name.empty() && util::is_valid_utf8(name)) source.file_name = name;
        if (auto text = util::read_text_file(*legacy->path)) source.last_hash = content_hash(*text);
        auto profile = upsert_profile(storage.layout.profiles_dir, *index, *origin, legacy->config, source);
        if (!profile) return std::unexpected(profile.error());
        if (auto saved = save_profile_index(storage.layout, *index); !saved) return std::unexpected(saved.error());
        migrated = true;
      }
    }
  }

  auto view = materialize_active_profile(storage, *index);
  if (!view) return std::unexpected(view.error());
  return bootstrap_result(storage, *index, *view, migrated);
}

}  // namespace dezavu::profiles
