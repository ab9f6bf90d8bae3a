// The received-file cache: keys, the compact index, the 500-entry limit and the lookup command.
#include <gtest/gtest.h>

#include "lan/cache.hpp"
#include "main/commands.hpp"
#include "server_test_support.hpp"
#include "transfer_test_support.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;

const std::string kKey(64, 'a');

std::string key_of(int i) {
  std::string k = std::to_string(i);
  return std::string(64 - k.size(), '0') + k;
}

struct CacheFixture : ::testing::Test {
  testing::TempDir dir;
  app::AppHandle app = testing::app_with_config(dir.path());
  fs::path index_file = dir.path() / "p2p-cache" / "index.json";

  fs::path make_file(const std::string& name, std::string_view content) {
    const auto p = dir.path() / "p2p-cache" / "1-1" / name;
    testing::write_file(p, content);
    return p;
  }
};

TEST(CacheKey, NormalisedToSixtyFourLowerCaseBytes) {
  EXPECT_EQ(normalize_cache_key("  " + std::string(64, 'A') + "\t"), std::string(64, 'a'));
  EXPECT_FALSE(normalize_cache_key(std::string(63, 'a')));
  EXPECT_FALSE(normalize_cache_key(std::string(65, 'a')));
  EXPECT_FALSE(normalize_cache_key(""));
  // Lower-casing is Unicode-wide; the length test is on bytes.
  EXPECT_EQ(normalize_cache_key(std::string(60, 'a') + "\xD0\x96\xD0\x96"), std::string(60, 'a') + "\xD0\xB6\xD0\xB6");
}

TEST(CacheIndex, OldestEntryRules) {
  auto index = nlohmann::json::parse(R"({"b":{"at":5},"a":{"at":5},"c":{"at":9}})");
  EXPECT_EQ(oldest_cache_entry(index), "a");
  for (std::string odd : {R"({"at":-1})", R"({"at":1.5})", R"({"at":"7"})", R"({})", R"(3)", R"({"at":1e2})"}) {
    auto with_odd = index;
    with_odd["z"] = nlohmann::json::parse(odd);
    EXPECT_EQ(oldest_cache_entry(with_odd), "z") << odd;
  }
  EXPECT_FALSE(oldest_cache_entry(nlohmann::json::object()));
}

TEST_F(CacheFixture, RecordWritesTheCompactSortedForm) {
  const auto file = make_file("a \"q\".txt", "abc");
  record_p2p_cache_entry(app, "  " + std::string(64, 'F') + " ", 3, file);
  const std::string text = testing::read_text(index_file);
  const std::string path_json = nlohmann::json(file.string()).dump();
  ASSERT_TRUE(text.starts_with("{\"" + std::string(64, 'f') + "\":{\"at\":")) << text;
  EXPECT_TRUE(text.ends_with(",\"path\":" + path_json + ",\"size\":3}}")) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find(' ', text.find("\"size\"")), std::string::npos);

  // Invalid keys are not recorded.
  record_p2p_cache_entry(app, std::string(63, 'b'), 3, file);
  EXPECT_EQ(load_p2p_cache_index(app).size(), 1u);
}

TEST_F(CacheFixture, LookupRules) {
  const auto file = make_file("x.bin", "12345");
  record_p2p_cache_entry(app, kKey, 5, file);
  const std::string upper(64, 'A');
  EXPECT_EQ(qz_lan_cache_lookup(app, " " + upper + " ", std::nullopt), file.string());
  EXPECT_EQ(qz_lan_cache_lookup(app, kKey, 0), file.string());
  EXPECT_EQ(qz_lan_cache_lookup(app, kKey, 5), file.string());
  EXPECT_FALSE(qz_lan_cache_lookup(app, kKey, 6));
  EXPECT_FALSE(qz_lan_cache_lookup(app, std::string(63, 'a'), std::nullopt));
  EXPECT_FALSE(qz_lan_cache_lookup(app, std::string(64, 'b'), std::nullopt));

  const std::string before = testing::read_text(index_file);
  fs::remove(file);
  EXPECT_FALSE(qz_lan_cache_lookup(app, kKey, std::nullopt));
  EXPECT_EQ(testing::read_text(index_file), before);  // the lookup changes nothing

  // A member that names a folder, or has no string path, is no hit.
  fs::create_directories(file);
  EXPECT_FALSE(qz_lan_cache_lookup(app, kKey, std::nullopt));
  testing::write_file(index_file, R"({")" + kKey + R"(":{"path":5}})");
  EXPECT_FALSE(qz_lan_cache_lookup(app, kKey, std::nullopt));
}

TEST_F(CacheFixture, LookupThroughTheBridge) {
  const auto file = make_file("x.bin", "12345");
  record_p2p_cache_entry(app, kKey, 5, file);
  auto hit =
      app::dispatch_command(testing::command_request("qz_lan_cache_lookup", {{"sha256", kKey}, {"size", 5}}), app);
  ASSERT_TRUE(hit && *hit);
  EXPECT_EQ(**hit, file.string());
  auto miss = app::dispatch_command(testing::command_request("qz_lan_cache_lookup", {{"sha256", "x"}}), app);
  ASSERT_TRUE(miss && *miss);
  EXPECT_TRUE((**miss).is_null());
}

TEST_F(CacheFixture, ReplacingAndTheFiveHundredLimit) {
  const auto file = make_file("x.bin", "1");
  nlohmann::json index = nlohmann::json::object();
  for (int i = 0; i < 500; ++i) index[key_of(i)] = {{"at", 1000 + i}, {"path", file.string()}, {"size", 1}};
  index[key_of(7)]["at"] = 10;  // the oldest two share the smallest `at`
  index[key_of(3)]["at"] = 10;
  fs::create_directories(index_file.parent_path());
  ASSERT_TRUE(write_p2p_cache_index_file(index_file, index));

  record_p2p_cache_entry(app, key_of(900), 1, file);
  auto after = load_p2p_cache_index(app);
  EXPECT_EQ(after.size(), 500u);
  EXPECT_FALSE(after.contains(key_of(3)));  // first in key order among the oldest
  EXPECT_TRUE(after.contains(key_of(7)));
  EXPECT_TRUE(after.contains(key_of(900)));

  // Recording under an existing key replaces it and refreshes `at`.
  record_p2p_cache_entry(app, key_of(7), 42, file);
  after = load_p2p_cache_index(app);
  EXPECT_EQ(after.size(), 500u);
  EXPECT_EQ(after[key_of(7)]["size"], 42);
  EXPECT_GT(after[key_of(7)]["at"].get<std::uint64_t>(), 1'600'000'000'000u);

  // A member without `at` counts as 0 and goes first.
  after[key_of(450)].erase("at");
  ASSERT_TRUE(write_p2p_cache_index_file(index_file, after));
  record_p2p_cache_entry(app, key_of(901), 1, file);
  EXPECT_FALSE(load_p2p_cache_index(app).contains(key_of(450)));
}

TEST_F(CacheFixture, DamagedIndexReadsEmptyAndIsOverwritten) {
  const auto file = make_file("x.bin", "1");
  for (std::string damaged : {"[1,2]", "{not json", "", "\"text\""}) {
    testing::write_file(index_file, damaged);
    EXPECT_EQ(load_p2p_cache_index(app), nlohmann::json::object()) << damaged;
    record_p2p_cache_entry(app, kKey, 1, file);
    const auto index = load_p2p_cache_index(app);
    EXPECT_EQ(index.size(), 1u);
    EXPECT_TRUE(index.contains(kKey));
  }
}

}  // namespace
}  // namespace dezavu::lan
