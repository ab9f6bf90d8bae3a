// Sender and receiver in one process over loopback, through the command bridge: stage in slices,
// offer the staged path, probe the peer, download with verification, find it in the cache.
#include <gtest/gtest.h>

#include "lan/server.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"
#include "transfer_test_support.hpp"
#include "util/crypto.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;
using testing::command_request;
using testing::raw_request;

struct EndToEnd : ::testing::Test {
  void SetUp() override { testing::use_private_tmpdir(); }
  void TearDown() override { EXPECT_TRUE(qz_lan_p2p_stop_server()); }

  testing::TempDir sender_dir, receiver_dir;
  app::AppHandle sender = testing::app_with_config(sender_dir.path());
  app::AppHandle receiver = testing::app_with_config(receiver_dir.path());

  nlohmann::json ok(app::AppHandle& app, const app::Request& request) {
    auto answer = app::dispatch_command(request, app);
    EXPECT_TRUE(answer && *answer) << request.name << ": " << (answer && !*answer ? answer->error() : "");
    return answer && *answer ? nlohmann::json(**answer) : nlohmann::json();
  }
};

TEST_F(EndToEnd, StageOfferProbeDownloadLookup) {
  std::string content(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 7919) >> 3);
  const std::string sha = util::sha256_hex(content);

  const std::string id = ok(sender, command_request("qz_stage_file_begin", {{"fileName", "отчёт: май.pdf"}}));
  std::uint64_t length = 0;
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  for (std::size_t at = 0; at < content.size(); at += kChunk)
    length = ok(sender, raw_request("qz_stage_file_append_raw", content.substr(at, kChunk), {{"qz-stage-id", id}}));
  EXPECT_EQ(length, content.size());
  const std::string staged = ok(sender, command_request("qz_stage_file_path", {{"id", id}}));

  const auto offer = ok(sender, command_request("qz_lan_p2p_create_offer", {{"sourcePath", staged}}));
  ASSERT_TRUE(offer.is_object());
  EXPECT_EQ(offer["sha256"], sha);
  EXPECT_EQ(offer["fileName"], "отчёт_ май.pdf");
  const auto status = ok(sender, command_request("qz_lan_p2p_status", nlohmann::json::object()));
  const std::string base = "http://127.0.0.1:" + std::to_string(status["port"].get<int>());

  const auto identity = ok(sender, command_request("qz_lan_get_device_identity", nlohmann::json::object()));
  const auto probes =
      ok(receiver, command_request("qz_lan_presence_probe_many",
                                   {{"urls", {base + "/dezavu/presence", base + "/dezavu/capabilities"}}}));
  ASSERT_EQ(probes.size(), 2u);
  for (const auto& probe : probes) {
    EXPECT_TRUE(probe["ok"]) << probe.dump();
    EXPECT_EQ(probe["machineId"], identity["machineId"]);
    EXPECT_EQ(probe["runId"], identity["runId"]);
    EXPECT_FALSE(probe["capabilities"].empty());
  }

  EXPECT_TRUE(ok(receiver, command_request("qz_lan_cache_lookup", {{"sha256", sha}})).is_null());
  const std::string url = base + "/dezavu/p2p/file/" + offer["offerId"].get<std::string>();
  const auto wrong =
      app::dispatch_command(command_request("qz_lan_p2p_download_offer", {{"url", url}, {"token", "0000"}}), receiver);
  ASSERT_TRUE(wrong && !*wrong);
  EXPECT_EQ(wrong->error(), "Direct LAN peer вернул HTTP/1.1 403 Forbidden");

  const auto result = ok(receiver, command_request("qz_lan_p2p_download_offer", {{"url", url},
                                                                                 {"token", offer["token"]},
                                                                                 {"fileName", offer["fileName"]},
                                                                                 {"expectedSha256", sha},
                                                                                 {"expectedSize", content.size()}}));
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["sha256"], sha);
  EXPECT_EQ(result["size"], content.size());
  const fs::path saved = result["fullPath"].get<std::string>();
  EXPECT_EQ(saved.filename(), "отчёт_ май.pdf");
  EXPECT_EQ(testing::read_text(saved), content);
  EXPECT_EQ(ok(receiver, command_request("qz_lan_cache_lookup", {{"sha256", sha}, {"size", content.size()}})),
            saved.string());
}

}  // namespace
}  // namespace dezavu::lan
