#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

// Waits until the server has no connection open.
bool wait_for_idle(std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (lan_active_connections() != 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int connect_loopback_from(const std::string& source, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

using LanLoad = StoppedLanServerTest;

// 2,000 downloads from 50 concurrent clients: every one complete, nothing left open afterwards.
TEST_F(LanLoad, ServesManyConcurrentDownloads) {
  std::string content(std::size_t{64} * 1024, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  auto offer = qz_lan_p2p_create_offer_from_bytes(app_, "load.bin", {content.begin(), content.end()}, std::nullopt);
  ASSERT_TRUE(offer) << offer.error();
  const auto port = qz_lan_p2p_status(app_)->port;
  const std::string target = "/dezavu/p2p/file/" + offer->offer_id + "?token=" + offer->token;
  ASSERT_TRUE(wait_for_idle(std::chrono::seconds(5)));
  const std::size_t fds_before = open_descriptor_count();

  constexpr int kClients = 50, kPerClient = 40;
  std::atomic<int> good{0}, bad{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < kPerClient; ++i) {
        const bool ranged = (c + i) % 4 == 0;
        auto r = ranged ? http_request(port, "GET", target, {"Range: bytes=100-"}) : http_request(port, "GET", target);
        const bool ok = ranged ? r.status_line == "206 Partial Content" && r.body == content.substr(100)
                               : r.status_line == "200 OK" && r.body == content;
        (ok ? good : bad).fetch_add(1);
      }
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(good.load(), kClients * kPerClient);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_TRUE(wait_for_idle(std::chrono::seconds(5)));
  EXPECT_EQ(open_descriptor_count(), fds_before);
}

// Peers that ask for a large file and then stop reading hold only their own replies: every other client is
// served meanwhile, and the stalled ones still get their whole file once they read.
TEST_F(LanLoad, StalledReadersLeaveOthersServed) {
  std::string content(std::size_t{16} << 20, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 13);
  auto offer = qz_lan_p2p_create_offer_from_bytes(app_, "big.bin", {content.begin(), content.end()}, std::nullopt);
  ASSERT_TRUE(offer) << offer.error();
  const auto port = qz_lan_p2p_status(app_)->port;
  const std::string request =
      "GET /dezavu/p2p/file/" + offer->offer_id + "?token=" + offer->token + " HTTP/1.1\r\n\r\n";
  std::vector<int> stalled;
  for (int i = 0; i < 8; ++i) {
    stalled.push_back(connect_loopback(port));
    ASSERT_GE(stalled.back(), 0);
    ASSERT_EQ(::send(stalled.back(), request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
  }
  for (int i = 0; i < 40; ++i) EXPECT_EQ(http_request(port, "GET", "/dezavu/p2p/health").status_line, "200 OK");
  // All stalled peers read again at once: one reading after the others would stall past the server's limit on a
  // slow machine (the server rightly drops a reader that takes nothing for that long).
  std::vector<std::string> raws(stalled.size());
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < stalled.size(); ++i) {
    readers.emplace_back([fd = stalled[i], &raw = raws[i]] {
      char buf[65536];
      ssize_t n;
      while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, static_cast<std::size_t>(n));
      ::close(fd);
    });
  }
  for (auto& t : readers) t.join();
  for (const auto& raw : raws) {
    const auto reply = parse_reply(raw);
    EXPECT_EQ(reply.status_line, "200 OK");
    EXPECT_TRUE(reply.body == content);
  }
  EXPECT_TRUE(wait_for_idle(std::chrono::seconds(5)));
}

// Beyond the cap, as many connections are closed at once (the oldest idle ones); the server serves again when
// the others are gone.
TEST_F(LanLoad, ExcessConnectionsAreClosed) {
  const auto port = start_lan_server(app_, 0)->port;
  ASSERT_TRUE(wait_for_idle(std::chrono::seconds(5)));
  const std::size_t fds_before = open_descriptor_count();
  constexpr int kExtra = 6;
  std::vector<int> idle;
  // Spread over ten source addresses: one address alone may hold only a few connections with no head yet.
  for (int i = 0; i < kMaxLanConnections + kExtra; ++i) {
    idle.push_back(connect_loopback_from("127.0.0." + std::to_string(10 + i % 10), port));
    ASSERT_GE(idle.back(), 0);
  }
  // The listener takes them one by one: wait (generously, for a busy machine) until it has taken them all.
  std::vector<bool> closed(idle.size(), false);
  int closed_by_server = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (std::chrono::steady_clock::now() < until) {
    for (std::size_t i = 0; i < idle.size(); ++i) {
      char c;
      if (!closed[i] && ::recv(idle[i], &c, 1, MSG_DONTWAIT) == 0) {
        closed[i] = true;
        ++closed_by_server;
      }
    }
    if (closed_by_server >= kExtra && lan_active_connections() == kMaxLanConnections) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lan_active_connections(), kMaxLanConnections);
  EXPECT_EQ(closed_by_server, kExtra);
  for (int fd : idle) ::close(fd);
  EXPECT_TRUE(wait_for_idle(std::chrono::seconds(5)));
  EXPECT_EQ(http_request(port, "GET", "/dezavu/p2p/health").status_line, "200 OK");
  EXPECT_TRUE(wait_for_idle(std::chrono::seconds(5)));
  EXPECT_EQ(open_descriptor_count(), fds_before);
}

}  // namespace
}  // namespace dezavu::lan
