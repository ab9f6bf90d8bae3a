// Black-box checks of the profile commands through dezavu-invoke.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "profiles/texts.hpp"
#include "profiles_support.hpp"
#include "support/invoke.hpp"

namespace {

using dezavu::testing::run_invoke;
using dezavu::testing::slurp;
using dezavu::testing::spit;
using dezavu::testing::TempDir;
using nlohmann::json;
namespace fs = std::filesystem;

// Gives each test its own temporary tree and passes the same variables to every command it runs,
// so a later command sees what an earlier one stored. The members are initialised in declaration
// order: dir must come before home, and home before vars, because each is built from the one
// above.
struct Env {
  TempDir dir;
  fs::path home = dir.path() / "home";
  // The DEZAVU_CFG path names a file that does not exist at first, so bootstrap has no legacy
  // configuration to find until a test writes one there.
  std::map<std::string, std::string> vars{{"DEZAVU_HOME", home.string()},
                                          {"XDG_CONFIG_HOME", (dir.path() / "xdg-config").string()},
                                          {"XDG_CACHE_HOME", (dir.path() / "xdg-cache").string()},
                                          {"DEZAVU_CFG", (dir.path() / "qz.cfg.yaml").string()},
                                          {"DEZAVU_SECRET_STORE", "file"}};

  // A failed command is recorded with EXPECT and answered as a null json. A command that succeeds
  // with the output null gives the same value, so the exit code check is what tells the two apart
  // when a caller compares with nullptr.
  json ok(const std::string& name, const json& args = json::object()) {
    auto r = run_invoke({name, args.dump()}, vars);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
    return r.exit_code == 0 ? json::parse(r.out) : json();
  }
  // Member names of the answer, in the order they were written.
  std::vector<std::string> keys(const std::string& name, const json& args = json::object(),
                                const char* member = nullptr) {
    auto r = run_invoke({name, args.dump()}, vars);
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
    // ordered_json keeps members as they were written, while plain json sorts them by name and
    // would hide a change of order. A failed command is read as an empty object and yields no
    // names.
    auto value = nlohmann::ordered_json::parse(r.exit_code == 0 ? r.out : "{}");
    // The assignment operator takes its argument by value, so the member is copied out before the
    // document that holds it is replaced. A missing member becomes null and gives an empty list.
    if (member) value = value[member];
    std::vector<std::string> names;
    for (auto it = value.begin(); it != value.end(); ++it) names.push_back(it.key());
    return names;
  }
  std::string error(const std::string& name, const json& args) {
    // Exit code 1 is required exactly. The last character of stderr is dropped as the line end, so
    // callers can compare the whole message for equality.
    auto r = run_invoke({name, args.dump()}, vars);
    EXPECT_EQ(r.exit_code, 1) << name << ": " << r.out;
    return r.err.empty() ? r.err : r.err.substr(0, r.err.size() - 1);
  }
};

// Every regular file under `root` that contains `needle`.
std::vector<fs::path> files_containing(const fs::path& root, const std::string& needle) {
  std::vector<fs::path> hits;
  // The directory iterator would throw on a missing root. An empty result therefore also covers a
  // root that does not exist.
  if (!fs::exists(root)) return hits;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && slurp(entry.path()).find(needle) != std::string::npos) hits.push_back(entry.path());
  return hits;
}

TEST(ProfileCommands, CreateSetSessionAndBootstrap) {
  Env env;
  const json created = env.ok("qz_profile_create_from_url", {{"url", "chat.example.org"}});
  const std::string id = created["profile"]["id"];
  // rfind with start position 0 can match only at the beginning, which makes it a prefix test.
  EXPECT_EQ(id.rfind("p_", 0), 0u);
  // The prefix takes 2 characters and the hash part 12, which gives 14.
  EXPECT_EQ(id.size(), 14u);
  EXPECT_EQ(created["activeProfileId"], id);
  EXPECT_EQ(created["install"]["profilesRoot"], (env.home / "profiles").string());
  // The comparison is exact, so it also proves that no token keys are present before a session is
  // saved. The link had no scheme, and https is what the answer must show. Key order does not
  // matter to plain json equality.
  EXPECT_EQ(created["activeRuntime"], json::parse(R"({
    "apiBaseUrl":"https://chat.example.org","apiPrefix":"/api/Chat","locationOrigin":"https://chat.example.org",
    "profileId":")" + id + R"(","storageNamespace":"profile.)" +
                                                  id + R"(","target":"desktop",
    "wsBaseUrl":"https://chat.example.org","wsHeaders":{"Origin":"https://chat.example.org"},"wsPath":"/ws",
    "wsSessionMode":"query","wsTransport":"auto"})"));
  EXPECT_EQ(created["activeConfig"]["source"], created["source"]);
  EXPECT_EQ(created["activeConfig"]["raw"]["backend"]["host"], "https://chat.example.org");
  const std::string index_text = slurp(env.home / "profiles" / "index.json");
  ASSERT_FALSE(index_text.empty());
  // The index is written without a newline at its end.
  EXPECT_EQ(index_text.back(), '}');
  // Pins the two-space indent and the position of the first two members, which a parsed comparison
  // could not see.
  EXPECT_EQ(index_text.rfind("{\n  \"schemaVersion\": 1,\n  \"activeProfileId\": \"" + id + "\",", 0), 0u)
      << index_text;

  const std::string token = "clear-session-token-7f3a9c";
  const std::string authorization =
      std::string(dezavu::profiles::texts::kAuthorizationTokenPrefix) + "auth-token-51d2e8";
  // The user has an explicit null role and no avatar. The answer must carry both as null, so
  // leaving a field out and passing null come to the same result.
  const json saved = env.ok("qz_profile_set_session", {{"profileId", id},
                                                       {"sessionToken", token},
                                                       {"authorizationToken", authorization},
                                                       {"refreshToken", "refresh-token-92be41"},
                                                       {"user", {{"name", "Анна"}, {"role", nullptr}}}});
  EXPECT_EQ(saved["sessionToken"], token);
  EXPECT_EQ(saved["user"], json::parse(R"({"name":"Анна","role":null,"avatar":null})"));
  // The search covers the whole temporary tree, with the index, configuration copies and session
  // store in it, because the tokens must not lie in plain text in any of them. Comparing with an
  // empty list makes a failure print the offending paths.
  for (const std::string& secret : {token, authorization, std::string("refresh-token-92be41")}) {
    EXPECT_EQ(files_containing(env.dir.path(), secret), std::vector<fs::path>{}) << secret;
  }

  using Names = std::vector<std::string>;
  // The profile is already active here, so these calls leave the selection as it was and serve to
  // inspect the layout of the answer.
  EXPECT_EQ(env.keys("qz_profile_set_active", {{"profileId", id}}),
            (Names{"install", "profile", "profiles", "activeProfileId", "activeRuntime", "activeConfig", "source"}));
  EXPECT_EQ(env.keys("qz_profile_set_active", {{"profileId", id}}, "profile"),
            (Names{"id", "title", "origin", "source", "createdAt", "updatedAt", "lastUser"}));
  EXPECT_EQ(env.keys("qz_profile_set_active", {{"profileId", id}}, "activeConfig"),
            (Names{"source", "runtime", "app", "telephony", "raw"}));
  EXPECT_EQ(env.keys("qz_desktop_bootstrap"),
            (Names{"install", "profiles", "activeProfileId", "activeProfile", "activeRuntime", "activeConfig", "source",
                   "needsProfile", "legacyMigrated"}));
  EXPECT_EQ(env.keys("qz_profile_get_session", {{"profileId", id}}),
            (Names{"schemaVersion", "profileId", "sessionToken", "authorizationToken", "refreshToken", "user",
                   "updatedAt", "expiresAt"}));
  const auto runtime_keys = env.keys("qz_desktop_bootstrap", json::object(), "activeRuntime");
  // The runtime object is the exception to the hand-picked member orders above: its keys come out
  // sorted by name.
  EXPECT_TRUE(std::is_sorted(runtime_keys.begin(), runtime_keys.end()));

  const json boot = env.ok("qz_desktop_bootstrap");
  EXPECT_EQ(boot["activeProfileId"], id);
  EXPECT_EQ(boot["activeProfile"]["id"], id);
  // Saving the session also copied its user into the profile, which is where this name comes from.
  EXPECT_EQ(boot["activeProfile"]["lastUser"]["name"], "Анна");
  // The tokens reach the runtime decrypted or otherwise restored from the session store, since the
  // files held no plain copy.
  EXPECT_EQ(boot["activeRuntime"]["sessionToken"], token);
  EXPECT_EQ(boot["activeRuntime"]["authorizationToken"], authorization);
  EXPECT_EQ(boot["needsProfile"], false);
  EXPECT_EQ(boot["legacyMigrated"], false);

  EXPECT_EQ(env.ok("qz_profile_get_session", {{"profileId", id}})["refreshToken"], "refresh-token-92be41");
  EXPECT_EQ(env.ok("qz_profile_clear_session", {{"profileId", id}}), nullptr);
  // A cleared session is a successful null answer, not an error.
  EXPECT_EQ(env.ok("qz_profile_get_session", {{"profileId", id}}), nullptr);
  EXPECT_FALSE(env.ok("qz_desktop_bootstrap")["activeRuntime"].contains("sessionToken"));
}

TEST(ProfileCommands, ErrorsAndArguments) {
  Env env;
  // The first id is malformed and the second is well formed but unknown. They must give different
  // messages.
  EXPECT_EQ(env.error("qz_profile_set_active", {{"profileId", "abc"}}), "Некорректный profileId");
  EXPECT_EQ(env.error("qz_profile_set_active", {{"profileId", "p_000000000000"}}), "Профиль не найден");
  EXPECT_EQ(env.error("qz_profile_create_from_url", {{"url", "ftp://x"}}), "Поддерживаются только http/https ссылки");
  EXPECT_EQ(env.error("qz_profile_create_from_config_content", {{"sourceName", "a"}, {"configContent", ""}}),
            "В конфигурации не найден backend.host / backend.api_base_url / chat.api_base_url");
  const json created = env.ok("qz_profile_create_from_url", {{"url", "chat.example.org"}});
  const std::string id = created["profile"]["id"];
  // A session token made of blanks counts as missing, and no other token was given.
  EXPECT_EQ(env.error("qz_profile_set_session", {{"profileId", id}, {"sessionToken", " "}}), "Session cannot be empty");
  // A user argument of the wrong kind is the bridge's argument error.
  const std::string bad_user = env.error("qz_profile_update_last_user", {{"profileId", id}, {"user", "Анна"}});
  // The wording belongs to the argument parser, so the test only asks that it names the offending
  // argument.
  EXPECT_NE(bad_user.find("user"), std::string::npos) << bad_user;
  // An explicit null is valid and clears the last user, unlike the string rejected just above.
  const json cleared = env.ok("qz_profile_update_last_user", {{"profileId", id}, {"user", nullptr}});
  EXPECT_EQ(cleared["profiles"][0]["lastUser"], nullptr);

  // A legacy configuration found through DEZAVU_CFG is migrated when no profile exists.
  EXPECT_EQ(env.ok("qz_profile_delete", {{"profileId", id}})["needsProfile"], true);
  spit(env.dir.path() / "qz.cfg.yaml", "backend:\n  host: legacy.example.org\n");
  const json boot = env.ok("qz_desktop_bootstrap");
  EXPECT_EQ(boot["legacyMigrated"], true);
  EXPECT_EQ(boot["activeProfile"]["source"]["type"], "legacy");
  EXPECT_EQ(boot["activeProfile"]["origin"], "https://legacy.example.org");
}

}  // namespace
