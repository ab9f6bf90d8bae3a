#include <sys/socket.h>

#include <gtest/gtest.h>

#include "lan/clock.hpp"
#include "lan/offers.hpp"
#include "lan/protocol.hpp"
#include "lan/server.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;
using nlohmann::json;

class LanProtocol : public StoppedLanServerTest {
 protected:
  void SetUp() override {
    StoppedLanServerTest::SetUp();
    auto s = start_lan_server(app_, 0);
    ASSERT_TRUE(s) << s.error();
    port_ = s->port;
  }

  DirectLanOffer offer_bytes(const std::string& content, const std::string& name = "data.bin") {
    auto offer = qz_lan_p2p_create_offer_from_bytes(app_, name, {content.begin(), content.end()}, std::nullopt);
    EXPECT_TRUE(offer) << offer.error();
    return offer.value_or(DirectLanOffer{});
  }
  std::string file_target(const DirectLanOffer& o) { return "/dezavu/p2p/file/" + o.offer_id + "?token=" + o.token; }
  static std::string err_of(const HttpReply& r) { return json::parse(r.body, nullptr, false).value("err", ""); }

  std::uint16_t port_ = 0;
};

TEST_F(LanProtocol, JsonRoutesAndErrors) {
  struct Case {
    std::string method, target;
    std::string status, err;
  };
  const Case cases[] = {
      {"GET", "/dezavu/p2p/health", "200 OK", ""},
      {"GET", "/dezavu/presence?x=1", "200 OK", ""},
      {"GET", "/dezavu/capabilities", "200 OK", ""},
      {"POST", "/dezavu/p2p/health", "405 Method Not Allowed", "method_not_allowed"},
      {"get", "/dezavu/p2p/health", "405 Method Not Allowed", "method_not_allowed"},
      {"POST", "/nowhere", "405 Method Not Allowed", "method_not_allowed"},
      {"GET", "/dezavu/presence/", "404 Not Found", "not_found"},
      {"GET", "/Dezavu/presence", "404 Not Found", "not_found"},
      {"GET", "/dezavu/p2p/file/", "404 Not Found", "offer_not_found"},
      {"GET", "/dezavu/p2p/file/unknown?token=x", "404 Not Found", "offer_not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.target);
    auto r = http_request(port_, c.method, c.target);
    ASSERT_TRUE(r.ok) << r.raw;
    EXPECT_EQ(r.status_line, c.status);
    EXPECT_EQ(r.header_order, (std::vector<std::string>{"Content-Type", "Content-Length", "Connection"}));
    EXPECT_EQ(r.headers["Content-Type"], "application/json; charset=utf-8");
    EXPECT_EQ(r.headers["Connection"], "close");
    EXPECT_EQ(r.headers["Content-Length"], std::to_string(r.body.size()));
    if (!c.err.empty()) {
      EXPECT_EQ(r.body, R"({"err":")" + c.err + R"(","success":false})");
    }
  }
}

TEST_F(LanProtocol, HealthAndPresenceBodies) {
  auto health = http_request(port_, "GET", "/dezavu/p2p/health");
  const auto body = json::parse(health.body);
  EXPECT_EQ(body["success"], true);
  EXPECT_EQ(health.body.find(R"({"data":{"bindAddr":"0.0.0.0","capabilitiesUrls":)"), 0u) << health.body;
  EXPECT_NE(health.body.find(R"("port":)" + std::to_string(port_) + R"(,"presenceUrls":)"), std::string::npos);
  EXPECT_TRUE(health.body.ends_with(R"("running":true},"success":true})"));

  auto presence = http_request(port_, "GET", "/dezavu/presence");
  const auto data = json::parse(presence.body)["data"];
  EXPECT_EQ(data["service"], "presence");
  EXPECT_EQ(data["type"], "dezavu_desktop");
  EXPECT_EQ(data["protocol_version"], 1);
  EXPECT_EQ(data["identity"]["os"], "linux");
  EXPECT_TRUE(data["identity"]["machine_id"].get<std::string>().starts_with("qz-"));
  EXPECT_EQ(data["transfer"]["port"], port_);
  EXPECT_EQ(presence.body.find(R"({"data":{"identity":{"app_version":)"), 0u);
  EXPECT_EQ(json::parse(http_request(port_, "GET", "/dezavu/capabilities").body)["data"]["service"], "capabilities");

  // HEAD: the head a GET gets, no body.
  auto head = http_request(port_, "HEAD", "/dezavu/presence");
  EXPECT_EQ(head.status_line, "200 OK");
  EXPECT_EQ(head.headers["Content-Length"], std::to_string(presence.body.size()));
  EXPECT_EQ(head.body, "");
}

TEST_F(LanProtocol, RequestShapes) {
  // Request line alone, without a line feed (the peer then ends its sending).
  {
    const int fd = connect_loopback(port_);
    const std::string line = "GET /dezavu/p2p/health HTTP/1.1";
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    std::string raw;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) raw.append(buf, n);
    ::close(fd);
    EXPECT_EQ(parse_reply(raw).status_line, "200 OK");
  }
  const auto offer = offer_bytes("0123456789");
  // Bare line feeds, and a request split over several writes.
  auto bare = http_exchange(port_, {"GET " + file_target(offer) + " HTTP/1.1\nRange: bytes=0-0\n\n"});
  EXPECT_EQ(bare.status_line, "206 Partial Content");
  const std::string full = "GET " + file_target(offer) + " HTTP/1.1\r\nHost: x\r\nRange: bytes=2-3\r\n\r\n";
  auto split = http_exchange(port_, {full.substr(0, 9), full.substr(9, 30), full.substr(39, 20), full.substr(59)});
  EXPECT_EQ(split.status_line, "206 Partial Content");
  EXPECT_EQ(split.body, "23");
  // Only the first 16 KiB count: a range header beyond them is not seen, and the reply still arrives whole.
  const std::string big =
      "GET " + file_target(offer) + " HTTP/1.1\r\nX-Pad: " + std::string(17'000, 'p') + "\r\nRange: bytes=0-0\r\n\r\n";
  auto oversized = http_exchange(port_, {big});
  EXPECT_EQ(oversized.status_line, "200 OK");
  EXPECT_EQ(oversized.body, "0123456789");
}

TEST_F(LanProtocol, ParsesRequestHeads) {
  auto r = parse_lan_request(
      "GET  /a/b?x=1&token=abc&token=def   HTTP/1.1 extra\r\n Range : bytes=1-2 \r\r\nnocolon\r\nRANGE: "
      "bytes=3-4\r\n\r\nIgnored: yes");
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/a/b");
  EXPECT_EQ(r.query, "x=1&token=abc&token=def");
  EXPECT_EQ(r.token, "abc");
  EXPECT_EQ(r.headers, (std::map<std::string, std::string>{{"range", "bytes=3-4"}}));
  EXPECT_EQ(parse_lan_request("GET /p?token").token, "");
  // The request line splits at any Unicode white space (here a no-break space and an ideographic space).
  auto unicode = parse_lan_request("GET\u00A0/dezavu/p2p/health\u3000HTTP/1.1");
  EXPECT_EQ(unicode.method, "GET");
  EXPECT_EQ(unicode.path, "/dezavu/p2p/health");
  EXPECT_EQ(parse_lan_request("").method, "");
  EXPECT_TRUE(lan_request_head_complete("GET / HTTP/1.1\r\nA: b\r\n\r\n"));
  EXPECT_TRUE(lan_request_head_complete("GET / HTTP/1.1\n\n"));
  EXPECT_FALSE(lan_request_head_complete("GET / HTTP/1.1\r\nA: b\r\n"));
}

TEST(ResponseStatusCode, OnlyTheThreeDigitsAfterTheVersion) {
  const std::vector<std::pair<std::string, std::uint16_t>> cases = {
      {"HTTP/1.1 200 OK", 200},
      {"HTTP/1.0 206 Partial Content", 206},
      {"HTTP/1.1 302 Found 200 ok", 302},
      {"HTTP/1.1 404 not 206 here", 404},
      {"HTTP/1.1 200", 0},      // no reason phrase follows
      {"HTTP/1.1  200 OK", 0},  // the code right after the version's space
      {"HTTP/1.1 2000 OK", 0},
      {"HTTP/1.1 +20 OK", 0},
      {"XTTP/1.1 200 OK", 0},
      {"junk 200 OK", 0},
      {" HTTP/1.1 200 OK", 0},
      {"", 0},
  };
  for (const auto& [line, code] : cases) EXPECT_EQ(response_status_code(line), code) << line;
}

TEST_F(LanProtocol, TokenChecks) {
  const auto offer = offer_bytes("abc");
  const std::string base = "/dezavu/p2p/file/" + offer.offer_id;
  struct Case {
    std::string query;
    std::string status;
  };
  const Case cases[] = {
      {"", "403 Forbidden"},
      {"?token=", "403 Forbidden"},
      {"?token=%20", "403 Forbidden"},
      {"?TOKEN=" + offer.token, "403 Forbidden"},
      {"?token=" + offer.token + "%41", "403 Forbidden"},
      {"?token=" + offer.token.substr(1), "403 Forbidden"},
      {"?token=wrong&token=" + offer.token, "403 Forbidden"},
      {"?a=1&token=" + offer.token, "200 OK"},
      {"?token=" + offer.token + "&token=wrong", "200 OK"},
  };
  for (const auto& c : cases) {
    auto r = http_request(port_, "GET", base + c.query);
    EXPECT_EQ(r.status_line, c.status) << c.query;
    if (c.status != "200 OK") {
      EXPECT_EQ(err_of(r), "bad_token") << c.query;
    }
  }
}

TEST_F(LanProtocol, WholeAndRangedFile) {
  const auto offer = offer_bytes("0123456789", "x\"y.bin");
  auto whole = http_request(port_, "GET", file_target(offer));
  EXPECT_EQ(whole.head,
            "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 10\r\n"
            "Accept-Ranges: bytes\r\nX-DeZavu-Offer: " +
                offer.offer_id + "\r\nX-DeZavu-Sha256: " + offer.sha256 +
                "\r\nContent-Disposition: attachment; filename=\"x_y.bin\"\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(whole.body, "0123456789");

  struct Case {
    std::string range;
    std::string status, body, content_range;
  };
  const Case cases[] = {
      {"bytes=0-0", "206 Partial Content", "0", "bytes 0-0/10"},
      {"bytes=5-", "206 Partial Content", "56789", "bytes 5-9/10"},
      {"bytes=5-100", "206 Partial Content", "56789", "bytes 5-9/10"},
      {" bytes= +2 - 3 ", "206 Partial Content", "23", "bytes 2-3/10"},
      {"bytes=10-", "200 OK", "0123456789", ""},
      {"bytes=7-3", "200 OK", "0123456789", ""},
      {"bytes=-3", "200 OK", "0123456789", ""},
      {"items=0-1", "200 OK", "0123456789", ""},
      {"Bytes=0-1", "200 OK", "0123456789", ""},
      {"bytes=0-1,5-6", "200 OK", "0123456789", ""},
      {"bytes=99999999999999999999-", "200 OK", "0123456789", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    auto r = http_request(port_, "GET", file_target(offer), {"Range: " + c.range});
    EXPECT_EQ(r.status_line, c.status);
    EXPECT_EQ(r.body, c.body);
    EXPECT_EQ(r.headers["Content-Length"], std::to_string(c.body.size()));
    EXPECT_EQ(r.headers.count("Content-Range") ? r.headers["Content-Range"] : "", c.content_range);
    if (!c.content_range.empty()) {
      EXPECT_EQ(r.header_order.back(), "Content-Range");
    }
  }

  auto head = http_request(port_, "HEAD", file_target(offer), {"Range: bytes=5-"});
  EXPECT_EQ(head.status_line, "206 Partial Content");
  EXPECT_EQ(head.headers["Content-Length"], "5");
  EXPECT_EQ(head.headers["Content-Range"], "bytes 5-9/10");
  EXPECT_EQ(head.body, "");

  const auto empty = offer_bytes("");
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"Range: bytes=0-"}}) {
    auto r = http_request(port_, "GET", file_target(empty), extra);
    EXPECT_EQ(r.status_line, "200 OK");
    EXPECT_EQ(r.headers["Content-Length"], "0");
    EXPECT_EQ(r.body, "");
  }
}

TEST_F(LanProtocol, OfferStates) {
  const auto expired = offer_bytes("e");
  const auto vanished = offer_bytes("v");
  const auto folder = offer_bytes("f");
  static std::atomic<std::uint64_t> fake_now;
  fake_now = now_unix_ms();
  {
    auto state = init_lan_server_state()->lock();
    state->offers.at(expired.offer_id).expires_at_ms = fake_now + 150;
    state->offers.at(folder.offer_id).path = dir_.path();
  }
  fs::remove(vanished.local_path);
  EXPECT_EQ(err_of(http_request(port_, "GET", file_target(vanished))), "file_not_found");
  EXPECT_EQ(err_of(http_request(port_, "GET", file_target(folder))), "file_not_found");
  // 200 ms later by the server's clock.
  fake_now += 200;
  set_lan_clock_for_tests([] { return fake_now.load(); });
  auto gone = http_request(port_, "GET", file_target(expired));
  set_lan_clock_for_tests(nullptr);
  EXPECT_EQ(gone.status_line, "404 Not Found");  // purged before the lookup
  EXPECT_EQ(err_of(gone), "offer_not_found");

  // An offer that expires between the purge and the check answers 410: a clock that ticks once per reading.
  const auto racing = offer_bytes("r");
  fake_now = 1'000;
  {
    auto state = init_lan_server_state()->lock();
    state->offers.at(racing.offer_id).expires_at_ms = 1'001;
  }
  set_lan_clock_for_tests([] { return fake_now.fetch_add(1); });
  auto r = http_request(port_, "GET", file_target(racing));
  set_lan_clock_for_tests(nullptr);
  EXPECT_EQ(r.status_line, "410 Gone");
  EXPECT_EQ(err_of(r), "offer_expired");
}

TEST_F(LanProtocol, RevokeDuringADownloadDoesNotCutIt) {
  const std::size_t size = 64u << 20;
  write_file(dir_.path() / "big.bin", "");
  fs::resize_file(dir_.path() / "big.bin", size);
  auto offer = create_lan_offer(app_, dir_.path() / "big.bin", std::nullopt, std::nullopt);
  ASSERT_TRUE(offer);
  const int fd = connect_loopback(port_);
  const std::string req = "GET " + file_target(*offer) + " HTTP/1.1\r\n\r\n";
  ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
  std::string raw;
  std::vector<char> buf(1 << 16);
  while (raw.size() < (1u << 20)) {
    const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
    ASSERT_GT(n, 0);
    raw.append(buf.data(), n);
  }
  ASSERT_TRUE(qz_lan_p2p_revoke_offer(offer->offer_id));
  EXPECT_EQ(err_of(http_request(port_, "GET", file_target(*offer))), "offer_not_found");
  ASSERT_TRUE(qz_lan_p2p_stop_server());
  std::size_t total = raw.size();
  ssize_t n;
  while ((n = ::recv(fd, buf.data(), buf.size(), 0)) > 0) total += n;
  ::close(fd);
  EXPECT_EQ(total - raw.find("\r\n\r\n") - 4, size);
}

}  // namespace
}  // namespace dezavu::lan
