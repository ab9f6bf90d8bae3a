// Reading qz.cfg.yaml: values, null forms, aliases, kept keys and every error text with its position.
#include <gtest/gtest.h>

#include <string>

#include "config/texts.hpp"
#include "config/yaml.hpp"
#include "util/files.hpp"

namespace dezavu::config {
namespace {

// Parses text that is expected to be valid. A failure is recorded with the text and the error,
// then a default record is returned so the caller can go on; ASSERT macros cannot be used here
// because the function returns a value.
DiZiritopConfig parse_ok(const std::string& text) {
  auto c = parse_config_yaml(text);
  EXPECT_TRUE(c.has_value()) << text << "\n-> " << (c ? "" : c.error());
  return c ? *c : DiZiritopConfig{};
}

TEST(ConfigYamlRead, EmptyTextsReadAsDefaultRecord) {
  // The last case matters most: a section with nothing after the colon reads as a default section,
  // while the same section written as `~` or `null` is an error in the table below.
  for (const char* text : {"", "   \n\n", "# only a comment\n", "---\n", "--- \n...\n", "app:\n"}) {
    EXPECT_EQ(parse_ok(text), DiZiritopConfig{}) << text;
  }
}

// One refused text. The name only labels a failure, and the error is compared in full, not
// searched for a part.
struct ErrorCase {
  const char* name;
  std::string text;
  std::string error;
};

TEST(ConfigYamlRead, ErrorsCarryPathProblemAndPosition) {
  const ErrorCase cases[] = {
      {"section as ~", "app: ~\n", "app: invalid type: unit value, expected struct QzAppSection at line 1 column 6"},
      {"section as null", "app: null\n",
       "app: invalid type: unit value, expected struct QzAppSection at line 1 column 6"},
      {"section as quoted empty", "app: ''\n",
       "app: invalid type: string \"\", expected struct QzAppSection at line 1 column 6"},
      {"telephony as list", "telephony: [1]\n",
       "telephony: invalid type: sequence, expected struct QzTelephonySection at line 1 column 12"},
      {"routes as number", "chat:\n  routes: 5\n",
       "chat.routes: invalid type: integer `5`, expected struct DeZavuRoutesSection at line 2 column 11"},
      {"root as null", "~\n", "invalid type: unit value, expected struct DiZiritopConfig"},
      {"root as text after marker", "--- hello\n",
       "invalid type: string \"hello\", expected struct DiZiritopConfig at line 1 column 5"},
      {"root as list", "- a\n", "invalid type: sequence, expected struct DiZiritopConfig"},
      {"text field as list", "backend:\n  host: [a]\n",
       "backend.host: invalid type: sequence, expected a string at line 2 column 9"},
      {"text field as map", "profile:\n  title: {a: 1}\n",
       "profile.title: invalid type: map, expected a string at line 2 column 10"},
      {"alias and key twice", "backend:\n  api_prefix: /a\n  apiPrefix: /b\n",
       "backend: duplicate field `api_prefix` at line 2 column 3"},
      {"key twice in backend", "backend:\n  host: a\n  host: b\n",
       "backend: duplicate field `host` at line 2 column 3"},
      {"root key twice at start", "app: {}\napp: {}\n", "duplicate field `app`"},
      {"root key twice after comment", "# c\napp: {}\napp: {}\n", "duplicate field `app` at line 2 column 1"},
      {"list as key", "? [a]\n: 1\n", "invalid type: sequence, expected field identifier at line 1 column 3"},
      {"map as section key", "app:\n  ? {a: 1}\n  : x\n",
       "app: invalid type: map, expected field identifier at line 2 column 5"},
      {"enabled yes", "telephony:\n  enabled: yes\n",
       "telephony.enabled: invalid type: string \"yes\", expected a boolean at line 2 column 12"},
      {"enabled 1", "telephony:\n  enabled: 1\n",
       "telephony.enabled: invalid type: integer `1`, expected a boolean at line 2 column 12"},
      {"enabled on", "telephony:\n  enabled: on\n",
       "telephony.enabled: invalid type: string \"on\", expected a boolean at line 2 column 12"},
      {"enabled quoted true", "telephony:\n  enabled: \"true\"\n",
       "telephony.enabled: invalid type: string \"true\", expected a boolean at line 2 column 12"},
      {"enabled float", "telephony:\n  enabled: 1.5\n",
       "telephony.enabled: invalid type: floating point `1.5`, expected a boolean at line 2 column 12"},
      {"headers ~", "ws:\n  headers: ~\n", "ws.headers: invalid type: unit value, expected a map at line 2 column 12"},
      {"headers null", "ws:\n  headers: null\n",
       "ws.headers: invalid type: unit value, expected a map at line 2 column 12"},
      {"headers text", "ws:\n  headers: abc\n",
       "ws.headers: invalid type: string \"abc\", expected a map at line 2 column 12"},
      {"headers list", "ws:\n  headers: [a]\n",
       "ws.headers: invalid type: sequence, expected a map at line 2 column 12"},
      {"header value list", "ws:\n  headers:\n    X-A: [1]\n",
       "ws.headers.X-A: invalid type: sequence, expected a string at line 3 column 10"},
      {"two documents", "app: {}\n---\napp: {}\n", std::string(texts::kYamlMoreThanOneDocument)},
      {"second empty document", "app: {}\n---\n", std::string(texts::kYamlMoreThanOneDocument)},
      {"content after end marker", "app: {}\n...\nfoo: 1\n", std::string(texts::kYamlMoreThanOneDocument)},
      {"repeated key in kept map", "app:\n  extra:\n    a: 1\n    a: 2\n",
       "app.extra: duplicate entry with key \"a\" at line 3 column 5"},
      {"repeated null key in kept map", "extra: {~: 1, null: 2}\n",
       "extra: duplicate entry with null key at line 1 column 8"},
      {"repeated bool key in kept map", "extra: {true: 1, True: 2}\n",
       "extra: duplicate entry with key `true` at line 1 column 8"},
      {"repeated int key in kept map", "extra: {0x10: 1, 16: 2}\n",
       "extra: duplicate entry with key 16 at line 1 column 8"},
      {"repeated list key in kept map", "extra:\n  ? [1]\n  : a\n  ? [1]\n  : b\n",
       "extra: duplicate entry in YAML map at line 2 column 3"},
      {"tagged null with text", "profile:\n  title: !!null abc\n",
       "profile.title: invalid value: string \"abc\", expected null at line 2 column 10"},
      {"tagged null empty", "profile:\n  title: !!null\n",
       "profile.title: invalid value: string \"\", expected null at line 2 column 10"},
      {"syntax error", "app:\n  name: \"unterminated\n",
       "found unexpected end of stream at line 3 column 1, while scanning a quoted scalar at line 2 column 9"},
      {"unknown anchor", "backend: *nothing\n", "unknown anchor at line 1 column 10"},
      // libyaml gives a byte offset here; the column counts characters, as in every other position.
      {"control character", "app:\n  name: \xD1\x91\xD0\xB6\x01\n",
       "control characters are not allowed at line 2 column 11"},
  };
  for (const auto& c : cases) {
    auto r = parse_config_yaml(c.text);
    // ASSERT leaves the whole test at the first text that parses, because error() must not be
    // called on a result that holds a value.
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
  }
}

TEST(ConfigYamlRead, NestingDepthIsLimitedTo128Levels) {
  // Builds `extra: ` followed by the given number of lists, one inside the other, the innermost
  // being empty.
  auto nested = [](int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) open += "[", close += "]";
    return "extra: " + open + close + "\n";
  };
  // The root mapping is level 1, so 127 lists under `extra` still read.
  EXPECT_TRUE(parse_config_yaml(nested(127)).has_value());
  // The 128th list would be level 129, one past the limit.
  auto deep = parse_config_yaml(nested(128));
  ASSERT_FALSE(deep.has_value());
  std::string path = "extra";
  // The failing list sits inside 127 others, each time as element 0, so the path repeats `[0]` 127
  // times. Its bracket is at column 135: seven characters of `extra: ` plus 128 brackets.
  for (int i = 0; i < 127; ++i) path += "[0]";
  EXPECT_EQ(deep.error(), path + ": recursion limit exceeded at line 1 column 135");
  // Also inside keys that are skipped, and for very deep input without exhausting the stack.
  auto skipped = parse_config_yaml("backend:\n  junk: " + std::string(100000, '[') + std::string(100000, ']') + "\n");
  // Skipping an unknown key under backend still has to walk its value, so the depth limit must
  // apply there too. Only the problem is checked here, not the path or position.
  ASSERT_FALSE(skipped.has_value());
  EXPECT_NE(skipped.error().find("recursion limit exceeded"), std::string::npos);
}

TEST(ConfigYamlRead, SelfReferenceAndAliasBombsAreRefused) {
  // The list contains itself, so expanding the alias would never end; the depth limit is what
  // stops it.
  auto cyclic = parse_config_yaml("extra: &a [*a]\n");
  ASSERT_FALSE(cyclic.has_value());
  EXPECT_NE(cyclic.error().find("recursion limit exceeded"), std::string::npos);

  // Each following list holds ten aliases of the one before, so the count of texts grows tenfold
  // per letter: `a` has 10, `b` has 100 and `j` would have 10 to the power of 10. The nesting is
  // only ten lists deep, far below the depth limit, so a separate limit on repetition has to
  // refuse it.
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  for (char c = 'b'; c <= 'j'; ++c) {
    // The previous letter, so that `b` refers to `a`, `c` to `b` and so on; an anchor must be
    // defined before an alias uses it.
    const char p = static_cast<char>(c - 1);
    bomb += std::string(1, c) + ": &" + c + " [*" + p + ", *" + p + ", *" + p + ", *" + p + ", *" + p + ", *" + p +
            ", *" + p + ", *" + p + ", *" + p + ", *" + p + "]\n";
  }
  auto r = parse_config_yaml(bomb);
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().find("repetition limit exceeded"), std::string::npos) << r.error();
}

// A scalar as it stands after `title: `, and what the field must hold. std::nullopt means the
// field is unset, which is not the same as an empty text.
struct TextCase {
  const char* value;
  std::optional<std::string> expected;
};

TEST(ConfigYamlRead, TextFieldsKeepScalarsAsWritten) {
  // Null is recognised only in the plain spellings listed first, or with the null tag. Quotes turn
  // the same letters into text, and `nULL` is text because its case matches none of them. Numbers
  // and booleans keep their source spelling, so `0x1F` does not become 31.
  const TextCase cases[] = {
      {"", std::nullopt},
      {"~", std::nullopt},
      {"null", std::nullopt},
      {"Null", std::nullopt},
      {"NULL", std::nullopt},
      {"!!null ~", std::nullopt},
      {"'null'", "null"},
      {"''", ""},
      {"\"\"", ""},
      {"8080", "8080"},
      {"true", "true"},
      {"0x1F", "0x1F"},
      {"nULL", "nULL"},
      {"'  spaced  '", "  spaced  "},
      {"!!str 12", "12"},
      {"|\n    a\n    b", "a\nb\n"},
      {"\"tab\\there\"", "tab\there"},
      {"Привет", "Привет"},
  };
  for (const auto& c : cases) {
    // The value is placed at column 10 of an indented line. The block text brings its own four
    // spaces, deeper than the key's two, and the added line end becomes the final newline of
    // "a\nb\n".
    const auto cfg = parse_ok(std::string("profile:\n  title: ") + c.value + "\n");
    EXPECT_EQ(cfg.profile.title, c.expected) << c.value;
  }
  EXPECT_EQ(parse_ok("backend:\n  host: 8080\n").backend.host, "8080");
}

TEST(ConfigYamlRead, EnabledReadsOnlyExactBooleanWords) {
  // Three spellings each of true and false are accepted. The null forms leave the field unset,
  // which must stay distinct from false.
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"true", true},   {"True", true},      {"TRUE", true},     {"false", false},       {"False", false},
      {"FALSE", false}, {"~", std::nullopt}, {"", std::nullopt}, {"null", std::nullopt},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(parse_ok(std::string("telephony:\n  enabled: ") + value + "\n").telephony.enabled, expected) << value;
}

TEST(ConfigYamlRead, AliasesAndExactKeyNames) {
  // Every value is a different letter, so a name mapped to the wrong field gives a wrong letter
  // and not a chance match.
  const auto c = parse_ok(
      "backend: {apiBaseUrl: a, apiPrefix: b, chatApiBaseUrl: c, wsBaseUrl: d, wsPath: e, wsUrl: f}\n"
      "chat: {apiBaseUrl: g, apiPrefix: h, chatApiBaseUrl: i, sessionToken: j, routes: {apiBase: k}}\n"
      "profile: {serverId: l}\n"
      "ws: {baseUrl: m, sessionMode: n}\n"
      "desktop: {wsTransport: o}\n");
  EXPECT_EQ(c.backend.api_base_url, "a");
  EXPECT_EQ(c.backend.ws_url, "f");
  EXPECT_EQ(c.chat.session_token, "j");
  EXPECT_EQ(c.chat.routes.api_base, "k");
  EXPECT_EQ(c.profile.server_id, "l");
  EXPECT_EQ(c.ws.base_url, "m");
  EXPECT_EQ(c.ws.session_mode, "n");
  EXPECT_EQ(c.desktop.ws_transport, "o");

  // Telephony takes no aliases: camelCase names are ordinary kept keys.
  const auto t = parse_ok("telephony:\n  apiPrefix: /tel\n  wsPath: /w\n");
  EXPECT_FALSE(t.telephony.api_prefix.has_value());
  EXPECT_FALSE(t.telephony.ws_path.has_value());
  // The camelCase key neither fills the declared field nor gets lost: it is found in `extra` under
  // the name it was written with.
  EXPECT_EQ(t.telephony.extra.at("apiPrefix"), YamlValue::of_string("/tel"));
  EXPECT_EQ(t.telephony.extra.at("wsPath"), YamlValue::of_string("/w"));

  // Keys match byte for byte: other cases are unknown.
  const auto k = parse_ok("app:\n  Name: x\nBackend:\n  host: y\n");
  EXPECT_FALSE(k.app.name.has_value());
  EXPECT_EQ(k.app.extra.count("Name"), 1u);
  EXPECT_FALSE(k.backend.host.has_value());
  EXPECT_EQ(k.extra.count("Backend"), 1u);
}

TEST(ConfigYamlRead, UnknownKeysAreKeptOrSkippedPerRecord) {
  // How an unknown key is treated depends on the record. The one under backend has nested lists
  // and maps, so the reader must step over the whole value before it can find `host` on the next
  // line. Profile, desktop and the root keep such keys in `extra`.
  const auto c = parse_ok(
      "backend:\n  junk: {deep: [1, {x: [2]}]}\n  host: h\n"
      "chat:\n  junk: [1]\n"
      "ws:\n  junk: x\n"
      "profile:\n  pair_code: '000123'\n"
      "desktop:\n  zoom: 1.5\n"
      "extra: 1\nextra: 2\n"
      "8080: port\n");
  EXPECT_EQ(c.backend.host, "h");
  EXPECT_EQ(c.profile.extra.at("pair_code"), YamlValue::of_string("000123"));
  EXPECT_EQ(c.desktop.extra.at("zoom"), YamlValue::of_float(1.5));
  // This differs from a declared key, where a second occurrence is an error, and from a repeated
  // key inside a kept map, which is refused as well.
  EXPECT_EQ(c.extra.at("extra"), YamlValue::of_int(2));         // a repeated unknown key keeps its last value
  EXPECT_EQ(c.extra.at("8080"), YamlValue::of_string("port"));  // keys are texts whatever they look like
}

TEST(ConfigYamlRead, KeptValuesResolveByCoreSchema) {
  // Declared text fields keep their spelling, but kept values are given a type. Plain `0x1F` is 16
  // + 15 = 31 and `0o17` is 8 + 7 = 15, while `0123` stays text because of its leading zero, and
  // so does `yes`.
  const auto c = parse_ok(
      "v:\n  hex: 0x1F\n  oct: 0o17\n  neg: -12\n  big: 18446744073709551615\n  f: 2.5e3\n  inf: -.inf\n"
      "  lead: 0123\n  quoted: '12'\n  nul: ~\n  empty:\n  yes: yes\n  list: [a, 1, true]\n  local: !thing 5\n");
  const auto& v = c.extra.at("v");
  ASSERT_EQ(v.kind, YamlValue::Kind::Map);
  std::map<std::string, YamlValue> m;
  // Kept maps are stored as a list of entries, not as a lookup table. All keys here are texts, so
  // indexing by the key's text loses nothing.
  for (const auto& e : v.entries) m[e.key.text] = e.value;
  EXPECT_EQ(m["hex"], YamlValue::of_int(31));
  EXPECT_EQ(m["oct"], YamlValue::of_int(15));
  EXPECT_EQ(m["neg"], YamlValue::of_int(-12));
  // This is 2 to the power of 64 minus 1, too large for a signed 64-bit number, so it is kept as
  // an unsigned one.
  EXPECT_EQ(m["big"], YamlValue::of_uint(18446744073709551615ull));
  EXPECT_EQ(m["f"], YamlValue::of_float(2500));
  EXPECT_EQ(m["inf"], YamlValue::of_float(-std::numeric_limits<double>::infinity()));
  EXPECT_EQ(m["lead"], YamlValue::of_string("0123"));
  // Quotes rule out any other type, so the digits remain a text.
  EXPECT_EQ(m["quoted"], YamlValue::of_string("12"));
  EXPECT_EQ(m["nul"], YamlValue::null());
  EXPECT_EQ(m["empty"], YamlValue::null());
  EXPECT_EQ(m["yes"], YamlValue::of_string("yes"));
  EXPECT_EQ(m["list"].items.size(), 3u);
  // The unknown tag `!thing` does not stop the plain value from being read as an integer.
  EXPECT_EQ(m["local"], YamlValue::of_int(5));
  // The first key of the map is a string key "hex" and order is document order.
  EXPECT_EQ(v.entries.front().key, YamlValue::of_string("hex"));
}

TEST(ConfigYamlRead, HeadersAreTextsExactlyAsWritten) {
  const auto c = parse_ok("ws:\n  headers:\n    X-Empty:\n    X-Tilde: ~\n    X-Num: 1\n    X-Num: 2\n    8080: a\n");
  // Unlike title, a header value has no null: a missing one is an empty text and `~` stays a
  // tilde. The repeated X-Num keeps its last value and the key 8080 is a text.
  const std::map<std::string, std::string> expected = {
      {"8080", "a"}, {"X-Empty", ""}, {"X-Num", "2"}, {"X-Tilde", "~"}};
  EXPECT_EQ(c.ws.headers, expected);
  // A key with nothing after it gives an empty map, although an explicit `~` or `null` is refused
  // here.
  EXPECT_TRUE(parse_ok("ws:\n  headers:\n").ws.headers.empty());
}

TEST(ConfigYamlRead, AnchorsAliasesAndMergeKeys) {
  // The alias must behave as if the map had been written out again under backend. `shared` is
  // itself an unknown root key, so the anchor does not depend on a declared section.
  const auto c = parse_ok("shared: &s\n  host: h\n  ws_path: /p\nbackend: *s\nother:\n  <<: *s\n");
  EXPECT_EQ(c.backend.host, "h");
  EXPECT_EQ(c.backend.ws_path, "/p");
  // `<<` is an ordinary key: kept as is, not merged.
  const auto& other = c.extra.at("other");
  // A merge would have produced two entries, `host` and `ws_path`; a single entry shows that the
  // alias stayed as the value of `<<`.
  ASSERT_EQ(other.entries.size(), 1u);
  EXPECT_EQ(other.entries[0].key, YamlValue::of_string("<<"));
}

TEST(ConfigYamlRead, JsonSyntaxReadsAsFlowMapping) {
  auto text = util::read_file(std::string(DEZAVU_FIXTURES_DIR) + "/config/flow.json");
  // The check has to stop the test, since the text is dereferenced on the next line.
  ASSERT_TRUE(text.has_value());
  const auto c = parse_ok(*text);
  EXPECT_EQ(c.backend.host, "https://chat.example.org");
  EXPECT_FALSE(c.backend.api_prefix.has_value());
  EXPECT_EQ(c.profile.title, "JSON");
  // The header value is compared as text, as everywhere in this map.
  EXPECT_EQ(c.ws.headers.at("X-A"), "1");
}

TEST(ConfigYamlRead, FullFixture) {
  auto text = util::read_file(std::string(DEZAVU_FIXTURES_DIR) + "/config/full.yaml");
  ASSERT_TRUE(text.has_value());
  const auto c = parse_ok(*text);
  EXPECT_EQ(c.app.name, "DE Zavu Test");
  EXPECT_EQ(c.app.extra.at("build"), YamlValue::of_int(42));
  EXPECT_EQ(c.backend.api_prefix, "/api/Chat");
  // The spaces around the token must survive, because reading does not trim text fields.
  EXPECT_EQ(c.chat.session_token, "  tok-123  ");
  EXPECT_EQ(c.chat.routes.api_base, "/api/next");
  EXPECT_EQ(c.chat.routes.extra.at("legacy"), YamlValue::of_bool(true));
  // The case is kept as well; reading does not normalise the value to lower case.
  EXPECT_EQ(c.ws.session_mode, "COOKIE");
  EXPECT_EQ(c.telephony.enabled, true);
  EXPECT_EQ(c.telephony.extra.at("apiPrefix"), YamlValue::of_string("/tel"));
  // Kept maps preserve document order, so position 0 is the first entry written under `limits`.
  EXPECT_EQ(c.extra.at("limits").entries.at(0).value, YamlValue::of_int(31));
}

}  // namespace
}  // namespace dezavu::config
