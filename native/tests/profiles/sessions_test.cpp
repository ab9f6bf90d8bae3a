#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "profiles/sessions.hpp"
#include "profiles/texts.hpp"
#include "profiles_support.hpp"
#include "support/invoke.hpp"

namespace {

using namespace dezavu::profiles;
using dezavu::testing::make_storage;
using dezavu::testing::slurp;
using dezavu::testing::spit;
using dezavu::testing::TempDir;
namespace fs = std::filesystem;

const std::string kPrefix(texts::kAuthorizationTokenPrefix);
const std::string kId = "p_0123456789ab";

fs::path session_path(const ProfileStorage& s, const std::string& id = kId) {
  return s.layout.sessions_dir / (id + ".json");
}

void add_profile(const ProfileStorage& storage, const std::string& id = kId) {
  auto index = load_profile_index(storage.layout);
  ASSERT_TRUE(index) << index.error();
  DiZiritopProfile p;
  p.id = id;
  p.origin = "https://chat.example.org";
  p.updated_at = "1";
  index->profiles.push_back(p);
  ASSERT_TRUE(save_profile_index(storage.layout, *index));
}

SetSessionRequest request(std::string id, Text s, Text a = {}, Text r = {}) {
  SetSessionRequest req;
  req.profile_id = std::move(id);
  req.session_token = std::move(s);
  req.authorization_token = std::move(a);
  req.refresh_token = std::move(r);
  return req;
}

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(ProfileSessions, NormalizeOptionalText) {
  const std::pair<Text, Text> cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},
      {" \t\u00a0", std::nullopt},
      {"null", std::nullopt},
      {" undefined ", std::nullopt},
      {"Null", "Null"},
      {"UNDEFINED", "UNDEFINED"},
      {" abc\n", "abc"},
      {"a b", "a b"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalize_optional_text(in), want) << in.value_or("<none>");
}

TEST(ProfileSessions, GetWithoutFileAnswersNoneAndCreatesRoots) {
  TempDir dir;
  auto storage = make_storage(dir);
  auto s = get_session(storage, kId);
  ASSERT_TRUE(s) << s.error();
  EXPECT_FALSE(*s);
  EXPECT_TRUE(fs::is_directory(storage.layout.sessions_dir));
  EXPECT_FALSE(fs::exists(session_path(storage)));
  EXPECT_EQ(get_session(storage, "a.b/c").error(), texts::kBadProfileId);
}

struct LoadCase {
  const char* name;
  std::string file;
  // expected tokens after the load: session, authorization, refresh
  Text session, authorization, refresh;
  bool rewritten;
};

TEST(ProfileSessions, LoadNormalisesAndMigrates) {
  const std::string a = kPrefix + "abc";
  const LoadCase cases[] = {
      {"v1 with empty id and padded token",
       R"({"schemaVersion":1,"profileId":"","sessionToken":"  tok  ","updatedAt":"5"})",
       "tok",
       {},
       {},
       true},
      {"no version", R"({"profileId":"p_0123456789ab","updatedAt":"5"})", {}, {}, {}, true},
      {"placeholder tokens removed",
       R"({"schemaVersion":2,"profileId":"p_0123456789ab","sessionToken":"undefined","authorizationToken":"null","refreshToken":"  ","updatedAt":"5"})",
       {},
       {},
       {},
       true},
      {"case variants kept",
       R"({"schemaVersion":2,"profileId":"p_0123456789ab","sessionToken":"Null","refreshToken":"UNDEFINED","updatedAt":"5"})",
       "Null",
       {},
       "UNDEFINED",
       true},
      {"prefixed session token promoted",
       R"({"schemaVersion":2,"profileId":"p_0123456789ab","sessionToken":")" + a + R"(","updatedAt":"5"})",
       {},
       a,
       {},
       true},
      {"prefixed session token dropped beside an authorization token",
       R"({"schemaVersion":2,"profileId":"p_0123456789ab","sessionToken":")" + a + R"(x","authorizationToken":")" + a +
           R"(","updatedAt":"5"})",
       {},
       a,
       {},
       true},
      {"authorization token without prefix dropped",
       R"({"schemaVersion":2,"profileId":"p_0123456789ab","authorizationToken":"bearer","updatedAt":"5"})",
       {},
       {},
       {},
       true},
      {"nothing to change", R"({"schemaVersion":2,"profileId":"p_0123456789ab","updatedAt":"5"})", {}, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto storage = make_storage(dir);
    spit(session_path(storage), c.file);
    auto loaded = load_profile_session(storage, kId);
    ASSERT_TRUE(loaded) << loaded.error();
    ASSERT_TRUE(*loaded);
    const auto& s = **loaded;
    EXPECT_EQ(s.schema_version, 2u);
    EXPECT_EQ(s.profile_id, kId);
    EXPECT_EQ(s.session_token, c.session);
    EXPECT_EQ(s.authorization_token, c.authorization);
    EXPECT_EQ(s.refresh_token, c.refresh);
    EXPECT_EQ(s.updated_at, "5");
    const auto after_first = slurp(session_path(storage));
    EXPECT_EQ(after_first != c.file, c.rewritten);
    // The second load finds the normal form and writes nothing.
    auto again = load_profile_session(storage, kId);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(**again, s);
    EXPECT_EQ(slurp(session_path(storage)), after_first);
  }
}

TEST(ProfileSessions, ForeignOrNewerFilesAreRefusedAndKept) {
  const std::pair<std::string, std::string_view> cases[] = {
      {R"({"schemaVersion":3,"profileId":"p_0123456789ab","updatedAt":""})", texts::kSessionSchemaUnsupported},
      {R"({"schemaVersion":2,"profileId":"p_other_profile","updatedAt":""})", texts::kSessionIdMismatch},
      {R"({"schemaVersion":2,"profileId":"P_0123456789AB","updatedAt":""})", texts::kSessionIdMismatch},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    TempDir dir;
    auto storage = make_storage(dir);
    add_profile(storage);
    spit(session_path(storage), file);
    auto got = get_session(storage, kId);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), message);
    SetSessionRequest set = request(kId, "tok", {}, {});
    auto put = set_session(storage, set);
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error(), message);
    EXPECT_EQ(slurp(session_path(storage)), file);
    ASSERT_TRUE(clear_session(storage, kId));
    EXPECT_FALSE(fs::exists(session_path(storage)));
  }
}

TEST(ProfileSessions, BrokenFilesAreReadOrParseFailures) {
  TempDir dir;
  auto storage = make_storage(dir);
  const auto path = dezavu::util::display_path(session_path(storage));
  spit(session_path(storage), R"({"profileId":"p_0123456789ab","sessionToken":5})");
  auto got = get_session(storage, kId);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().rfind("Не удалось разобрать " + path + ": ", 0), 0u) << got.error();
  EXPECT_NE(got.error().find("struct DiZiritopProfileSession"), std::string::npos) << got.error();
  spit(session_path(storage), "{\"profileId\":\"\xc3\x28\"}");
  got = get_session(storage, kId);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().rfind("Не удалось прочитать " + path + ": ", 0), 0u) << got.error();
}

TEST(ProfileSessions, DeeplyNestedFileIsAParseFailureAndKept) {
  TempDir dir;
  auto storage = make_storage(dir);
  const std::string deep =
      R"({"profileId":"p_0123456789ab","x":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  spit(session_path(storage), deep);
  auto got = get_session(storage, kId);
  ASSERT_FALSE(got);
  const auto path = dezavu::util::display_path(session_path(storage));
  EXPECT_EQ(got.error(), "Не удалось разобрать " + path + ": JSON nested deeper than 512 levels");
  EXPECT_EQ(slurp(session_path(storage)), deep);
}

std::vector<fs::path> temp_leftovers(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().find(".tmp-") != std::string::npos) out.push_back(e.path());
  return out;
}

// A writer killed between its temporary file and the rename leaves a copy of the session behind; the
// start-up pass removes it, and the session itself is whole.
TEST(ProfileSessions, HousekeepingRemovesWhatKilledWritersLeft) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  ASSERT_TRUE(set_session(storage, request(kId, "first", {}, {})));
  for (int round = 0; round < 500 && temp_leftovers(storage.layout.sessions_dir).empty(); ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) (void)set_session(storage, request(kId, "token-" + std::to_string(i), {}, {}));
    }
    // Kill it while a temporary file is there: the writer is between its write and its rename.
    while (temp_leftovers(storage.layout.sessions_dir).empty()) {
      int status = 0;
      if (::waitpid(child, &status, WNOHANG) == child) break;
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ASSERT_FALSE(temp_leftovers(storage.layout.sessions_dir).empty());
  const auto config_leftover = storage.layout.profiles_dir / kId / ".qz.cfg.yaml.tmp-0123456789ab";
  spit(config_leftover, "x");
  const auto unrelated = storage.layout.sessions_dir / ".notes.tmp-later";
  spit(unrelated, "x");

  auto out = dezavu::testing::run_invoke({"--housekeeping"}, {{"DEZAVU_HOME", (dir.path() / "home").string()},
                                                              {"XDG_CONFIG_HOME", (dir.path() / "xdg").string()},
                                                              {"XDG_CACHE_HOME", (dir.path() / "xdg-cache").string()},
                                                              {"DEZAVU_CFG", (dir.path() / "qz.cfg.yaml").string()}});
  ASSERT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(temp_leftovers(storage.layout.sessions_dir), std::vector<fs::path>{unrelated});
  EXPECT_FALSE(fs::exists(config_leftover));
  auto session = get_session(storage, kId);
  ASSERT_TRUE(session && *session) << (session ? "" : session.error());
  EXPECT_FALSE((*session)->session_token.value_or("").empty());
}

// Clearing a session removes that profile's leftover copies too, and no other profile's.
TEST(ProfileSessions, ClearRemovesThatProfilesLeftovers) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  ASSERT_TRUE(set_session(storage, request(kId, "secret", {}, {})));
  const auto mine = storage.layout.sessions_dir / ("." + kId + ".json.tmp-00112233aabb");
  const auto other = storage.layout.sessions_dir / ".p_ffffffffffff.json.tmp-00112233aabb";
  fs::copy_file(session_path(storage), mine);
  fs::copy_file(session_path(storage), other);
  ASSERT_TRUE(clear_session(storage, kId));
  EXPECT_FALSE(fs::exists(session_path(storage)));
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(other));
}

TEST(ProfileSessions, CredentialChecksInOrder) {
  const std::string prefix_message = std::string(texts::kAuthorizationPrefixMissing) + kPrefix;
  struct Case {
    Text s, a, r;
    std::string_view error;
  };
  const Case cases[] = {
      {"   ", {}, {}, texts::kSessionEmpty},
      {"null", {}, {}, texts::kSessionEmpty},
      {{}, "null", {}, texts::kAuthorizationEmpty},
      {{}, "Bearer x", {}, prefix_message},
      {{}, {}, "", texts::kRefreshEmpty},
      {"", "", "", texts::kSessionEmpty},
      {"ok", "bad", "", prefix_message},
      {"ok", kPrefix + "x", " undefined ", texts::kRefreshEmpty},
  };
  for (const auto& c : cases) {
    DiZiritopProfileSession session = new_profile_session(kId);
    session.session_token = "old";
    const auto before = session;
    for (bool replace : {false, true}) {
      auto r = apply_session_credentials(session, c.s, c.a, c.r, replace);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(session, before);
    }
  }
}

TEST(ProfileSessions, MergeAndReplace) {
  const std::string p1 = kPrefix + "one", p2 = kPrefix + "two";
  struct Case {
    const char* name;
    Text s, a, r;
    bool replace;
    Text want_s, want_a, want_r;
  };
  // Stored before each case: session "S0", authorization p0, refresh "R0".
  const std::string p0 = kPrefix + "zero";
  const Case cases[] = {
      {"merge refresh only", {}, {}, "R1", false, "S0", p0, "R1"},
      {"merge session only", " S1 ", {}, {}, false, "S1", p0, "R0"},
      {"merge prefixed session token", p1, {}, {}, false, "S0", p1, "R0"},
      {"merge prefixed session and explicit authorization", p1, p2, {}, false, "S0", p2, "R0"},
      {"merge nothing", {}, {}, {}, false, "S0", p0, "R0"},
      {"replace prefixed session token", p1, {}, {}, true, {}, p1, {}},
      {"replace authorization only", {}, p2, {}, true, {}, p2, {}},
      {"replace all", "S1", p2, "R1", true, "S1", p2, "R1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DiZiritopProfileSession session = new_profile_session(kId);
    session.session_token = "S0";
    session.authorization_token = p0;
    session.refresh_token = "R0";
    ASSERT_TRUE(apply_session_credentials(session, c.s, c.a, c.r, c.replace));
    EXPECT_EQ(session.session_token, c.want_s);
    EXPECT_EQ(session.authorization_token, c.want_a);
    EXPECT_EQ(session.refresh_token, c.want_r);
  }
}

TEST(ProfileSessions, SetWithAndWithoutUser) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  const auto index_before = slurp(profile_index_path(storage.layout));

  SetSessionRequest first = request(kId, "tok", {}, "ref");
  auto saved = set_session(storage, first);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->schema_version, 2u);
  EXPECT_FALSE(saved->updated_at.empty());
  EXPECT_FALSE(saved->user);
  EXPECT_EQ(slurp(profile_index_path(storage.layout)), index_before);  // no user: the index is untouched

  SetSessionRequest second = request(kId, {}, kPrefix + "a", {});
  second.user = DiZiritopProfileLastUser{"Анна", "admin", std::nullopt};
  saved = set_session(storage, second);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->session_token, "tok");
  EXPECT_EQ(saved->user, second.user);
  auto index = load_profile_index(storage.layout);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->profiles[0].last_user, second.user);
  EXPECT_NE(index->profiles[0].updated_at, "1");

  SetSessionRequest third = request(kId, "tok2", {}, {});
  saved = set_session(storage, third);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->user, second.user);  // kept from the file

  auto got = get_session(storage, kId);
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(**got, *saved);
}

TEST(ProfileSessions, ReplaceClearsExpiry) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  spit(
      session_path(storage),
      R"({"schemaVersion":2,"profileId":"p_0123456789ab","sessionToken":"s","refreshToken":"r","updatedAt":"1","expiresAt":"99"})");
  SetSessionRequest merge = request(kId, "s2", {}, {});
  auto saved = set_session(storage, merge);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(saved->expires_at, "99");
  SetSessionRequest replace = request(kId, {}, kPrefix + "x", {});
  replace.replace_credentials = true;
  saved = set_session(storage, replace);
  ASSERT_TRUE(saved);
  EXPECT_FALSE(saved->session_token);
  EXPECT_FALSE(saved->refresh_token);
  EXPECT_FALSE(saved->expires_at);
}

TEST(ProfileSessions, SetForUnknownProfileWritesNothing) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  SetSessionRequest req = request("p_unknown_one", "tok", {}, {});
  auto r = set_session(storage, req);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), texts::kProfileNotFound);
  EXPECT_FALSE(fs::exists(session_path(storage, "p_unknown_one")));
  req.profile_id = "bad id";
  EXPECT_EQ(set_session(storage, req).error(), texts::kBadProfileId);
  SetSessionRequest empty = request(kId, "  ", {}, {});
  EXPECT_EQ(set_session(storage, empty).error(), texts::kSessionEmpty);
  EXPECT_FALSE(fs::exists(session_path(storage)));
}

TEST(ProfileSessions, ClearLeavesFoldersAloneAndNeedsNoRoots) {
  TempDir dir;
  auto storage = make_storage(dir);
  ASSERT_TRUE(clear_session(storage, kId));
  EXPECT_FALSE(fs::exists(storage.layout.sessions_dir));  // clear creates nothing
  fs::create_directories(session_path(storage));
  ASSERT_TRUE(clear_session(storage, kId));
  EXPECT_TRUE(fs::is_directory(session_path(storage)));
  EXPECT_EQ(clear_session(storage, "abc").error(), texts::kBadProfileId);
}

TEST(ProfileSessions, TokensAreProtectedAtRest) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  const std::string secret_s = "session-secret-1234", secret_a = kPrefix + "authorization-secret",
                    secret_r = "refresh-secret-5678";
  SetSessionRequest req = request(kId, secret_s, secret_a, secret_r);
  ASSERT_TRUE(set_session(storage, req));
  const auto text = slurp(session_path(storage));
  for (const auto& secret : {secret_s, secret_a, secret_r}) EXPECT_EQ(text.find(secret), std::string::npos) << text;
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(mode_of(session_path(storage)), 0600u);
  EXPECT_EQ(mode_of(storage.layout.sessions_dir), 0700u);
  EXPECT_EQ(mode_of(storage.secrets.settings().key_file), 0600u);
  auto got = get_session(storage, kId);
  ASSERT_TRUE(got && *got) << (got ? "" : got.error());
  EXPECT_EQ((*got)->session_token, secret_s);
  EXPECT_EQ((*got)->authorization_token, secret_a);
  EXPECT_EQ((*got)->refresh_token, secret_r);
  EXPECT_EQ(slurp(session_path(storage)), text);  // a protected file is not rewritten by a load
}

TEST(ProfileSessions, TokenThatCannotBeOpenedIsAnErrorAndTheFileStays) {
  TempDir dir;
  auto storage = make_storage(dir);
  add_profile(storage);
  SetSessionRequest req = request(kId, "tok", {}, {});
  ASSERT_TRUE(set_session(storage, req));
  const auto text = slurp(session_path(storage));
  const auto key_file = storage.secrets.settings().key_file;
  const auto path = dezavu::util::display_path(session_path(storage));

  // Another user's key (a copied file) and a lost key both refuse, and nothing is overwritten.
  TempDir other;
  auto foreign = make_storage(other);
  SetSessionRequest ignored = request(kId, "x", {}, {});
  add_profile(foreign);
  ASSERT_TRUE(set_session(foreign, ignored));
  fs::copy_file(foreign.secrets.settings().key_file, key_file, fs::copy_options::overwrite_existing);
  for (int round = 0; round < 2; ++round) {
    auto got = get_session(storage, kId);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().rfind("Не удалось расшифровать токен в " + path + ": ", 0), 0u) << got.error();
    auto put = set_session(storage, req);
    ASSERT_FALSE(put);
    EXPECT_EQ(put.error(), got.error());
    EXPECT_EQ(slurp(session_path(storage)), text);
    fs::remove(key_file);
  }
}

}  // namespace
