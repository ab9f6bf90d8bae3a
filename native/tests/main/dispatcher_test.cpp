/*
 * Follows a command from a Request to its answer: the registry finds it by name, the argument
 * reader checks the payload against what the command declares, and the dispatcher runs the body.
 * One test compares the registry with the product's source text, so the folder DEZAVU_SOURCE_DIR
 * must be readable when the tests run. The argument tests stop at read_arguments, so the commands
 * they name are looked up but their bodies do not run. The refusal of a repeated name is tried on
 * a local registry, which leaves the shared one from command_registry() as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <stdexcept>

#include "main/commands.hpp"

namespace dezavu::app {
namespace {

// The raw flag, body and headers keep their defaults, so this builds the JSON form of a request;
// tests of raw bodies fill a Request by hand.
Request json_request(std::string name, json payload) {
  Request r;
  r.name = std::move(name);
  r.payload = std::move(payload);
  return r;
}

// Every .cpp and .hpp under native/src, as text.
std::vector<std::string> product_sources() {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(DEZAVU_SOURCE_DIR)) {
    const auto ext = entry.path().extension();
    // Both conditions are needed: a folder whose name ends in .cpp is walked into, not read as a
    // source.
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  return out;
}

// Each name is written once in the product's sources, where its area declares it as `{"qz_…",` (the form
// the page's check of its own calls reads), and every declared command has a body.
TEST(CommandRegistry, EveryCommandIsDeclaredOnceWithItsBody) {
  const auto sources = product_sources();
  // A folder without C++ files stops the test here; otherwise it would show up below as every
  // registered name missing from the sources.
  ASSERT_FALSE(sources.empty());
  // The raw string needs its own delimiter because the pattern holds a closing parenthesis
  // followed by a quote, which would end a plain raw string early. Text such as { "qz_file_stat",
  // yields qz_file_stat, while a quoted name without the brace before it is not taken as a
  // declaration.
  const std::regex declaration(R"re(\{\s*"(qz_[a-z0-9_]+)"\s*,)re");
  std::set<std::string> declared;
  for (const auto& text : sources)
    for (std::sregex_iterator it(text.begin(), text.end(), declaration), end; it != end; ++it)
      declared.insert((*it)[1].str());
  const auto names = command_registry().names();
  // Fails in both directions: a name declared but not registered, or registered but not written in
  // the declaration form. A set drops repeats, so the count is left to the loop below.
  EXPECT_EQ(declared, std::set<std::string>(names.begin(), names.end()));
  for (const auto& name : names) {
    EXPECT_TRUE(command_registry().find(name)->body) << name;
    std::size_t written = 0;
    // The quotes are part of the search, so "qz_lan_presence_probe" is not counted inside
    // "qz_lan_presence_probe_many". A quoted mention anywhere in the sources counts, not just a
    // declaration.
    const std::string quoted = '"' + name + '"';
    for (const auto& text : sources)
      for (auto at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) ++written;
    EXPECT_EQ(written, 1u) << name;
  }
}

TEST(CommandRegistry, ANameTwiceIsRefusedAndACommandWithoutBodyIsNotAvailable) {
  CommandRegistry r;
  // Registration takes an entry with a null body; the gap shows only when the command is
  // dispatched.
  r.add({{"qz_x", {}, nullptr}});
  EXPECT_THROW(r.add({{"qz_x", {}, [](CommandCall&) -> CommandResult { return Value(true); }}}), std::logic_error);
  AppHandle app = default_app_handle();
  auto answer = r.dispatch(json_request("qz_x", json::object()), app);
  // The answer has two layers: the outer one says the name is registered, the inner one holds the
  // result or the error. The refused second entry must not have lent its body to the first.
  ASSERT_TRUE(answer && !answer->has_value());
  EXPECT_EQ(answer->error(), not_available_text("qz_x"));
}

// The name must match exactly. Another letter case, a trailing blank, an unregistered name and an
// empty one each leave the outer layer empty, which differs from a known command that fails.
TEST(Dispatcher, UnknownNamesAreNotHandled) {
  AppHandle app = default_app_handle();
  for (const char* name : {"Qz_read_app_config", "qz_read_app_config ", "qz_server_local_api_endpoint", ""})
    EXPECT_FALSE(dispatch_command(json_request(name, json::object()), app).has_value()) << name;
  EXPECT_EQ(command_not_found_text("x"), "command x not found");
}

TEST(Dispatcher, DragAvailableAnswersTrueForAnyPayload) {
  AppHandle app = default_app_handle();
  for (const json& payload : {json::object(), json(nullptr), json::array({1, 2}), json("x")}) {
    auto r = dispatch_command(json_request("qz_file_drag_available", payload), app);
    ASSERT_TRUE(r && r->has_value());
    EXPECT_EQ(**r, json(true));
  }
  Request raw;
  raw.name = "qz_file_drag_available";
  raw.raw = true;
  raw.body = "bytes";
  auto r = dispatch_command(raw, app);
  ASSERT_TRUE(r && r->has_value());
}

// Accepted cases leave rejected_key null, and the loop reads it only for the rejected ones.
struct ArgCase {
  const char* command;
  json payload;
  bool accepted;
  const char* rejected_key;  // the key the rejection must name
};

// Unknown keys are ignored, so a misspelt optional key passes with any value (timeout_ms as
// "junk"), while a misspelt required key counts as missing (profile_id for profileId). Null stands
// for absent where the argument is optional and is refused where it is required, except for
// source, which must be present but may be null. A payload that is no object passes only if the
// command requires nothing. Numbers are held to their type's range: port takes 65535 and refuses
// 65536.
TEST(ArgumentReader, AcceptsAndRejectsByKind) {
  const json u64_max = json(std::numeric_limits<std::uint64_t>::max());
  const std::vector<ArgCase> cases = {
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", 0}, {"length", u64_max}}, true, nullptr},
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", -1}, {"length", 1}}, false, "offset"},
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", 1.5}, {"length", 1}}, false, "offset"},
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", "1"}, {"length", 1}}, false, "offset"},
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", 1}}, false, "length"},
      {"qz_file_read_chunk", {{"path", "/x"}, {"offset", nullptr}, {"length", 1}}, false, "offset"},
      {"qz_file_read_chunk", {{"offset", 1}, {"length", 1}}, false, "path"},
      {"qz_lan_p2p_start_server", {{"port", 65535}}, true, nullptr},
      {"qz_lan_p2p_start_server", {{"port", 65536}}, false, "port"},
      {"qz_lan_p2p_start_server", {{"port", nullptr}}, true, nullptr},
      {"qz_lan_p2p_start_server", json::array(), true, nullptr},
      {"qz_lan_p2p_start_server", nullptr, true, nullptr},
      {"qz_lan_presence_probe", {{"url", "http://a"}, {"timeoutMs", nullptr}}, true, nullptr},
      {"qz_lan_presence_probe", {{"url", "http://a"}, {"timeout_ms", "junk"}}, true, nullptr},
      {"qz_lan_presence_probe", {{"url", "http://a"}, {"timeoutMs", -5}}, false, "timeoutMs"},
      {"qz_lan_presence_probe_many", {{"urls", {"a", 1}}}, false, "urls"},
      {"qz_lan_presence_probe_many", {{"urls", json::array()}}, true, nullptr},
      {"qz_lan_p2p_create_offer_from_bytes", {{"fileName", "a"}, {"bytes", {0, 255}}}, true, nullptr},
      {"qz_lan_p2p_create_offer_from_bytes", {{"fileName", "a"}, {"bytes", {256}}}, false, "bytes"},
      {"qz_lan_p2p_create_offer_from_bytes", {{"fileName", "a"}, {"bytes", {-1}}}, false, "bytes"},
      {"qz_profile_get_session", {{"profile_id", "x"}}, false, "profileId"},
      {"qz_profile_get_session", {{"ProfileId", "x"}}, false, "profileId"},
      {"qz_profile_get_session", json::array({"x"}), false, "profileId"},
      {"qz_profile_set_session", {{"profileId", "p"}, {"replaceCredentials", "yes"}}, false, "replaceCredentials"},
      {"qz_profile_set_session", {{"profileId", "p"}, {"user", {{"name", "A"}, {"role", nullptr}}}}, true, nullptr},
      {"qz_profile_set_session", {{"profileId", "p"}, {"user", {{"name", 5}}}}, false, "user"},
      {"qz_profile_set_session", {{"profileId", "p"}, {"user", "A"}}, false, "user"},
      {"qz_profile_create_from_url", {{"url", "x"}, {"source_url", 5}}, true, nullptr},
      {"qz_file_drag_resolve", {{"id", "d"}, {"key", "k"}, {"source", nullptr}}, true, nullptr},
      {"qz_file_drag_resolve", {{"id", "d"}, {"key", "k"}}, false, "source"},
      {"qz_file_drag_begin", {{"id", "d"}, {"items", json::object()}}, false, "items"},
      {"qz_file_drag_begin", {{"id", "d"}, {"items", json::array()}, {"preview", nullptr}}, true, nullptr},
  };
  for (const auto& c : cases) {
    const auto* command = command_registry().find(c.command);
    ASSERT_NE(command, nullptr) << c.command;
    Request r = json_request(c.command, c.payload);
    auto args = read_arguments(*command, r);
    EXPECT_EQ(args.has_value(), c.accepted) << c.command << ' ' << c.payload.dump();
    // The expectation above does not stop the test, so args is checked again before its error is
    // read.
    if (!c.accepted && !args) {
      // The key is searched with its backquotes, so the message must name the whole declared key,
      // not the spelling the caller sent.
      EXPECT_NE(args.error().find(std::string("`") + c.rejected_key + "`"), std::string::npos) << args.error();
      EXPECT_NE(args.error().find(c.command), std::string::npos) << args.error();
    }
  }
}

// One payload holds three states: token is null, fileName is left out and expectedSize has a
// value.
TEST(ArgumentReader, OptionalValuesAreAbsentWhenNullOrMissing) {
  const auto* command = command_registry().find("qz_lan_p2p_download_offer");
  auto args = read_arguments(
      *command, json_request(std::string(command->name), {{"url", "u"}, {"token", nullptr}, {"expectedSize", 7}}));
  ASSERT_TRUE(args);
  EXPECT_FALSE(args->opt_text("token"));
  EXPECT_FALSE(args->opt_text("fileName"));
  EXPECT_EQ(args->opt_u64("expectedSize"), 7u);
}

TEST(ArgumentReader, RawPayloadFailsJsonArgumentsButReachesTheRawCommand) {
  Request raw;
  raw.raw = true;
  raw.body = "abc";
  raw.name = "qz_stage_file_begin";
  // The raw body is not read as JSON, so the required fileName counts as missing.
  auto rejected = read_arguments(*command_registry().find(raw.name), raw);
  ASSERT_FALSE(rejected);
  EXPECT_NE(rejected.error().find("fileName"), std::string::npos);

  raw.name = "qz_stage_file_append_raw";
  EXPECT_TRUE(read_arguments(*command_registry().find(raw.name), raw));
  // The raw command also takes a JSON payload at this stage, whatever its keys.
  Request object = json_request("qz_stage_file_append_raw", {{"x", 1}});
  EXPECT_TRUE(read_arguments(*command_registry().find(object.name), object));
}

TEST(Request, HeadersAreFoundCaseInsensitively) {
  Request r;
  // The stored key is in lower case and the lookup below uses mixed case. The whole name must
  // match, so the prefix qz-stage finds nothing.
  r.headers["qz-stage-id"] = "abc";
  EXPECT_EQ(r.header("QZ-Stage-Id"), "abc");
  EXPECT_FALSE(r.header("qz-stage"));
}

}  // namespace
}  // namespace dezavu::app
