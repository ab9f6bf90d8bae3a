// The received-file cache against a hostile or damaged index: foreign paths, a huge index, deep nesting.
#include <gtest/gtest.h>

#include "lan/cache.hpp"
#include "lan/maintenance.hpp"
#include "server_test_support.hpp"
#include "util/crypto.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;

struct HostileIndex : ::testing::Test {
  testing::TempDir dir;
  app::AppHandle app = testing::app_with_config(dir.path());
  fs::path cache = dir.path() / "p2p-cache";
  fs::path index_file = cache / "index.json";

  void SetUp() override { fs::create_directories(cache); }
  nlohmann::json member(const fs::path& path, std::uint64_t at = 1) {
    return {{"at", at}, {"path", path.string()}, {"size", 14}};
  }
};

// An index member naming a file outside the cache (as /etc/shadow would be) is never answered; the repair
// pass drops it, keeps the real cached copy of the same content, and leaves the foreign file alone.
TEST_F(HostileIndex, ForeignPathsAreDroppedAndNeverTouched) {
  const std::string content = "cached content";
  const std::string digest = util::sha256_hex(content);
  const fs::path foreign = dir.path() / "outside" / "shadow";
  testing::write_file(foreign, content);
  const fs::path copy = cache / "1-1" / "report.txt";
  testing::write_file(copy, content);
  const fs::path link = cache / "2-2" / "link.txt";
  fs::create_directories(link.parent_path());
  fs::create_symlink(foreign, link);
  const std::string via_link(64, 'b');
  ASSERT_TRUE(write_p2p_cache_index_file(index_file, {{digest, member(foreign)}, {via_link, member(link)}}));

  EXPECT_FALSE(qz_lan_cache_lookup(app, digest, std::nullopt));
  EXPECT_FALSE(qz_lan_cache_lookup(app, via_link, std::nullopt));

  repair_p2p_cache_dir(cache);
  const auto repaired = read_p2p_cache_index_file(index_file);
  EXPECT_EQ(repaired.at(digest).at("path"), copy.string());
  EXPECT_FALSE(repaired.contains(via_link));
  EXPECT_EQ(testing::read_text(copy), content);
  EXPECT_EQ(testing::read_text(foreign), content);
  EXPECT_EQ(qz_lan_cache_lookup(app, digest, std::nullopt), copy.string());

  // Retention keeps only members inside the cache as well.
  ASSERT_TRUE(
      write_p2p_cache_index_file(index_file, {{digest, member(foreign)}, {std::string(64, 'c'), member(copy)}}));
  prune_p2p_cache_dir(cache, std::chrono::system_clock::now());
  const auto pruned = read_p2p_cache_index_file(index_file);
  EXPECT_FALSE(pruned.contains(digest));
  EXPECT_TRUE(pruned.contains(std::string(64, 'c')));
  EXPECT_EQ(testing::read_text(foreign), content);
}

// 40,000 members: recording one more trims to the newest 500 in one pass (bench/cache-trim prints the time).
TEST_F(HostileIndex, HugeIndexIsTrimmedToTheNewest) {
  const fs::path file = cache / "1-1" / "f.bin";
  testing::write_file(file, "x");
  nlohmann::json index = nlohmann::json::object();
  constexpr int kMembers = 40'000;
  for (int i = 0; i < kMembers; ++i) {
    std::string key = std::to_string(i);
    key = std::string(64 - key.size(), '0') + key;
    index[key] = member(file, 1'000'000 + static_cast<std::uint64_t>(kMembers - i));  // higher keys are older
  }
  ASSERT_TRUE(write_p2p_cache_index_file(index_file, index));
  record_p2p_cache_entry(app, std::string(64, 'f'), 1, file);
  const auto after = load_p2p_cache_index(app);
  ASSERT_EQ(after.size(), kMaxP2pCacheEntries);
  EXPECT_TRUE(after.contains(std::string(64, 'f')));
  EXPECT_TRUE(after.contains(std::string(63, '0') + "0"));  // the newest of the old ones
  EXPECT_TRUE(after.contains(std::string(61, '0') + "498"));
  EXPECT_FALSE(after.contains(std::string(61, '0') + "499"));
}

// A member nested 100,000 deep would overflow the stack when the index is handled; the index counts as
// damaged, so the next download is filed in a fresh one.
TEST_F(HostileIndex, DeeplyNestedIndexIsReadAsDamaged) {
  testing::write_file(index_file, R"({"a":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}");
  EXPECT_EQ(load_p2p_cache_index(app), nlohmann::json::object());
  const fs::path file = cache / "1-1" / "f.bin";
  testing::write_file(file, "x");
  record_p2p_cache_entry(app, std::string(64, 'e'), 1, file);
  const auto after = load_p2p_cache_index(app);
  EXPECT_EQ(after.size(), 1u);
  EXPECT_EQ(qz_lan_cache_lookup(app, std::string(64, 'e'), 1), file.string());
}

}  // namespace
}  // namespace dezavu::lan
