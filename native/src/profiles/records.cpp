/*
 * Turns the text of the profile index and of the session files into records and back again. Both
 * parse functions take the same path: parse_strict yields a JSON document, a Reader fetches
 * members by key, and nested records go through their own read functions. The first fault ends the
 * parse with an error text, and no partly filled record comes out. Members missing from the text
 * keep the defaults their structs declare. Building JSON and turning it into text are separate
 * steps, and only the second returns an error.
 */
#include "profiles/records.hpp"

#include <limits>
#include <set>

#include "profiles/texts.hpp"
#include "util/json.hpp"
#include "util/json_depth.hpp"
#include "util/text.hpp"

namespace dezavu::profiles {

namespace {

// Describes a value for error texts. Booleans and numbers show their value, strings only their
// kind, so token text does not end up in a message.
std::string kind_of(const ojson& v) {
  switch (v.type()) {
    case ojson::value_t::null:
      return "null";
    case ojson::value_t::boolean:
      return util::fill("boolean `{}`", {v.get<bool>() ? "true" : "false"});
    case ojson::value_t::number_integer:
    case ojson::value_t::number_unsigned:
      return util::fill("integer `{}`", {v.dump()});
    case ojson::value_t::number_float:
      return util::fill("floating point `{}`", {v.dump()});
    case ojson::value_t::string:
      return "string";
    case ojson::value_t::array:
      return "sequence";
    case ojson::value_t::object:
      return "map";
    default:
      return "value";
  }
}

// For a member of the wrong kind, for example: invalid type: integer `5`, expected a string for
// key `id` in struct DiZiritopProfile.
std::string type_error(const ojson& got, std::string_view want, std::string_view key, std::string_view record) {
  return util::fill("invalid type: {}, expected {} for key `{}` in {}", {kind_of(got), want, key, record});
}

// For a value that should have been a whole record; it carries no key because the nested read
// functions are not told which key led to them.
std::string record_error(const ojson& got, std::string_view record) {
  return util::fill("invalid type: {}, expected {}", {kind_of(got), record});
}

// Reads the members of one record object, each key at most once (checked by the parser).
class Reader {
 public:
  // Keeps a reference and a view, so the object and the record name must outlive the reader.
  Reader(const ojson& obj, std::string_view record) : obj_(obj), record_(record) {}

  const ojson* find(std::string_view key) const {
    auto it = obj_.find(std::string(key));
    return it == obj_.end() ? nullptr : &*it;
  }

  // A missing key leaves out as it was, which is how defaults such as the source type survive. A
  // null that is present is an error here, unlike in opt_text.
  std::expected<void, std::string> text(std::string_view key, std::string& out) const {
    const ojson* v = find(key);
    if (!v) return {};
    if (!v->is_string()) return std::unexpected(type_error(*v, "a string", key, record_));
    out = v->get<std::string>();
    return {};
  }

  // Missing and null are treated alike: out is left untouched.
  std::expected<void, std::string> opt_text(std::string_view key, Text& out) const {
    const ojson* v = find(key);
    if (!v || v->is_null()) return {};
    if (!v->is_string()) return std::unexpected(type_error(*v, "a string", key, record_));
    out = v->get<std::string>();
    return {};
  }

  // Accepts 0 to 4294967295. -1 and 4294967296 are reported as an invalid value, 1.5, null and
  // text as an invalid type; a missing key keeps the default.
  std::expected<void, std::string> u32(std::string_view key, std::uint32_t& out) const {
    const ojson* v = find(key);
    if (!v) return {};
    // The unsigned test comes first because an unsigned number above the signed 64-bit range would
    // look negative when read as int64_t.
    const bool whole = v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0);
    if (!whole) {
      if (v->is_number_integer())
        return std::unexpected(
            util::fill("invalid value: {}, expected u32 for key `{}` in {}", {kind_of(*v), key, record_}));
      return std::unexpected(type_error(*v, "u32", key, record_));
    }
    const auto n = v->get<std::uint64_t>();
    // The range is checked on 64 bits before the cast, which would otherwise silently cut
    // 4294967297 down to 1.
    if (n > std::numeric_limits<std::uint32_t>::max())
      return std::unexpected(
          util::fill("invalid value: {}, expected u32 for key `{}` in {}", {kind_of(*v), key, record_}));
    out = static_cast<std::uint32_t>(n);
    return {};
  }

 private:
  const ojson& obj_;
  std::string_view record_;
};

// Leaves the enclosing function with the error text when expr fails. Only the error is passed on,
// so it works in functions whose result type differs from that of expr; the do/while makes it one
// statement.
#define TRY(expr)                                                  \
  do {                                                             \
    if (auto r_ = (expr); !r_) return std::unexpected(r_.error()); \
  } while (0)

std::expected<DiZiritopProfileLastUser, std::string> read_last_user(const ojson& v) {
  if (!v.is_object()) return std::unexpected(record_error(v, texts::kStructLastUser));
  Reader r(v, texts::kStructLastUser);
  DiZiritopProfileLastUser u;
  TRY(r.opt_text("name", u.name));
  TRY(r.opt_text("role", u.role));
  TRY(r.opt_text("avatar", u.avatar));
  return u;
}

// An empty object gives a user that is present with three absent members, which is not the same as
// null, where no user is set.
std::expected<void, std::string> opt_last_user(const Reader& r, std::string_view key,
                                               std::optional<DiZiritopProfileLastUser>& out) {
  const ojson* v = r.find(key);
  if (!v || v->is_null()) return {};
  auto u = read_last_user(*v);
  if (!u) return std::unexpected(u.error());
  out = std::move(*u);
  return {};
}

std::expected<DiZiritopProfileSource, std::string> read_source(const ojson& v) {
  if (!v.is_object()) return std::unexpected(record_error(v, texts::kStructSource));
  Reader r(v, texts::kStructSource);
  DiZiritopProfileSource s;
  TRY(r.text("type", s.type));
  TRY(r.opt_text("url", s.url));
  TRY(r.opt_text("fileName", s.file_name));
  TRY(r.opt_text("lastHash", s.last_hash));
  return s;
}

std::expected<DiZiritopProfile, std::string> read_profile(const ojson& v) {
  if (!v.is_object()) return std::unexpected(record_error(v, texts::kStructProfile));
  Reader r(v, texts::kStructProfile);
  DiZiritopProfile p;
  TRY(r.text("id", p.id));
  TRY(r.text("title", p.title));
  TRY(r.text("origin", p.origin));
  // Without a source member the default source stays. A null source is an error, since read_source
  // accepts only an object.
  if (const ojson* s = r.find("source")) {
    auto source = read_source(*s);
    if (!source) return std::unexpected(source.error());
    p.source = std::move(*source);
  }
  TRY(r.text("createdAt", p.created_at));
  TRY(r.text("updatedAt", p.updated_at));
  TRY(opt_last_user(r, "lastUser", p.last_user));
  return p;
}

// Parses one JSON document, refusing a key that appears twice in one object.
std::expected<ojson, std::string> parse_strict(std::string_view text) {
  // One set of keys for each object still open, innermost last. A key may therefore recur in a
  // nested or neighbouring object, as in {"a":1,"b":{"a":2}}, while {"a":1,"a":2} is refused.
  std::vector<std::set<std::string>> seen;
  std::string duplicate;
  const ojson::parser_callback_t cb = [&](int, ojson::parse_event_t event, ojson& parsed) {
    switch (event) {
      case ojson::parse_event_t::object_start:
        seen.emplace_back();
        break;
      case ojson::parse_event_t::object_end:
        if (!seen.empty()) seen.pop_back();
        break;
      case ojson::parse_event_t::key:
        // Only the first repeated key is kept for the message. The parser itself does not treat a
        // repeated key as an error.
        if (!seen.empty() && !seen.back().insert(parsed.get<std::string>()).second && duplicate.empty())
          duplicate = parsed.get<std::string>();
        break;
      default:
        break;
    }
    // True keeps the parsed part, so the callback only watches and filters nothing out.
    return true;
  };
  // Has to run before the parse, so that text nested too deeply never reaches the parser.
  if (util::json_nesting_exceeds(text)) return std::unexpected(util::json_too_deep_text());
  try {
    ojson value = ojson::parse(text.begin(), text.end(), cb, true, false);
    // Checked once the parse has finished, so a syntax error anywhere in the text is reported
    // ahead of a repeated key.
    if (!duplicate.empty()) return std::unexpected(util::fill("duplicate field `{}`", {duplicate}));
    return value;
  } catch (const ojson::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace

ojson to_json(const DiZiritopProfileLastUser& user) {
  return {{"name", user.name}, {"role", user.role}, {"avatar", user.avatar}};
}

ojson to_json(const DiZiritopProfileSource& source) {
  return {{"type", source.type}, {"url", source.url}, {"fileName", source.file_name}, {"lastHash", source.last_hash}};
}

// The order of the pairs is the order in the file, because ordered_json keeps insertion order.
ojson to_json(const DiZiritopProfile& profile) {
  return {{"id", profile.id},
          {"title", profile.title},
          {"origin", profile.origin},
          {"source", to_json(profile.source)},
          {"createdAt", profile.created_at},
          {"updatedAt", profile.updated_at},
          {"lastUser", profile.last_user ? to_json(*profile.last_user) : ojson(nullptr)}};
}

ojson profiles_to_json(const std::vector<DiZiritopProfile>& profiles) {
  // Starts as an explicit array so that an empty list is written as [] and not as null.
  ojson list = ojson::array();
  for (const auto& p : profiles) list.push_back(to_json(p));
  return list;
}

ojson to_json(const DiZiritopProfileIndex& index) {
  return {{"schemaVersion", index.schema_version},
          {"activeProfileId", index.active_profile_id},
          {"profiles", profiles_to_json(index.profiles)}};
}

ojson to_json(const DiZiritopProfileSession& session) {
  return {{"schemaVersion", session.schema_version}, {"profileId", session.profile_id},
          {"sessionToken", session.session_token},   {"authorizationToken", session.authorization_token},
          {"refreshToken", session.refresh_token},   {"user", session.user ? to_json(*session.user) : ojson(nullptr)},
          {"updatedAt", session.updated_at},         {"expiresAt", session.expires_at}};
}

// One faulty profile fails the whole index. The schema version is only read here, not compared
// with kIndexSchemaVersion.
std::expected<DiZiritopProfileIndex, std::string> parse_profile_index(std::string_view text) {
  auto doc = parse_strict(text);
  if (!doc) return std::unexpected(doc.error());
  if (!doc->is_object()) return std::unexpected(record_error(*doc, texts::kStructIndex));
  Reader r(*doc, texts::kStructIndex);
  DiZiritopProfileIndex index;
  TRY(r.u32("schemaVersion", index.schema_version));
  TRY(r.opt_text("activeProfileId", index.active_profile_id));
  if (const ojson* list = r.find("profiles")) {
    if (!list->is_array()) return std::unexpected(type_error(*list, "a sequence", "profiles", texts::kStructIndex));
    for (const auto& item : *list) {
      auto profile = read_profile(item);
      if (!profile) return std::unexpected(profile.error());
      index.profiles.push_back(std::move(*profile));
    }
  }
  return index;
}

// A file without schemaVersion yields version 0, which load_profile_session treats as older and
// upgrades.
std::expected<DiZiritopProfileSession, std::string> parse_profile_session(std::string_view text) {
  auto doc = parse_strict(text);
  if (!doc) return std::unexpected(doc.error());
  if (!doc->is_object()) return std::unexpected(record_error(*doc, texts::kStructSession));
  Reader r(*doc, texts::kStructSession);
  DiZiritopProfileSession s;
  TRY(r.u32("schemaVersion", s.schema_version));
  TRY(r.text("profileId", s.profile_id));
  TRY(r.opt_text("sessionToken", s.session_token));
  TRY(r.opt_text("authorizationToken", s.authorization_token));
  TRY(r.opt_text("refreshToken", s.refresh_token));
  TRY(opt_last_user(r, "user", s.user));
  TRY(r.text("updatedAt", s.updated_at));
  TRY(r.opt_text("expiresAt", s.expires_at));
  return s;
}

std::expected<std::string, std::string> stored_json_text(const ojson& value) {
  try {
    // The strict handler makes dump throw on text that is not UTF-8 instead of replacing bytes;
    // the catch turns that into the error result.
    return value.dump(2, ' ', false, ojson::error_handler_t::strict);
  } catch (const ojson::exception& e) {
    return std::unexpected(std::string(e.what()));
  }
}

// More lenient than the file reader: a member of another type counts as absent, and a value that
// is no object gives a user with three absent members.
DiZiritopProfileLastUser last_user_from_arg(const nlohmann::json& value) {
  DiZiritopProfileLastUser u;
  auto member = [&](const char* key) -> Text {
    if (!value.is_object()) return std::nullopt;
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  u.name = member("name");
  u.role = member("role");
  u.avatar = member("avatar");
  return u;
}

}  // namespace dezavu::profiles
