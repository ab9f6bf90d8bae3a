// The server against hostile peers: each test runs the attack itself on loopback.
#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

// A loopback connection from the given source address (any of 127.0.0.0/8 works without set-up).
int connect_from(const char* source, std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  timeval tv{15, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  return fd;
}

HttpReply get_from(const char* source, std::uint16_t port, const std::string& target) {
  const int fd = connect_from(source, port);
  if (fd < 0) return {};
  const std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
  ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string raw;
  char buf[65536];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return parse_reply(std::move(raw));
}

class LanHostilePeer : public StoppedLanServerTest {
 protected:
  void SetUp() override {
    StoppedLanServerTest::SetUp();
    auto s = start_lan_server(app_, 0);
    ASSERT_TRUE(s) << s.error();
    port_ = s->port;
  }
  std::string file_target(const DirectLanOffer& o) { return "/dezavu/p2p/file/" + o.offer_id + "?token=" + o.token; }

  std::uint16_t port_ = 0;
};

// A peer that takes one byte of a file and hangs up only fails that one write; the server goes on.
TEST_F(LanHostilePeer, HangingUpMidFileLeavesTheServerRunning) {
  write_file(dir_.path() / "big.bin", "");
  fs::resize_file(dir_.path() / "big.bin", 64u << 20);
  auto offer = create_lan_offer(app_, dir_.path() / "big.bin", std::nullopt, std::nullopt);
  ASSERT_TRUE(offer) << offer.error();
  for (int round = 0; round < 5; ++round) {
    const int fd = connect_loopback(port_);
    ASSERT_GE(fd, 0);
    const std::string req = "GET " + file_target(*offer) + " HTTP/1.1\r\n\r\n";
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    char one = 0;
    ASSERT_EQ(::recv(fd, &one, 1, 0), 1);
    ::close(fd);
  }
  const auto after = http_request(port_, "GET", "/dezavu/p2p/health");
  EXPECT_EQ(after.status_line, "200 OK");
  const auto whole = http_request(port_, "HEAD", file_target(*offer));
  EXPECT_EQ(whole.headers.at("Content-Length"), std::to_string(64u << 20));
}

// The offered path swapped for a link to another file (same size) after the offer: the route refuses it
// rather than hand out a file that was never offered. So it does for a new file under the same name.
TEST_F(LanHostilePeer, SwappedFileIsNotServed) {
  const auto shared = dir_.path() / "shared.txt";
  const auto secret = dir_.path() / "secret.txt";
  write_file(shared, "public text");
  write_file(secret, "secret text");
  auto offer = create_lan_offer(app_, shared, std::nullopt, std::nullopt);
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_EQ(http_request(port_, "GET", file_target(*offer)).body, "public text");

  fs::remove(shared);
  fs::create_symlink(secret, shared);
  const auto linked = http_request(port_, "GET", file_target(*offer));
  EXPECT_EQ(linked.status_line, "404 Not Found");
  EXPECT_NE(linked.body.find("file_not_found"), std::string::npos);
  EXPECT_EQ(linked.body.find("secret"), std::string::npos);

  fs::remove(shared);
  write_file(shared, "public text");
  EXPECT_EQ(http_request(port_, "GET", file_target(*offer)).status_line, "404 Not Found");
}

// One host keeps 64 connections whose heads trickle in and never end, reopening any the server drops;
// a client on another address is served all along.
TEST_F(LanHostilePeer, SlowHeadFloodFromOneAddressLeavesOthersServed) {
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::thread attacker([&] {
    std::vector<int> fds(kMaxLanConnections, -1);
    while (!stop) {
      for (int& fd : fds) {
        char c;
        if (fd >= 0 && ::recv(fd, &c, 1, MSG_DONTWAIT) == 0) {
          ::close(fd);
          fd = -1;
          refused.fetch_add(1);
        }
        if (fd < 0) {
          fd = connect_from("127.0.0.1", port_);
          if (fd >= 0) ::send(fd, "GET /dezavu/p2p/health HTTP/1.1\r\n", 33, MSG_NOSIGNAL);
        } else {
          ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  });
  // The flood is in place once the server has turned connections of the attacker away.
  while (refused.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  int served = 0;
  constexpr int kRequests = 40;
  for (int i = 0; i < kRequests; ++i)
    if (get_from("127.0.0.3", port_, "/dezavu/p2p/health").status_line == "200 OK") ++served;
  stop = true;
  attacker.join();
  EXPECT_EQ(served, kRequests);
}

// Whether the server has closed its end of `fd` (without reading anything that came first).
bool closed_by_server(int fd) {
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

// Many addresses, each within its share of slow heads, fill the connection cap with heads that never end or
// with nothing at all. A new connection then takes the place of the oldest one whose head is incomplete, so
// clients that send their request at once are all served.
TEST_F(LanHostilePeer, CapFilledFromManyAddressesLeavesPromptClientsServed) {
  struct Attack {
    const char* what;
    int addresses;
    int per_address;
    std::string sends;
  };
  const std::vector<Attack> attacks = {
      {"heads that never end", 40, kMaxSlowHeadsPerAddress, "GET /dezavu/p2p/health HTTP/1.1\r\n"},
      {"idle connections", 25, 40, ""},
  };
  rlimit files{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &files), 0);
  files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &files), 0);
  ASSERT_GE(files.rlim_cur, 2048u) << "too few descriptors for the attack";

  for (const auto& a : attacks) {
    std::vector<int> fds;
    for (int i = 0; i < a.per_address; ++i) {
      for (int k = 0; k < a.addresses; ++k) {
        const int fd = connect_from(("127.0.1." + std::to_string(k + 1)).c_str(), port_);
        ASSERT_GE(fd, 0) << a.what;
        if (!a.sends.empty()) ::send(fd, a.sends.data(), a.sends.size(), MSG_NOSIGNAL);
        fds.push_back(fd);
      }
    }
    // The cap is full once the server holds as many as it may and has closed the others.
    const auto full = [&] {
      const auto closed = std::count_if(fds.begin(), fds.end(), closed_by_server);
      return lan_active_connections() == kMaxLanConnections &&
             closed == static_cast<std::ptrdiff_t>(fds.size()) - kMaxLanConnections;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!full() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(full()) << a.what;

    int served = 0;
    constexpr int kRequests = 10;
    for (int i = 0; i < kRequests; ++i)
      if (get_from("127.0.0.3", port_, "/dezavu/p2p/health").status_line == "200 OK") ++served;
    EXPECT_EQ(served, kRequests) << a.what;
    for (int fd : fds) ::close(fd);
    const auto idle_until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (lan_active_connections() != 0 && std::chrono::steady_clock::now() < idle_until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace
}  // namespace dezavu::lan
