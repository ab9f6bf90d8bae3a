#include <sys/stat.h>

#include <regex>

#include <gtest/gtest.h>

#include "lan/addresses.hpp"
#include "lan/clock.hpp"
#include "lan/offer_files.hpp"
#include "lan/offers.hpp"
#include "lan/server.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"

namespace dezavu::lan {
namespace {

using namespace testing;

using Offers = StoppedLanServerTest;

TEST(SafeFileName, Table) {
  struct Case {
    std::string name;
    std::size_t max;
    std::string expected;
  };
  const Case cases[] = {
      {"report.pdf", 160, "report.pdf"},
      {"a:b?.txt", 160, "a_b_.txt"},
      {"..hidden..", 160, "hidden"},
      {"...", 160, "file"},
      {"", 160, "file"},
      {" . ", 160, "file"},
      {"\ttab", 160, "_tab"},
      {R"(q"*/:<>?\|x)", 160, "q_________x"},
      {"del\x7f", 160, "del\x7f"},
      {"Отчёт за май.docx", 160, "Отчёт за май.docx"},
      {"Отчёт", 3, "Отч"},
      {std::string(200, 'a'), 160, std::string(160, 'a')},
      {"abc. x", 4, "abc."},  // the cut is not trimmed again
      // Bidirectional controls could disguise the extension; their neighbours in the tables stay.
      {"invoice\u202Efdp.exe", 160, "invoice_fdp.exe"},
      {"a\u202Ab\u202Bc\u202Cd\u202De", 160, "a_b_c_d_e"},
      {"a\u2066b\u2067c\u2068d\u2069e", 160, "a_b_c_d_e"},
      {"a\u2029b\u202Fc\u2065d\u206Ae", 160, "a\u2029b\u202Fc\u2065d\u206Ae"},
      {"\u202E\u202E\u202E", 2, "__"},
  };
  for (const auto& c : cases) EXPECT_EQ(safe_file_name(c.name, c.max), c.expected) << c.name;
}

TEST(OfferHelpers, LifetimeUrlAndTag) {
  struct Case {
    std::optional<std::uint64_t> ttl;
    std::uint64_t ms;
  };
  const Case cases[] = {
      {std::nullopt, 900'000}, {0, 60'000}, {30, 60'000}, {60, 60'000}, {3600, 3'600'000}, {100'000, 86'400'000},
      {UINT64_MAX, 86'400'000}};
  for (const auto& c : cases) EXPECT_EQ(offer_lifetime_ms(c.ttl), c.ms);
  EXPECT_EQ(offer_file_url("10.0.0.1", 5000, "ab", "cd"), "http://10.0.0.1:5000/dezavu/p2p/file/ab?token=cd");
  EXPECT_TRUE(std::regex_match(time_pid_tag(), std::regex("^[0-9]+-[0-9]+$")));
  EXPECT_EQ(sha256_hex_prefix("", 8), "e3b0c442");
  EXPECT_EQ(sha256_hex_prefix("", 100).size(), 64u);
}

TEST_F(Offers, AnnouncedNames) {
  write_file(dir_.path() / "report.pdf", "pdf");
  struct Case {
    std::optional<std::string> file_name;
    std::string expected;
  };
  const Case cases[] = {
      {std::nullopt, "report.pdf"},
      {"a:b?.txt", "a_b_.txt"},
      {"   ", "report.pdf"},
      {" report.pdf\n", "report.pdf_"},
  };
  for (const auto& c : cases) {
    auto offer = create_lan_offer(app_, dir_.path() / "report.pdf", c.file_name, std::nullopt);
    ASSERT_TRUE(offer) << offer.error();
    EXPECT_EQ(offer->file_name, c.expected);
  }
}

TEST_F(Offers, OfferRecordAndRegistration) {
  write_file(dir_.path() / "a.txt", "hello");
  const auto before = now_unix_ms();
  auto offer = create_lan_offer(app_, dir_.path() / "a.txt", std::nullopt, 30);
  const auto after = now_unix_ms();
  ASSERT_TRUE(offer) << offer.error();
  EXPECT_TRUE(std::regex_match(offer->offer_id, std::regex("^[0-9a-f]{28}$")));
  EXPECT_TRUE(std::regex_match(offer->token, std::regex("^[0-9a-f]{48}$")));
  EXPECT_EQ(offer->size, 5u);
  EXPECT_EQ(offer->sha256, "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  EXPECT_GE(offer->expires_at_ms, before + 60'000);
  EXPECT_LE(offer->expires_at_ms, after + 60'000);
  EXPECT_EQ(offer->local_path, (dir_.path() / "a.txt").string());

  auto status = qz_lan_p2p_status(app_);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->running);  // the offer started the server
  std::vector<std::string> urls;
  for (const auto& ip : local_ipv4_addresses())
    urls.push_back(offer_file_url(ip, status->port, offer->offer_id, offer->token));
  EXPECT_EQ(offer->urls, urls);

  // Same file, same millisecond or not: ids and tokens never repeat.
  auto again = create_lan_offer(app_, dir_.path() / "a.txt", std::nullopt, 30);
  ASSERT_TRUE(again);
  EXPECT_NE(again->offer_id, offer->offer_id);
  EXPECT_NE(again->token, offer->token);
  EXPECT_EQ(qz_lan_p2p_status(app_)->offers_count, 2u);

  EXPECT_EQ(offer_to_json(*offer).begin().key(), "offerId");
  EXPECT_EQ(std::prev(offer_to_json(*offer).end()).key(), "localPath");
}

TEST_F(Offers, MissingSourceDoesNotStartTheServer) {
  for (const auto& p : {dir_.path() / "missing.txt", dir_.path()}) {
    auto offer = create_lan_offer(app_, p, std::nullopt, std::nullopt);
    ASSERT_FALSE(offer);
    EXPECT_EQ(offer.error(), "Исходный файл не найден: " + p.string());
  }
  EXPECT_FALSE(qz_lan_p2p_status(app_)->running);
}

TEST_F(Offers, FromBytesWritesAPrivateTemporaryCopy) {
  auto offer = qz_lan_p2p_create_offer_from_bytes(app_, "photo.jpg", {1, 2, 3}, std::nullopt);
  ASSERT_TRUE(offer) << offer.error();
  const fs::path path = offer->local_path;
  EXPECT_EQ(offer->file_name, "photo.jpg");
  EXPECT_EQ(path.filename(), "photo.jpg");
  EXPECT_EQ(path.parent_path().parent_path(), temp_offers_dir());
  EXPECT_TRUE(std::regex_match(path.parent_path().filename().string(), std::regex("^[0-9]+-[0-9]+(-[0-9]+)?$")));
  EXPECT_EQ(read_text(path), std::string("\1\2\3"));
  for (const auto& folder : {temp_offers_dir(), temp_offers_dir().parent_path(), path.parent_path()})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;

  auto empty = qz_lan_p2p_create_offer_from_bytes(app_, "   ", {}, std::nullopt);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->file_name, "file");
  EXPECT_EQ(empty->size, 0u);
  EXPECT_EQ(empty->sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

  // Two offers in one millisecond never share (and overwrite) one folder.
  auto a = qz_lan_p2p_create_offer_from_bytes(app_, "same.txt", {'a'}, std::nullopt);
  auto b = qz_lan_p2p_create_offer_from_bytes(app_, "same.txt", {'b'}, std::nullopt);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->local_path, b->local_path);
  EXPECT_EQ(read_text(a->local_path), "a");
}

TEST_F(Offers, RevokeAndStopDeleteOnlyTheirOwnCopies) {
  auto temp = qz_lan_p2p_create_offer_from_bytes(app_, "t.txt", {'t'}, std::nullopt);
  ASSERT_TRUE(temp);
  ASSERT_TRUE(qz_lan_p2p_revoke_offer(temp->offer_id));
  EXPECT_FALSE(fs::exists(temp->local_path));
  EXPECT_FALSE(fs::exists(fs::path(temp->local_path).parent_path()));  // emptied folder goes too

  // A path that starts inside the offers folder but leads outside, and a link inside pointing out.
  write_file(dir_.path() / "keep.txt", "keep");
  write_file(dir_.path() / "keep2.txt", "keep2");
  auto sub = create_temp_offer_subdir();
  ASSERT_TRUE(sub);
  fs::path climbing = *sub;
  for (auto it = sub->begin(); it != sub->end(); ++it) climbing /= "..";
  climbing /= fs::relative(dir_.path() / "keep.txt", "/");
  fs::create_symlink(dir_.path() / "keep2.txt", *sub / "link.txt");
  auto outside = create_lan_offer(app_, climbing, std::nullopt, std::nullopt);
  auto linked = create_lan_offer(app_, *sub / "link.txt", std::nullopt, std::nullopt);
  auto second_temp = qz_lan_p2p_create_offer_from_bytes(app_, "u.txt", {'u'}, std::nullopt);
  ASSERT_TRUE(outside && linked && second_temp);
  ASSERT_TRUE(qz_lan_p2p_revoke_offer(outside->offer_id));
  ASSERT_TRUE(qz_lan_p2p_stop_server());
  EXPECT_EQ(read_text(dir_.path() / "keep.txt"), "keep");
  EXPECT_EQ(read_text(dir_.path() / "keep2.txt"), "keep2");
  EXPECT_FALSE(fs::exists(second_temp->local_path));
  EXPECT_FALSE(is_temp_offer_file(climbing));
  EXPECT_FALSE(is_temp_offer_file(*sub / "link.txt"));
}

TEST_F(Offers, OffersFolderRefusesLinksAndNarrowsItsMode) {
  const fs::path root = temp_offers_dir().parent_path();
  std::error_code ec;
  fs::remove_all(root, ec);
  TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.path(), root);
  auto refused = ensure_temp_offers_dir();
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("Не удалось создать " + root.string() + ": ")) << refused.error();
  EXPECT_TRUE(fs::is_empty(elsewhere.path()));
  auto from_bytes = qz_lan_p2p_create_offer_from_bytes(app_, "x", {'x'}, std::nullopt);
  ASSERT_FALSE(from_bytes);
  EXPECT_TRUE(from_bytes.error().starts_with("Не удалось создать "));

  fs::remove(root);
  fs::create_directory(root);
  fs::permissions(root, fs::perms::all);
  ASSERT_TRUE(ensure_temp_offers_dir());
  EXPECT_EQ(fs::status(root).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(Offers, CommandsTrimTheSourcePath) {
  write_file(dir_.path() / "a b.txt", "x");
  app::Request request;
  request.name = "qz_lan_p2p_create_offer";
  request.payload = {{"sourcePath", "  " + (dir_.path() / "a b.txt").string() + "\t"}, {"ttlSeconds", 100000}};
  auto r = *app::dispatch_command(request, app_);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["fileName"], "a b.txt");
  EXPECT_EQ((*r)["size"], 1);

  request.name = "qz_lan_p2p_create_offer_from_bytes";
  request.payload = {{"fileName", "b.bin"}, {"bytes", {0, 255}}};
  r = *app::dispatch_command(request, app_);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ((*r)["size"], 2);
}

}  // namespace
}  // namespace dezavu::lan
