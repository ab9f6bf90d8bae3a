#pragma once
// Temporary data folders and a key-file-only token protection for the profile tests.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "profiles/index.hpp"
#include "support/temp_dir.hpp"
#include "util/text.hpp"

namespace dezavu::testing {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void spit(const std::filesystem::path& p, std::string_view text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// The layout DEZAVU_HOME=<root>/home gives, and a key file under <root>/config.
inline profiles::ProfileStorage make_storage(const TempDir& dir) {
  const auto root = dir.path() / "home";
  config::DesktopStorageLayout layout;
  layout.mode = "portable";
  layout.config_root = util::display_path(root);
  layout.data_root = layout.config_root;
  layout.cache_root = util::display_path(root / "cache");
  layout.profiles_dir = root / "profiles";
  layout.sessions_dir = root / "sessions";
  layout.profiles_root = util::display_path(layout.profiles_dir);
  layout.sessions_root = util::display_path(layout.sessions_dir);
  platform::SecretStoreSettings secrets;
  secrets.key_file = dir.path() / "config" / "session-key";
  secrets.schema_name = "test.SessionKey";
  secrets.use_secret_service = false;
  return profiles::ProfileStorage{layout, platform::SecretStore(secrets)};
}

}  // namespace dezavu::testing
