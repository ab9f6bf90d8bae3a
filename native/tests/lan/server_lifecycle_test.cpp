#include <regex>

#include <gtest/gtest.h>

#include "lan/addresses.hpp"
#include "lan/clock.hpp"
#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

class LanServer : public StoppedLanServerTest {
 protected:
  DirectLanStatus start(std::uint16_t port = 0) {
    auto s = start_lan_server(app_, port);
    EXPECT_TRUE(s) << s.error();
    return s.value_or(DirectLanStatus{});
  }
};

TEST_F(LanServer, StartsOnceOnAnyFreePort) {
  const auto first = start(0);
  EXPECT_TRUE(first.ok && first.running);
  EXPECT_NE(first.port, 0);
  EXPECT_EQ(first.bind_addr, "0.0.0.0");
  EXPECT_FALSE(first.error);
  const auto ips = local_ipv4_addresses();
  EXPECT_EQ(first.local_ips, ips);
  ASSERT_EQ(first.health_urls.size(), ips.size());
  for (std::size_t i = 0; i < ips.size(); ++i) {
    const std::string base = "http://" + ips[i] + ":" + std::to_string(first.port);
    EXPECT_EQ(first.health_urls[i], base + "/dezavu/p2p/health");
    EXPECT_EQ(first.presence_urls[i], base + "/dezavu/presence");
    EXPECT_EQ(first.capabilities_urls[i], base + "/dezavu/capabilities");
  }
  // A second start with another port answers the running server.
  const auto second = start(first.port == 65000 ? 65001 : 65000);
  EXPECT_EQ(second.port, first.port);
  EXPECT_EQ(http_request(first.port, "GET", "/dezavu/p2p/health").status_line, "200 OK");
}

TEST_F(LanServer, BusyPortAnswersTheBindError) {
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(holder, 1), 0);
  socklen_t len = sizeof addr;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&addr), &len);

  auto r = start_lan_server(app_, ntohs(addr.sin_port));
  ::close(holder);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Не удалось запустить Direct LAN listener: Address already in use");
  auto status = qz_lan_p2p_status(app_);
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->running);
}

TEST_F(LanServer, StopClearsOffersAndKeepsAddresses) {
  start();
  write_file(dir_.path() / "own.txt", "mine");
  ASSERT_TRUE(create_lan_offer(app_, dir_.path() / "own.txt", std::nullopt, std::nullopt));
  auto stopped = qz_lan_p2p_stop_server();
  ASSERT_TRUE(stopped);
  EXPECT_TRUE(stopped->ok);
  EXPECT_FALSE(stopped->running);
  EXPECT_EQ(stopped->port, 0);
  EXPECT_EQ(stopped->bind_addr, "");
  EXPECT_EQ(stopped->offers_count, 0u);
  EXPECT_TRUE(stopped->health_urls.empty() && stopped->presence_urls.empty() && stopped->capabilities_urls.empty());
  EXPECT_EQ(stopped->local_ips, local_ipv4_addresses());
  EXPECT_TRUE(fs::exists(dir_.path() / "own.txt"));  // offered from its own place: never deleted
  // Stopping again is no error.
  EXPECT_TRUE(qz_lan_p2p_stop_server());
}

TEST_F(LanServer, OldListenerLeavesANewerOneAlone) {
  const auto first = start();
  ASSERT_TRUE(qz_lan_p2p_stop_server());
  const auto second = start();  // the old thread may not have seen its flag yet
  if (first.port != second.port) {
    // The old thread notices its flag within its next poll: wait for its socket to go.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int fd; (fd = connect_loopback(first.port)) >= 0 && std::chrono::steady_clock::now() < until;) {
      ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  auto status = qz_lan_p2p_status(app_);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->running);
  EXPECT_EQ(status->port, second.port);
  EXPECT_EQ(http_request(second.port, "GET", "/dezavu/p2p/health").status_line, "200 OK");
  if (first.port != second.port) {
    EXPECT_LT(connect_loopback(first.port), 0);
  }
}

TEST_F(LanServer, RevokeTrimsTheIdAndIgnoresUnknownOnes) {
  write_file(dir_.path() / "a.txt", "a");
  auto offer = create_lan_offer(app_, dir_.path() / "a.txt", std::nullopt, std::nullopt);
  ASSERT_TRUE(offer);
  auto unknown = qz_lan_p2p_revoke_offer("nope");
  ASSERT_TRUE(unknown);
  EXPECT_TRUE(unknown->ok);
  EXPECT_EQ(unknown->offers_count, 1u);
  auto revoked = qz_lan_p2p_revoke_offer("  " + offer->offer_id + "\n");
  ASSERT_TRUE(revoked);
  EXPECT_EQ(revoked->offers_count, 0u);
}

TEST_F(LanServer, StatusPurgesAnOfferExpiringThisMillisecond) {
  write_file(dir_.path() / "a.txt", "a");
  auto offer = create_lan_offer(app_, dir_.path() / "a.txt", std::nullopt, std::nullopt);
  ASSERT_TRUE(offer);
  {
    auto state = init_lan_server_state()->lock();
    state->offers.at(offer->offer_id).expires_at_ms = now_unix_ms();
  }
  auto status = qz_lan_p2p_status(app_);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->offers_count, 0u);
}

TEST_F(LanServer, StatusJsonForms) {
  DirectLanStatus s;
  s.running = true;
  s.bind_addr = "0.0.0.0";
  s.port = 7;
  s.local_ips = {"10.0.0.1"};
  s.native_bridge_version = "v";
  EXPECT_EQ(status_to_json(s).dump(),
            R"({"ok":true,"running":true,"bindAddr":"0.0.0.0","port":7,"localIps":["10.0.0.1"],"healthUrls":[],)"
            R"("presenceUrls":[],"capabilitiesUrls":[],"offersCount":0,"nativeBridgeVersion":"v","error":null})");
  EXPECT_EQ(p2p_status_to_value(s).dump(),
            R"({"bindAddr":"0.0.0.0","capabilitiesUrls":[],"error":null,"healthUrls":[],"localIps":["10.0.0.1"],)"
            R"("nativeBridgeVersion":"v","offersCount":0,"ok":true,"port":7,"presenceUrls":[],"running":true})");
  const auto failed = lock_failure_status({"10.0.0.1"});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.error, "state_lock_failed");
  EXPECT_EQ(failed.local_ips, (std::vector<std::string>{"10.0.0.1"}));
  EXPECT_EQ(failed.native_bridge_version, "stage27-p2p-lifecycle-hardening");
}

TEST_F(LanServer, CommandsAnswerStatusRecords) {
  auto run = [&](const char* name, app::json payload = app::json::object()) {
    app::Request request;
    request.name = name;
    request.payload = std::move(payload);
    return *app::dispatch_command(request, app_);
  };
  for (const char* name : {"qz_lan_p2p_start_server", "qz_lan_p2p_status", "qz_lan_p2p_stop_server"}) {
    auto r = run(name);
    ASSERT_TRUE(r) << name;
    EXPECT_EQ((*r)["ok"], true) << name;
    EXPECT_TRUE((*r)["error"].is_null()) << name;
  }
  auto revoked = run("qz_lan_p2p_revoke_offer", {{"offerId", "x"}});
  ASSERT_TRUE(revoked);
  EXPECT_EQ((*revoked)["running"], false);
}

}  // namespace
}  // namespace dezavu::lan
