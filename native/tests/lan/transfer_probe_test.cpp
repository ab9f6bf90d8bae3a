// Peer URL rules, response readers and presence probes against loopback test peers.
#include <gtest/gtest.h>

#include "lan/peer_client.hpp"
#include "lan/transfer_texts.hpp"
#include "main/commands.hpp"
#include "transfer_test_support.hpp"

namespace dezavu::lan {
namespace {

using testing::closed_port;
using testing::FakePeer;
using testing::json_reply;
using testing::kUnresolvableHost;

TEST(SplitLanPeerUrl, AcceptsAndSplits) {
  struct Case {
    std::string url, host;
    std::uint16_t port;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"http://192.168.1.5:8080/dezavu/presence", "192.168.1.5", 8080, "/dezavu/presence"},
      {"  http://peer/dezavu/p2p/file/ab?token=1#x \n", "peer", 80, "/dezavu/p2p/file/ab?token=1#x"},
      {"http://peer", "peer", 80, "/"},
      {"http://peer:+81/a", "peer", 81, "/a"},
      {"http://peer:0", "peer", 0, "/"},
      {"http://peer:65535/", "peer", 65535, "/"},
      {"http://[::1]:90/x", "[::1]", 90, "/x"},
      {"http://host?q", "host?q", 80, "/"},
  };
  for (const auto& c : cases) {
    auto parts = split_lan_peer_url(c.url);
    ASSERT_TRUE(parts) << c.url << ": " << parts.error();
    EXPECT_EQ(parts->host, c.host) << c.url;
    EXPECT_EQ(parts->port, c.port) << c.url;
    EXPECT_EQ(parts->path, c.path) << c.url;
  }
}

TEST(SplitLanPeerUrl, RefusesWithItsMessages) {
  const std::vector<std::pair<std::string, std::string_view>> cases = {
      {"https://peer/dezavu/presence", texts::kOnlyHttpUrls},
      {"HTTP://peer/dezavu/presence", texts::kOnlyHttpUrls},
      {"ftp://peer", texts::kOnlyHttpUrls},
      {"http://:8080/x", texts::kEmptyUrlHost},
      {"http:///x", texts::kEmptyUrlHost},
      {"http://peer:/x", texts::kBadUrlPort},
      {"http://peer:70000/x", texts::kBadUrlPort},
      {"http://peer:8a/x", texts::kBadUrlPort},
      {"http://peer:-1/x", texts::kBadUrlPort},
      {"http://peer:+/x", texts::kBadUrlPort},
      {"http://peer:80?x=1", texts::kBadUrlPort},
      // Anything that would end up inside the request head as a line break or a second word.
      {"http://peer/dezavu/presence\r\nX-Evil: 1", texts::kBadUrlChars},
      {"http://peer/dezavu/pre sence", texts::kBadUrlChars},
      {"http://pe\ter/dezavu/presence", texts::kBadUrlChars},
      {"http://peer/dezavu/\x7f", texts::kBadUrlChars},
      {"http://peer/dezavu/\xc2\x85x", texts::kBadUrlChars},
      {"http://peer/dezavu/\xc2\xa0x", texts::kBadUrlChars},
      {"http://peer/dezavu/\xe0\r\nx", texts::kBadUrlChars},
  };
  for (const auto& [url, message] : cases) {
    auto parts = split_lan_peer_url(url);
    ASSERT_FALSE(parts) << url;
    EXPECT_EQ(parts.error(), message) << url;
  }
}

TEST(CheckLanPeerPath, OnlyTheProtocolRoutes) {
  for (std::string_view ok : {"/dezavu/presence", "/dezavu/p2p/file/abc?token=1", "/dezavu/x?a=/../b"})
    EXPECT_TRUE(check_lan_peer_path(ok)) << ok;
  for (std::string_view bad : {"/", "/dezavu", "/admin", "/dezavu/../admin", "/dezavu/./x", "/dezavu/%2e%2e/x",
                               "/Dezavu/presence", "/dezavu/a\\..\\b", "/dezavu/.."}) {
    auto checked = check_lan_peer_path(bad);
    ASSERT_FALSE(checked) << bad;
    EXPECT_EQ(checked.error(), texts::kBadUrlPath);
  }
}

TEST(ResponseReaders, HeadEndsAtTheFirstBlankLine) {
  const std::string bytes = "HTTP/1.1 206 Partial\r\nContent-Length: 3\r\n\r\nabc\r\n\r\n";
  const auto head = read_response_head(bytes);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status_line, "HTTP/1.1 206 Partial");
  EXPECT_EQ(head->header("content-length"), "3");
  EXPECT_EQ(head->size, bytes.find("\r\n\r\n"));
  EXPECT_EQ(bytes.substr(head->body_offset), "abc\r\n\r\n");
  // Not yet complete, or a bare-LF blank line: no head.
  EXPECT_FALSE(read_response_head("HTTP/1.1 200 OK\r\nA: b\r\n"));
  EXPECT_FALSE(read_response_head("HTTP/1.1 200 OK\n\nbody"));
  // Bytes that grow: a search resuming three bytes back finds a blank line split across reads.
  std::string grown = "HTTP/1.1 200 OK\r\n\r";
  EXPECT_FALSE(read_response_head(grown));
  const std::size_t from = grown.size() - 3;
  grown += "\nX";
  const auto late = read_response_head(grown, from);
  ASSERT_TRUE(late);
  EXPECT_EQ(grown.substr(late->body_offset), "X");
}

TEST(ResponseReaders, HeaderValueAndStatusCode) {
  const std::string head = "HTTP/1.1 200 OK\r\ncontent-TYPE :  text/plain \r\nX-A: 1\nX-A: 2\r\nbroken line\r\nEmpty:";
  EXPECT_EQ(find_header_value(head, "Content-Type"), "text/plain");
  EXPECT_EQ(find_header_value(head, "x-a"), "1");
  EXPECT_EQ(find_header_value(head, "Empty"), "");
  EXPECT_EQ(find_header_value(head, "Missing"), "");
  EXPECT_EQ(find_header_value(head, "HTTP/1.1 200 OK"), "");

  const std::vector<std::pair<std::string, std::uint16_t>> codes = {{"HTTP/1.1 200 OK", 200},
                                                                    {"HTTP/1.1   404", 404},
                                                                    {"HTTP/1.1\t+201 Created", 201},
                                                                    {"HTTP/1.1 abc", 0},
                                                                    {"HTTP/1.1", 0},
                                                                    {"", 0},
                                                                    {"HTTP/1.1 70000 x", 0},
                                                                    {"HTTP/1.1\xe2\x80\x83"
                                                                     "503 x",
                                                                     503}};
  for (const auto& [line, code] : codes) EXPECT_EQ(parse_status_code(line), code) << line;
}

TEST(ResponseReaders, JsonHelpers) {
  const auto value = nlohmann::json::parse(R"({"a":"  x ","n":5,"capabilities":[" one ",2,"",null,"two","one"]})");
  EXPECT_EQ(json_trimmed_string(value, "a"), "x");
  EXPECT_EQ(json_trimmed_string(value, "n"), "");
  EXPECT_EQ(json_trimmed_string(value, "none"), "");
  EXPECT_EQ(json_trimmed_string(nlohmann::json::array(), "a"), "");
  EXPECT_EQ(json_capabilities(value), (std::vector<std::string>{"one", "two", "one"}));
  EXPECT_TRUE(json_capabilities(nlohmann::json::parse(R"({"capabilities":"x"})")).empty());
  EXPECT_EQ(trimmed_non_empty_urls({" a ", "", " \t", "b"}), (std::vector<std::string>{"a", "b"}));
}

constexpr std::string_view kPresenceBody =
    R"({"success":true,"data":{"identity":{"app_version":" 0.1.69 ","capabilities":["qz_lan_p2p_status",7,""," x "],)"
    R"("device_instance_id":"dev-1","hostname":"peer-host","install_id":"inst-1","machine_id":"mach-1",)"
    R"("native_bridge_version":"v1","os":"linux","run_id":"run-1"},"protocol_version":1,"service":"presence",)"
    R"("type":"dezavu_desktop"}})";

TEST(PresenceProbe, LivePeerAnswersWithItsIdentity) {
  FakePeer peer(json_reply("200 OK", kPresenceBody));
  const auto result = probe_lan_peer("  " + peer.url("/dezavu/presence") + " ", 1800);
  EXPECT_EQ(result.url, peer.url("/dezavu/presence"));
  EXPECT_TRUE(result.ok);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(result.status_code, 200);
  EXPECT_EQ(result.status_line, "HTTP/1.1 200 OK");
  EXPECT_EQ(result.content_type, "application/json; charset=utf-8");
  EXPECT_EQ(result.machine_id, "mach-1");
  EXPECT_EQ(result.install_id, "inst-1");
  EXPECT_EQ(result.device_instance_id, "dev-1");
  EXPECT_EQ(result.run_id, "run-1");
  EXPECT_EQ(result.hostname, "peer-host");
  EXPECT_EQ(result.os, "linux");
  EXPECT_EQ(result.app_version, "0.1.69");
  EXPECT_EQ(result.native_bridge_version, "v1");
  EXPECT_EQ(result.capabilities, (std::vector<std::string>{"qz_lan_p2p_status", "x"}));

  const auto requests = peer.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], "GET /dezavu/presence HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) +
                             "\r\nAccept: application/json\r\nConnection: close\r\n\r\n");
}

TEST(PresenceProbe, FailuresAreReportedInTheRecord) {
  struct Case {
    std::string name;
    std::string reply;
    std::uint16_t status;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"server error", json_reply("500 Internal Server Error", R"({"success":false,"err":"x"})"), 500,
       "http_status_500"},
      {"not found envelope", json_reply("404 Not Found", R"({"success":false,"err":"not_found"})"), 404,
       "http_status_404"},
      {"garbage", "this is not http at all", 0, "bad_http_response"},
      {"head without blank line", "HTTP/1.1 200 OK\r\nContent-Type: x\r\n", 0, "bad_http_response"},
      {"empty reply", "", 0, "bad_http_response"},
      {"non-numeric code", "HTTP/1.1 OK fine\r\n\r\n{}", 0, "http_status_0"},
  };
  for (const auto& c : cases) {
    FakePeer peer(c.reply);
    const auto result = probe_lan_peer(peer.url("/dezavu/presence"), 1800);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_EQ(result.status_code, c.status) << c.name;
    EXPECT_EQ(result.error.value_or(""), c.error) << c.name;
    EXPECT_TRUE(result.machine_id.empty() && result.capabilities.empty()) << c.name;
  }
}

TEST(PresenceProbe, NonSuccessKeepsWhatTheReplyCarries) {
  FakePeer peer(json_reply("503 Busy", kPresenceBody));
  const auto result = probe_lan_peer(peer.url("/dezavu/presence"), 1800);
  EXPECT_EQ(result.status_line, "HTTP/1.1 503 Busy");
  EXPECT_EQ(result.machine_id, "mach-1");
  EXPECT_EQ(result.error.value_or(""), "http_status_503");
}

TEST(PresenceProbe, IdentityAtTheTopLevelOrUnderData) {
  for (const std::string& body : {std::string(R"({"machine_id":"m","hostname":"h"})"),
                                  std::string(R"({"data":{"machine_id":"m","hostname":"h"}})")}) {
    FakePeer peer(json_reply("200 OK", body));
    const auto result = probe_lan_peer(peer.url("/dezavu/capabilities"), 1800);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.machine_id, "m") << body;
    EXPECT_EQ(result.hostname, "h") << body;
  }
  // A body with trailing bytes is no document: no identity, no error.
  FakePeer peer(json_reply("200 OK", R"({"machine_id":"m"} x)"));
  const auto result = probe_lan_peer(peer.url("/dezavu/presence"), 1800);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.machine_id, "");
}

TEST(PresenceProbe, ConnectionAndUrlFailures) {
  const auto closed = probe_lan_peer("http://127.0.0.1:" + std::to_string(closed_port()) + "/dezavu/presence", 1800);
  EXPECT_FALSE(closed.ok);
  EXPECT_EQ(closed.status_code, 0);
  ASSERT_TRUE(closed.error);
  EXPECT_TRUE(closed.error->starts_with("connect_failed: ")) << *closed.error;
  EXPECT_GT(closed.error->size(), std::string("connect_failed: ").size());

  const auto https = probe_lan_peer("https://127.0.0.1/dezavu/presence", 0);
  EXPECT_EQ(https.error.value_or(""), texts::kOnlyHttpUrls);
  EXPECT_EQ(https.status_code, 0);

  const auto outside = probe_lan_peer("http://127.0.0.1:631/", 0);
  EXPECT_EQ(outside.error.value_or(""), texts::kBadUrlPath);

  const auto unresolved = probe_lan_peer("http://" + std::string(kUnresolvableHost) + "/dezavu/presence", 0);
  EXPECT_EQ(unresolved.error.value_or(""), texts::kProbeUnresolved);
}

TEST(PresenceProbe, SilentPeerEndsWithReadFailure) {
  // Answers nothing until the prober gives up and hangs up (or 10 s pass).
  FakePeer peer([](int fd, const std::string&) {
    pollfd hangup{fd, POLLRDHUP, 0};
    ::poll(&hangup, 1, 10'000);
  });
  const auto result = probe_lan_peer(peer.url("/dezavu/presence"), 0);  // clamped to 250 ms
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->starts_with("read_failed: ")) << *result.error;
}

TEST(PresenceProbe, TricklingPeerEndsAtTheTimeLimit) {
  // Each byte comes well within the per-read limit, but the whole answer would take seconds.
  const std::string reply =
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n" + std::string(R"({"data":{"identity":{}}})");
  FakePeer peer([&](int fd, const std::string&) {
    for (char c : reply) {
      if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1) return;  // the prober has hung up
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
  });
  const auto result = probe_lan_peer(peer.url("/dezavu/presence"), 250);
  EXPECT_FALSE(result.ok);
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(result.error->starts_with("read_failed: ")) << *result.error;
}

TEST(PresenceProbeMany, FirstEightyNonBlankAndDuplicatesOnce) {
  const std::string base = "http://127.0.0.1:" + std::to_string(closed_port()) + "/dezavu/presence?n=";
  std::vector<std::string> urls;
  for (int i = 0; i < 100; ++i) {
    if (i % 10 == 0) urls.push_back("   ");
    // Items 10..19 repeat items 0..9 (with blanks around), so the first 80 hold 10 duplicates.
    urls.push_back(" " + base + std::to_string(i >= 10 && i < 20 ? i - 10 : i) + " ");
  }
  const auto results = qz_lan_presence_probe_many(urls, 300);
  ASSERT_EQ(results.size(), 70u);
  EXPECT_EQ(results.front().url, base + "0");
  EXPECT_EQ(results.back().url, base + "79");
  EXPECT_TRUE(qz_lan_presence_probe_many({"", " "}, 300).empty());
}

TEST(PresenceProbeCommands, BridgeForms) {
  auto app = app::default_app_handle();
  auto blank = testing::command_request("qz_lan_presence_probe", {{"url", "  "}});
  auto answer = app::dispatch_command(blank, app);
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(), texts::kUrlMissing);

  FakePeer peer(json_reply("200 OK", kPresenceBody));
  auto one = testing::command_request("qz_lan_presence_probe", {{"url", peer.url("/dezavu/presence")}});
  answer = app::dispatch_command(one, app);
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((**answer)["machineId"], "mach-1");
  EXPECT_TRUE((**answer)["error"].is_null());

  auto many = testing::command_request("qz_lan_presence_probe_many",
                                       {{"urls", {peer.url("/dezavu/presence"), "", "ftp://x"}}, {"timeoutMs", 300}});
  answer = app::dispatch_command(many, app);
  ASSERT_TRUE(answer && *answer);
  ASSERT_EQ((**answer).size(), 2u);
  EXPECT_EQ((**answer)[1]["error"], texts::kOnlyHttpUrls);
}

TEST(PresenceProbe, JsonFormKeepsDeclarationOrder) {
  PresenceProbeResult r;
  r.url = "u";
  const auto text = probe_result_to_json(r).dump();
  EXPECT_EQ(text,
            R"({"url":"u","ok":false,"statusCode":0,"statusLine":"","latencyMs":0,"contentType":"","machineId":"",)"
            R"("installId":"","deviceInstanceId":"","runId":"","hostname":"","os":"","appVersion":"",)"
            R"("nativeBridgeVersion":"","capabilities":[],"error":null})");
}

}  // namespace
}  // namespace dezavu::lan
