// Storage layout: install mode and roots from the environment, the marker beside the executable
// and the per-user folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "config/storage.hpp"
#include "config/texts.hpp"
#include "support/temp_dir.hpp"

namespace dezavu::config {
namespace {

namespace fs = std::filesystem;

// Feeds resolve_storage_layout from memory and a temporary folder, so results do not depend on the
// machine's own variables or user folders. gtest builds a fresh fixture for each test: env_ starts
// empty and exe_ holds no marker.
class StorageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path();
    exe_ = root_ / "bin";
    // The folder must exist because tests put marker files in it through std::ofstream, which does
    // not create missing parents.
    fs::create_directories(exe_);
  }

  StorageSources sources() {
    StorageSources s = default_storage_sources(app::AppHandle{});
    // The lambdas hold `this` and read env_ when called, so a later set_env is still seen, but the
    // returned sources must not outlive the fixture.
    s.env = [this](const char* name) -> std::optional<std::string> {
      auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
    s.executable_dir = [this]() -> app::PathResult { return exe_; };
    s.app_config_dir = [this]() -> app::PathResult { return root_ / "roaming" / "id"; };
    // Config and data share the "roaming" folder while the cache gets "local", so a cache root
    // taken from the wrong source shows up in the comparisons.
    s.app_data_dir = s.app_config_dir;
    s.app_cache_dir = [this]() -> app::PathResult { return root_ / "local" / "id"; };
    return s;
  }

  // What env_setting would give for a raw value.
  void set_env(const std::string& name, const std::string& raw) {
    ::setenv("DEZAVU_TEST_STORAGE_VALUE", raw.c_str(), 1);
    // The raw value goes through the real env_setting. When that gives nothing, the erase removes
    // an earlier value, which lets one test set a variable and later make it blank.
    if (auto v = env_setting("DEZAVU_TEST_STORAGE_VALUE"))
      env_[name] = *v;
    else
      env_.erase(name);
    ::unsetenv("DEZAVU_TEST_STORAGE_VALUE");
  }

  testing::TempDir dir_{"dezavu-storage"};
  fs::path root_, exe_;
  std::map<std::string, std::string> env_;
};

TEST_F(StorageLayoutTest, HomeVariableGivesPortableRootsUnderIt) {
  set_env("DEZAVU_HOME", "  " + (root_ / "home").string() + "  ");
  auto layout = resolve_storage_layout(sources()).value();
  const std::string h = (root_ / "home").string();
  // Comparing the dumped text pins the member order as well as the values.
  EXPECT_EQ(to_json(layout).dump(), nlohmann::ordered_json({{"mode", "portable"},
                                                            {"configRoot", h},
                                                            {"dataRoot", h},
                                                            {"cacheRoot", h + "/cache"},
                                                            {"profilesRoot", h + "/profiles"},
                                                            {"sessionsRoot", h + "/sessions"}})
                                        .dump());
  EXPECT_EQ(layout.profiles_dir, root_ / "home" / "profiles");
  EXPECT_EQ(layout.sessions_dir, root_ / "home" / "sessions");

  // With a home folder set, the mode variable changes only the reported mode, folded to lower
  // case; the roots stay under the home folder.
  set_env("DEZAVU_INSTALL_MODE", "Installed");
  layout = resolve_storage_layout(sources()).value();
  EXPECT_EQ(layout.mode, "installed");
  EXPECT_EQ(layout.config_root, h);

  // A relative home is kept as given and not resolved against the current or the executable's
  // folder.
  set_env("DEZAVU_HOME", "relative/dir");
  EXPECT_EQ(resolve_storage_layout(sources()).value().cache_root, "relative/dir/cache");
}

TEST_F(StorageLayoutTest, PortableModeUsesDataFolderBesideExecutable) {
  set_env("DEZAVU_INSTALL_MODE", "  PORTABLE  ");
  const auto layout = resolve_storage_layout(sources()).value();
  EXPECT_EQ(layout.mode, "portable");
  EXPECT_EQ(layout.config_root, (exe_ / "dezavu-data").string());
  EXPECT_EQ(layout.sessions_root, (exe_ / "dezavu-data" / "sessions").string());
  EXPECT_FALSE(fs::exists(exe_ / "dezavu-data"));  // nothing is created
}

TEST_F(StorageLayoutTest, MarkerOrDataFolderSelectsPortable) {
  for (const char* entry : {"dezavu.portable", "dezavu-data"}) {
    std::ofstream(exe_ / entry).put('\n');  // a plain file counts for either name
    // The mode says "installed" on purpose: an entry beside the executable must win over the
    // variable.
    set_env("DEZAVU_INSTALL_MODE", "installed");
    const auto layout = resolve_storage_layout(sources()).value();
    EXPECT_EQ(layout.mode, "portable") << entry;
    EXPECT_EQ(layout.data_root, (exe_ / "dezavu-data").string()) << entry;
    // Without this removal the first marker would still be there in the second pass and hide
    // whether "dezavu-data" works on its own.
    fs::remove(exe_ / entry);
  }
}

TEST_F(StorageLayoutTest, InstalledLayoutFromPerUserFolders) {
  auto layout = resolve_storage_layout(sources()).value();
  EXPECT_EQ(layout.mode, "installed");
  EXPECT_EQ(layout.config_root, (root_ / "roaming/id").string());
  EXPECT_EQ(layout.data_root, (root_ / "roaming/id").string());
  EXPECT_EQ(layout.cache_root, (root_ / "local/id").string());
  EXPECT_EQ(layout.profiles_root, (root_ / "roaming/id/profiles").string());
  EXPECT_EQ(layout.sessions_root, (root_ / "roaming/id/sessions").string());

  // An unknown mode is neither refused nor replaced: only "C" becomes "c", and the two bytes of
  // the non-ASCII letter pass through unchanged.
  set_env("DEZAVU_INSTALL_MODE", "Cu\xC3\x9Fstom");  // only ASCII letters are folded
  EXPECT_EQ(resolve_storage_layout(sources()).value().mode, "cu\xC3\x9Fstom");

  set_env("DEZAVU_INSTALL_MODE", "   ");  // blank counts as absent
  set_env("DEZAVU_HOME", " \t ");
  EXPECT_EQ(resolve_storage_layout(sources()).value().mode, "installed");
}

TEST_F(StorageLayoutTest, FallbacksAndTheOnlyError) {
  auto s = sources();
  s.app_data_dir = [] { return app::PathResult(std::unexpected(std::string("no data"))); };
  s.app_cache_dir = [] { return app::PathResult(std::unexpected(std::string("no cache"))); };
  auto layout = resolve_storage_layout(s).value();
  // With the data and cache folders both failing, the layout still resolves, and the cache moves
  // to a "cache" folder under the config folder.
  EXPECT_EQ(layout.cache_root, (root_ / "roaming/id/cache").string());

  // Portable mode without a known executable falls back to the installed folders, keeping the mode.
  set_env("DEZAVU_INSTALL_MODE", "portable");
  // Fresh sources bring the data and cache folders back, so only the executable folder fails in
  // this step.
  s = sources();
  s.executable_dir = [] { return app::PathResult(std::unexpected(std::string("unknown"))); };
  layout = resolve_storage_layout(s).value();
  EXPECT_EQ(layout.mode, "portable");
  EXPECT_EQ(layout.config_root, (root_ / "roaming/id").string());

  // The mode is still portable and the executable folder still unknown, so the fallback needs the
  // config folder. Its failure has no further fallback and is returned with the source's name in
  // front.
  s.app_config_dir = [] { return app::PathResult(std::unexpected(std::string("HOME is unset"))); };
  EXPECT_EQ(resolve_storage_layout(s).error(), "Не удалось получить app_config_dir: HOME is unset");
}

TEST_F(StorageLayoutTest, RootsAreShownInDisplayForm) {
  set_env("DEZAVU_HOME", "/tmp/ok");
  // Written straight into the map because env_setting drops text that is not valid UTF-8. The byte
  // FF must come out as U+FFFD, which is EF BF BD in UTF-8.
  env_["DEZAVU_HOME"] = "/tmp/bad\xFFname";
  EXPECT_EQ(resolve_storage_layout(sources()).value().config_root, "/tmp/bad\xEF\xBF\xBDname");
  // A variable that is not valid UTF-8 counts as absent.
  ::setenv("DEZAVU_TEST_STORAGE_VALUE", "/tmp/\xFF", 1);
  EXPECT_EQ(env_setting("DEZAVU_TEST_STORAGE_VALUE"), std::nullopt);
  ::unsetenv("DEZAVU_TEST_STORAGE_VALUE");
}

}  // namespace
}  // namespace dezavu::config
