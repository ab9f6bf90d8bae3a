// Discovery and loading of qz.cfg.yaml, page-supplied text, the configuration view, and the
// qz_read_app_config command run through dezavu-invoke with a controlled environment.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/json_forms.hpp"
#include "config/loading.hpp"
#include "config/texts.hpp"
#include "support/temp_dir.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::config {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks how a configuration file is found, read, parsed and turned into the view handed to the
// page. The first tests call the loading functions directly with files in temporary folders or
// with text. The later ones run the real command in a subprocess through invoke, with a cleared
// environment and a working folder prepared by the fixture, and compare exit code, output and
// error text. Both parts rely on files being written in full before the loader or the command
// starts.
const std::string kFixtures = std::string(DEZAVU_FIXTURES_DIR) + "/config";

using dezavu::testing::TempDir;

// Binary mode keeps the bytes as given, which the invalid UTF-8 case needs. The stream is a
// temporary, so the file is flushed and closed when the statement ends and can be read at once.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(ConfigLoading, PushUniquePathComparesComponents) {
  std::vector<fs::path> list;
  push_unique_path(list, "/a/b/qz.cfg.yaml");
  push_unique_path(list, "/a//b/qz.cfg.yaml");
  // A trailing slash adds an empty last component to a std::filesystem path, so plain path
  // equality would call this one different; push_unique_path has to ignore it.
  push_unique_path(list, "/a/b/qz.cfg.yaml/");
  push_unique_path(list, "/A/b/qz.cfg.yaml");  // letter case matters
  push_unique_path(list, "a/b/qz.cfg.yaml");   // relative differs from absolute
  push_unique_path(list, "a/b//qz.cfg.yaml");
  // Six pushes leave three entries, each in the spelling that came first.
  EXPECT_EQ(list, (std::vector<fs::path>{"/a/b/qz.cfg.yaml", "/A/b/qz.cfg.yaml", "a/b/qz.cfg.yaml"}));
}

// Missing paths and folders are passed over; the first regular file settles the outcome, good or
// bad.
TEST(ConfigLoading, FirstExistingCandidateDecides) {
  TempDir tmp;
  const fs::path good = tmp.path() / "good.yaml", bad = tmp.path() / "bad.yaml",
                 dir = tmp.path() / "dir" / "qz.cfg.yaml";
  write(good, "app:\n  name: good\n");
  write(bad, "app: [\n");
  fs::create_directories(dir);

  // The broken file stands after the good one and must not affect the result.
  auto r = load_config_from({tmp.path() / "missing.yaml", dir, good, bad});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->path, good);
  EXPECT_EQ(r->config.app.name, "good");

  // In reverse order the broken file is an error; the loader does not fall through to the good
  // one.
  r = load_config_from({bad, good});
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().starts_with("Не удалось разобрать " + bad.string() + ": ")) << r.error();

  // Finding nothing is a success with no path and a default configuration.
  r = load_config_from({tmp.path() / "none"});
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->path.has_value());
  EXPECT_EQ(r->config, DiZiritopConfig{});

  const fs::path latin1 = tmp.path() / "latin1.yaml";
  // A lone 0xE9 byte is Latin-1, not valid UTF-8. It gives a read error instead of a parse error,
  // and the search still ends there.
  write(latin1, "app:\n  name: caf\xE9\n");
  r = load_config_from({latin1, good});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "Не удалось прочитать " + latin1.string() + ": stream did not contain valid UTF-8");
}

TEST(ConfigLoading, ErrorsShowPathsInDisplayForm) {
  TempDir tmp;
  // 0xFF can stand in a Linux file name but never in UTF-8, so the path cannot go into a message
  // unchanged.
  const fs::path odd = tmp.path() / "bad\xFFname.yaml";
  // A YAML null parses but is no mapping, which gives a short, predictable error after the path.
  write(odd, "~\n");
  auto r = load_config_from({odd});
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(r.error(), "Не удалось разобрать " + util::display_path(odd) +
                           ": invalid type: unit value, expected struct DiZiritopConfig");
  // The check above uses display_path on both sides of its comparison; this one spells out the
  // U+FFFD bytes independently.
  EXPECT_NE(r.error().find("bad\xEF\xBF\xBDname"), std::string::npos);
}

TEST(ConfigLoading, PageSuppliedContent) {
  // Exactly the limit is accepted (a comment pads the text), one byte more is refused unparsed.
  std::string text = "app:\n  name: x\n#";
  text += std::string(texts::kMaxConfigContentBytes - text.size(), 'c');
  // Ties the constant to its number, 512 * 1024, so a changed limit is noticed here.
  ASSERT_EQ(text.size(), 524288u);
  EXPECT_EQ(parse_config_content(text).value().app.name, "x");
  EXPECT_EQ(parse_config_content(text + "c").error(), texts::kContentTooLarge);
  EXPECT_EQ(parse_config_content(std::string(524289, ' ')).error(), texts::kContentTooLarge);

  // Empty text is a default configuration, whereas the explicit null in the test above is an
  // error.
  EXPECT_EQ(parse_config_content("").value(), DiZiritopConfig{});
  EXPECT_EQ(
      parse_config_content("a: 1\n---\nb: 2\n").error(),
      "Не удалось разобрать конфигурацию: deserializing from YAML containing more than one document is not supported");
}

// The keys are collected in iteration order, which is not alphabetical, so the JSON form must
// preserve insertion order. Unset values appear as null in app and telephony but are left out of
// runtime.
TEST(ConfigLoading, ViewOfDefaultConfiguration) {
  const auto view = build_config_view(std::nullopt, {}).value();
  const auto j = to_json(view);
  std::vector<std::string> keys;
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"source", "runtime", "app", "telephony", "raw"}));
  EXPECT_TRUE(j["source"].is_null());
  EXPECT_EQ(j["runtime"].dump(), R"({"target":"desktop","wsSessionMode":"query","wsTransport":"auto"})");
  EXPECT_EQ(j["app"].dump(), R"({"name":null,"environment":null})");
  EXPECT_EQ(j["telephony"].dump(), R"({"enabled":null,"host":null,"api_prefix":null,"ws_path":null})");
  EXPECT_EQ(j["raw"].dump(), config_to_json_value({}).value().dump());
}

// A YAML key may be a list, a JSON key may not. Parsing keeps the value, and the failure appears
// only when the view is built.
TEST(ConfigLoading, ViewFailsOnKeptValueWithoutJsonForm) {
  auto c = parse_config_content("profile:\n  odd: {[1]: x}\n").value();
  EXPECT_EQ(build_config_view(std::nullopt, c).error(), "Не удалось сериализовать qz.cfg.yaml: key must be a string");
}

// ---- black box: dezavu-invoke qz_read_app_config ----

struct Outcome {
  // Stays -1 unless the shell exited normally.
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the command in `cwd` with only the given environment (plus PATH).
Outcome invoke(const fs::path& cwd, const std::vector<std::string>& env) {
  // Output goes to a folder of its own, so the captured files never lie in the working folder that
  // is searched for a configuration.
  TempDir io;
  std::string cmd = "cd '" + cwd.string() + "' && env -i PATH=/usr/bin:/bin";
  // Single quotes keep blanks in an entry intact, which the DEZAVU_CFG test relies on. Neither
  // entries nor paths may contain a single quote themselves.
  for (const auto& e : env) cmd += " '" + e + "'";
  // DEZAVU_INVOKE_PATH is joined to its neighbours as adjacent literals, so it must expand to a
  // string literal.
  cmd += " '" DEZAVU_INVOKE_PATH "' qz_read_app_config >'" + (io.path() / "out").string() + "' 2>'" +
         (io.path() / "err").string() + "'";
  // system returns a wait status, not an exit code, hence the decoding below. It also waits for
  // the command, so the output is complete when it is read.
  const int status = std::system(cmd.c_str());
  Outcome o;
  o.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.out = util::read_file(io.path() / "out").value_or("");
  o.err = util::read_file(io.path() / "err").value_or("");
  return o;
}

// Gives each test its own folder tree. The working folder lies two levels down so that its parent,
// which is searched too, also belongs to the test.
class ReadAppConfigCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = tmp_.path() / "work" / "here";
    fs::create_directories(cwd_);
    // Both variables point into the temporary tree, so a configuration of the user running the
    // tests cannot be picked up.
    base_env_ = {"HOME=" + (tmp_.path() / "home").string(), "XDG_CONFIG_HOME=" + (tmp_.path() / "xdg").string()};
  }
  // Works on a copy, so additions for one run do not leak into the next.
  std::vector<std::string> env(std::initializer_list<std::string> more) const {
    auto e = base_env_;
    e.insert(e.end(), more);
    return e;
  }
  TempDir tmp_;
  fs::path cwd_;
  std::vector<std::string> base_env_;
};

// The parsed comparisons ignore member order, so the last check compares the raw output, including
// its final newline.
TEST_F(ReadAppConfigCommand, NoConfigurationAnywhere) {
  const auto o = invoke(cwd_, base_env_);
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const json view = json::parse(o.out);
  EXPECT_TRUE(view["source"].is_null());
  EXPECT_EQ(view["runtime"], json::parse(R"({"target":"desktop","wsSessionMode":"query","wsTransport":"auto"})"));
  EXPECT_EQ(view["app"], json::parse(R"({"name":null,"environment":null})"));
  EXPECT_EQ(view["telephony"], json::parse(R"({"enabled":null,"host":null,"api_prefix":null,"ws_path":null})"));
  EXPECT_EQ(view["raw"], config_to_json_value({}).value());
  // Member order as written: the view and its sections in declaration order, runtime and raw sorted.
  EXPECT_EQ(
      o.out,
      R"({"source":null,"runtime":{"target":"desktop","wsSessionMode":"query","wsTransport":"auto"},)"
      R"("app":{"name":null,"environment":null},)"
      R"("telephony":{"enabled":null,"host":null,"api_prefix":null,"ws_path":null},)"
      R"("raw":{"app":{"environment":null,"name":null},)"
      R"("backend":{"api_base_url":null,"api_prefix":null,"chat_api_base_url":null,"host":null,)"
      R"("ws_base_url":null,"ws_path":null,"ws_url":null},)"
      R"("chat":{"api_base_url":null,"api_prefix":null,"chat_api_base_url":null,"routes":{"api_base":null},)"
      R"("session_token":null},"desktop":{"ws_transport":null},"profile":{"name":null,"server_id":null,"title":null},)"
      R"("telephony":{"api_prefix":null,"enabled":null,"host":null,"ws_path":null},)"
      R"("ws":{"base_url":null,"headers":{},"origin":null,"path":null,"session_mode":null,"transport":null,"url":null}}})"
      "\n");
}

TEST_F(ReadAppConfigCommand, FileNamedByEnvironmentVariable) {
  const std::string fixture = kFixtures + "/full.yaml";
  // The blanks around the path are deliberate: the command must trim them, and source then shows
  // the bare path.
  const auto o = invoke(cwd_, env({"DEZAVU_CFG=  " + fixture + "  "}));
  ASSERT_EQ(o.exit_code, 0) << o.err;
  const json view = json::parse(o.out);
  EXPECT_EQ(view["source"], fixture);
  const auto expected = build_config_view(fixture, parse_config_yaml(util::read_file(fixture).value()).value()).value();
  // The expected view keeps its member order, the parsed one is plain json; converting makes the
  // two comparable.
  EXPECT_EQ(view, json(to_json(expected)));
  // The expected view comes from the same library code, so a few literal values are checked as
  // well. One of them is pair_code, which must remain text to keep its leading zeros.
  EXPECT_EQ(view["runtime"]["sessionToken"], "tok-123");
  EXPECT_EQ(view["runtime"]["wsTransport"], "browser");
  EXPECT_EQ(view["raw"]["profile"]["pair_code"], "000123");
  EXPECT_EQ(view["telephony"]["apiPrefix"], "/tel");
}

TEST_F(ReadAppConfigCommand, BrokenFileGivesParseError) {
  // A valid file in the working folder as a decoy: the file named by the variable comes first, and
  // its failure ends the search.
  write(cwd_ / "qz.cfg.yaml", "app:\n  name: fine\n");
  const std::string fixture = kFixtures + "/broken.yaml";
  const auto o = invoke(cwd_, env({"DEZAVU_CFG=" + fixture}));
  EXPECT_EQ(o.exit_code, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "Не удалось разобрать " + fixture +
                       ": found unexpected end of stream at line 5 column 1, while scanning a quoted scalar at line 2 "
                       "column 9\n");
}

// Runs the command three times while the tree changes, so each step depends on the files left by
// the one before.
TEST_F(ReadAppConfigCommand, SearchOrder) {
  // A missing DEZAVU_CFG does not stop the search; a folder of that name is skipped.
  write(tmp_.path() / "work" / "qz.cfg.yaml", "app:\n  name: parent\n");
  // The working folder holds only a folder of the right name, so the file in its parent is the
  // first usable candidate.
  fs::create_directories(cwd_ / "qz.cfg.yaml");
  auto o = invoke(cwd_, env({"DEZAVU_CFG=" + (tmp_.path() / "missing.yaml").string()}));
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(json::parse(o.out)["source"], (tmp_.path() / "work" / "qz.cfg.yaml").string());
  EXPECT_EQ(json::parse(o.out)["app"]["name"], "parent");

  // The per-user configuration folder comes after the working folder and its parent.
  fs::remove_all(tmp_.path() / "work" / "qz.cfg.yaml");
  const fs::path user_file = tmp_.path() / "xdg" / "com.tolvane.dezavu" / "qz.cfg.yaml";
  write(user_file, "app:\n  name: user\n");
  o = invoke(cwd_, base_env_);
  ASSERT_EQ(o.exit_code, 0) << o.err;
  EXPECT_EQ(json::parse(o.out)["source"], user_file.string());

  // With the parent's file back and the user's file still present, the parent must win; the run
  // before only showed that the user's file is found.
  write(cwd_.parent_path() / "qz.cfg.yaml", "app:\n  name: parent\n");
  o = invoke(cwd_, base_env_);
  EXPECT_EQ(json::parse(o.out)["app"]["name"], "parent");
}

}  // namespace
}  // namespace dezavu::config
