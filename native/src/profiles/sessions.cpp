/*
 * Keeps the sign-in session of a profile in a file named after its id. Loading parses the file,
 * checks version and id, opens the tokens, normalises them and writes the file back if anything
 * had to change. Setting a session goes through that load, merges the new credentials, saves, and
 * copies a given user into the profile index. Tokens are plain in the records handed to callers
 * and are protected only in the copy that goes to disk. Clearing removes the file and leaves the
 * index alone.
 */
#include "profiles/sessions.hpp"

#include <system_error>

#include "profiles/texts.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

namespace {

// Octal: read and write for the owner, nothing for group and others.
constexpr unsigned kSessionFileMode = 0600;

// Opens a token as stored: a protected one with the user's key, a clear one as it is.
std::expected<void, std::string> open_token(const ProfileStorage& storage, const fs::path& path, Text& token,
                                            bool& found_clear) {
  if (!token) return {};
  if (!platform::SecretStore::is_protected(*token)) {
    // The flag is only ever raised, never lowered. The load passes its own changed flag here, so
    // one clear token is enough to have the file rewritten with protected ones.
    found_clear = true;
    return {};
  }
  auto plain = storage.secrets.unprotect(*token);
  if (!plain)
    return std::unexpected(util::fill(texts::kTokenUnprotectFailed, {util::display_path(path), plain.error()}));
  token = std::move(*plain);
  return {};
}

// An absent token stays absent and is written as null; protect is called only for a token that
// exists.
std::expected<Text, std::string> seal_token(const ProfileStorage& storage, const Text& token) {
  if (!token) return Text{};
  auto sealed = storage.secrets.protect(*token);
  if (!sealed) return std::unexpected(util::fill(texts::kTokenProtectFailed, {sealed.error()}));
  return Text(std::move(*sealed));
}

}  // namespace

Text normalize_optional_text(const Text& value) {
  if (!value) return std::nullopt;
  const auto trimmed = util::trim_ws(*value);
  // Compared after trimming, so " null " gives none, while "NULL" is kept as text.
  if (trimmed.empty() || trimmed == "undefined" || trimmed == "null") return std::nullopt;
  return std::string(trimmed);
}

// Looks at the very first characters, so leading white space would make it fail; the code here
// normalises a token before asking.
bool has_authorization_prefix(std::string_view token) { return token.starts_with(texts::kAuthorizationTokenPrefix); }

DiZiritopProfileSession new_profile_session(std::string_view profile_id) {
  DiZiritopProfileSession s;
  // Set explicitly because the struct default is 0, which would mark the session as one to
  // upgrade.
  s.schema_version = kSessionSchemaVersion;
  s.profile_id = std::string(profile_id);
  return s;
}

std::expected<fs::path, std::string> session_file_path(const fs::path& sessions_dir, std::string_view id) {
  // The id becomes part of a file name, so it is validated before the path is built.
  if (auto valid = validate_profile_id(id); !valid) return std::unexpected(valid.error());
  return sessions_dir / (std::string(id) + std::string(texts::kSessionSuffix));
}

std::expected<std::optional<DiZiritopProfileSession>, std::string> load_profile_session(const ProfileStorage& storage,
                                                                                        std::string_view id) {
  if (auto dirs = ensure_profile_dirs(storage.layout); !dirs) return std::unexpected(dirs.error());
  auto path = session_file_path(storage.layout.sessions_dir, id);
  if (!path) return std::unexpected(path.error());
  std::error_code ec;
  // A lookup that fails also counts as having no session, because the error code is not examined.
  if (!fs::is_regular_file(*path, ec)) return std::optional<DiZiritopProfileSession>{};

  auto text = util::read_text_file(*path);
  if (!text) return std::unexpected(util::fill(texts::kReadFailed, {util::display_path(*path), text.error()}));
  auto parsed = parse_profile_session(*text);
  if (!parsed) return std::unexpected(util::fill(texts::kParseFailed, {util::display_path(*path), parsed.error()}));
  DiZiritopProfileSession session = std::move(*parsed);

  bool changed = false;
  // With the current version 2, a file of version 3 is refused, while 0 and 1 go on to be upgraded
  // below.
  if (session.schema_version > kSessionSchemaVersion)
    return std::unexpected(std::string(texts::kSessionSchemaUnsupported));
  // A file without an id takes the requested one, and a different id is refused. The save below
  // derives its path from session.profile_id, so this makes it write back to the file that was
  // read.
  if (session.profile_id.empty()) {
    session.profile_id = std::string(id);
    changed = true;
  } else if (session.profile_id != id) {
    return std::unexpected(std::string(texts::kSessionIdMismatch));
  }
  // A newer or foreign file is refused before any key is asked for.
  for (Text* token : {&session.session_token, &session.authorization_token, &session.refresh_token})
    if (auto opened = open_token(storage, *path, *token, changed); !opened) return std::unexpected(opened.error());

  // An authorization token without the prefix is dropped. This slot is settled first, so that a
  // dropped value cannot keep the next step from filling it.
  Text authorization = normalize_optional_text(session.authorization_token);
  if (authorization && !has_authorization_prefix(*authorization)) authorization.reset();
  if (authorization != session.authorization_token) {
    session.authorization_token = authorization;
    changed = true;
  }

  Text session_token = normalize_optional_text(session.session_token);
  if (session_token && has_authorization_prefix(*session_token)) {
    // A prefixed token found in the session slot moves to the authorization slot if that is empty
    // and is discarded otherwise. With session "dzat_a" and no authorization, the result is
    // authorization "dzat_a" and no session token. The comparison below then sees the emptied slot
    // and raises changed.
    if (!session.authorization_token) session.authorization_token = session_token;
    session_token.reset();
  }
  if (session_token != session.session_token) {
    session.session_token = session_token;
    changed = true;
  }

  Text refresh = normalize_optional_text(session.refresh_token);
  if (refresh != session.refresh_token) {
    session.refresh_token = refresh;
    changed = true;
  }

  if (session.schema_version != kSessionSchemaVersion) {
    session.schema_version = kSessionSchemaVersion;
    changed = true;
  }
  // A failed rewrite fails the load too. updated_at stays as stored, since only the form of the
  // data changed.
  if (changed) {
    if (auto saved = save_profile_session(storage, session); !saved) return std::unexpected(saved.error());
  }
  return std::optional<DiZiritopProfileSession>(std::move(session));
}

std::expected<void, std::string> save_profile_session(const ProfileStorage& storage,
                                                      const DiZiritopProfileSession& session) {
  if (auto dirs = ensure_profile_dirs(storage.layout); !dirs) return std::unexpected(dirs.error());
  auto path = session_file_path(storage.layout.sessions_dir, session.profile_id);
  if (!path) return std::unexpected(path.error());
  // Protects the tokens in a copy, so the caller's session keeps them plain. If one cannot be
  // protected, the function returns before anything is written.
  DiZiritopProfileSession stored = session;
  for (Text* token : {&stored.session_token, &stored.authorization_token, &stored.refresh_token}) {
    auto sealed = seal_token(storage, *token);
    if (!sealed) return std::unexpected(sealed.error());
    *token = std::move(*sealed);
  }
  auto text = stored_json_text(to_json(stored));
  if (!text) return std::unexpected(util::fill(texts::kSessionSerializeFailed, {text.error()}));
  if (auto written = util::write_file_atomic(*path, *text, kSessionFileMode); !written)
    return std::unexpected(util::fill(texts::kWriteFailed, {util::display_path(*path), written.error()}));
  return {};
}

// An absent argument and a blank one differ: absent means not given, while blank, "null" or
// "undefined" is an error. Candidates are worked out first and the session is touched only after
// the last check.
std::expected<void, std::string> apply_session_credentials(DiZiritopProfileSession& session, const Text& session_token,
                                                           const Text& authorization_token, const Text& refresh_token,
                                                           bool replace) {
  Text session_candidate;
  Text promoted;
  if (session_token) {
    Text s = normalize_optional_text(session_token);
    if (!s) return std::unexpected(std::string(texts::kSessionEmpty));
    // A prefixed token passed as the session token is taken as an authorization token instead.
    if (has_authorization_prefix(*s))
      promoted = std::move(s);
    else
      session_candidate = std::move(s);
  }
  Text authorization_candidate;
  if (authorization_token) {
    Text a = normalize_optional_text(authorization_token);
    if (!a) return std::unexpected(std::string(texts::kAuthorizationEmpty));
    if (!has_authorization_prefix(*a))
      return std::unexpected(std::string(texts::kAuthorizationPrefixMissing) +
                             std::string(texts::kAuthorizationTokenPrefix));
    authorization_candidate = std::move(a);
  } else {
    // The promoted token counts only when no authorization token was given; an explicit one wins
    // and the promoted one is dropped.
    authorization_candidate = promoted;
  }
  Text refresh_candidate;
  if (refresh_token) {
    refresh_candidate = normalize_optional_text(refresh_token);
    if (!refresh_candidate) return std::unexpected(std::string(texts::kRefreshEmpty));
  }

  // Replacing also clears what was not given: with only session token "abc", the authorization and
  // refresh tokens become none.
  if (replace) {
    session.session_token = session_candidate;
    session.authorization_token = authorization_candidate;
    session.refresh_token = refresh_candidate;
    return {};
  }
  // Merging changes only what was given. For a stored session token "s1" and the argument
  // "dzat_x", "s1" stays and the authorization token becomes "dzat_x".
  if (session_candidate) session.session_token = session_candidate;
  if (authorization_token || promoted) session.authorization_token = authorization_candidate;
  if (refresh_token) session.refresh_token = refresh_candidate;
  return {};
}

std::expected<void, std::string> remove_profile_session_file(const fs::path& sessions_dir, std::string_view id) {
  auto path = session_file_path(sessions_dir, id);
  if (!path) return std::unexpected(path.error());
  std::error_code ec;
  if (!fs::is_regular_file(*path, ec)) return {};
  // remove returns false without an error code when the file has vanished since the check above;
  // that counts as success.
  if (!fs::remove(*path, ec) && ec)
    return std::unexpected(util::fill(texts::kRemoveFailed, {util::display_path(*path), ec.message()}));
  return {};
}

std::expected<std::optional<DiZiritopProfileSession>, std::string> get_session(const ProfileStorage& storage,
                                                                               std::string_view profile_id) {
  // Checked ahead of the load, which prepares the profile folders before it looks at the id.
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());
  return load_profile_session(storage, profile_id);
}

std::expected<DiZiritopProfileSession, std::string> set_session(const ProfileStorage& storage,
                                                                const SetSessionRequest& request) {
  auto index = load_profile_index(storage.layout);
  if (!index) return std::unexpected(index.error());
  if (auto valid = validate_profile_id(request.profile_id); !valid) return std::unexpected(valid.error());
  // Without this check a session file could be created for an id that the index does not hold.
  if (!find_profile(*index, request.profile_id)) return std::unexpected(std::string(texts::kProfileNotFound));

  auto loaded = load_profile_session(storage, request.profile_id);
  if (!loaded) return std::unexpected(loaded.error());
  DiZiritopProfileSession session = *loaded ? std::move(**loaded) : new_profile_session(request.profile_id);

  if (auto applied = apply_session_credentials(session, request.session_token, request.authorization_token,
                                               request.refresh_token, request.replace_credentials);
      !applied)
    return std::unexpected(applied.error());
  session.schema_version = kSessionSchemaVersion;
  // Without a user in the request, the stored one is kept.
  if (request.user) session.user = request.user;
  session.updated_at = now_millis_text();
  // The stored expiry goes together with the credentials being replaced; a merge keeps it.
  if (request.replace_credentials) session.expires_at.reset();
  if (auto saved = save_profile_session(storage, session); !saved) return std::unexpected(saved.error());

  if (request.user) {
    // Cannot be null: the same index was searched for this id above and has not changed since.
    DiZiritopProfile* profile = find_profile(*index, request.profile_id);
    profile->last_user = request.user;
    profile->updated_at = now_millis_text();
    if (auto saved = save_profile_index(storage.layout, *index); !saved) return std::unexpected(saved.error());
  }
  return session;
}

// Succeeds when there is no session file. The id is validated first because the leftover names are
// built from it as well.
std::expected<void, std::string> clear_session(const ProfileStorage& storage, std::string_view profile_id) {
  if (auto valid = validate_profile_id(profile_id); !valid) return std::unexpected(valid.error());
  // A temporary copy left by a writer that died mid-write would still hold the tokens being cleared.
  util::remove_atomic_write_leftovers(storage.layout.sessions_dir,
                                      std::string(profile_id) + std::string(texts::kSessionSuffix));
  return remove_profile_session_file(storage.layout.sessions_dir, profile_id);
}

}  // namespace dezavu::profiles
