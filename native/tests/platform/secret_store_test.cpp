/*
 * Checks how secrets are sealed into text and opened again with a key kept in a file. protect
 * creates the key file when there is none and then reuses it; unprotect only reads it, so a value
 * can be opened only while its key file is intact. The tests of the defaults go through
 * secret_store_settings, which reads the environment, so they fix the variables concerned first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/secret_store.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace {

using dezavu::platform::SecretStore;
using dezavu::platform::SecretStoreSettings;
namespace fs = std::filesystem;

using dezavu::testing::ScopedEnv;
using dezavu::testing::TempDir;

// The secret service is off, so a desktop keyring cannot affect the result. The cfg folder is not
// created here: the store has to make it, and its mode is checked later.
SecretStore file_store(const fs::path& dir) {
  SecretStoreSettings s;
  s.key_file = dir / "cfg" / "session-key";
  s.schema_name = "test.SessionKey";
  s.use_secret_service = false;
  return SecretStore(s);
}

std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(SecretStore, RoundTripWithAKeyFile) {
  TempDir dir;
  auto store = file_store(dir.path());
  for (const std::string& plain : std::vector<std::string>{"", "token", "Токен с пробелом", std::string(5000, 'x')}) {
    auto sealed = store.protect(plain);
    ASSERT_TRUE(sealed) << sealed.error();
    EXPECT_TRUE(SecretStore::is_protected(*sealed));
    // A search for an empty string succeeds at position 0 in any text, so the empty secret is left
    // out of this check.
    if (!plain.empty()) {
      EXPECT_EQ(sealed->find(plain), std::string::npos);
    }
    auto opened = store.unprotect(*sealed);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(*opened, plain);
  }
  EXPECT_NE(*store.protect("same"), *store.protect("same"));  // fresh nonce every time
  EXPECT_FALSE(SecretStore::is_protected("token"));

  struct stat st {};
  ASSERT_EQ(::stat(store.settings().key_file.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0600 for the key, 0700 for its
  // folder.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(store.settings().key_file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SecretStore, KeyFileIsCreatedOnceAndNeverReplaced) {
  TempDir dir;
  auto store = file_store(dir.path());
  auto sealed = store.protect("a");
  ASSERT_TRUE(sealed);
  const auto key = read(store.settings().key_file);
  ASSERT_TRUE(store.protect("b"));
  EXPECT_EQ(read(store.settings().key_file), key);
  // Opening never creates a key: a lost key file is an error.
  fs::remove(store.settings().key_file);
  auto opened = store.unprotect(*sealed);
  ASSERT_FALSE(opened);
  EXPECT_FALSE(fs::exists(store.settings().key_file));
}

TEST(SecretStore, AlteredValuesAndDamagedKeysAreErrors) {
  TempDir dir;
  auto store = file_store(dir.path());
  auto sealed = *store.protect("token");
  std::string altered = sealed;
  // The character is sure to change: an A becomes B, and anything else becomes A.
  altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(store.unprotect(altered));
  // These calls fail on different parts: an unreadable body after a valid prefix, an unknown store
  // name, and no prefix at all.
  EXPECT_FALSE(store.unprotect("dzsealed:v1:file:***"));
  EXPECT_FALSE(store.unprotect("dzsealed:v1:elsewhere:AAAA"));
  EXPECT_FALSE(store.unprotect("token"));

  // The temporary stream closes at the end of this statement, so the short key is on disk before
  // the next call reads it.
  std::ofstream(store.settings().key_file, std::ios::trunc) << "short";
  auto opened = store.unprotect(sealed);
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.error().find("damaged"), std::string::npos);
  EXPECT_FALSE(store.protect("x"));  // a damaged key is never silently replaced
}

TEST(SecretStore, WithoutASessionBusTheKeyFileIsUsed) {
  TempDir dir;
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  // A session bus can also be found through the runtime folder, so clearing the address alone
  // would not be enough.
  ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  ScopedEnv mode("DEZAVU_SECRET_STORE", nullptr);
  auto settings = dezavu::platform::secret_store_settings(dir.path() / "cfg", "com.example.test");
  // The settings still ask for the secret service; the fall back to the file happens inside the
  // store, as the prefix below shows.
  EXPECT_TRUE(settings.use_secret_service);
  EXPECT_EQ(settings.key_file, dir.path() / "cfg" / "session-key");
  SecretStore store(settings);
  auto sealed = store.protect("token");
  ASSERT_TRUE(sealed) << sealed.error();
  EXPECT_EQ(sealed->rfind("dzsealed:v1:file:", 0), 0u);
  EXPECT_TRUE(fs::exists(settings.key_file));
  EXPECT_EQ(*store.unprotect(*sealed), "token");
}

TEST(SecretStore, EnvironmentCanTurnTheSecretServiceOff) {
  // Blanks around the value and its letter case do not matter.
  ScopedEnv mode("DEZAVU_SECRET_STORE", " File ");
  EXPECT_FALSE(dezavu::platform::secret_store_settings("/x", "id").use_secret_service);
}

}  // namespace
