/*
 * Drives the dezavu-invoke command line tool through run_invoke, which passes arguments and input
 * text and returns the exit code and both output streams. A single call reports failure by exit
 * code 1 and a message on standard error. A --repl session instead answers each request with a
 * JSON line, errors included, and still ends with 0.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/invoke.hpp"

namespace {

using dezavu::testing::run_invoke;

TEST(DezavuInvoke, OneShotAnswersAndRejections) {
  auto ok = run_invoke({"qz_file_drag_available"});
  EXPECT_EQ(ok.exit_code, 0);
  // A single call prints the bare value; the session form wraps the same answer as {"ok":true}.
  EXPECT_EQ(ok.out, "true\n");

  auto bad_key = run_invoke({"qz_profile_get_session", R"({"profile_id":"x"})"});
  EXPECT_EQ(bad_key.exit_code, 1);
  EXPECT_NE(bad_key.err.find("profileId"), std::string::npos);
  EXPECT_NE(bad_key.err.find("qz_profile_get_session"), std::string::npos);

  auto negative = run_invoke({"qz_file_read_chunk", R"({"path":"/x","offset":-1,"length":1})"});
  EXPECT_EQ(negative.exit_code, 1);
  EXPECT_NE(negative.err.find("offset"), std::string::npos);

  auto unknown = run_invoke({"Qz_read_app_config"});
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_NE(unknown.err.find("command Qz_read_app_config not found"), std::string::npos);

  // This command accepts any payload, so the failure can only come from text that is not JSON.
  auto not_json = run_invoke({"qz_file_drag_available", "{nope"});
  EXPECT_EQ(not_json.exit_code, 1);
  EXPECT_FALSE(not_json.err.empty());
}

// 100,000 levels would overflow the stack when the argument reader copies the value; the payload is
// refused with a clear error and the session goes on.
TEST(DezavuInvoke, DeeplyNestedPayloadIsRefused) {
  // The brackets are balanced, so the text is well-formed JSON and depth is the only ground for
  // refusal.
  const std::string deep = R"({"path":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
  auto r = run_invoke({"--repl"}, {}, "qz_file_stat " + deep + "\nqz_file_drag_available {}\n");
  EXPECT_EQ(r.exit_code, 0);
  std::istringstream lines(r.out);
  std::string first, second;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, second));
  EXPECT_NE(first.find("JSON nested deeper than 512 levels"), std::string::npos) << first;
  EXPECT_EQ(second, R"({"ok":true})");
}

TEST(DezavuInvoke, ReplKeepsOneLinePerRequest) {
  // Four lines go in and three answers come out: the blank line is skipped without an answer.
  auto r = run_invoke({"--repl"}, {}, "qz_file_drag_available {}\n\nnope {}\nqz_file_read_chunk {\"path\":\"/x\"}\n");
  EXPECT_EQ(r.exit_code, 0);
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> answers;
  while (std::getline(lines, line)) answers.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], (nlohmann::json{{"ok", true}}));
  EXPECT_EQ(answers[1]["error"], "command nope not found");
  EXPECT_NE(answers[2]["error"].get<std::string>().find("offset"), std::string::npos);
}

}  // namespace

// Asked for, the usage goes to standard output with exit 0; a wrong call gets it on standard error with exit 2.
TEST(DezavuInvoke, UsageOnHelpAndOnMisuse) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    bool on_stdout;
  };
  for (const auto& c : std::vector<Case>{{{"--help"}, 0, true},
                                         {{"-h"}, 0, true},
                                         {{}, 2, false},
                                         {{"--nope"}, 2, false},
                                         {{"--help", "x"}, 2, false}}) {
    auto r = run_invoke(c.args);
    const std::string label = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.exit_code, c.exit_code) << label;
    // Comparing with the flag checks both sides: the usage must be on the expected stream and must
    // not open the other one.
    EXPECT_EQ(r.out.starts_with("usage: dezavu-invoke "), c.on_stdout) << label;
    EXPECT_EQ(r.err.starts_with("usage: dezavu-invoke "), !c.on_stdout) << label;
  }
}
