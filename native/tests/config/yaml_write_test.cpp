// Writing qz.cfg.yaml and the JSON forms: exact text of the default record, quoting that keeps
// types, round trips, and member orders.
#include <gtest/gtest.h>

#include <string>

#include "config/json_forms.hpp"
#include "config/yaml.hpp"
#include "util/files.hpp"

namespace dezavu::config {
namespace {

// Sections and keys appear in declaration order with two spaces of indent. `headers` is the one
// leaf written as an empty map, because the reader refuses null there; for the other leaves null
// reads back as unset.
const char* const kDefaultYaml =
    "app:\n  name: null\n  environment: null\n"
    "backend:\n  host: null\n  api_base_url: null\n  api_prefix: null\n  chat_api_base_url: null\n"
    "  ws_base_url: null\n  ws_path: null\n  ws_url: null\n"
    "chat:\n  api_base_url: null\n  api_prefix: null\n  chat_api_base_url: null\n  session_token: null\n"
    "  routes:\n    api_base: null\n"
    "profile:\n  title: null\n  name: null\n  server_id: null\n"
    "ws:\n  base_url: null\n  path: null\n  url: null\n  transport: null\n  session_mode: null\n  origin: null\n"
    "  headers: {}\n"
    "desktop:\n  ws_transport: null\n"
    "telephony:\n  enabled: null\n  host: null\n  api_prefix: null\n  ws_path: null\n";

// Reads a text and writes it again. Failures are recorded without leaving the caller's test, and
// the empty result then makes its searches fail instead of reading a missing value.
std::string yaml_of(const std::string& text) {
  auto c = parse_config_yaml(text);
  EXPECT_TRUE(c.has_value()) << (c ? "" : c.error());
  auto y = config_to_yaml(c ? *c : DiZiritopConfig{});
  EXPECT_TRUE(y.has_value());
  return y ? *y : "";
}

TEST(ConfigYamlWrite, DefaultRecordWritesEveryKeyAsNull) {
  EXPECT_EQ(config_to_yaml(DiZiritopConfig{}).value(), kDefaultYaml);
}

TEST(ConfigYamlWrite, CanonicalNamesAndKeptKeysAfterDeclaredOnes) {
  // The input puts kept keys before declared ones and `zzz` before `aaa`, so the output order
  // cannot simply come from the source.
  const std::string y = yaml_of(
      "zzz: 1\naaa: 2\n"
      "ws:\n  sessionMode: cookie\n  junk: 1\n"
      "backend:\n  junk: 1\n"
      "telephony:\n  apiPrefix: /tel\n  enabled: false\n"
      "profile:\n  pair_code: x\n");
  // In ws the camelCase name is an alias and is written under its declared name. In telephony it
  // is no alias, so `apiPrefix` is written back beside an `api_prefix` that stays null.
  EXPECT_NE(y.find("  session_mode: cookie\n"), std::string::npos);
  EXPECT_EQ(y.find("sessionMode"), std::string::npos);
  // Unknown keys under ws and backend are gone after one read and write.
  EXPECT_EQ(y.find("junk"), std::string::npos);
  EXPECT_NE(
      y.find("telephony:\n  enabled: false\n  host: null\n  api_prefix: null\n  ws_path: null\n  apiPrefix: /tel\n"),
      std::string::npos);
  EXPECT_NE(y.find("  server_id: null\n  pair_code: x\n"), std::string::npos);
  // Kept root keys follow the sections, sorted.
  EXPECT_TRUE(y.ends_with("  apiPrefix: /tel\naaa: 2\nzzz: 1\n")) << y;
}

struct QuoteCase {
  const char* title;    // as written in the source
  const char* written;  // as it must appear after "title: "
};

TEST(ConfigYamlWrite, TextsKeepTheirTypeWhenWritten) {
  // A text that would be read back as a number, boolean or null must be written in quotes, while
  // ordinary words need none. For the two-line text `|-` is required: it drops the final line end,
  // which "a\nb" does not have.
  const QuoteCase cases[] = {
      {"'8080'", "'8080'"},
      {"'null'", "'null'"},
      {"''", "''"},
      {"'~'", "'~'"},
      {"'true'", "'true'"},
      {"'False'", "'False'"},
      {"'0123'", "'0123'"},
      {"'1.5'", "'1.5'"},
      {"'0x1F'", "'0x1F'"},
      {"'.inf'", "'.inf'"},
      {"'-12'", "'-12'"},
      {"'1e5'", "'1e5'"},
      {"plain text", "plain text"},
      {"Привет", "Привет"},
      {"\"a\\nb\"", "|-\n    a\n    b"},
      {"", "null"},
  };
  for (const auto& c : cases) {
    const std::string y = yaml_of(std::string("profile:\n  title: ") + c.title + "\n");
    // The line end is part of the search, so a longer value that merely starts with the expected
    // text does not match.
    EXPECT_NE(y.find(std::string("  title: ") + c.written + "\n"), std::string::npos) << c.title << "\n" << y;
  }
}

TEST(ConfigYamlWrite, KeptValuesFromParsedValues) {
  const std::string y = yaml_of("v: {hex: 0x1F, f: 1.0, e: [], m: {}, s: 'x', n: ~, big: 1e300}\n");
  // Numbers lose their source spelling but not their type: `0x1F` becomes 31, and 1.0 keeps its
  // decimal part so that it reads back as a float. Entries of a kept map stay in document order,
  // unlike the sorted kept keys of a record.
  EXPECT_NE(y.find("v:\n  hex: 31\n  f: 1.0\n  e: []\n  m: {}\n  s: x\n  n: null\n  big: 1e+300\n"), std::string::npos)
      << y;
}

TEST(ConfigYamlWrite, HeadersSortedAndBooleans) {
  const std::string y = yaml_of("ws:\n  headers:\n    b: 2\n    B: 1\n    a: ''\ntelephony:\n  enabled: TRUE\n");
  // Sorting is by byte, so "B" comes before "a". The numbers are quoted because header values are
  // texts, and `TRUE` is written in its canonical form.
  EXPECT_NE(y.find("  headers:\n    B: '1'\n    a: ''\n    b: '2'\n"), std::string::npos) << y;
  EXPECT_NE(y.find("  enabled: true\n"), std::string::npos);
}

TEST(ConfigYamlWrite, RoundTripIsExactAndDeterministic) {
  std::vector<std::string> texts;
  for (const char* name : {"full.yaml", "flow.json", "anchors.yaml"})
    texts.push_back(util::read_file(std::string(DEZAVU_FIXTURES_DIR) + "/config/" + name).value());
  // Texts that are hard to write: line ends at the end, CR LF, outer spaces, a line separator, a
  // byte order mark, YAML's own signs, and 3000 letters, more than the 1024 characters YAML allows
  // for an implicit key.
  const std::vector<std::string> tricky_texts = {
      "a\nb\n\n", "x\r\ny", " lead", "trail ",    "\xE2\x80\xA8x", "tab\t", "\n",
      "#c",       "- x",    "a: b",  "\uFEFFbom", "\"q\"",         "'",     std::string(3000, 'w')};
  for (const auto& tricky : tricky_texts) {
    // Each text is used as a field, a header name, a header value, a kept key and a kept value,
    // since keys and values follow different writing rules.
    DiZiritopConfig c;
    c.profile.title = tricky;
    c.ws.headers[tricky] = tricky;
    c.extra[tricky] = YamlValue::of_string(tricky);
    texts.push_back(config_to_yaml(c).value());
  }
  // The source may be in any style, so the first written text is not compared with it. What must
  // hold is that reading the written text gives an equal record, and that writing this record
  // again gives the same bytes.
  for (const auto& text : texts) {
    auto first = parse_config_yaml(text);
    ASSERT_TRUE(first.has_value()) << first.error();
    const std::string written = config_to_yaml(*first).value();
    // Output must carry no document start or end marker.
    EXPECT_EQ(written.find("---"), std::string::npos);
    EXPECT_FALSE(written.ends_with("...\n"));
    auto second = parse_config_yaml(written);
    ASSERT_TRUE(second.has_value()) << second.error() << "\n" << written;
    EXPECT_EQ(*second, *first) << written;
    EXPECT_EQ(config_to_yaml(*second).value(), written);
  }
}

TEST(ConfigJsonForms, ValueFormSortsMembersAndWritesNulls) {
  const auto v = config_to_json_value(DiZiritopConfig{}).value();
  std::vector<std::string> root, backend;
  // nlohmann::json holds members sorted by name, so `api_base_url` comes first here although
  // `host` leads the backend section in the YAML text.
  for (auto it = v.begin(); it != v.end(); ++it) root.push_back(it.key());
  for (auto it = v["backend"].begin(); it != v["backend"].end(); ++it) backend.push_back(it.key());
  EXPECT_EQ(root, (std::vector<std::string>{"app", "backend", "chat", "desktop", "profile", "telephony", "ws"}));
  EXPECT_EQ(backend, (std::vector<std::string>{"api_base_url", "api_prefix", "chat_api_base_url", "host", "ws_base_url",
                                               "ws_path", "ws_url"}));
  EXPECT_EQ(v["ws"]["headers"], nlohmann::json::object());
  EXPECT_EQ(v["chat"]["routes"]["api_base"], nullptr);
}

TEST(ConfigJsonForms, KeptKeysAndValues) {
  auto c = parse_config_yaml("Aaa: 1\nprofile:\n  pair_code: '7'\nv: {n: .nan, i: -.inf, 1: one, true: t, f: 2.5}\n")
               .value();
  // JSON has no NaN or infinity, so both turn into null. Member names must be texts, so the
  // integer key 1 and the boolean key true become "1" and "true".
  const auto v = config_to_json_value(c).value();
  EXPECT_EQ(v.begin().key(), "Aaa");  // "A" sorts before "app" in the JSON form
  EXPECT_EQ(v["profile"]["pair_code"], "7");
  EXPECT_EQ(v["v"]["n"], nullptr);
  EXPECT_EQ(v["v"]["i"], nullptr);
  EXPECT_EQ(v["v"]["1"], "one");
  EXPECT_EQ(v["v"]["true"], "t");
  EXPECT_EQ(v["v"]["f"], 2.5);
  // ...and after telephony in the YAML text.
  const std::string y = config_to_yaml(c).value();
  EXPECT_GT(y.find("Aaa: 1"), y.find("telephony:"));

  // A list as key is valid YAML and is kept on reading, but it has no JSON member name, so the
  // whole conversion fails instead of dropping the entry.
  auto bad = parse_config_yaml("v:\n  ? [1]\n  : x\n").value();
  EXPECT_FALSE(config_to_json_value(bad).has_value());
}

TEST(ConfigJsonForms, SectionTextFormsKeepDeclarationOrder) {
  EXPECT_EQ(telephony_section_json(QzTelephonySection{}).value().dump(),
            R"({"enabled":null,"host":null,"api_prefix":null,"ws_path":null})");
  auto c = parse_config_yaml("app:\n  z: 1\n  b: [x]\n  name: N\ntelephony:\n  enabled: false\n").value();
  // Declared members come first in declaration order and null ones are included. Kept keys follow,
  // sorted: `b` precedes `z` although the source has them the other way round.
  EXPECT_EQ(app_section_json(c.app).value().dump(), R"({"name":"N","environment":null,"b":["x"],"z":1})");
  EXPECT_EQ(telephony_section_json(c.telephony).value().dump(),
            R"({"enabled":false,"host":null,"api_prefix":null,"ws_path":null})");
}

}  // namespace
}  // namespace dezavu::config
