/*
 * Reads, replaces and cleans up files, creates folders and measures free disk space, reporting
 * failures as text instead of throwing its own exceptions. write_file_atomic fills a randomly
 * named temporary file beside the target and renames it into place; remove_atomic_write_leftovers
 * later recognises such files by the same name pattern. The two name helpers must therefore change
 * together. The free space functions share one replaceable source, which is consulted before the
 * file system.
 */
#include "util/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include "util/crypto.hpp"
#include "util/text.hpp"

namespace dezavu::util {

namespace {
std::string os_error(int err) { return std::strerror(err); }
}  // namespace

namespace {
constexpr std::string_view kTempTag = ".tmp-";
constexpr std::size_t kTempSuffixDigits = 12;

// The temporary file shares the target's folder because rename cannot cross file systems. A target
// "a.yaml" gives ".a.yaml.tmp-" and 12 random digits.
std::filesystem::path atomic_temp_path(const std::filesystem::path& dir, const std::filesystem::path& target) {
  return dir / ("." + target.filename().string() + std::string(kTempTag) + random_hex(kTempSuffixDigits));
}

// ".<target>.tmp-<12 hex digits>", the form atomic_temp_path gives.
bool is_atomic_temp_name(std::string_view name, std::string_view target_name) {
  const std::size_t suffix = kTempTag.size() + kTempSuffixDigits;
  // The suffix is 5 + 12 = 17 characters, so at least 19 are needed for the dot and a target name
  // of one character. This also keeps the substr lengths below from wrapping.
  if (name.size() <= 1 + suffix || name[0] != '.') return false;
  const std::string_view target = name.substr(1, name.size() - 1 - suffix);
  const std::string_view tail = name.substr(name.size() - suffix);
  if (!tail.starts_with(kTempTag) || (!target_name.empty() && target != target_name)) return false;
  // Lower case only, because that is what random_hex produces.
  for (char c : tail.substr(kTempTag.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
}  // namespace

// The name does not show whether its writer is still running, so call this when no write to the
// matching targets is under way.
void remove_atomic_write_leftovers(const std::filesystem::path& dir, std::string_view target_name) {
  std::error_code ec;
  // Best effort: a folder that cannot be opened or read further ends the loop without a report.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_atomic_temp_name(name, target_name)) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(it->path().c_str());
  }
}

std::expected<void, std::string> write_file_atomic(const std::filesystem::path& target, std::string_view content,
                                                   unsigned mode) {
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  const auto tmp = atomic_temp_path(dir, target);
  // O_EXCL makes an existing file or link of that name an error instead of writing into it.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return std::unexpected(os_error(errno));
  ::fchmod(fd, mode);  // umask must not widen or narrow the requested bits
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      // A signal interrupted the call before anything was written, so the same range is tried
      // again. Short writes are handled by advancing done.
      if (errno == EINTR) continue;
      // Saved first, because close and unlink may overwrite errno.
      const int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      return std::unexpected(os_error(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return std::unexpected(os_error(err));
  }
  // The content has been flushed by now, so the target name never points to data still waiting to
  // be written.
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    return std::unexpected(os_error(err));
  }
  // Flushing the folder makes the rename itself durable. A failure here is ignored, since the new
  // content is already in place.
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

std::expected<void, std::string> create_dirs(const std::filesystem::path& dir, unsigned mode) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return {};
  // Parents come first: for "a/b/c" the calls go down to "a" and the folders are made on the way
  // back. The inequality stops the recursion at a root, which is its own parent.
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    if (auto r = create_dirs(dir.parent_path(), mode); !r) return r;
  }
  if (::mkdir(dir.c_str(), mode) != 0) {
    const int err = errno;
    // EEXIST also covers a file standing where the folder should be.
    if (err != EEXIST) return std::unexpected(os_error(err));
    // A folder that someone else created after the first check counts as success.
    if (!std::filesystem::is_directory(dir, ec)) return std::unexpected(os_error(ENOTDIR));
  }
  return {};
}

namespace {
std::atomic<FreeSpaceSource> g_free_space_source{nullptr};
}  // namespace

void set_free_space_source_for_tests(FreeSpaceSource source) { g_free_space_source.store(source); }

std::expected<std::uint64_t, std::string> free_space(const std::filesystem::path& path) {
  if (const auto source = g_free_space_source.load()) return source(path);
  struct statvfs st {};
  if (::statvfs(path.c_str(), &st) != 0) return std::unexpected(os_error(errno));
  // Both factors are widened before multiplying, so the product is computed in 64 bits.
  return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

std::expected<bool, std::string> keeps_free_space(const std::filesystem::path& path, std::uint64_t bytes) {
  const auto free = free_space(path);
  if (!free) return std::unexpected(free.error());
  // Without the clamp a huge size would wrap to a small need and seem to fit.
  const std::uint64_t need = bytes > UINT64_MAX - kFreeSpaceMargin ? UINT64_MAX : bytes + kFreeSpaceMargin;
  return *free >= need;
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  // A folder opens as a stream that reads nothing; it must not pass for an empty file.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::unexpected(os_error(EISDIR));
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(os_error(errno ? errno : ENOENT));
  std::ostringstream ss;
  // An empty file inserts nothing and sets failbit on ss, not on in, so the result is an empty
  // string.
  ss << in.rdbuf();
  if (in.bad()) return std::unexpected(std::string("read error"));
  return ss.str();
}

std::expected<std::string, std::string> read_text_file(const std::filesystem::path& path) {
  auto text = read_file(path);
  // A failed read skips the check and passes its own error on.
  if (text && !is_valid_utf8(*text)) return std::unexpected(std::string("stream did not contain valid UTF-8"));
  return text;
}

}  // namespace dezavu::util
