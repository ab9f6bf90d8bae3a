// Offer downloads against loopback test peers: verification, cleanup on failure, filing in the cache.
#include <gtest/gtest.h>

// Requests are written with designated initializers; g++ 12 flags every member left out.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include "lan/cache.hpp"
#include "lan/download.hpp"
#include "lan/transfer_texts.hpp"
#include "server_test_support.hpp"
#include "transfer_test_support.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;
using testing::FakePeer;
using testing::file_reply;

const std::string kBody = "hello, peer";
const std::string kSha = util::sha256_hex(kBody);
constexpr std::string_view kPath = "/dezavu/p2p/file/abc?token=t1";

// Download folders (everything but the index) in the cache.
std::vector<fs::path> download_folders(const fs::path& config) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(config / "p2p-cache", ec))
    if (e.is_directory()) out.push_back(e.path());
  return out;
}

TEST(DownloadToken, AppendedOnceTrimmedAndEncoded) {
  const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cases = {
      {"/dezavu/p2p/file/a", "  t1 ", "/dezavu/p2p/file/a?token=t1"},
      {"/dezavu/p2p/file/a?x=1", "t1", "/dezavu/p2p/file/a?x=1&token=t1"},
      {"/dezavu/p2p/file/a?token=abc", "other", "/dezavu/p2p/file/a?token=abc"},
      {"/dezavu/p2p/file/a", std::nullopt, "/dezavu/p2p/file/a"},
      {"/dezavu/p2p/file/a", "   ", "/dezavu/p2p/file/a"},
      {"/dezavu/p2p/file/a", "a&b=c#d/é", "/dezavu/p2p/file/a?token=a%26b%3Dc%23d%2F%C3%A9"},
  };
  for (const auto& [path, token, want] : cases) {
    auto got = append_token_to_path(path, token);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(*got, want);
  }
  for (std::string bad : {"a b", "a\r\nHost: x", "a\tb", "a\u00a0b", "a\x7f"}) {
    auto got = append_token_to_path("/dezavu/p2p/file/a", bad);
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error(), texts::kBadToken);
  }
}

TEST(DownloadFileName, ChosenAndMadeSafe) {
  EXPECT_EQ(choose_download_file_name(std::nullopt), "file");
  EXPECT_EQ(choose_download_file_name(std::string(" \t")), "file");
  EXPECT_EQ(choose_download_file_name(std::string(" a:b?.txt ")), "a_b_.txt");
  EXPECT_EQ(choose_download_file_name(std::string("../../etc/passwd")), "_.._etc_passwd");
  const std::string long_name(200, 'x');
  EXPECT_EQ(choose_download_file_name(long_name), std::string(180, 'x'));
}

struct DownloadFixture : ::testing::Test {
  testing::TempDir dir;
  app::AppHandle app = testing::app_with_config(dir.path());

  std::expected<DirectLanDownloadResult, std::string> download(const FakePeer& peer, DownloadOfferRequest request) {
    if (request.url.empty()) request.url = peer.url(kPath);
    return qz_lan_p2p_download_offer(app, request);
  }
};

TEST_F(DownloadFixture, VerifiedDownloadLandsInTheCacheAndIsFound) {
  FakePeer peer(file_reply(kBody, kSha));  // head and body in one write
  auto result = download(peer, {.file_name = "report.txt", .expected_sha256 = kSha, .expected_size = kBody.size()});
  ASSERT_TRUE(result) << result.error();
  EXPECT_TRUE(result->ok);
  EXPECT_EQ(result->size, kBody.size());
  EXPECT_EQ(result->sha256, kSha);
  const fs::path file = result->full_path;
  EXPECT_EQ(file.filename(), "report.txt");
  EXPECT_EQ(file.parent_path().parent_path(), dir.path() / "p2p-cache");
  EXPECT_EQ(testing::read_text(file), kBody);
  EXPECT_EQ(peer.requests().at(0), "GET /dezavu/p2p/file/abc?token=t1 HTTP/1.1\r\nHost: 127.0.0.1:" +
                                       std::to_string(peer.port()) + "\r\nConnection: close\r\n\r\n");

  EXPECT_EQ(qz_lan_cache_lookup(app, kSha, kBody.size()), result->full_path);
  EXPECT_EQ(download_result_to_json(*result).dump(), R"({"ok":true,"size":11,"sha256":")" + kSha + R"(","fullPath":")" +
                                                         result->full_path + R"(","error":null,"latencyMs":null})");
}

// What the fake disk has free: 2 MiB above the margin, less what the download folder holds already.
std::expected<std::uint64_t, std::string> small_disk(const fs::path& folder) {
  std::uint64_t used = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) used += e.file_size(ec);
  const std::uint64_t total = util::kFreeSpaceMargin + (2u << 20);
  return used >= total ? 0 : total - used;
}

// An endless body with no length from either side: the download stops as a failure while the margin is
// still free, and leaves nothing behind.
TEST_F(DownloadFixture, EndlessBodyOfUnknownSizeStopsBeforeTheDiskIsFull) {
  util::set_free_space_source_for_tests(small_disk);
  std::atomic<std::uint64_t> sent{0};
  FakePeer peer([&](int fd, const std::string&) {
    testing::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n");
    const std::string chunk(65'536, 'z');
    for (;;) {
      const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::uint64_t>(n);
    }
  });
  auto result = download(peer, {});
  util::set_free_space_source_for_tests(nullptr);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), texts::kDownloadNoSpace);
  EXPECT_TRUE(download_folders(dir.path()).empty());
  EXPECT_EQ(load_p2p_cache_index(app), nlohmann::json::object());
  EXPECT_LT(sent.load(), 64u << 20);

  // With the same small disk, a body of known length is not cut by this check.
  util::set_free_space_source_for_tests(small_disk);
  FakePeer sized(file_reply(kBody, kSha));
  auto ok = download(sized, {});
  util::set_free_space_source_for_tests(nullptr);
  EXPECT_TRUE(ok) << ok.error();
}

TEST_F(DownloadFixture, BidiControlsInTheNameAreReplaced) {
  FakePeer peer(file_reply(kBody, kSha));
  auto result = download(peer, {.file_name = "invoice\u202Efdp.exe"});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(fs::path(result->full_path).filename(), "invoice_fdp.exe");
}

TEST_F(DownloadFixture, NoExpectationsStillChecksThePeersOwnHashAndLength) {
  FakePeer good(file_reply(kBody, util::ascii_lower(kSha)));
  auto ok = download(good, {.token = "ignored"});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(fs::path(ok->full_path).filename(), "file");
  EXPECT_EQ(good.requests().at(0).substr(0, 39), "GET /dezavu/p2p/file/abc?token=t1 HTTP/");
}

TEST_F(DownloadFixture, UpperCaseAnnouncedHashMatches) {
  std::string upper = kSha;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  FakePeer peer(file_reply(kBody, upper));
  auto result = download(peer, {.expected_sha256 = kSha});
  ASSERT_TRUE(result) << result.error();
}

// Every failure answers the Part's text and leaves neither a folder nor an index entry behind.
TEST_F(DownloadFixture, LyingOrBrokenPeersFailAndLeaveNothing) {
  const std::string other_sha = util::sha256_hex("something else");
  const auto size_error = [](std::uint64_t want, std::uint64_t got) {
    return util::fill(texts::kDownloadSizeMismatch, {std::to_string(want), std::to_string(got)});
  };
  struct Case {
    std::string name;
    std::string reply;
    DownloadOfferRequest request;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"announces another hash than expected",
       file_reply(kBody, other_sha),
       {.expected_sha256 = kSha},
       std::string(texts::kDownloadOtherSha)},
      {"blank expectation against a header",
       file_reply(kBody, kSha),
       {.expected_sha256 = " "},
       std::string(texts::kDownloadOtherSha)},
      {"expectation with a trailing blank",
       file_reply(kBody, kSha),
       {.expected_sha256 = kSha + " "},
       std::string(texts::kDownloadOtherSha)},
      {"header lies about the content", file_reply(kBody, other_sha), {}, std::string(texts::kDownloadShaMismatch)},
      {"content differs from the expectation",
       file_reply(kBody, ""),
       {.expected_sha256 = other_sha},
       std::string(texts::kDownloadShaMismatch)},
      {"cut stream (length announced larger)", file_reply(kBody, kSha, "200 OK", 100), {}, size_error(100, 11)},
      {"fewer bytes than expected", file_reply(kBody, kSha), {.expected_size = 20}, size_error(20, 11)},
      {"more bytes than expected", file_reply(kBody, kSha), {.expected_size = 5}, size_error(5, 11)},
      {"more bytes than announced", file_reply(kBody, "", "200 OK", 10), {}, size_error(10, 11)},
      {"forbidden",
       testing::json_reply("403 Forbidden", R"({"success":false,"err":"bad_token"})"),
       {},
       "Direct LAN peer вернул HTTP/1.1 403 Forbidden"},
      {"status without reason phrase",
       "HTTP/1.1 200\r\nContent-Length: 0\r\n\r\n",
       {},
       "Direct LAN peer вернул HTTP/1.1 200"},
      {"a success code later on the line",
       file_reply(kBody, kSha, "302 Found 200 ok"),
       {},
       "Direct LAN peer вернул HTTP/1.1 302 Found 200 ok"},
      {"a success code in the reason phrase",
       file_reply(kBody, kSha, "404 not 206 here"),
       {},
       "Direct LAN peer вернул HTTP/1.1 404 not 206 here"},
      {"no end of head", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", {}, std::string(texts::kDownloadNoHead)},
      {"empty reply", "", {}, std::string(texts::kDownloadNoHead)},
      {"endless head", "HTTP/1.1 200 OK\r\n" + std::string(70'000, 'x'), {}, std::string(texts::kDownloadNoHead)},
  };
  for (const auto& c : cases) {
    FakePeer peer(c.reply);
    auto result = download(peer, c.request);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), c.error) << c.name;
    EXPECT_TRUE(download_folders(dir.path()).empty()) << c.name;
    EXPECT_EQ(load_p2p_cache_index(app), nlohmann::json::object()) << c.name;
  }
}

TEST_F(DownloadFixture, OverlongBodyStopsAtOnce) {
  // The peer would send 64 MiB; the download gives up as soon as the announced 1,000 bytes are passed.
  std::atomic<std::size_t> sent{0};
  FakePeer peer([&](int fd, const std::string&) {
    testing::send_all(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
    const std::string chunk(65'536, 'z');
    for (int i = 0; i < 1024; ++i) {
      const ssize_t n = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
  });
  auto result = download(peer, {});
  ASSERT_FALSE(result);
  EXPECT_TRUE(result.error().starts_with("Размер Direct LAN файла не совпал: ожидалось 1000, получено "))
      << result.error();
  const auto got = std::stoull(result.error().substr(result.error().rfind(' ') + 1));
  EXPECT_LE(got, 1000u + 65'536u);
  EXPECT_TRUE(download_folders(dir.path()).empty());
}

TEST_F(DownloadFixture, BodyInManyPiecesAndEmptyFile) {
  std::string big(300'000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  const std::string reply = file_reply(big, util::sha256_hex(big));
  FakePeer slow([&](int fd, const std::string&) {
    for (std::size_t at = 0; at < reply.size(); at += 7'777) {
      testing::send_all(fd, std::string_view(reply).substr(at, 7'777));
      if (at < 400) std::this_thread::sleep_for(std::chrono::milliseconds(5));  // split inside the head
    }
  });
  auto result = download(slow, {.expected_size = big.size()});
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(testing::read_text(result->full_path), big);

  FakePeer empty(file_reply("", util::sha256_hex("")));
  auto nothing = download(empty, {.file_name = "empty.bin", .expected_sha256 = util::sha256_hex("")});
  ASSERT_TRUE(nothing) << nothing.error();
  EXPECT_EQ(nothing->size, 0u);
  EXPECT_EQ(nothing->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_TRUE(fs::is_regular_file(nothing->full_path));
}

TEST_F(DownloadFixture, TwoDownloadsOfOneOfferGetTwoFolders) {
  FakePeer peer(file_reply(kBody, kSha));
  auto first = download(peer, {.file_name = "same.txt"});
  auto second = download(peer, {.file_name = "same.txt"});
  ASSERT_TRUE(first && second);
  EXPECT_NE(fs::path(first->full_path).parent_path(), fs::path(second->full_path).parent_path());
  EXPECT_EQ(testing::read_text(first->full_path), kBody);
  EXPECT_EQ(testing::read_text(second->full_path), kBody);
  const auto index = load_p2p_cache_index(app);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(index[kSha]["path"], second->full_path);
  EXPECT_TRUE(is_own_download_folder(fs::path(first->full_path).parent_path()));
}

TEST_F(DownloadFixture, RefusedBeforeAnyRequest) {
  FakePeer peer(file_reply(kBody, kSha));
  const std::vector<std::pair<DownloadOfferRequest, std::string>> cases = {
      {{.url = "https://127.0.0.1/dezavu/p2p/file/a"}, std::string(texts::kOnlyHttpUrls)},
      {{.url = peer.url("/admin")}, std::string(texts::kBadUrlPath)},
      {{.url = peer.url("/dezavu/p2p/file/a"), .token = "x y"}, std::string(texts::kBadToken)},
      {{.url = "http://" + std::string(testing::kUnresolvableHost) + ":81/dezavu/p2p/file/a"},
       "Не удалось разобрать адрес Direct LAN peer " + std::string(testing::kUnresolvableHost) + ":81"},
  };
  for (const auto& [request, error] : cases) {
    auto result = qz_lan_p2p_download_offer(app, request);
    ASSERT_FALSE(result) << request.url;
    EXPECT_EQ(result.error(), error);
  }
  EXPECT_TRUE(peer.requests().empty());

  const auto port = std::to_string(testing::closed_port());
  auto closed = qz_lan_p2p_download_offer(app, {.url = "http://127.0.0.1:" + port + "/dezavu/p2p/file/a"});
  ASSERT_FALSE(closed);
  EXPECT_TRUE(closed.error().starts_with("Не удалось подключиться к Direct LAN peer 127.0.0.1:" + port + ": "))
      << closed.error();
  EXPECT_TRUE(download_folders(dir.path()).empty());
}

TEST_F(DownloadFixture, UnresolvableConfigFolder) {
  app.app_config_dir = [] { return app::PathResult(std::unexpected(std::string("no home"))); };
  FakePeer peer(file_reply(kBody, kSha));
  auto result = download(peer, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Не удалось получить app_config_dir: no home");
}

}  // namespace
}  // namespace dezavu::lan
