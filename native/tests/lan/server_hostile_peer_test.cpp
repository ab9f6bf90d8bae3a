// The server against hostile peers: each test runs the attack itself on loopback.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

class LanHostilePeer : public StoppedLanServerTest {
 protected:
  void SetUp() override {
    StoppedLanServerTest::SetUp();
    auto s = start_lan_server(app_, 0);
    ASSERT_TRUE(s) << s.error();
    port_ = s->port;
  }
  std::string file_target(const DirectLanOffer& o) { return "/dezavu/p2p/file/" + o.offerId + "?token=" + o.token; }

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

}  // namespace
}  // namespace dezavu::lan
