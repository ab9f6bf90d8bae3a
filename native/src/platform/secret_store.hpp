#pragma once
// Protection of small secrets at rest (saved session tokens), bound to the user account.
//
// Values are sealed with AES-256-GCM. The key comes from the Secret Service (libsecret) when a
// usable one answers, otherwise from a 0600 key file in the per-user configuration folder. The
// sealed text names where its key lives, so a value is always opened with the key that sealed it;
// a key that cannot be read is an error, never an empty value.
//
// DEZAVU_SECRET_STORE=file skips the Secret Service (tests, headless use). Without a session bus
// address the Secret Service is skipped as well, so nothing autolaunches a bus.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace dezavu::platform {

struct SecretStoreSettings {
  std::filesystem::path key_file;  // fallback key; created on first use with mode 0600
  std::string schema_name;         // Secret Service schema of this application's key
  bool use_secret_service = true;
};

// Settings for an application: the key file "session-key" in `config_dir`; the Secret Service
// unless DEZAVU_SECRET_STORE says "file".
SecretStoreSettings secret_store_settings(const std::filesystem::path& config_dir, std::string_view identifier);

class SecretStore {
 public:
  explicit SecretStore(SecretStoreSettings settings);

  // The sealed text form of `plain` (ASCII, never equal to a readable token).
  std::expected<std::string, std::string> protect(std::string_view plain) const;
  // The plain text of a sealed value; an error when its key is unavailable or the value was altered.
  std::expected<std::string, std::string> unprotect(std::string_view sealed) const;

  // Whether a stored text is in the sealed form (anything else is a clear value).
  static bool is_protected(std::string_view stored);

  const SecretStoreSettings& settings() const { return settings_; }

 private:
  SecretStoreSettings settings_;
};

}  // namespace dezavu::platform
