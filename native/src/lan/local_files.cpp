#include "lan/local_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "lan/texts.hpp"
#include "platform/shell_open.hpp"
#include "util/crypto.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHashBlock = 1'048'576;

std::string os_error(int err) { return std::strerror(err); }

fs::path trimmed_path(std::string_view text) { return fs::path(std::string(util::trim_ws(text))); }

bool is_existing_file(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads until `size` bytes or end of file; retries interrupted reads.
std::expected<std::size_t, int> read_full(int fd, void* buf, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, static_cast<char*>(buf) + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Opens a file for reading. The open does not block, so a FIFO cannot hang the caller, and a FIFO, a
// socket or a device such as /dev/zero (endless) is refused. A folder opens and fails at its first read.
std::expected<int, std::string> open_regular_file(const fs::path& path, const std::string& shown) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::unexpected(util::fill(texts::kOpenFailed, {shown, os_error(errno)}));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return std::unexpected(util::fill(texts::kOpenFailed, {shown, os_error(err)}));
  }
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::unexpected(util::fill(texts::kNotAFile, {shown}));
  }
  return fd;
}

}  // namespace

std::expected<FileHash, std::string> hash_file_sha256(const fs::path& path) {
  const std::string shown = util::display_path(path);
  const auto opened = open_regular_file(path, shown);
  if (!opened) return std::unexpected(opened.error());
  const int fd = *opened;
  auto buffer = std::make_unique<char[]>(kHashBlock);
  util::Sha256 sha;
  std::uint64_t total = 0;
  while (true) {
    const ssize_t n = ::read(fd, buffer.get(), kHashBlock);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return std::unexpected(util::fill(texts::kReadError, {shown, os_error(err)}));
    }
    if (n == 0) break;
    sha.update(buffer.get(), static_cast<std::size_t>(n));
    total += static_cast<std::uint64_t>(n);
  }
  ::close(fd);
  return FileHash{sha.finish_hex(), total};
}

nlohmann::ordered_json file_stat_to_json(const FileStat& stat) { return {{"name", stat.name}, {"size", stat.size}}; }

std::expected<bool, std::string> qz_local_file_exists(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) == 0) return S_ISREG(st.st_mode);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  return std::unexpected(util::fill(texts::kExistsCheckFailed, {os_error(errno)}));
}

std::expected<FileStat, std::string> qz_file_stat(std::string_view text) {
  const fs::path path = trimmed_path(text);
  const std::string shown = util::display_path(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::unexpected(util::fill(texts::kStatFailed, {shown, os_error(errno)}));
  if (!S_ISREG(st.st_mode)) return std::unexpected(util::fill(texts::kNotAFile, {shown}));
  FileStat out;
  const std::string name = path.filename().string();
  out.name = !name.empty() && util::lossy_utf8(name) == name ? name : "file";
  out.size = static_cast<std::uint64_t>(st.st_size);
  return out;
}

std::expected<std::string, std::string> qz_file_sha256(std::string_view text) {
  auto hash = hash_file_sha256(trimmed_path(text));
  if (!hash) return std::unexpected(hash.error());
  return hash->sha256;
}

std::expected<std::vector<std::uint8_t>, std::string> qz_file_read_chunk(std::string_view text, std::uint64_t offset,
                                                                         std::uint64_t length) {
  const fs::path path = trimmed_path(text);
  const std::string shown = util::display_path(path);
  const auto opened = open_regular_file(path, shown);
  if (!opened) return std::unexpected(opened.error());
  const int fd = *opened;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
      ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
    const int err = offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ? EINVAL : errno;
    ::close(fd);
    return std::unexpected(util::fill(texts::kSeekFailed, {std::to_string(offset), os_error(err)}));
  }
  const std::size_t n = static_cast<std::size_t>(length == 0 ? 1 : std::min(length, kMaxChunkBytes));
  std::vector<std::uint8_t> out(n);
  auto got = read_full(fd, out.data(), n);
  ::close(fd);
  if (!got) return std::unexpected(util::fill(texts::kReadError, {shown, os_error(got.error())}));
  out.resize(*got);
  return out;
}

std::expected<void, std::string> qz_open_local_file(std::string_view text) {
  const fs::path path = trimmed_path(text);
  if (!is_existing_file(path)) return std::unexpected(util::fill(texts::kOpenFileNotFound, {util::display_path(path)}));
  if (auto r = platform::open_with_default_handler(path); !r)
    return std::unexpected(util::fill(texts::kOpenFileFailed, {r.error()}));
  return {};
}

std::expected<void, std::string> qz_reveal_local_file(std::string_view text) {
  const fs::path path = trimmed_path(text);
  if (!is_existing_file(path)) return std::unexpected(std::string(texts::kRevealNotFound));
  if (auto r = platform::reveal_in_file_manager(path); !r)
    return std::unexpected(util::fill(texts::kRevealFailed, {r.error()}));
  return {};
}

}  // namespace dezavu::lan
