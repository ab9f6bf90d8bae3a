#pragma once
// The stored profile records and their JSON forms (index.json and the session files).
//
// Reading is strict: exact camelCase keys, unknown keys skipped (and so dropped by the next save),
// null only for optional members, no key twice, only JSON white space after the value. Writing
// keeps declaration order and writes absent optional members as null.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace dezavu::profiles {

using ojson = nlohmann::ordered_json;
using Text = std::optional<std::string>;

struct DiZiritopProfileLastUser {
  Text name;
  Text role;
  Text avatar;
  bool operator==(const DiZiritopProfileLastUser&) const = default;
};

struct DiZiritopProfileSource {
  std::string type = "generated";
  Text url;
  Text file_name;
  Text last_hash;
  bool operator==(const DiZiritopProfileSource&) const = default;
};

struct DiZiritopProfile {
  std::string id;
  std::string title;
  std::string origin;
  DiZiritopProfileSource source;
  std::string created_at;
  std::string updated_at;
  std::optional<DiZiritopProfileLastUser> last_user;
  bool operator==(const DiZiritopProfile&) const = default;
};

// Schema versions this build writes: the profile index, and the session file (an older session file is
// upgraded when read; a newer one is refused).
inline constexpr std::uint32_t kIndexSchemaVersion = 1;
inline constexpr std::uint32_t kSessionSchemaVersion = 2;

struct DiZiritopProfileIndex {
  std::uint32_t schema_version = kIndexSchemaVersion;
  Text active_profile_id;
  std::vector<DiZiritopProfile> profiles;
  bool operator==(const DiZiritopProfileIndex&) const = default;
};

// Token members hold plain text in memory; the session file keeps them protected (sessions.hpp).
struct DiZiritopProfileSession {
  std::uint32_t schema_version = 0;
  std::string profile_id;
  Text session_token;
  Text authorization_token;
  Text refresh_token;
  std::optional<DiZiritopProfileLastUser> user;
  std::string updated_at;
  Text expires_at;
  bool operator==(const DiZiritopProfileSession&) const = default;
};

ojson to_json(const DiZiritopProfileLastUser& user);
ojson to_json(const DiZiritopProfileSource& source);
ojson to_json(const DiZiritopProfile& profile);
ojson to_json(const DiZiritopProfileIndex& index);
ojson to_json(const DiZiritopProfileSession& session);
ojson profiles_to_json(const std::vector<DiZiritopProfile>& profiles);

// Parses the text of index.json; the error is the reader's description of the fault.
std::expected<DiZiritopProfileIndex, std::string> parse_profile_index(std::string_view text);
// Parses the text of a session file; token members are returned as stored (possibly protected).
std::expected<DiZiritopProfileSession, std::string> parse_profile_session(std::string_view text);

// The stored form: two-space indentation, UTF-8 as is, no line break at the end. The error is the
// writer's (text that is not UTF-8).
std::expected<std::string, std::string> stored_json_text(const ojson& value);

// A user argument as the command bridge delivers it (an object whose three members are strings,
// null or missing).
DiZiritopProfileLastUser last_user_from_arg(const nlohmann::json& value);

}  // namespace dezavu::profiles
