// Upload staging through the command bridge: begin, raw appends, path lookup and the registry rules.
#include <gtest/gtest.h>

#include "lan/offer_files.hpp"
#include "lan/staging.hpp"
#include "lan/transfer_texts.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"
#include "transfer_test_support.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;
using testing::command_request;
using testing::raw_request;

struct StagingFixture : ::testing::Test {
  void SetUp() override { testing::use_private_tmpdir(); }

  app::AppHandle app = app::default_app_handle();

  app::CommandResult run(const app::Request& request) {
    auto answer = app::dispatch_command(request, app);
    EXPECT_TRUE(answer) << request.name;
    return answer ? *answer : app::CommandResult(std::unexpected(std::string("no answer")));
  }
  std::string begin(const std::string& name) {
    auto id = run(command_request("qz_stage_file_begin", {{"fileName", name}}));
    EXPECT_TRUE(id) << (id ? "" : id.error());
    return id ? id->get<std::string>() : std::string();
  }
  app::CommandResult append(const std::string& id, std::string body) {
    return run(raw_request("qz_stage_file_append_raw", std::move(body), {{"qz-stage-id", id}}));
  }
  std::string path_of(const std::string& id) {
    auto path = run(command_request("qz_stage_file_path", {{"id", id}}));
    return path && path->is_string() ? path->get<std::string>() : std::string();
  }
};

TEST_F(StagingFixture, SlicesGrowTheStagedFile) {
  const std::string id = begin("a:b?.txt");
  EXPECT_EQ(id.size(), 32u);
  const fs::path path = path_of(id);
  EXPECT_EQ(path.filename(), "a_b_.txt");
  EXPECT_EQ(path.parent_path().parent_path(), temp_offers_dir());
  EXPECT_EQ(fs::file_size(path), 0u);

  EXPECT_EQ(*append(id, "abc"), 3);
  EXPECT_EQ(*append(" " + id + "\t", std::string("de\0gh", 5)), 8);
  EXPECT_EQ(*append(id, ""), 8);
  EXPECT_EQ(testing::read_text(path), std::string("abcde\0gh", 8));

  EXPECT_EQ(fs::path(path_of(begin("   "))).filename(), "file");
}

TEST_F(StagingFixture, AppendRefusals) {
  const std::string id = begin("x.bin");
  std::string upper = id;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::vector<std::pair<app::Request, std::string_view>> cases = {
      {raw_request("qz_stage_file_append_raw", "x", {}), texts::kStageIdMissing},
      {raw_request("qz_stage_file_append_raw", "x", {{"qz-stage-id", id + "\xC3\xA9"}}), texts::kStageIdMissing},
      {raw_request("qz_stage_file_append_raw", "x", {{"qz-stage-id", id + "\n"}}), texts::kStageIdMissing},
      {raw_request("qz_stage_file_append_raw", "x", {{"qz-stage-id", upper}}), texts::kStageIdUnknown},
      {raw_request("qz_stage_file_append_raw", "x", {{"qz-stage-id", "nope"}}), texts::kStageIdUnknown},
  };
  for (const auto& [request, error] : cases) {
    auto answer = run(request);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), error);
  }
  // A JSON payload: refused after the id check, so an unknown id wins.
  auto json_body = command_request("qz_stage_file_append_raw", {{"bytes", {1, 2}}});
  json_body.headers["qz-stage-id"] = id;
  EXPECT_EQ(run(json_body).error(), texts::kStageExpectedRaw);
  json_body.headers["qz-stage-id"] = "nope";
  EXPECT_EQ(run(json_body).error(), texts::kStageIdUnknown);
  EXPECT_EQ(fs::file_size(path_of(id)), 0u);
}

TEST_F(StagingFixture, DeletedFileIsNotRecreated) {
  const std::string id = begin("gone.bin");
  const fs::path path = path_of(id);
  fs::remove(path);
  auto answer = append(id, "abc");
  ASSERT_FALSE(answer);
  EXPECT_TRUE(answer.error().starts_with("Не удалось открыть " + path.string() + ": ")) << answer.error();
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(path_of(id), path.string());
  EXPECT_TRUE(run(command_request("qz_stage_file_path", {{"id", "unknown"}}))->is_null());
}

TEST(StagingRegistryRules, PurgeBoundaryIsOneHour) {
  StagingMap stages{{"young", {"/a", 10'000'000 - 3'599'999}},
                    {"old", {"/b", 10'000'000 - 3'600'000}},
                    {"future", {"/c", 20'000'000}}};
  // An entry stamped after "now" counts as age 0.
  purge_stale_stages(stages, 10'000'000);
  EXPECT_TRUE(stages.contains("young"));
  EXPECT_FALSE(stages.contains("old"));
  EXPECT_TRUE(stages.contains("future"));
}

TEST(StagingRegistryRules, BeginRegistersFreshEntriesAndPurgesOldOnes) {
  testing::use_private_tmpdir();
  StagingRegistry registry;
  registry.lock()->emplace("stale", StagedFile{"/nowhere", 1});
  auto id = qz_stage_file_begin(registry, "n.txt");
  ASSERT_TRUE(id) << id.error();
  auto stages = registry.lock();
  EXPECT_FALSE(stages->contains("stale"));
  ASSERT_TRUE(stages->contains(*id));
  EXPECT_GT(stages->at(*id).created_ms, 1'600'000'000'000u);
}

TEST(StagingRegistryRules, UnusableRegistryAnswersErrorsNotPhantomIds) {
  testing::use_private_tmpdir();
  StagingRegistry registry;
  auto id = qz_stage_file_begin(registry, "p.txt");
  ASSERT_TRUE(id);
  try {
    auto guard = registry.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  auto begun = qz_stage_file_begin(registry, "q.txt");
  ASSERT_FALSE(begun);
  EXPECT_EQ(begun.error(), texts::kStageRegistryFailed);

  auto appended =
      qz_stage_file_append_raw(registry, raw_request("qz_stage_file_append_raw", "x", {{"qz-stage-id", *id}}));
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error(), texts::kStageIdUnknown);
  EXPECT_FALSE(qz_stage_file_path(registry, *id));
}

}  // namespace
}  // namespace dezavu::lan
