#include "lan/offers.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "lan/addresses.hpp"
#include "lan/local_files.hpp"
#include "lan/server.hpp"
#include "lan/texts.hpp"
#include "platform/folders.hpp"
#include "util/crypto.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace fs = std::filesystem;

namespace {

std::string os_error(int err) { return std::strerror(err); }

// Number of bytes of the UTF-8 character starting with `lead`.
std::size_t utf8_len(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// Opens (creating if needed) the folder `name` inside `parent_fd` as this user's private folder:
// a link or someone else's folder is refused, a wider mode is narrowed to 0700.
std::expected<int, int> open_private_dir(int parent_fd, const char* name) {
  if (::mkdirat(parent_fd, name, 0700) != 0 && errno != EEXIST) return std::unexpected(errno);
  const int fd = ::openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::getuid()) {
    ::close(fd);
    return std::unexpected(EPERM);
  }
  if ((st.st_mode & 0777) != 0700 && ::fchmod(fd, 0700) != 0) {
    const int err = errno;
    ::close(fd);
    return std::unexpected(err);
  }
  return fd;
}

bool lies_within(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// The canonical path of `path` and of the offers folder, when the first lies strictly inside the second.
// Compared as canonical paths, so neither ".." nor a link can lead outside the offers folder.
std::optional<std::pair<fs::path, fs::path>> canonical_offer_file(const fs::path& path) {
  std::error_code ec;
  fs::path folder = fs::canonical(temp_offers_dir(), ec);
  if (ec) return std::nullopt;
  fs::path real = fs::weakly_canonical(path, ec);
  if (ec || real == folder || !lies_within(real, folder)) return std::nullopt;
  return std::pair{std::move(real), std::move(folder)};
}

fs::path user_temp_root() { return platform::temp_dir() / ("dezavu-" + std::to_string(::getuid())); }

}  // namespace

nlohmann::ordered_json offer_to_json(const DirectLanOffer& o) {
  return {{"offerId", o.offer_id}, {"token", o.token},         {"fileName", o.file_name},
          {"size", o.size},        {"sha256", o.sha256},       {"expiresAtMs", o.expires_at_ms},
          {"urls", o.urls},        {"localPath", o.local_path}};
}

std::string replace_unsafe_file_name_chars(std::string_view name) {
  std::string out = util::replace_bidi_controls(name, '_');
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || std::strchr("\"*/:<>?\\|", c) != nullptr) c = '_';
  }
  return out;
}

std::string safe_file_name(std::string_view name, std::size_t max_chars) {
  // Invalid UTF-8 cannot be counted in characters; the page sends text, so this only guards the cut.
  std::string s = replace_unsafe_file_name_chars(util::lossy_utf8(name));
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == '.' || s[b] == ' ')) ++b;
  while (e > b && (s[e - 1] == '.' || s[e - 1] == ' ')) --e;
  if (b == e) return "file";
  std::string_view rest(s.data() + b, e - b);
  std::size_t pos = 0, count = 0;
  while (pos < rest.size() && count < max_chars) {
    pos += utf8_len(static_cast<unsigned char>(rest[pos]));
    ++count;
  }
  return std::string(rest.substr(0, std::min(pos, rest.size())));
}

std::string sha256_hex_prefix(std::string_view text, std::size_t n) { return util::sha256_hex(text).substr(0, n); }

std::string time_pid_tag() { return util::fill("{}-{}", {std::to_string(now_unix_ms()), std::to_string(::getpid())}); }

std::string offer_file_url(std::string_view address, std::uint16_t port, std::string_view offer_id,
                           std::string_view token) {
  return util::fill(texts::kOfferUrl, {address, std::to_string(port), offer_id, token});
}

fs::path temp_offers_dir() { return user_temp_root() / std::string(texts::kOffersFolderName); }

std::expected<fs::path, std::string> ensure_temp_offers_dir() {
  const fs::path base = platform::temp_dir();
  const fs::path root = user_temp_root();
  const fs::path offers = temp_offers_dir();
  const int base_fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base_fd < 0)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(offers), os_error(errno)}));
  auto root_fd = open_private_dir(base_fd, root.filename().c_str());
  ::close(base_fd);
  if (!root_fd)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(root), os_error(root_fd.error())}));
  auto offers_fd = open_private_dir(*root_fd, offers.filename().c_str());
  ::close(*root_fd);
  if (!offers_fd)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(offers), os_error(offers_fd.error())}));
  ::close(*offers_fd);
  return offers;
}

std::expected<fs::path, std::string> create_temp_offer_subdir() {
  auto offers = ensure_temp_offers_dir();
  if (!offers) return std::unexpected(offers.error());
  // Two calls in one millisecond share a tag; the second gets a numbered folder of its own.
  const std::string tag = time_pid_tag();
  for (int attempt = 0;; ++attempt) {
    const fs::path folder = *offers / (attempt == 0 ? tag : tag + "-" + std::to_string(attempt));
    if (::mkdir(folder.c_str(), 0700) == 0) return folder;
    if (errno != EEXIST || attempt >= 100)
      return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(folder), os_error(errno)}));
  }
}

bool is_temp_offer_file(const fs::path& path) { return canonical_offer_file(path).has_value(); }

void remove_temp_offer_file(const fs::path& path) {
  const auto found = canonical_offer_file(path);
  if (!found) return;
  const auto& [real, folder] = *found;
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(real, ec))) return;
  fs::remove(real, ec);
  const fs::path parent = real.parent_path();
  if (lies_within(parent, folder)) ::rmdir(parent.c_str());  // fails harmlessly when not empty
}

OfferedFileIdentity offered_file_identity(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

std::uint64_t offer_lifetime_ms(std::optional<std::uint64_t> ttl_seconds) {
  if (!ttl_seconds) return 900'000;
  return std::clamp<std::uint64_t>(*ttl_seconds, 60, 86'400) * 1000;
}

std::expected<DirectLanOffer, std::string> create_lan_offer(const app::AppHandle& app, const fs::path& path,
                                                            const std::optional<std::string>& file_name,
                                                            std::optional<std::uint64_t> ttl_seconds) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec))
    return std::unexpected(util::fill(texts::kSourceNotFound, {util::display_path(path)}));
  auto status = start_lan_server(app, 0);
  if (!status) return std::unexpected(status.error());
  const std::uint16_t port = status->port;
  // Taken before hashing: a file changed while it is hashed no longer matches and is never served.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
    return std::unexpected(util::fill(texts::kSourceNotFound, {util::display_path(path)}));
  auto hash = hash_file_sha256(path);
  if (!hash) return std::unexpected(hash.error());

  std::string announced;
  if (file_name && !util::trim_ws(*file_name).empty())
    announced = *file_name;
  else if (path.has_filename() && util::lossy_utf8(path.filename().string()) == path.filename().string())
    announced = path.filename().string();
  else
    announced = "file";

  DirectLanOffer offer;
  offer.file_name = safe_file_name(announced, 160);
  offer.size = hash->size;
  offer.sha256 = hash->sha256;
  // Ids and tokens are random: a peer must not be able to guess an offer or its token.
  offer.offer_id = util::random_hex(28);
  offer.token = util::random_hex(48);
  const std::uint64_t now = now_unix_ms();
  const std::uint64_t lifetime = offer_lifetime_ms(ttl_seconds);
  offer.expires_at_ms = now > std::numeric_limits<std::uint64_t>::max() - lifetime
                            ? std::numeric_limits<std::uint64_t>::max()
                            : now + lifetime;

  {
    auto shared = init_lan_server_state();
    auto state = shared->lock();
    if (state.poisoned()) return std::unexpected(p2p_state_lock_error());
    state->offers.insert_or_assign(offer.offer_id,
                                   DirectLanOfferEntry{offer.token, path, offer.file_name, offer.sha256, offer.size,
                                                       offer.expires_at_ms, offered_file_identity(before)});
  }
  for (const auto& ip : local_ipv4_addresses())
    offer.urls.push_back(offer_file_url(ip, port, offer.offer_id, offer.token));
  offer.local_path = util::display_path(path);
  return offer;
}

std::expected<DirectLanOffer, std::string> qz_lan_p2p_create_offer_from_bytes(
    const app::AppHandle& app, std::string_view file_name, const std::vector<std::uint8_t>& bytes,
    std::optional<std::uint64_t> ttl_seconds) {
  const std::string name = safe_file_name(file_name, 160);
  auto folder = create_temp_offer_subdir();
  if (!folder) return std::unexpected(folder.error());
  const fs::path path = *folder / name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(errno)}));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(err)}));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0)
    return std::unexpected(util::fill(texts::kTempFileWriteFailed, {util::display_path(path), os_error(errno)}));
  return create_lan_offer(app, path, std::string(file_name), ttl_seconds);
}

}  // namespace dezavu::lan
