#include "file_drag/prepare.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>

#include "file_drag/curl_library.hpp"
#include "file_drag/texts.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/text.hpp"

namespace dezavu::file_drag {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint64_t kWriteBackStep = 8ull << 20;

std::unexpected<std::string> fail(std::string_view text) { return std::unexpected(std::string(text)); }

struct Url {
  std::string scheme;
};

// Parses an absolute URL; nothing when it does not parse.
std::optional<Url> parse_url(const CurlLibrary& lib, const std::string& text, bool* has_credentials = nullptr) {
  CURLU* u = lib.url();
  if (!u) return std::nullopt;
  std::optional<Url> out;
  if (lib.url_set(u, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    char* scheme = nullptr;
    if (lib.url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
      out = Url{util::ascii_lower(scheme)};
      lib.free(scheme);
    }
    if (has_credentials) {
      char* part = nullptr;
      *has_credentials = false;
      for (CURLUPart p : {CURLUPART_USER, CURLUPART_PASSWORD}) {
        if (lib.url_get(u, p, &part, 0) == CURLUE_OK && part) {
          if (*part) *has_credentials = true;
          lib.free(part);
          part = nullptr;
        }
      }
    }
  }
  lib.url_cleanup(u);
  return out;
}

bool web_scheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A user name or password in the target would go to that host as Basic credentials: refused as in a first URL.
bool redirect_allowed(const CurlLibrary& lib, const std::string& from, const std::string& to) {
  bool credentials = false;
  const auto a = parse_url(lib, from), b = parse_url(lib, to, &credentials);
  return a && b && !credentials && web_scheme(b->scheme) && !(a->scheme == "https" && b->scheme != "https");
}

// One download on one easy handle: the callbacks below run on the calling thread inside curl_easy_perform.
struct Transfer {
  const CurlLibrary& lib;
  DragSession& session;
  DragEntry& entry;
  std::size_t index;
  std::optional<std::uint64_t> source_size;
  const fs::path& part_path;
  CURL* curl = nullptr;
  Transfer(const CurlLibrary& l, DragSession& s, DragEntry& e, std::size_t i, std::optional<std::uint64_t> size,
           const fs::path& part)
      : lib(l), session(s), entry(e), index(i), source_size(size), part_path(part) {}

  // This request
  bool head_done = false;
  bool redirect = false;
  bool connected = false;
  bool has_location = false;
  Clock::time_point last_data;
  // The whole download
  std::optional<std::string> error;  // set by a callback that stopped the transfer
  bool timed_out = false;
  int fd = -1;
  std::optional<std::uint64_t> expected;
  std::uint64_t received = 0;
  std::uint64_t written_back = 0;
  util::Sha256 digest;
  Clock::time_point progress_at;

  void start_request() {
    head_done = redirect = connected = has_location = false;
    last_data = Clock::now();
  }

  bool stop(std::string_view message) {
    if (!error) error = std::string(message);
    return false;
  }

  // The final response's head has arrived: status, expected size, part file.
  bool on_head() {
    head_done = true;
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
      return stop(status == 401 || status == 403 ? texts::kNoAccess : texts::kServerRefused);
    expected = source_size ? source_size : entry.item.size;
    if (!expected) {
      curl_off_t length = -1;
      if (lib.easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        expected = std::uint64_t(length);
    }
    fd = ::open(part_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return stop(texts::kPartFileFailed);
    progress_at = Clock::now();
    return true;
  }

  bool on_header(const char* data, std::size_t size) {
    last_data = Clock::now();
    const std::string_view line(data, size);
    if (util::istarts_with_ascii(line, "HTTP/")) has_location = false;  // a new response begins
    if (util::istarts_with_ascii(line, "location:")) has_location = true;
    if (line != "\r\n" && line != "\n") return true;
    long status = 0;
    lib.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200) return true;  // an interim response; the real one follows
    if (is_redirect(status) && has_location) {
      redirect = true;
      return true;
    }
    return on_head();
  }

  bool on_body(const char* data, std::size_t size) {
    last_data = Clock::now();
    if (redirect) return true;  // the body of a redirect is not the file
    if (!head_done && !on_head()) return false;
    if (session.cancelled.load()) return stop(texts::kTransferCancelled);
    received += size;
    if (expected && received > *expected) return stop(texts::kSizeChanged);
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::write(fd, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return stop(texts::kWriteFailed);
      done += std::size_t(n);
    }
    digest.update(data, size);
    // Start writing back what has arrived so far, so the flush at the end has little left to do.
    if (received - written_back >= kWriteBackStep) {
      ::sync_file_range(fd, off64_t(written_back), off64_t(received - written_back), SYNC_FILE_RANGE_WRITE);
      written_back = received;
    }
    const auto now = Clock::now();
    if (now - progress_at >= session.settings.progress_interval) {
      if (auto space = ensure_free_space(session.temp_dir, kUnknownSizeNeed); !space) return stop(space.error());
      emit_drag_status(session, index, texts::kDownloading, received, expected);
      progress_at = now;
    }
    return true;
  }

  // Polled by curl while it waits: cancellation and the wait for the next piece of the response.
  bool on_progress() {
    if (session.cancelled.load()) return stop(texts::kTransferCancelled);
    const auto now = Clock::now();
    if (!connected) {
      curl_off_t connect_us = 0;
      connected = lib.easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_us) == CURLE_OK && connect_us > 0;
      if (!connected) {
        last_data = now;  // connecting has its own timeout
        return true;
      }
    }
    if (now - last_data > session.settings.read_timeout) {
      timed_out = true;
      return false;
    }
    return true;
  }

  static std::size_t header_cb(char* data, std::size_t size, std::size_t n, void* self) {
    return static_cast<Transfer*>(self)->on_header(data, size * n) ? size * n : 0;
  }
  static std::size_t write_cb(char* data, std::size_t size, std::size_t n, void* self) {
    return static_cast<Transfer*>(self)->on_body(data, size * n) ? size * n : 0;
  }
  static int progress_cb(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->on_progress() ? 0 : 1;
  }
};

PathOrError finish_download(Transfer& t, const fs::path& final_path) {
  if (t.expected && t.received != *t.expected) return fail(texts::kIncomplete);
  const auto& want = t.entry.item.sha256;
  if (want && want->size() == 64 && !util::iequals_ascii(t.digest.finish_hex(), *want))
    return fail(texts::kHashMismatch);
  if (::fsync(t.fd) != 0) return fail(texts::kFlushFailed);
  const int fd = t.fd;
  t.fd = -1;
  if (::close(fd) != 0) return fail(texts::kFlushFailed);
  std::error_code ec;
  fs::rename(t.part_path, final_path, ec);
  if (ec) return fail(texts::kRenameFailed);
  emit_drag_status(t.session, t.index, texts::kSaved, t.received, t.expected, util::display_path(final_path));
  return final_path;
}

}  // namespace

VoidResult ensure_free_space(const fs::path& folder, std::uint64_t need) {
  const auto keeps = util::keeps_free_space(folder, need);
  if (!keeps) return fail(texts::kFreeSpaceUnknown);
  if (!*keeps) return fail(texts::kNoSpace);
  return {};
}

bool redirect_allowed(const std::string& from, const std::string& to) {
  const CurlLibrary* lib = curl_library();
  return lib && redirect_allowed(*lib, from, to);
}

PathOrError download_drag_file(const CurlLibrary& lib, const std::string& url, DragEntry& entry, DragSession& session,
                               std::size_t index, std::optional<std::uint64_t> source_size, const fs::path& part_path,
                               const fs::path& final_path) {
  const PrepareSettings& settings = session.settings;
  Transfer t(lib, session, entry, index, source_size, part_path);
  t.curl = lib.easy_init();
  if (!t.curl) return fail(texts::kDownloadStartFailed);
  struct Cleanup {
    Transfer& t;
    ~Cleanup() {
      if (t.fd >= 0) ::close(t.fd);
      t.lib.easy_cleanup(t.curl);
    }
  } cleanup{t};

  CURL* c = t.curl;
  bool ok = lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings.connect_timeout.count())) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_HEADERFUNCTION, &Transfer::header_cb) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, &Transfer::write_cb) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Transfer::progress_cb) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_XFERINFODATA, &t) == CURLE_OK &&
            lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  if (!ok) return fail(texts::kDownloadStartFailed);

  const auto started = Clock::now();
  std::string current = url;
  for (long redirects = 0;; ++redirects) {
    const auto left =
        settings.total_timeout - std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    if (left.count() <= 0) return fail(texts::kNoResponse);
    lib.easy_setopt(c, CURLOPT_URL, current.c_str());
    lib.easy_setopt(c, CURLOPT_TIMEOUT_MS, long(left.count()));
    t.start_request();
    const CURLcode rc = lib.easy_perform(c);
    if (t.error) return fail(*t.error);
    if (rc != CURLE_OK) return fail(t.head_done ? texts::kConnectionLost : texts::kNoResponse);
    if (!t.redirect) break;

    char* location = nullptr;
    lib.easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
    const std::string next = location ? location : "";
    if (redirects >= settings.max_redirects || !redirect_allowed(lib, current, next)) return fail(texts::kNoResponse);
    current = next;
  }
  if (!t.head_done && !t.on_head()) return fail(*t.error);
  return finish_download(t, final_path);
}

PathOrError fetch_drag_url(DragSession& session, std::size_t index, const Source& source) {
  DragEntry& entry = *session.entries[index];
  const CurlLibrary* lib = curl_library();
  if (!lib) return fail(texts::kDownloadStartFailed);
  bool credentials = false;
  const auto parsed = parse_url(*lib, *source.url, &credentials);
  if (!parsed || !web_scheme(parsed->scheme) || credentials) return fail(texts::kBadUrl);
  const auto size = source.size ? source.size : entry.item.size;
  emit_drag_status(session, index, texts::kDownloading, 0, size);
  if (!util::create_dirs(session.temp_dir)) return fail(texts::kTempDirFailed);
  if (auto space = ensure_free_space(session.temp_dir, size.value_or(kUnknownSizeNeed)); !space)
    return std::unexpected(space.error());
  const fs::path final_path = session.temp_dir / entry.item.name;
  const fs::path part_path = session.temp_dir / ("." + std::to_string(index) + ".part");
  auto result = download_drag_file(*lib, *source.url, entry, session, index, source.size, part_path, final_path);
  std::error_code ec;
  if (!result) fs::remove(part_path, ec);
  return result;
}

}  // namespace dezavu::file_drag
