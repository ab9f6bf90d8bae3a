#pragma once
// Saved sign-in sessions: <sessionsRoot>/<id>.json, one per profile, tokens protected at rest.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/index.hpp"
#include "profiles/records.hpp"

namespace dezavu::profiles {

// Trimmed text; empty, "undefined" and "null" (exactly) give none.
Text normalize_optional_text(const Text& value);
// Whether the token begins with the authorization-token prefix (case-sensitive).
bool has_authorization_prefix(std::string_view token);

DiZiritopProfileSession new_profile_session(std::string_view profile_id);

std::expected<std::filesystem::path, std::string> session_file_path(const std::filesystem::path& sessions_dir,
                                                                    std::string_view id);

// The normalised session, none without a session file. A file that had to be normalised or
// migrated (or held tokens in clear) is rewritten. A token that cannot be opened with this user's
// key fails the load and leaves the file as it is.
std::expected<std::optional<DiZiritopProfileSession>, std::string> load_profile_session(const ProfileStorage& storage,
                                                                                        std::string_view id);
// Writes the session file of session.profile_id (0600, temporary file and rename), tokens protected.
std::expected<void, std::string> save_profile_session(const ProfileStorage& storage,
                                                      const DiZiritopProfileSession& session);

// Validates the given credentials, then merges them into the session (or replaces all three).
// On an error the session is unchanged.
std::expected<void, std::string> apply_session_credentials(DiZiritopProfileSession& session, const Text& session_token,
                                                           const Text& authorization_token, const Text& refresh_token,
                                                           bool replace);

// Deletes the session file of id when it is a regular file; anything else there is left alone.
std::expected<void, std::string> remove_profile_session_file(const std::filesystem::path& sessions_dir,
                                                             std::string_view id);

struct SetSessionRequest {
  std::string profile_id;
  Text session_token;
  Text authorization_token;
  Text refresh_token;
  bool replace_credentials = false;
  std::optional<DiZiritopProfileLastUser> user;
};

// The bodies of qz_profile_get_session, qz_profile_set_session and qz_profile_clear_session.
std::expected<std::optional<DiZiritopProfileSession>, std::string> get_session(const ProfileStorage& storage,
                                                                               std::string_view profile_id);
std::expected<DiZiritopProfileSession, std::string> set_session(const ProfileStorage& storage,
                                                                const SetSessionRequest& request);
std::expected<void, std::string> clear_session(const ProfileStorage& storage, std::string_view profile_id);

}  // namespace dezavu::profiles
