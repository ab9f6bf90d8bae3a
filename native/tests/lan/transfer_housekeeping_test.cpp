// Cache retention, index repair, folder removal and the temporary-folder sweep, at their exact boundaries.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "bridge/product.hpp"
#include "lan/cache.hpp"
#include "lan/housekeeping.hpp"
#include "lan/maintenance.hpp"
#include "lan/offer_files.hpp"
#include "server_test_support.hpp"
#include "support/invoke.hpp"
#include "util/crypto.hpp"

namespace dezavu::lan {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// Sets the modification time to exactly `seconds` before `now` (links followed).
void set_age(const fs::path& path, Clock::time_point now, std::int64_t seconds) {
  const auto when = now - std::chrono::seconds(seconds);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  const timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

fs::path make_folder(const fs::path& parent, const std::string& name, std::string_view content = "x",
                     std::uintmax_t size = 0) {
  const fs::path file = parent / name / "f.bin";
  testing::write_file(file, content);
  if (size) fs::resize_file(file, size);  // sparse: reported size without the disk space
  return parent / name;
}

TEST(RemoveDirWithRetries, TreesGoFilesAndLinkTargetsStay) {
  testing::TempDir dir;
  const fs::path outside = make_folder(dir.path(), "outside");
  const fs::path tree = make_folder(dir.path(), "tree");
  fs::create_directories(tree / "deep" / "deeper");
  fs::create_directory_symlink(outside, tree / "deep" / "link");
  remove_dir_with_retries(tree);
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside / "f.bin"));

  // A link at the path itself is removed as a link.
  fs::create_directory_symlink(outside, dir.path() / "alias");
  remove_dir_with_retries(dir.path() / "alias");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "alias")));
  EXPECT_TRUE(fs::exists(outside / "f.bin"));

  // A plain file is never removed; a missing path is no error.
  const fs::path file = outside / "f.bin";
  remove_dir_with_retries(file);
  EXPECT_TRUE(fs::is_regular_file(file));
  remove_dir_with_retries(dir.path() / "missing");
}

struct CacheDirFixture : ::testing::Test {
  testing::TempDir dir;
  fs::path cache = dir.path() / "p2p-cache";
  fs::path index_file = cache / "index.json";
  Clock::time_point now = Clock::now();

  void SetUp() override { fs::create_directories(cache); }
  void write_index(const nlohmann::json& index) { ASSERT_TRUE(write_p2p_cache_index_file(index_file, index)); }
  nlohmann::json index() { return read_p2p_cache_index_file(index_file); }
};

TEST_F(CacheDirFixture, RetentionAgeBoundary) {
  const fs::path kept = make_folder(cache, "kept");
  const fs::path removed = make_folder(cache, "removed");
  const fs::path young = make_folder(cache, "young");
  const fs::path own = make_folder(cache, "own");
  note_own_download_folder(own);
  testing::write_file(cache / "stray.txt", "s");
  set_age(kept, now, 1'209'600);
  set_age(removed, now, 1'209'601);
  set_age(young, now, 10);
  set_age(own, now, 5'000'000);
  set_age(cache / "stray.txt", now, 5'000'000);
  write_index({{std::string(64, 'a'), {{"at", 1}, {"path", (kept / "f.bin").string()}, {"size", 1}}},
               {std::string(64, 'b'), {{"at", 1}, {"path", (removed / "f.bin").string()}, {"size", 1}}},
               {"foreign", {{"path", 5}}}});

  prune_p2p_cache_dir(cache, now);
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::exists(young));
  EXPECT_TRUE(fs::exists(own));                  // made by this process: never removed here
  EXPECT_TRUE(fs::exists(cache / "stray.txt"));  // files are not removed
  const auto after = index();
  EXPECT_EQ(after.size(), 1u);
  EXPECT_TRUE(after.contains(std::string(64, 'a')));
}

TEST_F(CacheDirFixture, RetentionSizeLimitRemovesOldestFirst) {
  const std::uintmax_t gib = 1ull << 30;
  const fs::path oldest = make_folder(cache, "oldest", "x", 2 * gib);
  const fs::path middle = make_folder(cache, "middle", "x", gib);
  const fs::path newest = make_folder(cache, "newest", "x", gib);
  set_age(oldest, now, 300);
  set_age(middle, now, 200);
  set_age(newest, now, 100);
  EXPECT_EQ(directory_size(cache), 4 * gib);

  prune_p2p_cache_dir(cache, now);  // exactly 4 GiB: nothing goes
  EXPECT_TRUE(fs::exists(oldest) && fs::exists(middle) && fs::exists(newest));

  fs::resize_file(newest / "f.bin", gib + 1);
  set_age(newest, now, 100);
  prune_p2p_cache_dir(cache, now);
  EXPECT_FALSE(fs::exists(oldest));
  EXPECT_TRUE(fs::exists(middle) && fs::exists(newest));
}

TEST_F(CacheDirFixture, RepairIndexesLeftoversDropsDuplicatesAndEmptyFolders) {
  const fs::path indexed = make_folder(cache, "indexed", "known");
  // Indexed under a key that does not match its content: known by path, so never hashed again.
  write_index({{std::string(64, 'c'), {{"at", 7}, {"path", (indexed / "f.bin").string()}, {"size", 5}}},
               {util::sha256_hex("moved"), {{"at", 7}, {"path", (cache / "gone" / "f.bin").string()}, {"size", 5}}}});
  const fs::path dup1 = make_folder(cache, "dup1", "same");
  const fs::path dup2 = make_folder(cache, "dup2", "same");
  const fs::path moved = make_folder(cache, "moved", "moved");
  const fs::path empty = cache / "empty";
  fs::create_directories(empty);
  const fs::path own_empty = cache / "own-empty";
  fs::create_directories(own_empty);
  note_own_download_folder(own_empty);
  fs::create_directories(cache / "a" / "b" / "c");
  testing::write_file(cache / "a" / "b" / "c" / "deep.bin", "deep");  // deeper than two levels: not looked at

  repair_p2p_cache_dir(cache);
  const auto after = index();
  EXPECT_EQ(after[std::string(64, 'c')]["at"], 7);
  const std::string same = util::sha256_hex("same");
  ASSERT_TRUE(after.contains(same));
  const fs::path survivor = after[same]["path"].get<std::string>();
  EXPECT_EQ(after[same]["size"], 4);
  EXPECT_TRUE(survivor == dup1 / "f.bin" || survivor == dup2 / "f.bin");
  EXPECT_TRUE(fs::exists(survivor));
  const fs::path loser = survivor.parent_path() == dup1 ? dup2 : dup1;
  EXPECT_FALSE(fs::exists(loser));  // its file was a duplicate, then the empty folder went
  EXPECT_EQ(after[util::sha256_hex("moved")]["path"], (moved / "f.bin").string());
  EXPECT_FALSE(fs::exists(empty));
  EXPECT_TRUE(fs::exists(own_empty));
  EXPECT_TRUE(fs::exists(cache / "a" / "b" / "c" / "deep.bin"));
  EXPECT_EQ(after.size(), 3u);

  // A second run finds nothing new and leaves the index file untouched.
  // Dated back, so a rewrite shows however coarse the file system's clock is.
  const auto before = fs::last_write_time(index_file) - std::chrono::hours(1);
  fs::last_write_time(index_file, before);
  const std::string text = testing::read_text(index_file);
  repair_p2p_cache_dir(cache);
  EXPECT_EQ(testing::read_text(index_file), text);
  EXPECT_EQ(fs::last_write_time(index_file), before);
}

TEST_F(CacheDirFixture, PassesDoNothingWithoutACacheFolder) {
  fs::remove_all(cache);
  prune_p2p_cache_dir(cache, now);
  repair_p2p_cache_dir(cache);
  EXPECT_FALSE(fs::exists(cache));
}

TEST(SweepTempOffers, DayBoundaryFilesAndFolders) {
  testing::TempDir dir;
  const auto now = Clock::now();
  const fs::path kept = make_folder(dir.path(), "kept");
  const fs::path removed = make_folder(dir.path(), "removed");
  const fs::path future = make_folder(dir.path(), "future");
  testing::write_file(dir.path() / "old.bin", "o");
  testing::write_file(dir.path() / "day.bin", "d");
  set_age(kept, now, 86'400);
  set_age(removed, now, 86'401);
  set_age(future, now, -100);
  set_age(dir.path() / "old.bin", now, 86'401);
  set_age(dir.path() / "day.bin", now, 86'400);

  sweep_temp_offers_dir(dir.path(), now);
  EXPECT_TRUE(fs::exists(kept / "f.bin"));
  EXPECT_FALSE(fs::exists(removed));
  EXPECT_TRUE(fs::exists(future));
  EXPECT_FALSE(fs::exists(dir.path() / "old.bin"));
  EXPECT_TRUE(fs::exists(dir.path() / "day.bin"));

  sweep_temp_offers_dir(dir.path() / "missing", now);
}

// The whole pass as the app runs it, through dezavu-invoke, with wide margins around the limits.
TEST(StartupHousekeeping, OnePassThroughTheInvokeTool) {
  testing::TempDir dir;
  const fs::path tmp = dir.path() / "tmp";
  const fs::path config_home = dir.path() / "config";
  const fs::path cache = config_home / std::string(app::kIdentifier) / "p2p-cache";
  fs::create_directories(tmp);
  const auto now = Clock::now();

  const fs::path old_download = make_folder(cache, "old", "old");
  const fs::path new_download = make_folder(cache, "new", "new");
  set_age(old_download, now, 1'209'600 + 3600);
  set_age(new_download, now, 1'209'600 - 3600);

  // The offers folder as the offer code makes it: private folders of this user.
  const fs::path root = tmp / ("dezavu-" + std::to_string(::geteuid()));
  const fs::path offers = root / "dezavu-p2p-offers";
  fs::create_directories(offers);
  fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
  fs::permissions(offers, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path old_offer = make_folder(offers, "old");
  const fs::path new_offer = make_folder(offers, "new");
  set_age(old_offer, now, 86'400 + 3600);
  set_age(new_offer, now, 86'400 - 3600);

  const auto out = dezavu::testing::run_invoke({"--housekeeping"},
                                               {{"XDG_CONFIG_HOME", config_home.string()}, {"TMPDIR", tmp.string()}});
  ASSERT_EQ(out.exit_code, 0) << out.err;
  EXPECT_FALSE(fs::exists(old_download));
  EXPECT_TRUE(fs::exists(new_download / "f.bin"));
  EXPECT_FALSE(fs::exists(old_offer));
  EXPECT_TRUE(fs::exists(new_offer / "f.bin"));
  // Repair indexed the surviving leftover.
  const auto index = read_p2p_cache_index_file(cache / "index.json");
  EXPECT_EQ(index[util::sha256_hex("new")]["path"], (new_download / "f.bin").string());
}

}  // namespace
}  // namespace dezavu::lan
