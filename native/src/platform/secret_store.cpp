#include "platform/secret_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libsecret/secret.h>
#include <openssl/evp.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::platform {

namespace {

constexpr std::string_view kSealedPrefix = "dzsealed:v1:";
constexpr std::string_view kSourceFile = "file";
constexpr std::string_view kSourceKeyring = "keyring";
constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr std::string_view kAad = "dezavu-secret-v1";
// Deciding where to seal must not hold a command up; opening a keyring-sealed value may wait for
// the user to unlock the keyring.
constexpr auto kProbeTimeout = std::chrono::milliseconds(2500);
constexpr auto kUnlockTimeout = std::chrono::seconds(60);

using Key = std::string;  // kKeySize raw bytes

std::string os_error(int err) { return std::strerror(err); }

// ---- key file -------------------------------------------------------------------------------

std::expected<std::optional<Key>, std::string> read_key_file(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (ec && ec != std::errc::no_such_file_or_directory) return std::unexpected(ec.message());
    return std::optional<Key>{};
  }
  auto text = util::read_file(path);
  if (!text) return std::unexpected(util::fill("{}: {}", {util::display_path(path), text.error()}));
  auto key = util::base64_decode(util::trim_ws(*text));
  if (!key || key->size() != kKeySize)
    return std::unexpected(util::fill("{}: the key file is damaged", {util::display_path(path)}));
  return key;
}

// Creates the key file unless another writer got there first; answers the key in the file.
std::expected<Key, std::string> create_key_file(const std::filesystem::path& path) {
  const auto dir = path.parent_path();
  if (auto made = util::create_dirs(dir, 0700); !made)
    return std::unexpected(util::fill("{}: {}", {util::display_path(dir), made.error()}));
  const auto bytes = util::random_bytes(kKeySize);
  const Key key(bytes.begin(), bytes.end());
  // Write a complete temporary file, then link it into place: the key file either does not exist
  // or holds a whole key, and an existing key is never replaced.
  const auto tmp = dir / ("." + path.filename().string() + ".tmp-" + util::random_hex(12));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(util::fill("{}: {}", {util::display_path(tmp), os_error(errno)}));
  ::fchmod(fd, 0600);
  const std::string text = util::base64_encode(key) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int write_err = errno;
  const bool synced = written && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || !synced) {
    ::unlink(tmp.c_str());
    return std::unexpected(util::fill("{}: {}", {util::display_path(tmp), os_error(written ? errno : write_err)}));
  }
  const int linked = ::link(tmp.c_str(), path.c_str());
  const int link_err = errno;
  ::unlink(tmp.c_str());
  if (linked != 0 && link_err != EEXIST)
    return std::unexpected(util::fill("{}: {}", {util::display_path(path), os_error(link_err)}));
  if (linked != 0) {
    auto existing = read_key_file(path);
    if (!existing) return std::unexpected(existing.error());
    if (!*existing) return std::unexpected(util::fill("{}: the key file vanished", {util::display_path(path)}));
    return **existing;
  }
  return key;
}

// ---- Secret Service -------------------------------------------------------------------------

bool session_bus_configured() {
  if (const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS"); addr && *addr) return true;
  // GDBus falls back to $XDG_RUNTIME_DIR/bus; anything further would autolaunch a bus.
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    struct stat st {};
    return ::stat((std::filesystem::path(run) / "bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  }
  return false;
}

// A GCancellable that cancels itself after `timeout`.
class Deadline {
 public:
  template <class Duration>
  explicit Deadline(Duration timeout) : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this, timeout] {
      std::unique_lock lock(mutex_);
      if (!cv_.wait_for(lock, timeout, [this] { return done_; })) g_cancellable_cancel(cancellable_);
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  GCancellable* get() const { return cancellable_; }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread watcher_;
};

std::string take_error(GError* error, std::string_view fallback) {
  if (!error) return std::string(fallback);
  std::string text = error->message ? error->message : std::string(fallback);
  g_error_free(error);
  return text;
}

struct Schema {
  std::string name;
  SecretSchema schema{};
  explicit Schema(std::string n) : name(std::move(n)) {
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  }
};

constexpr const char* kPurpose = "session-key";

// The stored key, none when the service holds none; an error when the service does not answer.
template <class Duration>
std::expected<std::optional<Key>, std::string> keyring_lookup(const std::string& schema_name, Duration timeout) {
  const Schema s(schema_name);
  const Deadline deadline(timeout);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_sync(&s.schema, deadline.get(), &error, "purpose", kPurpose, nullptr);
  if (error) return std::unexpected(take_error(error, "Secret Service error"));
  if (!value) return std::optional<Key>{};
  auto key = util::base64_decode(value);
  secret_password_free(value);
  if (!key || key->size() != kKeySize) return std::unexpected(std::string("the Secret Service key is damaged"));
  return key;
}

// Stores a new key in the default collection, only when that collection exists and is unlocked:
// sealing must never wait for a password prompt.
std::expected<Key, std::string> keyring_create(const std::string& schema_name) {
  const Deadline deadline(kProbeTimeout);
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, deadline.get(), &error);
  if (!service) return std::unexpected(take_error(error, "no Secret Service"));
  SecretCollection* collection = secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, deadline.get(), &error);
  g_object_unref(service);
  if (!collection) return std::unexpected(take_error(error, "no default collection"));
  const bool locked = secret_collection_get_locked(collection);
  g_object_unref(collection);
  if (locked) return std::unexpected(std::string("the default collection is locked"));

  const auto bytes = util::random_bytes(kKeySize);
  const Key key(bytes.begin(), bytes.end());
  const Schema s(schema_name);
  const std::string encoded = util::base64_encode(key);
  const gboolean stored =
      secret_password_store_sync(&s.schema, SECRET_COLLECTION_DEFAULT, "DE Zavu session key", encoded.c_str(),
                                 deadline.get(), &error, "purpose", kPurpose, nullptr);
  if (!stored) return std::unexpected(take_error(error, "the key was not stored"));
  return key;
}

// Keys found in the Secret Service and schemas whose service could not take a new key, for the
// life of the process (a D-Bus round trip per command would dominate the profile commands).
struct KeyringCache {
  std::mutex mutex;
  std::map<std::string, Key> keys;
  std::set<std::string> unusable;
};

KeyringCache& keyring_cache() {
  static KeyringCache cache;
  return cache;
}

// ---- AES-256-GCM ----------------------------------------------------------------------------

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::expected<std::string, std::string> seal(const Key& key, std::string_view plain) {
  const auto nonce = util::random_bytes(kNonceSize);
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string out(kNonceSize + plain.size() + kTagSize, '\0');
  std::memcpy(out.data(), nonce.data(), kNonceSize);
  auto* dst = reinterpret_cast<unsigned char*>(out.data()) + kNonceSize;
  int len = 0;
  const bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
                  EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                     nonce.data()) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad.data()),
                                    kAad.size()) == 1 &&
                  EVP_EncryptUpdate(ctx.get(), dst, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                                    static_cast<int>(plain.size())) == 1 &&
                  EVP_EncryptFinal_ex(ctx.get(), dst + len, &len) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, dst + plain.size()) == 1;
  if (!ok) return std::unexpected(std::string("encryption failed"));
  return util::base64_encode(out);
}

std::expected<std::string, std::string> open_sealed(const Key& key, std::string_view blob) {
  if (blob.size() < kNonceSize + kTagSize) return std::unexpected(std::string("the protected value is damaged"));
  const auto* in = reinterpret_cast<const unsigned char*>(blob.data());
  const std::size_t body = blob.size() - kNonceSize - kTagSize;
  std::string plain(body, '\0');
  std::string tag(blob.substr(kNonceSize + body));
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int len = 0;
  auto* dst = reinterpret_cast<unsigned char*>(plain.data());
  const bool ok =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), in) == 1 &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, reinterpret_cast<const unsigned char*>(kAad.data()), kAad.size()) ==
          1 &&
      EVP_DecryptUpdate(ctx.get(), dst, &len, in + kNonceSize, static_cast<int>(body)) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), dst + len, &len) == 1;
  if (!ok) return std::unexpected(std::string("the protected value does not match its key"));
  return plain;
}

}  // namespace

SecretStoreSettings secret_store_settings(const std::filesystem::path& config_dir, std::string_view identifier) {
  SecretStoreSettings s;
  s.key_file = config_dir / "session-key";
  s.schema_name = std::string(identifier) + ".SessionKey";
  const char* mode = std::getenv("DEZAVU_SECRET_STORE");
  s.use_secret_service = !(mode && util::iequals_ascii(util::trim_ws(mode), "file"));
  return s;
}

SecretStore::SecretStore(SecretStoreSettings settings) : settings_(std::move(settings)) {}

bool SecretStore::is_protected(std::string_view stored) { return stored.starts_with(kSealedPrefix); }

std::expected<std::string, std::string> SecretStore::protect(std::string_view plain) const {
  if (settings_.use_secret_service && session_bus_configured()) {
    auto& cache = keyring_cache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.keys.find(settings_.schema_name);
    if (it == cache.keys.end() && !cache.unusable.contains(settings_.schema_name)) {
      std::expected<Key, std::string> key = std::unexpected(std::string());
      if (auto found = keyring_lookup(settings_.schema_name, kProbeTimeout); found && *found)
        key = std::move(**found);
      else if (found)
        key = keyring_create(settings_.schema_name);
      if (key)
        it = cache.keys.emplace(settings_.schema_name, std::move(*key)).first;
      else
        cache.unusable.insert(settings_.schema_name);
    }
    if (it != cache.keys.end()) {
      auto sealed = seal(it->second, plain);
      if (!sealed) return sealed;
      return std::string(kSealedPrefix) + std::string(kSourceKeyring) + ":" + *sealed;
    }
  }
  auto existing = read_key_file(settings_.key_file);
  if (!existing) return std::unexpected(existing.error());
  Key key;
  if (*existing) {
    key = std::move(**existing);
  } else {
    auto created = create_key_file(settings_.key_file);
    if (!created) return std::unexpected(created.error());
    key = std::move(*created);
  }
  auto sealed = seal(key, plain);
  if (!sealed) return sealed;
  return std::string(kSealedPrefix) + std::string(kSourceFile) + ":" + *sealed;
}

std::expected<std::string, std::string> SecretStore::unprotect(std::string_view stored) const {
  if (!is_protected(stored)) return std::unexpected(std::string("the value is not protected"));
  const std::string_view rest = stored.substr(kSealedPrefix.size());
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return std::unexpected(std::string("the protected value is damaged"));
  const std::string_view source = rest.substr(0, colon);
  const auto blob = util::base64_decode(rest.substr(colon + 1));
  if (!blob) return std::unexpected(std::string("the protected value is damaged"));

  if (source == kSourceFile) {
    auto key = read_key_file(settings_.key_file);
    if (!key) return std::unexpected(key.error());
    if (!*key)
      return std::unexpected(util::fill("{}: the key file is missing", {util::display_path(settings_.key_file)}));
    return open_sealed(**key, *blob);
  }
  if (source == kSourceKeyring) {
    if (!settings_.use_secret_service) return std::unexpected(std::string("the Secret Service is turned off"));
    if (!session_bus_configured()) return std::unexpected(std::string("no session bus for the Secret Service"));
    auto& cache = keyring_cache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.keys.find(settings_.schema_name);
    if (it == cache.keys.end()) {
      auto found = keyring_lookup(settings_.schema_name, kUnlockTimeout);
      if (!found) return std::unexpected(util::fill("Secret Service: {}", {found.error()}));
      if (!*found) return std::unexpected(std::string("the Secret Service holds no key for this value"));
      it = cache.keys.emplace(settings_.schema_name, std::move(**found)).first;
      cache.unusable.erase(settings_.schema_name);
    }
    return open_sealed(it->second, *blob);
  }
  return std::unexpected(util::fill("unknown key source {}", {source}));
}

}  // namespace dezavu::platform
