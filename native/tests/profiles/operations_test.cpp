/*
 * Calls the profile operations in process against a storage built in a temporary directory,
 * checking both the returned answer and the files left on disk. Most tests create profiles from
 * links, run one operation, then reload the index to see what was saved. The index, the
 * configuration copy of each profile and the session files are the state these operations share,
 * and error cases check that they stay as they were. Each test owns its storage, so tests can run
 * in any order. Creation order inside a test does matter, because the profile created last becomes
 * the active one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/endpoints.hpp"
#include "config/loading.hpp"
#include "config/yaml.hpp"
#include "profiles/bootstrap.hpp"
#include "profiles/operations.hpp"
#include "profiles/sessions.hpp"
#include "profiles/texts.hpp"
#include "profiles/upsert.hpp"
#include "profiles_support.hpp"
#include "util/crypto.hpp"

namespace {

using namespace dezavu::profiles;
using dezavu::testing::make_storage;
using dezavu::testing::slurp;
using dezavu::testing::spit;
using dezavu::testing::TempDir;
namespace fs = std::filesystem;
namespace config = dezavu::config;

// This is already in normal form, with scheme and no trailing slash. It is both the expected
// origin for the link chat.example.org and the first part of the id seeds below.
const std::string kOrigin = "https://chat.example.org";
const std::string kPrefix(texts::kAuthorizationTokenPrefix);

// Repeats the id rule independently: p_ and the first 12 hex digits of the SHA-256 of a seed. The
// seed is normally the origin, a colon and the source link, and the part after the colon is empty
// when the source has no link.
std::string expected_id(const std::string& seed) { return "p_" + dezavu::util::sha256_hex(seed).substr(0, 12); }

std::vector<std::string> keys_of(const ojson& o) {
  std::vector<std::string> keys;
  for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
  return keys;
}

// Reads from disk on each call, so it shows what was really saved. After a load error it records
// the failure and returns an empty index so that the test can continue.
DiZiritopProfileIndex index_of(const ProfileStorage& s) {
  auto index = load_profile_index(s.layout);
  EXPECT_TRUE(index) << index.error();
  return index ? *index : DiZiritopProfileIndex{};
}

fs::path config_path(const ProfileStorage& s, const std::string& id) {
  return profile_config_path(s.layout.profiles_dir, id);
}

// Creates a profile from a link and answers its id.
std::string create(const ProfileStorage& s, const std::string& url, const Text& content = {},
                   const Text& source_url = {}) {
  // Creating a profile also makes it active and saves the index. On failure the returned id is
  // empty.
  auto r = create_profile_from_url(s, url, content, source_url);
  EXPECT_TRUE(r) << r.error();
  return r ? (*r)["profile"]["id"].get<std::string>() : std::string();
}

TEST(ProfileCreation, FromALinkAlone) {
  TempDir dir;
  auto s = make_storage(dir);
  // The link has blanks around it and no scheme, so this covers trimming and the https default
  // together.
  auto r = create_profile_from_url(s, " chat.example.org/app ", {}, {});
  ASSERT_TRUE(r) << r.error();
  const std::string id = expected_id(kOrigin + ":https://chat.example.org/app");
  EXPECT_EQ(keys_of(*r), (std::vector<std::string>{"install", "profile", "profiles", "activeProfileId", "activeRuntime",
                                                   "activeConfig", "source"}));
  EXPECT_EQ((*r)["profile"]["id"], id);
  EXPECT_EQ((*r)["profile"]["title"], "chat.example.org");
  EXPECT_EQ((*r)["profile"]["source"],
            ojson::parse(R"({"type":"url","url":"https://chat.example.org/app","fileName":null,"lastHash":null})"));
  EXPECT_EQ((*r)["activeProfileId"], id);
  EXPECT_EQ((*r)["source"], dezavu::util::display_path(config_path(s, id)));
  EXPECT_EQ((*r)["activeRuntime"], ojson::parse(R"({
    "apiBaseUrl":"https://chat.example.org","apiPrefix":"/api/Chat","locationOrigin":"https://chat.example.org",
    "profileId":")" + id + R"(","storageNamespace":"profile.)" +
                                                id + R"(","target":"desktop",
    "wsBaseUrl":"https://chat.example.org","wsHeaders":{"Origin":"https://chat.example.org"},"wsPath":"/ws",
    "wsSessionMode":"query","wsTransport":"auto"})"));
  auto expected = config::normalize_profile_endpoints(default_profile_config(kOrigin), kOrigin);
  ASSERT_TRUE(expected);
  // The saved copy must match the normalised default configuration byte for byte, not merely in
  // meaning.
  EXPECT_EQ(slurp(config_path(s, id)), *config::config_to_yaml(*expected));

  // Same origin, another source: the existing profile is updated, not duplicated.
  auto again = create_profile_from_url(s, "https://chat.example.org/other", {}, std::string(" given "));
  ASSERT_TRUE(again) << again.error();
  // The new link would hash to another id, so an equal id proves that the profile was found by
  // origin.
  EXPECT_EQ((*again)["profile"]["id"], id);
  // A source link given explicitly is stored verbatim with its blanks, while the link itself is
  // trimmed.
  EXPECT_EQ((*again)["profile"]["source"]["url"], " given ");
  EXPECT_EQ(index_of(s).profiles.size(), 1u);
}

TEST(ProfileCreation, WithConfigurationContent) {
  TempDir dir;
  auto s = make_storage(dir);
  const std::string text = "profile:\n  title: Рабочий\n";
  const std::string id = create(s, "chat.example.org", text);
  auto index = index_of(s);
  ASSERT_EQ(index.profiles.size(), 1u);
  EXPECT_EQ(index.profiles[0].id, id);
  EXPECT_EQ(index.profiles[0].source.type, "url-config");
  // The hash covers the text as it was passed in, not the normalised copy that is written to disk.
  EXPECT_EQ(index.profiles[0].source.last_hash, "sha256:" + dezavu::util::sha256_hex(text));
  EXPECT_EQ(index.profiles[0].title, "Рабочий");
  EXPECT_EQ(index.profiles[0].origin, kOrigin);  // no backend key: the link's origin
  // Even one extra line end changes the hash.
  EXPECT_NE(content_hash(text), content_hash(text + "\n"));

  // A configuration naming its backend wins over the link.
  create(s, "chat.example.org", std::string("backend:\n  host: other.example.org\n"));
  // The new origin matches no stored profile, so a second one is appended at the back instead of
  // changing the first.
  EXPECT_EQ(index_of(s).profiles.back().origin, "https://other.example.org");
  EXPECT_EQ(index_of(s).profiles.size(), 2u);
}

TEST(ProfileCreation, FromAnImportedFile) {
  TempDir dir;
  auto s = make_storage(dir);
  // A file import has no link to fall back on, so a configuration without a backend cannot yield
  // an origin. The failure must come before an index is written.
  auto none = create_profile_from_config_content(s, "a.yaml", "app:\n  name: X\n");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), texts::kNoBackendInConfig);
  EXPECT_FALSE(fs::exists(profile_index_path(s.layout)));

  // A name of blanks becomes null, and any other name is trimmed of spaces and tabs. Both rounds
  // use the same origin, so the second one updates the profile made by the first.
  const std::pair<std::string, Text> names[] = {{"   ", std::nullopt}, {"  site.yaml \t", "site.yaml"}};
  for (const auto& [name, want] : names) {
    auto r = create_profile_from_config_content(s, name, "backend:\n  api_base_url: https://files.example.org/api\n");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ((*r)["profile"]["source"]["type"], "file");
    EXPECT_EQ((*r)["profile"]["source"]["url"], nullptr);
    EXPECT_EQ((*r)["profile"]["source"]["fileName"], want ? ojson(*want) : ojson(nullptr));
    // The /api path of the address is not part of the origin.
    EXPECT_EQ((*r)["profile"]["origin"], "https://files.example.org");
  }

  // 524289 is one byte more than 512 KiB (524288). The text is a single YAML comment, so its
  // length is the reason for the refusal.
  auto too_big = create_profile_from_config_content(s, "x", std::string(524289, '#'));
  ASSERT_FALSE(too_big);
  EXPECT_EQ(too_big.error(), "Файл конфигурации слишком большой");
  // A backend on localhost is refused even though the configuration is well formed. The test
  // matches a fragment of the message.
  auto local = create_profile_from_config_content(s, "x", "backend:\n  host: localhost:8080\n");
  ASSERT_FALSE(local);
  EXPECT_NE(local.error().find("desktop WebView origin"), std::string::npos) << local.error();
}

TEST(ProfileCreation, FolderBlockedByAFile) {
  TempDir dir;
  auto s = make_storage(dir);
  // The link equals the origin here, so the same text stands on both sides of the colon in the
  // seed.
  const std::string id = expected_id(kOrigin + ":" + kOrigin);
  // A plain file sits where the profile folder has to be created.
  spit(s.layout.profiles_dir / id, "not a folder");
  auto r = create_profile_from_url(s, kOrigin, {}, {});
  ASSERT_FALSE(r);
  // Only the start of the message is fixed, since the rest is the reason for the failure.
  EXPECT_EQ(r.error().rfind("Не удалось создать " + dezavu::util::display_path(s.layout.profiles_dir / id) + ": ", 0),
            0u)
      << r.error();
  // The index must not list a profile whose folder could not be made.
  EXPECT_FALSE(fs::exists(profile_index_path(s.layout)));
}

TEST(ProfileUpsert, TakenIdAndExistingOrigin) {
  TempDir dir;
  auto s = make_storage(dir);
  DiZiritopProfileIndex index;
  DiZiritopProfile squatter;
  // The squatter holds the id that kOrigin with no source link would get, but under another
  // origin. It must be neither reused nor overwritten.
  squatter.id = expected_id(kOrigin + ":");
  squatter.origin = "https://elsewhere.example.org";
  index.profiles.push_back(squatter);
  DiZiritopProfileSource src;
  src.type = "legacy";
  auto made = upsert_profile(s.layout.profiles_dir, index, kOrigin, config::DiZiritopConfig{}, src);
  ASSERT_TRUE(made) << made.error();
  // With the first id taken, the creation time replaces the link in the seed. For the same origin
  // this gives a different hash.
  EXPECT_EQ(made->id, expected_id(kOrigin + ":" + made->created_at));
  EXPECT_EQ(index.active_profile_id, made->id);

  // Entry 0 is the squatter, so entry 1 is the profile just made. It gets a user that must survive
  // the update and an old time that must not.
  index.profiles[1].last_user = DiZiritopProfileLastUser{"Анна", {}, {}};
  index.profiles[1].updated_at = "1";
  config::DiZiritopConfig named;
  named.profile.title = " Новый ";
  // Moving the selection away first shows that an update makes its profile active again.
  index.active_profile_id = squatter.id;
  DiZiritopProfileSource src2;
  src2.type = "url";
  // The /path part is cut off before the search by origin, so this finds the existing profile. The
  // title from the configuration is trimmed on the way in.
  auto updated = upsert_profile(s.layout.profiles_dir, index, kOrigin + "/path", named, src2);
  ASSERT_TRUE(updated) << updated.error();
  ASSERT_EQ(index.profiles.size(), 2u);
  EXPECT_EQ(updated->id, made->id);
  EXPECT_EQ(updated->created_at, made->created_at);
  EXPECT_EQ(updated->last_user, index.profiles[1].last_user);
  EXPECT_EQ(updated->title, "Новый");
  EXPECT_EQ(updated->source, src2);
  EXPECT_NE(updated->updated_at, "1");
  EXPECT_EQ(index.active_profile_id, made->id);

  // The index is changed in place by upsert_profile, so a full copy is needed to prove that a
  // rejected link leaves it untouched.
  const auto before = index;
  auto bad = upsert_profile(s.layout.profiles_dir, index, "ftp://x", named, src2);
  ASSERT_FALSE(bad);
  EXPECT_EQ(index, before);
}

TEST(ProfileRefresh, KeepsOriginAndActiveProfile) {
  TempDir dir;
  auto s = make_storage(dir);
  const std::string first = create(s, "chat.example.org", std::string("app:\n  name: A\n"));
  // The second profile becomes active, so everything below refreshes a profile that is not
  // selected.
  const std::string second = create(s, "second.example.org");
  auto before_index = slurp(profile_index_path(s.layout));
  auto before_config = slurp(config_path(s, first));

  // An origin is scheme, host and port. The first text changes only the scheme and the second only
  // the port, and both count as another server.
  const std::pair<const char*, const char*> foreign[] = {
      {"backend:\n  host: http://chat.example.org\n", "http://chat.example.org"},
      {"backend:\n  host: chat.example.org:8443\n", "https://chat.example.org:8443"}};
  for (const auto& [text, got] : foreign) {
    auto r = refresh_profile_from_config_content(s, first, text, "");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), dezavu::util::fill(texts::kRefreshChangesHost, {kOrigin, got}));
    // The check has to happen before anything is written, so both files are compared byte for byte
    // after each refusal.
    EXPECT_EQ(slurp(profile_index_path(s.layout)), before_index);
    EXPECT_EQ(slurp(config_path(s, first)), before_config);
  }
  const auto created = index_of(s).profiles[0].created_at;

  const std::string text = "profile:\n  name: Обновлён\n";  // no backend key: the profile keeps its origin
  auto r = refresh_profile_from_config_content(s, first, text, "  ");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["profile"]["id"], first);
  EXPECT_EQ((*r)["profile"]["title"], "chat.example.org");  // normalisation fills profile.title first
  // The refreshed profile keeps its link but takes the hash of the new text. The blank file name
  // is stored as null.
  EXPECT_EQ((*r)["profile"]["source"],
            ojson::parse(R"({"type":"url-config","url":"https://chat.example.org","fileName":null,"lastHash":")" +
                         content_hash(text) + R"("})"));
  EXPECT_EQ((*r)["activeProfileId"], second);
  // The answer describes the refreshed profile, while its runtime still belongs to the active one.
  EXPECT_EQ((*r)["activeRuntime"]["profileId"], second);
  auto index = index_of(s);
  EXPECT_EQ(index.active_profile_id, second);
  EXPECT_EQ(index.profiles[0].created_at, created);
  EXPECT_EQ(index.profiles[0].title, "chat.example.org");

  // A well-formed id that is not in the index and an id with a forbidden character give different
  // errors.
  EXPECT_EQ(refresh_profile_from_config_content(s, "p_000000000000", text, "").error(), texts::kProfileNotFound);
  EXPECT_EQ(refresh_profile_from_config_content(s, "p.0", text, "").error(), texts::kBadProfileId);
}

// ---- materialisation ------------------------------------------------------------------------

struct Materialised {
  // dir must stay above s, because make_storage uses it during member initialisation.
  TempDir dir;
  ProfileStorage s = make_storage(dir);
  std::string id;
  Materialised() {
    id = create(s, "chat.example.org");
    auto index = index_of(s);
    // The stored user gives the token tests something to copy into a newly written session.
    index.profiles[0].last_user = DiZiritopProfileLastUser{"Анна", "admin", {}};
    EXPECT_TRUE(save_profile_index(s.layout, index));
  }
  void put_config_token(const std::string& token) {
    auto text = slurp(config_path(s, id));
    auto conf = config::parse_config_yaml(text);
    // The token goes through the YAML writer instead of being pasted into the text, so that values
    // such as blanks or the word null stay strings.
    conf->chat.session_token = token;
    spit(config_path(s, id), *config::config_to_yaml(*conf));
  }
  // Reloads the index for each run, so changes saved by a test are taken into account.
  std::expected<ActiveProfileView, std::string> run() { return materialize_active_profile(s, index_of(s)); }
};

// Each case places a token in the configuration copy and states what the runtime must then hold.
// The prefix decides whether it counts as an authorization token or a session token. It is moved
// only if the session lacks a token of that kind, but it is removed from the copy in every case.
TEST(ProfileMaterialisation, ConfigurationTokenMovesIntoTheSession) {
  struct Case {
    const char* name;
    std::string config_token;
    Text stored_session, stored_authorization;
    Text want_session, want_authorization;  // in the runtime
    // Tells whether the session file must change on disk. It is false when the stored token wins
    // or the configuration value is unusable.
    bool session_written;
  };
  const std::string auth = kPrefix + "cfg";
  const Case cases[] = {
      {"session token, no session file", " cfg-token ", {}, {}, "cfg-token", {}, true},
      {"authorization token, no session file", auth, {}, {}, {}, auth, true},
      {"session already holds a session token", "cfg-token", "saved", {}, "saved", {}, false},
      {"session holds only an authorization token", "cfg-token", {}, kPrefix + "a", "cfg-token", kPrefix + "a", true},
      {"null text", "null", {}, {}, {}, {}, false},
      {"blank", "   ", {}, {}, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Materialised m;
    // With neither token set no session is saved, which leaves the case without a session file.
    if (c.stored_session || c.stored_authorization) {
      auto session = new_profile_session(m.id);
      session.session_token = c.stored_session;
      session.authorization_token = c.stored_authorization;
      session.updated_at = "7";
      ASSERT_TRUE(save_profile_session(m.s, session));
    }
    const auto session_path = m.s.layout.sessions_dir / (m.id + ".json");
    // Taken after the stored session is saved and before materialisation, so only the effect of
    // the run shows up in the later comparison.
    const auto session_before = fs::exists(session_path) ? slurp(session_path) : std::string();
    m.put_config_token(c.config_token);

    auto view = m.run();
    ASSERT_TRUE(view) << view.error();
    const auto& runtime = *view->runtime;
    // A missing key and a present value are folded into one optional, so each case needs a single
    // comparison.
    EXPECT_EQ(runtime.contains("sessionToken") ? Text(runtime["sessionToken"].get<std::string>()) : Text{},
              c.want_session);
    EXPECT_EQ(runtime.contains("authorizationToken") ? Text(runtime["authorizationToken"].get<std::string>()) : Text{},
              c.want_authorization);
    auto reread = config::parse_config_yaml(slurp(config_path(m.s, m.id)));
    EXPECT_FALSE(reread->chat.session_token);  // the key leaves the copy in every case
    const auto session_after = fs::exists(session_path) ? slurp(session_path) : std::string();
    EXPECT_EQ(session_after != session_before, c.session_written);
    // These checks apply to sessions created from nothing. Their user comes from the last user of
    // the profile, put there by the fixture.
    if (c.session_written && !c.stored_session && !c.stored_authorization) {
      auto saved = load_profile_session(m.s, m.id);
      ASSERT_TRUE(saved && *saved);
      EXPECT_EQ((*saved)->user, (DiZiritopProfileLastUser{"Анна", "admin", {}}));
      EXPECT_EQ((*saved)->schema_version, 2u);
      EXPECT_FALSE((*saved)->updated_at.empty());
    }
  }
}

TEST(ProfileMaterialisation, NormalisedCopyIsNotRewritten) {
  Materialised m;
  const auto path = config_path(m.s, m.id);
  // The file is dated an hour back so that a rewrite with identical bytes would still be noticed.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(path, stamp);
  ASSERT_TRUE(m.run());
  EXPECT_EQ(fs::last_write_time(path), stamp);

  // A copy in another form is rewritten in normal form.
  spit(path, "backend:\n  host: https://chat.example.org\n  ws_url: wss://chat.example.org/rt?qz_session=1&v=2\n");
  auto view = m.run();
  ASSERT_TRUE(view) << view.error();
  // The address /rt?qz_session=1&v=2 loses the qz_session parameter and keeps the other one,
  // giving /rt?v=2.
  EXPECT_EQ((*view->runtime)["wsPath"], "/rt?v=2");
  auto reread = config::parse_config_yaml(slurp(path));
  // The path now carries the information, so neither of the two places for a full address keeps it
  // in the saved copy.
  EXPECT_FALSE(reread->ws.url);
  EXPECT_FALSE(reread->backend.ws_url);
}

TEST(ProfileMaterialisation, NoUsableActiveProfile) {
  Materialised m;
  auto index = index_of(m.s);
  // An active id without a matching profile is not an error. The view is empty in all four parts.
  index.active_profile_id = "p_nobody_here";
  auto view = materialize_active_profile(m.s, index);
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->profile || view->source || view->runtime || view->config);

  // A local origin is never read: not even a missing copy is noticed.
  index.active_profile_id = m.id;
  // The index is changed in memory only and handed over directly, so the stored one still has the
  // original origin.
  index.profiles[0].origin = "http://localhost:8080";
  fs::remove(config_path(m.s, m.id));
  view = materialize_active_profile(m.s, index);
  ASSERT_TRUE(view) << view.error();
  EXPECT_FALSE(view->profile);

  // With a usable origin the same missing copy is now an error, which confirms that the local one
  // was skipped before any read.
  index.profiles[0].origin = kOrigin;
  view = materialize_active_profile(m.s, index);
  ASSERT_FALSE(view);
  EXPECT_EQ(view.error().rfind("Не удалось прочитать " + dezavu::util::display_path(config_path(m.s, m.id)) + ": ", 0),
            0u);

  // The bracket is never closed, so the file can be read but not parsed, and the message has to
  // name the second step.
  spit(config_path(m.s, m.id), "a: [");
  view = materialize_active_profile(m.s, index);
  ASSERT_FALSE(view);
  EXPECT_EQ(view.error().rfind("Не удалось разобрать " + dezavu::util::display_path(config_path(m.s, m.id)) + ": ", 0),
            0u);
}

TEST(ProfileMaterialisation, UnprefixedAuthorizationTokenIsNotHandedOut) {
  config::DesktopRuntime runtime = build_profile_runtime("abcd", config::DiZiritopConfig{});
  EXPECT_EQ(runtime["profileId"], "abcd");
  EXPECT_EQ(runtime["storageNamespace"], "profile.abcd");
  DiZiritopProfileSession session = new_profile_session("abcd");
  session.session_token = " s ";
  session.authorization_token = "Bearer x";
  // An old value is planted so that the test can tell removing a token from merely not setting
  // one.
  runtime["authorizationToken"] = "stale";
  // The session token is trimmed before use. The authorization token lacks the required prefix, so
  // its key is dropped from the runtime.
  inject_session_tokens(runtime, session);
  EXPECT_EQ(runtime["sessionToken"], "s");
  EXPECT_FALSE(runtime.contains("authorizationToken"));
  // Having no session also removes the token that the previous call put in.
  inject_session_tokens(runtime, std::nullopt);
  EXPECT_FALSE(runtime.contains("sessionToken"));
}

// ---- bootstrap ------------------------------------------------------------------------------

AppConfigLoader legacy_at(const fs::path& path) {
  // The path is captured by value and the file is read when the loader is called. A test can
  // therefore build the loader for a missing file or rewrite the file between two calls.
  return [path] { return config::load_config_from({path}); };
}

TEST(ProfileBootstrap, NothingToStartFrom) {
  TempDir dir;
  auto s = make_storage(dir);
  auto r = desktop_bootstrap(s, legacy_at(dir.path() / "missing.yaml"));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(keys_of(*r),
            (std::vector<std::string>{"install", "profiles", "activeProfileId", "activeProfile", "activeRuntime",
                                      "activeConfig", "source", "needsProfile", "legacyMigrated"}));
  EXPECT_EQ((*r)["needsProfile"], true);
  EXPECT_EQ((*r)["legacyMigrated"], false);
  // Indexing adds a missing key as null, so this loop cannot prove that the keys exist. The key
  // list compared above does that.
  for (const char* key : {"activeProfileId", "activeProfile", "activeRuntime", "activeConfig", "source"})
    EXPECT_EQ((*r)[key], nullptr) << key;
  EXPECT_EQ(keys_of((*r)["install"]),
            (std::vector<std::string>{"mode", "configRoot", "dataRoot", "cacheRoot", "profilesRoot", "sessionsRoot"}));
  // A start with nothing to migrate must leave no index behind.
  EXPECT_FALSE(fs::exists(profile_index_path(s.layout)));
}

TEST(ProfileBootstrap, MigratesALegacyConfigurationOnce) {
  TempDir dir;
  auto s = make_storage(dir);
  const auto legacy = dir.path() / "qz.cfg.yaml";
  const std::string text = "backend:\n  host: chat.example.org\nchat:\n  session_token: legacy-token\n";
  spit(legacy, text);
  // The index names an active profile but lists none. That must still count as having no profiles,
  // or the migration would not run.
  auto index = DiZiritopProfileIndex{};
  index.active_profile_id = "p_left_over_id";
  ASSERT_TRUE(save_profile_index(s.layout, index));

  auto r = desktop_bootstrap(s, legacy_at(legacy));
  ASSERT_TRUE(r) << r.error();
  // A legacy source has a file name and no link, so nothing follows the colon in the seed.
  const std::string id = expected_id(kOrigin + ":");
  EXPECT_EQ((*r)["legacyMigrated"], true);
  EXPECT_EQ((*r)["needsProfile"], false);
  EXPECT_EQ((*r)["activeProfileId"], id);
  EXPECT_EQ((*r)["activeProfile"]["source"],
            ojson::parse(R"({"type":"legacy","url":null,"fileName":"qz.cfg.yaml","lastHash":")" + content_hash(text) +
                         R"("})"));
  // The token from the legacy file is already in the runtime of the first start, having passed
  // through materialisation.
  EXPECT_EQ((*r)["activeRuntime"]["sessionToken"], "legacy-token");
  EXPECT_EQ(slurp(legacy), text);  // the legacy file itself is left alone

  // The legacy file is still there, but a profile now exists, so the second start must not migrate
  // it again.
  auto again = desktop_bootstrap(s, legacy_at(legacy));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ((*again)["legacyMigrated"], false);
  EXPECT_EQ((*again)["profiles"].size(), 1u);
  EXPECT_EQ((*again)["activeRuntime"]["sessionToken"], "legacy-token");  // now from the saved session
}

TEST(ProfileBootstrap, LegacyEdgeCases) {
  TempDir dir;
  auto s = make_storage(dir);
  const auto legacy = dir.path() / "qz.cfg.yaml";
  // A configuration without a backend is treated like no configuration at all, while the two cases
  // below are reported as errors.
  spit(legacy, "app:\n  name: X\n");  // no backend: nothing migrated
  auto r = desktop_bootstrap(s, legacy_at(legacy));
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["legacyMigrated"], false);
  EXPECT_EQ((*r)["needsProfile"], true);

  // A local backend stops the bootstrap with an error instead of quietly asking for a new profile.
  spit(legacy, "backend:\n  host: http://localhost:5000\n");
  r = desktop_bootstrap(s, legacy_at(legacy));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("desktop WebView origin"), std::string::npos) << r.error();

  spit(legacy, "backend: [");
  r = desktop_bootstrap(s, legacy_at(legacy));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().rfind("Не удалось разобрать ", 0), 0u);
}

// ---- selection, deletion, last user ---------------------------------------------------------

struct Three {
  TempDir dir;
  ProfileStorage s = make_storage(dir);
  std::string a, b, c;
  // The index keeps creation order, so a is entry 0, and c is active as the last one created.
  Three() {
    a = create(s, "a.example.org");
    b = create(s, "b.example.org");
    c = create(s, "c.example.org");
  }
};

TEST(ProfileSelection, SetActive) {
  Three t;
  auto r = set_active_profile(t.s, t.a);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["profile"]["id"], t.a);
  EXPECT_EQ((*r)["activeRuntime"]["apiBaseUrl"], "https://a.example.org");
  const auto before = slurp(profile_index_path(t.s.layout));
  // Selecting the active profile again must leave the index file identical, times included.
  ASSERT_TRUE(set_active_profile(t.s, t.a));
  EXPECT_EQ(slurp(profile_index_path(t.s.layout)), before);

  EXPECT_EQ(set_active_profile(t.s, "p_000000000000").error(), texts::kProfileNotFound);
  EXPECT_EQ(set_active_profile(t.s, "abc").error(), texts::kBadProfileId);
  EXPECT_EQ(set_active_profile(t.s, "ab*cd").error(), texts::kBadProfileId);
  // Compared once after all three refusals, so none of them may have touched the index.
  EXPECT_EQ(slurp(profile_index_path(t.s.layout)), before);
}

TEST(ProfileDeletion, ActiveProfileHandsOverToTheFirstRemaining) {
  Three t;  // c is active
  // A saved session is needed so that the deletion has a session file to remove as well.
  auto session = new_profile_session(t.c);
  session.session_token = "tok";
  ASSERT_TRUE(save_profile_session(t.s, session));
  auto r = delete_profile(t.s, t.c);
  ASSERT_TRUE(r) << r.error();
  // The selection moves to the first entry left in the index, not to the neighbour of the deleted
  // one, which would be b.
  EXPECT_EQ((*r)["activeProfileId"], t.a);
  EXPECT_EQ((*r)["activeProfile"]["id"], t.a);
  EXPECT_EQ((*r)["activeRuntime"]["apiBaseUrl"], "https://a.example.org");
  EXPECT_EQ((*r)["legacyMigrated"], false);
  EXPECT_EQ((*r)["profiles"].size(), 2u);
  EXPECT_FALSE(fs::exists(t.s.layout.profiles_dir / t.c));
  EXPECT_FALSE(fs::exists(t.s.layout.sessions_dir / (t.c + ".json")));

  // Deleting a profile that is not selected leaves the selection alone.
  r = delete_profile(t.s, t.b);  // not active
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["activeProfileId"], t.a);

  fs::remove_all(t.s.layout.profiles_dir / t.a);  // folder removed by hand: still fine
  r = delete_profile(t.s, t.a);
  ASSERT_TRUE(r) << r.error();
  // The empty list stays an array, while the fields for the active profile become null.
  EXPECT_EQ((*r)["profiles"], ojson::array());
  EXPECT_EQ((*r)["activeProfileId"], nullptr);
  EXPECT_EQ((*r)["activeRuntime"], nullptr);
  EXPECT_EQ((*r)["needsProfile"], true);
}

TEST(ProfileDeletion, UnknownIdStillRemovesItsFiles) {
  Three t;
  // The id is well formed but absent from the index, as after a deletion that was interrupted
  // halfway. Removing such leftovers counts as success and does not change the selection.
  const std::string ghost = "p_ghost_profile";
  spit(t.s.layout.profiles_dir / ghost / "qz.cfg.yaml", "x");
  spit(t.s.layout.sessions_dir / (ghost + ".json"), "{}");
  auto r = delete_profile(t.s, ghost);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["profiles"].size(), 3u);
  EXPECT_EQ((*r)["activeProfileId"], t.c);
  EXPECT_FALSE(fs::exists(t.s.layout.profiles_dir / ghost));
  EXPECT_FALSE(fs::exists(t.s.layout.sessions_dir / (ghost + ".json")));
  // The id serves as a folder and file name, so one that contains a path separator has to be
  // refused.
  EXPECT_EQ(delete_profile(t.s, "../x").error(), texts::kBadProfileId);
}

// Makes a file impossible to delete, even for root where the file system allows it.
bool pin_file(const fs::path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first so that setting or clearing the immutable bit leaves the
  // others as they were.
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  // Removing a file needs write permission on its folder, not on the file, so the folder mode is
  // what changes. Root is not held back by that mode and depends on the flag alone, which is why
  // its result is returned below.
  if (::geteuid() != 0) {  // without the flag, permissions do it
    ::chmod(file.parent_path().c_str(), on ? 0500 : 0700);
    return true;
  }
  return ok;
}

TEST(ProfileDeletion, FolderThatCannotBeRemovedKeepsTheProfileWhole) {
  Three t;
  auto session = new_profile_session(t.b);
  session.session_token = "tok";
  ASSERT_TRUE(save_profile_session(t.s, session));
  const auto folder = t.s.layout.profiles_dir / t.b;
  const auto before = slurp(profile_index_path(t.s.layout));
  // File systems without the immutable flag cannot set up this failure for root, so the test is
  // skipped there.
  if (!pin_file(folder / "qz.cfg.yaml", true)) GTEST_SKIP() << "cannot make a file undeletable here";
  auto r = delete_profile(t.s, t.b);
  // Unpinned before the first assertion, because a failed ASSERT returns at once and would leave
  // files that the temporary directory cannot delete.
  pin_file(folder / "qz.cfg.yaml", false);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().rfind("Не удалось удалить " + dezavu::util::display_path(folder) + ": ", 0), 0u) << r.error();
  EXPECT_EQ(slurp(profile_index_path(t.s.layout)), before);
  // The session must outlive the failed folder removal, otherwise the profile would stay in the
  // index but lose its login.
  EXPECT_TRUE(fs::exists(t.s.layout.sessions_dir / (t.b + ".json")));
  // The outer value tells whether reading worked and the inner one whether a session exists, so
  // both are checked before use.
  auto still = get_session(t.s, t.b);
  ASSERT_TRUE(still && *still);
  EXPECT_EQ((*still)->session_token, "tok");
}

TEST(ProfileLastUser, SetAndClear) {
  Three t;
  const DiZiritopProfileLastUser user{"Анна", {}, "data:image/png;base64,AAA"};
  // Profile a is not the active one. Its user changes while the selection stays on c.
  auto r = update_profile_last_user(t.s, t.a, user);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["profiles"][0]["lastUser"], to_json(user));
  EXPECT_EQ((*r)["activeProfileId"], t.c);
  const auto stamped = (*r)["profiles"][0]["updatedAt"].get<std::string>();

  r = update_profile_last_user(t.s, t.a, std::nullopt);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)["profiles"][0]["lastUser"], nullptr);
  // The times are decimal strings, so they are compared as numbers. Equality is allowed because
  // both updates may fall within the same clock step.
  EXPECT_GE(std::stoull((*r)["profiles"][0]["updatedAt"].get<std::string>()), std::stoull(stamped));
  EXPECT_EQ((*r)["activeProfileId"], t.c);

  EXPECT_EQ(update_profile_last_user(t.s, "p_000000000000", user).error(), texts::kProfileNotFound);
  EXPECT_EQ(update_profile_last_user(t.s, "a b c d", user).error(), texts::kBadProfileId);
}

}  // namespace
