#include <iostream>

#include <gtest/gtest.h>

#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

// Once a holder of the state lock has failed, commands answer the lock error and the routes degrade.
// The poisoned lock lasts for the process, so the checks run in a child process of their own.
int poisoned_state_checks() {
  TempDir dir;
  auto app = app_with_config(dir.path() / "config");
  use_private_tmpdir();
  write_file(dir.path() / "a.txt", "abc");
  auto offer = create_lan_offer(app, dir.path() / "a.txt", std::nullopt, std::nullopt);
  if (!offer) return 10;
  const auto port = qz_lan_p2p_status(app)->port;

  try {
    auto state = init_lan_server_state()->lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }

  int failures = 0;
  auto expect = [&](bool ok, const char* what) {
    if (!ok) {
      std::cerr << "failed: " << what << '\n';
      ++failures;
    }
  };
  const std::string lock_error = "P2P state lock failed";
  expect(start_lan_server(app, 0).error() == lock_error, "start");
  expect(qz_lan_p2p_stop_server().error() == lock_error, "stop");
  expect(qz_lan_p2p_status(app).error() == lock_error, "status");
  expect(qz_lan_p2p_revoke_offer(offer->offer_id).error() == lock_error, "revoke");
  expect(create_lan_offer(app, dir.path() / "a.txt", std::nullopt, std::nullopt).error() == lock_error, "offer");
  auto from_bytes = qz_lan_p2p_create_offer_from_bytes(app, "b.txt", {'b'}, std::nullopt);
  expect(!from_bytes && from_bytes.error() == lock_error, "offer from bytes");

  app::Request request;
  request.name = "qz_lan_p2p_status";
  request.payload = app::json::object();
  expect(app::dispatch_command(request, app)->error() == lock_error, "status command");

  auto health = nlohmann::json::parse(http_request(port, "GET", "/dezavu/p2p/health").body, nullptr, false);
  expect(health.value("success", false), "health success");
  expect(health["data"]["error"] == "state_lock_failed" && health["data"]["running"] == false &&
             health["data"]["port"] == 0 && health["data"]["offersCount"] == 0 && health["data"]["ok"] == false,
         "health status");
  auto presence = nlohmann::json::parse(http_request(port, "GET", "/dezavu/presence").body, nullptr, false);
  const auto& identity = presence["data"]["identity"];
  expect(!identity.contains("machine_id") && identity["os"] == "linux" && identity["capabilities"].size() == 12,
         "reduced identity");
  auto file = http_request(port, "GET", "/dezavu/p2p/file/" + offer->offer_id + "?token=" + offer->token);
  expect(file.status_line == "404 Not Found" && file.body.find("offer_not_found") != std::string::npos, "file");
  return failures == 0 ? 0 : 1;
}

TEST(LanServerPoisoned, CommandsFailAndRoutesDegrade) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(poisoned_state_checks()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace dezavu::lan
