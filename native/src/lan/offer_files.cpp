#include "lan/offer_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "lan/clock.hpp"
#include "lan/texts.hpp"
#include "platform/folders.hpp"
#include "util/crypto.hpp"
#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::lan {

namespace fs = std::filesystem;

namespace {

std::string os_error(int err) { return std::strerror(err); }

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
    pos += util::utf8::lead_length(static_cast<unsigned char>(rest[pos]));
    ++count;
  }
  return std::string(rest.substr(0, std::min(pos, rest.size())));
}

std::string sha256_hex_prefix(std::string_view text, std::size_t n) { return util::sha256_hex(text).substr(0, n); }

std::string time_pid_tag() { return util::fill("{}-{}", {std::to_string(now_unix_ms()), std::to_string(::getpid())}); }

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

}  // namespace dezavu::lan
