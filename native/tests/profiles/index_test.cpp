/*
 * Checks how the profile index is read, validated and written, and what a crash during a write
 * leaves on disk. Storage lives in a temporary folder made by each test that needs it, so index
 * files can be planted as text and compared byte for byte after a save. The crash tests fork a
 * child that writes while the parent waits and then reads the files back. For one of them this
 * program supplies its own rename, which can kill the child just before a finished temporary file
 * replaces its target.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "config/yaml.hpp"
#include "profiles/index.hpp"
#include "profiles/sessions.hpp"
#include "profiles/texts.hpp"
#include "profiles/upsert.hpp"
#include "profiles_support.hpp"

namespace {

// When set (in a forked child), the process dies the moment it would rename a file over a target
// whose name ends with this text: the new content is complete on disk, the old file untouched.
const char* g_die_before_rename_to = nullptr;

}  // namespace

// A function defined in the program is found before the C library's, so calls to rename from the
// code under test land here as well. With no target set, the call is just passed on. A write that
// put its file in place by another system call would bypass this hook, and the crash test would
// then fail at its signal check.
extern "C" int rename(const char* from, const char* to) noexcept {
  // SIGKILL cannot be caught, so no handler or destructor gets to remove the temporary file.
  if (g_die_before_rename_to && std::string_view(to).ends_with(g_die_before_rename_to)) ::raise(SIGKILL);
  using Rename = int (*)(const char*, const char*);
  // RTLD_NEXT asks for the next definition after this one; calling rename by name would recurse
  // without end. The static keeps the result, so the lookup happens once.
  static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}

namespace {

using namespace dezavu::profiles;
using dezavu::testing::make_storage;
using dezavu::testing::slurp;
using dezavu::testing::spit;
using dezavu::testing::TempDir;
namespace fs = std::filesystem;

// The values are fixed, so two calls with the same arguments give equal records and whole indexes
// can be compared with ==.
DiZiritopProfile sample_profile(std::string id, std::string title = "Чат") {
  DiZiritopProfile p;
  p.id = std::move(id);
  p.title = std::move(title);
  p.origin = "https://chat.example.org";
  p.source.type = "url";
  p.source.url = "https://chat.example.org";
  p.created_at = "1700000000000";
  p.updated_at = "1700000000001";
  return p;
}

TEST(ProfileIndex, MissingIndexReadsAsDefaultAndWritesNothing) {
  TempDir dir;
  auto storage = make_storage(dir);
  auto index = load_profile_index(storage.layout);
  ASSERT_TRUE(index) << index.error();
  EXPECT_EQ(*index, DiZiritopProfileIndex{});
  EXPECT_EQ(index->schema_version, 1u);
  // The load does create the two folders; what it must not create is the index file.
  EXPECT_TRUE(fs::is_directory(storage.layout.profiles_dir));
  EXPECT_TRUE(fs::is_directory(storage.layout.sessions_dir));
  EXPECT_FALSE(fs::exists(profile_index_path(storage.layout)));

  // A folder named index.json counts as no index.
  fs::create_directories(profile_index_path(storage.layout));
  index = load_profile_index(storage.layout);
  ASSERT_TRUE(index) << index.error();
  EXPECT_TRUE(index->profiles.empty());
}

TEST(ProfileIndex, ReadingRules) {
  // The version is compared only for cases that load, and its default of 1 is what a missing
  // schemaVersion reads as.
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    std::uint32_t version = 1;
  };
  // Unknown keys are skipped whatever their value, which is why the snake_case names in the last
  // case load even with wrong types. A known key must have the right type and may appear once in
  // its object. The version must fit 32 bits: 4294967295 loads and 4294967296 fails. Only white
  // space may follow the top-level object.
  const Case cases[] = {
      {"version 0 reads as 1", R"({"schemaVersion":0,"profiles":[]})", true, 1},
      {"missing version reads as 1", R"({"profiles":[]})", true, 1},
      {"version 7 is kept", R"({"schemaVersion":7})", true, 7},
      {"largest u32", R"({"schemaVersion":4294967295})", true, 4294967295u},
      {"unknown keys skipped", R"({"extra":{"a":[1]},"profiles":[{"id":"abcd","zzz":null}]})", true},
      {"trailing white space", "{\"profiles\":[]} \t\r\n", true},
      {"null title", R"({"profiles":[{"id":"abcd","title":null}]})", false},
      {"profile as string", R"({"profiles":["abcd"]})", false},
      {"profile as number", R"({"profiles":[5]})", false},
      {"profiles null", R"({"profiles":null})", false},
      {"negative version", R"({"schemaVersion":-1})", false},
      {"fractional version", R"({"schemaVersion":1.5})", false},
      {"version above u32", R"({"schemaVersion":4294967296})", false},
      {"duplicate key", R"({"schemaVersion":1,"schemaVersion":1})", false},
      {"duplicate nested key", R"({"profiles":[{"id":"abcd","id":"abce"}]})", false},
      {"source not an object", R"({"profiles":[{"id":"abcd","source":"url"}]})", false},
      {"source type null", R"({"profiles":[{"id":"abcd","source":{"type":null}}]})", false},
      {"text after the value", R"({"profiles":[]} x)", false},
      {"second value", R"({} {})", false},
      {"top level array", R"([])", false},
      {"camelCase only", R"({"schema_version":"x","active_profile_id":5})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    auto storage = make_storage(dir);
    spit(profile_index_path(storage.layout), c.text);
    auto index = load_profile_index(storage.layout);
    ASSERT_EQ(index.has_value(), c.ok) << (index ? "" : index.error());
    if (index) {
      EXPECT_EQ(index->schema_version, c.version);
    } else {
      const std::string prefix =
          "Не удалось разобрать " + dezavu::util::display_path(profile_index_path(storage.layout)) + ": ";
      // rfind with position 0 can match only at the start, so this checks that the message opens
      // with the prefix and leaves the parser's detail after it free.
      EXPECT_EQ(index.error().rfind(prefix, 0), 0u) << index.error();
      EXPECT_EQ(slurp(profile_index_path(storage.layout)), c.text);  // never overwritten by a load
    }
  }
}

TEST(ProfileIndex, FaultDescriptionsNameTheRecord) {
  TempDir dir;
  auto storage = make_storage(dir);
  spit(profile_index_path(storage.layout), R"({"profiles":["x"]})");
  auto index = load_profile_index(storage.layout);
  ASSERT_FALSE(index);
  EXPECT_NE(index.error().find("struct DiZiritopProfile"), std::string::npos) << index.error();
  // The wrong type now sits one level deeper, and the message must name that inner record, not the
  // profile around it.
  spit(profile_index_path(storage.layout), R"({"profiles":[{"lastUser":{"name":1}}]})");
  index = load_profile_index(storage.layout);
  ASSERT_FALSE(index);
  EXPECT_NE(index.error().find("struct DiZiritopProfileLastUser"), std::string::npos) << index.error();
}

TEST(ProfileIndex, InvalidUtf8IsAReadFailure) {
  TempDir dir;
  auto storage = make_storage(dir);
  // The bytes ff and fe never occur in UTF-8, while the JSON around them is well formed. The error
  // must therefore be the one for reading the file, not the one for parsing it.
  spit(profile_index_path(storage.layout), "{\"profiles\":[{\"id\":\"ab\xff\xfe\"}]}");
  auto index = load_profile_index(storage.layout);
  ASSERT_FALSE(index);
  EXPECT_EQ(index.error().rfind("Не удалось прочитать ", 0), 0u) << index.error();
}

TEST(ProfileIndex, DefaultsAndUnknownKeysAfterARoundTrip) {
  TempDir dir;
  auto storage = make_storage(dir);
  // The version is not the default and each level carries an unknown key, so the save below shows
  // what is kept and what is dropped.
  spit(profile_index_path(storage.layout), R"({"schemaVersion":7,"junk":true,"profiles":[{"id":"abcd","other":1}]})");
  auto index = load_profile_index(storage.layout);
  ASSERT_TRUE(index) << index.error();
  ASSERT_EQ(index->profiles.size(), 1u);
  EXPECT_EQ(index->profiles[0].source.type, "generated");
  ASSERT_TRUE(save_profile_index(storage.layout, *index));
  // The unknown keys are gone, version 7 stays, and fields missing from the input are written out
  // as empty strings, nulls or the default source type. The text ends at the closing brace,
  // without a newline.
  EXPECT_EQ(slurp(profile_index_path(storage.layout)),
            "{\n"
            "  \"schemaVersion\": 7,\n"
            "  \"activeProfileId\": null,\n"
            "  \"profiles\": [\n"
            "    {\n"
            "      \"id\": \"abcd\",\n"
            "      \"title\": \"\",\n"
            "      \"origin\": \"\",\n"
            "      \"source\": {\n"
            "        \"type\": \"generated\",\n"
            "        \"url\": null,\n"
            "        \"fileName\": null,\n"
            "        \"lastHash\": null\n"
            "      },\n"
            "      \"createdAt\": \"\",\n"
            "      \"updatedAt\": \"\",\n"
            "      \"lastUser\": null\n"
            "    }\n"
            "  ]\n"
            "}");
}

TEST(ProfileIndex, StoredFormKeepsUtf8AndEscapesControls) {
  TempDir dir;
  auto storage = make_storage(dir);
  DiZiritopProfileIndex index;
  index.active_profile_id = "p_0123456789ab";
  // The title holds what JSON must escape: quotes, a backslash, a control byte and a tab.
  auto p = sample_profile("p_0123456789ab", "Сервер \"A\"\\\x01\t");
  p.last_user = DiZiritopProfileLastUser{"Анна", std::nullopt, "data:x"};
  index.profiles.push_back(p);
  ASSERT_TRUE(save_profile_index(storage.layout, index));
  const auto text = slurp(profile_index_path(storage.layout));
  EXPECT_EQ(text.back(), '}');
  EXPECT_NE(text.find("\"title\": \"Сервер \\\"A\\\"\\\\\\u0001\\t\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\": \"Анна\""), std::string::npos);
  EXPECT_NE(text.find("\"role\": null"), std::string::npos);
  auto back = load_profile_index(storage.layout);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, index);

  // An empty list is written as [] on one line, unlike a filled one.
  DiZiritopProfileIndex empty;
  ASSERT_TRUE(save_profile_index(storage.layout, empty));
  EXPECT_EQ(slurp(profile_index_path(storage.layout)),
            "{\n  \"schemaVersion\": 1,\n  \"activeProfileId\": null,\n  \"profiles\": []\n}");
}

TEST(ProfileIndex, SaveOfTextThatIsNotUtf8FailsWithoutWriting) {
  TempDir dir;
  auto storage = make_storage(dir);
  DiZiritopProfileIndex index;
  // A lone ff byte is not UTF-8, so turning the index into text fails, and that must happen before
  // any index file appears.
  index.profiles.push_back(sample_profile("abcd", "bad \xff"));
  auto saved = save_profile_index(storage.layout, index);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().rfind("Не удалось сериализовать индекс профилей: ", 0), 0u);
  EXPECT_FALSE(fs::exists(profile_index_path(storage.layout)));
}

TEST(ProfileIndex, RootThatCannotBeCreated) {
  TempDir dir;
  auto storage = make_storage(dir);
  // A plain file where the folder should be stops its creation for every user, root included,
  // which a permission bit would not do.
  spit(storage.layout.profiles_dir, "a file");
  auto index = load_profile_index(storage.layout);
  ASSERT_FALSE(index);
  EXPECT_EQ(index.error().rfind("Не удалось создать " + storage.layout.profiles_root + ": ", 0), 0u) << index.error();
}

TEST(ProfileIndex, ValidateProfileId) {
  // The length limits are tried from both sides: 4 and 80 characters pass, 3 and 81 fail. The id
  // with a Cyrillic letter is long enough, so it fails for the letter itself. Dots and slashes are
  // refused, which keeps an id from forming a path, and a leading blank is not trimmed away.
  const std::pair<std::string, bool> cases[] = {
      {"abcd", true},
      {std::string(80, 'a'), true},
      {"Ab-9_xZ", true},
      {"p_0123456789ab", true},
      {"", false},
      {"abc", false},
      {std::string(81, 'a'), false},
      {"ab cd", false},
      {"ab.cd", false},
      {"ab/cd", false},
      {"../..", false},
      {"abcд", false},
      {" abcd", false},
  };
  for (const auto& [id, ok] : cases) {
    SCOPED_TRACE(id);
    auto r = validate_profile_id(id);
    EXPECT_EQ(r.has_value(), ok);
    if (!r) {
      EXPECT_EQ(r.error(), texts::kBadProfileId);
    }
  }
}

TEST(ProfileIndex, RemoveProfilesWithId) {
  std::vector<DiZiritopProfile> list{sample_profile("aaaa"), sample_profile("bbbb"), sample_profile("aaaa"),
                                     sample_profile("cccc")};
  // Both records with this id go, not just the first, and the others keep their order. An unknown
  // id or another letter case removes nothing.
  remove_profiles_with_id(list, "aaaa");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "bbbb");
  EXPECT_EQ(list[1].id, "cccc");
  remove_profiles_with_id(list, "zzzz");
  EXPECT_EQ(list.size(), 2u);
  remove_profiles_with_id(list, "BBBB");
  EXPECT_EQ(list.size(), 2u);
}

TEST(ProfileIndex, MillisText) {
  using namespace std::chrono;
  EXPECT_EQ(millis_text(system_clock::time_point{}), "0");
  // A time before the epoch gives "0", not a negative number.
  EXPECT_EQ(millis_text(system_clock::time_point{} - seconds(5)), "0");
  EXPECT_EQ(millis_text(system_clock::time_point{} + milliseconds(1700000000123)), "1700000000123");
  const auto now = std::stoull(now_millis_text());
  EXPECT_GT(now, 1700000000000ull);
}

// A writer killed at any moment, between the write of the new text and its rename included,
// leaves an index that loads as the old or the new one.
TEST(ProfileIndex, KilledWriterLeavesAReadableIndex) {
  TempDir dir;
  auto storage = make_storage(dir);
  DiZiritopProfileIndex first, second;
  // Many records make each write longer, which gives the kill more time to land inside one. The
  // two sets share no id, so a mixture could not equal either index.
  for (int i = 0; i < 400; ++i) {
    first.profiles.push_back(sample_profile("first_" + std::to_string(i)));
    second.profiles.push_back(sample_profile("second_" + std::to_string(i)));
  }
  ASSERT_TRUE(save_profile_index(storage.layout, first));
  int interrupted = 0;  // temporary files left behind: kills that landed before a rename
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes the two indexes in turn without end and never returns into the test, so
      // only the parent's kill stops it.
      for (int i = 0;; ++i) (void)save_profile_index(storage.layout, i % 2 ? first : second);
    }
    // The wait grows from 3 ms in the first round to 80 ms in the last (3 + 11 * 7), so the kills
    // hit different moments of the write loop.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + round * 7));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for by now, so nothing is writing while the index is read.
    auto index = load_profile_index(storage.layout);
    ASSERT_TRUE(index) << "round " << round << ": " << index.error();
    EXPECT_TRUE(*index == first || *index == second) << "round " << round;
  }
  for (const auto& entry : fs::directory_iterator(storage.layout.profiles_dir))
    if (entry.path().filename().string().starts_with(".index.json.tmp-")) ++interrupted;
  // The count is recorded, not checked, because where a kill lands depends on timing.
  RecordProperty("interrupted_writes", interrupted);
}

// A crash between writing a record file and renaming it into place keeps the previous content.
TEST(ProfileIndex, CrashBeforeRenameKeepsThePreviousRecordFiles) {
  TempDir dir;
  auto storage = make_storage(dir);
  DiZiritopProfileIndex old_index, new_index;
  old_index.profiles.push_back(sample_profile("first_1"));
  new_index.profiles = {sample_profile("first_1"), sample_profile("second_1")};
  auto old_session = dezavu::profiles::new_profile_session("first_1");
  old_session.updated_at = "1";
  auto new_session = old_session;
  new_session.updated_at = "2";
  dezavu::config::DiZiritopConfig old_config, new_config;
  old_config.app.name = "old";
  new_config.app.name = "new";
  ASSERT_TRUE(save_profile_index(storage.layout, old_index));
  ASSERT_TRUE(save_profile_session(storage, old_session));
  ASSERT_TRUE(write_profile_config(storage.layout.profiles_dir, "first_1", old_config));

  const auto session_path = storage.layout.sessions_dir / "first_1.json";
  const auto config_path = profile_config_path(storage.layout.profiles_dir, "first_1");
  struct Case {
    // The leading slash makes the ending match a whole file name, so a longer name that merely
    // ends the same way does not trigger the kill.
    const char* target;
    fs::path path;
    std::function<void()> write;
  };
  // Each target already holds its old content, and each write would replace it with a different
  // new one.
  const Case cases[] = {
      {"/index.json", profile_index_path(storage.layout), [&] { (void)save_profile_index(storage.layout, new_index); }},
      {"/first_1.json", session_path, [&] { (void)save_profile_session(storage, new_session); }},
      {"/qz.cfg.yaml", config_path,
       [&] { (void)write_profile_config(storage.layout.profiles_dir, "first_1", new_config); }},
  };
  for (const auto& c : cases) {
    const std::string before = slurp(c.path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Set after the fork, so only the child's copy changes; the parent's stays null and its own
      // saves at the end go through.
      g_die_before_rename_to = c.target;
      // This call should not return. If it does, the _exit after it ends the child without running
      // the destructors, so the parent's temporary folder stays, and the parent sees a normal exit
      // instead of the signal.
      c.write();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Without this check, a write that never reached the hook could pass for a crash that was
    // survived.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.target << ": the write never renamed";
    EXPECT_EQ(slurp(c.path), before) << c.target;
    int complete_copies = 0;  // the abandoned temporary file holds the whole new text
    for (const auto& entry : fs::directory_iterator(c.path.parent_path()))
      if (entry.path().filename().string().starts_with("." + c.path.filename().string() + ".tmp-"))
        complete_copies += slurp(entry.path()).size() > 0;
    // The name searched for includes the target's own file name, so leftovers from the other cases
    // are not counted.
    EXPECT_EQ(complete_copies, 1) << c.target;
  }
  auto index = load_profile_index(storage.layout);
  ASSERT_TRUE(index) << index.error();
  EXPECT_EQ(*index, old_index);
  auto session = load_profile_session(storage, "first_1");
  // The first test says that reading worked, the second that a session record was found.
  ASSERT_TRUE(session && *session);
  EXPECT_EQ((*session)->updated_at, "1");
  EXPECT_EQ(dezavu::config::parse_config_yaml(slurp(config_path)).value(), old_config);

  // The abandoned temporary file is still in the folder here, and it must not block a later save.
  ASSERT_TRUE(save_profile_index(storage.layout, new_index));
  EXPECT_EQ(load_profile_index(storage.layout).value(), new_index);
}

}  // namespace
