#include "lan/download.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "lan/cache.hpp"
#include "lan/offer_files.hpp"
#include "lan/peer_client.hpp"
#include "lan/protocol.hpp"
#include "lan/transfer_texts.hpp"
#include "util/crypto.hpp"
#include "util/files.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

// One receive fills at most one slot; several slots are in flight between the socket, the hash and the disk.
constexpr std::size_t kSlotSize = 1u << 20;
constexpr std::size_t kSlots = 8;
// Until the head is through, reads stay small: the body's first bytes come with it and are not yet bounded.
constexpr std::size_t kHeadReadSize = 65'536;
// Written data is handed to the disk in steps of this size, so the flush at the end has little left to do.
constexpr std::uint64_t kWritebackStep = 8u << 20;
constexpr auto kConnectLimit = std::chrono::seconds(3);
constexpr auto kReadLimit = std::chrono::seconds(30);

std::string percent_encode(std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
        b == '_' || b == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(digits[b >> 4]);
      out.push_back(digits[b & 0x0F]);
    }
  }
  return out;
}

// Content-Length as digits only; anything else counts as absent.
std::optional<std::uint64_t> parse_content_length(std::string_view text) {
  if (text.starts_with('+')) return std::nullopt;
  return util::parse_decimal_u64(text);
}

// The new download folder and its file; both go again unless the download is kept.
class DownloadTarget {
 public:
  DownloadTarget() = default;
  DownloadTarget(const DownloadTarget&) = delete;
  DownloadTarget& operator=(const DownloadTarget&) = delete;
  ~DownloadTarget() {
    if (fd >= 0) ::close(fd);
    if (!kept && !folder.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  }

  std::filesystem::path folder;
  std::filesystem::path file;
  int fd = -1;
  bool kept = false;
};

std::expected<void, std::string> write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::string(std::strerror(errno)));
    }
    if (n == 0) return std::unexpected(std::string(std::strerror(EIO)));
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

// Takes the body in slots: one thread writes them to the file and another hashes them while the caller
// receives the next. The download then runs at the pace of the slowest of socket, hash and disk, not their sum.
class BodySink {
 public:
  explicit BodySink(int fd) : fd_(fd), slots_(kSlots) {
    for (auto& slot : slots_) slot.data = std::make_unique<char[]>(kSlotSize);
    try {
      writer_ = std::thread([this] { write_loop(); });
      hasher_ = std::thread([this] { hash_loop(); });
    } catch (const std::system_error&) {
      stop();
      inline_ = true;  // no threads to be had: the caller's thread writes and hashes each slot itself
    }
  }
  BodySink(const BodySink&) = delete;
  BodySink& operator=(const BodySink&) = delete;
  ~BodySink() { stop(); }

  // The slot the next piece goes into, once it is free; nullptr once a write has failed.
  char* next_slot() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || published_ - std::min(written_, hashed_) < kSlots; });
    return failed_ ? nullptr : slots_[published_ % kSlots].data.get();
  }

  // Hands the first `size` bytes of the slot from next_slot() on to the disk and the hash.
  void publish(std::size_t size) {
    if (inline_) {
      auto& slot = slots_[published_ % kSlots];
      slot.size = size;
      ++published_;
      write_slot(slot);
      if (!failed_) hasher_state_.update(slot.data.get(), size);
      ++written_;
      ++hashed_;
      return;
    }
    {
      std::lock_guard lock(mutex_);
      slots_[published_ % kSlots].size = size;
      ++published_;
      pending_bytes_ += size;
    }
    changed_.notify_all();
  }

  // Bytes handed on and not yet on their way to the disk.
  std::uint64_t pending_bytes() {
    std::lock_guard lock(mutex_);
    return pending_bytes_;
  }

  // Waits until every slot is written and hashed: the hash in lower-case hex, or the write failure's text.
  std::expected<std::string, std::string> finish() {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return failed_ || (written_ == published_ && hashed_ == published_); });
    }
    stop();
    if (failed_) return std::unexpected(error_);
    return hasher_state_.finish_hex();
  }

 private:
  struct Slot {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (hasher_.joinable()) hasher_.join();
  }

  // Waits for slot `done` to be published; false when the sink is stopping or failed instead.
  bool wait_for(const std::uint64_t& done) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopping_ || failed_ || done < published_; });
    return !stopping_ && !failed_;
  }

  void advance(std::uint64_t& done, std::size_t size, bool writer) {
    {
      std::lock_guard lock(mutex_);
      ++done;
      if (writer) pending_bytes_ -= size;
    }
    changed_.notify_all();
  }

  void write_loop() {
    while (wait_for(written_)) {
      const Slot& slot = slots_[written_ % kSlots];
      if (!write_slot(slot)) return;
      advance(written_, slot.size, true);
    }
  }

  void hash_loop() {
    while (wait_for(hashed_)) {
      const Slot& slot = slots_[hashed_ % kSlots];
      hasher_state_.update(slot.data.get(), slot.size);
      advance(hashed_, slot.size, false);
    }
  }

  bool write_slot(const Slot& slot) {
    if (auto written = write_all(fd_, slot.data.get(), slot.size); !written) {
      {
        std::lock_guard lock(mutex_);
        failed_ = true;
        error_ = written.error();
      }
      changed_.notify_all();
      return false;
    }
    written_total_ += slot.size;
    // Start the disk on what is written so far; the flush at the end then waits for little.
    if (written_total_ - writeback_from_ >= kWritebackStep) {
      ::sync_file_range(fd_, static_cast<off_t>(writeback_from_), static_cast<off_t>(written_total_ - writeback_from_),
                        SYNC_FILE_RANGE_WRITE);
      writeback_from_ = written_total_;
    }
    return true;
  }

  int fd_;
  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // Counts of slots: handed on by the caller, written, hashed. Each moves only under the mutex.
  std::uint64_t published_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t hashed_ = 0;
  std::uint64_t pending_bytes_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::string error_;
  bool inline_ = false;
  util::Sha256 hasher_state_;        // the hashing thread's alone until finish()
  std::uint64_t written_total_ = 0;  // the writing thread's alone
  std::uint64_t writeback_from_ = 0;
  std::thread writer_;
  std::thread hasher_;
};

// Creates <cache>/<time tag> as a new folder. Two downloads in the same millisecond would get the
// same tag, so an existing folder makes us wait for the next one.
std::expected<void, std::string> make_download_folder(const std::filesystem::path& cache_dir, DownloadTarget& target) {
  if (auto made = util::create_dirs(cache_dir, 0700); !made)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(cache_dir), made.error()}));
  for (int attempt = 0;; ++attempt) {
    const auto folder = cache_dir / time_pid_tag();
    // Registered before it exists, so a start-up pass never sees it as an empty leftover.
    note_own_download_folder(folder);
    if (::mkdir(folder.c_str(), 0700) == 0) {
      target.folder = folder;
      return {};
    }
    const int err = errno;
    if (err != EEXIST || attempt >= 100)
      return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(folder), std::strerror(err)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

nlohmann::ordered_json download_result_to_json(const DirectLanDownloadResult& r) {
  return {{"ok", r.ok},       {"size", r.size},           {"sha256", r.sha256}, {"fullPath", r.full_path},
          {"error", r.error}, {"latencyMs", r.latency_ms}};
}

std::string choose_download_file_name(const std::optional<std::string>& file_name) {
  std::string_view name = "file";
  if (file_name && !util::is_blank(*file_name)) name = util::trim_ws(*file_name);
  return safe_file_name(name, kMaxDownloadFileNameChars);
}

std::expected<std::string, std::string> append_token_to_path(std::string path,
                                                             const std::optional<std::string>& token) {
  if (path.find("token=") != std::string::npos || !token || util::is_blank(*token)) return path;
  const std::string_view trimmed = util::trim_ws(*token);
  // Inner white space or control characters would change the request line; hex tokens never hold them.
  if (has_control_or_white_space(trimmed)) return std::unexpected(std::string(texts::kBadToken));
  path += path.find('?') == std::string::npos ? "?" : "&";
  path += "token=";
  path += percent_encode(trimmed);
  return path;
}

std::expected<DirectLanDownloadResult, std::string> qz_lan_p2p_download_offer(const app::AppHandle& app,
                                                                              const DownloadOfferRequest& request) {
  auto parts = split_lan_peer_url(request.url);
  if (!parts) return std::unexpected(parts.error());
  if (auto target = check_lan_peer_path(parts->path); !target) return std::unexpected(target.error());
  auto path = append_token_to_path(parts->path, request.token);
  if (!path) return std::unexpected(path.error());
  const std::string port_text = std::to_string(parts->port);

  const auto address = resolve_lan_peer(parts->host, parts->port);
  if (!address) return std::unexpected(util::fill(texts::kDownloadUnresolved, {parts->host, port_text}));
  auto socket = connect_lan_peer(*address, kConnectLimit);
  if (!socket)
    return std::unexpected(util::fill(texts::kDownloadConnectFailed, {parts->host, port_text, socket.error()}));
  set_socket_timeouts(socket->fd(), kReadLimit, std::chrono::milliseconds(0));
  const std::string head_out =
      util::fill("GET {} HTTP/1.1\r\nHost: {}:{}\r\nConnection: close\r\n\r\n", {*path, parts->host, port_text});
  if (auto sent = send_all(socket->fd(), head_out); !sent)
    return std::unexpected(util::fill(texts::kDownloadSendFailed, {sent.error()}));

  auto config = app.app_config_dir();
  if (!config) return std::unexpected(util::fill(texts::kConfigDirFailed, {config.error()}));
  DownloadTarget target;
  if (auto made = make_download_folder(*config / kP2pCacheFolder, target); !made) return std::unexpected(made.error());
  target.file = target.folder / choose_download_file_name(request.file_name);
  target.fd = ::open(target.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (target.fd < 0)
    return std::unexpected(util::fill(texts::kCreateFailed, {util::display_path(target.file), std::strerror(errno)}));

  const std::string expected_sha = request.expected_sha256.value_or("");
  const std::optional<std::uint64_t> expected_size =
      request.expected_size && *request.expected_size != 0 ? request.expected_size : std::nullopt;
  BodySink sink(target.fd);
  std::uint64_t count = 0;
  std::string head_buffer;
  bool in_body = false;
  std::string announced_sha;
  std::optional<std::uint64_t> content_length;

  auto size_error = [&](std::uint64_t expected) {
    return util::fill(texts::kDownloadSizeMismatch, {std::to_string(expected), std::to_string(count)});
  };
  auto write_error = [&](const std::string& error) {
    return util::fill(texts::kDownloadWriteFailed, {util::display_path(target.file), error});
  };
  // A body that runs past what was announced or expected is wrong already; stop reading it.
  // `size` bytes sit in the slot from the sink's next_slot().
  auto take_body = [&](std::size_t size) -> std::expected<void, std::string> {
    if (size == 0) return {};
    count += size;
    if (expected_size && count > *expected_size) return std::unexpected(size_error(*expected_size));
    if (content_length && count > *content_length) return std::unexpected(size_error(*content_length));
    // With no length known, only the disk would end an endless body: stop while the margin is still free,
    // counting what is still on its way to the disk.
    if (!expected_size && !content_length) {
      const auto room = util::keeps_free_space(target.folder, size + sink.pending_bytes());
      if (!room) return std::unexpected(std::string(texts::kDownloadSpaceUnknown));
      if (!*room) return std::unexpected(std::string(texts::kDownloadNoSpace));
    }
    sink.publish(size);
    return {};
  };

  for (;;) {
    char* slot = sink.next_slot();
    if (!slot) return std::unexpected(write_error(sink.finish().error()));
    // Never more than one byte past what may still come: a body running over its length is caught at once.
    std::size_t want = in_body ? kSlotSize : kHeadReadSize;
    for (const auto& bound : {expected_size, content_length})
      if (in_body && bound) want = static_cast<std::size_t>(std::min<std::uint64_t>(want, *bound - count + 1));
    const ssize_t n = ::recv(socket->fd(), slot, want, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(util::fill(texts::kDownloadReadFailed, {socket_error_text(errno)}));
    }
    if (n == 0) break;
    if (in_body) {
      if (auto taken = take_body(static_cast<std::size_t>(n)); !taken) return std::unexpected(taken.error());
      continue;
    }
    const std::size_t search_from = head_buffer.size() >= 3 ? head_buffer.size() - 3 : 0;
    head_buffer.append(slot, static_cast<std::size_t>(n));
    const auto head = read_response_head(head_buffer, search_from);
    if (!head) {
      if (head_buffer.size() > kMaxResponseHeadBytes) return std::unexpected(std::string(texts::kDownloadNoHead));
      continue;
    }
    if (head->size > kMaxResponseHeadBytes) return std::unexpected(std::string(texts::kDownloadNoHead));
    const std::string_view status_line = head->status_line;
    if (const auto code = response_status_code(status_line); code != 200 && code != 206)
      return std::unexpected(util::fill(texts::kDownloadBadStatus, {status_line}));
    announced_sha = head->header("X-DeZavu-Sha256");
    if (!expected_sha.empty() && !announced_sha.empty() && !util::iequals_ascii(expected_sha, announced_sha))
      return std::unexpected(std::string(texts::kDownloadOtherSha));
    content_length = parse_content_length(head->header("Content-Length"));
    in_body = true;
    // What came after the head is the body's start; it came in this receive, so it fits the slot.
    const std::string_view rest = std::string_view(head_buffer).substr(head->body_offset);
    std::memcpy(slot, rest.data(), rest.size());
    if (auto taken = take_body(rest.size()); !taken) return std::unexpected(taken.error());
    head_buffer = std::string();
  }
  if (!in_body) return std::unexpected(std::string(texts::kDownloadNoHead));

  if (expected_size && count != *expected_size) return std::unexpected(size_error(*expected_size));
  // The peer's own length and hash are checked as well: a cut or altered stream must never pass.
  if (content_length && count != *content_length) return std::unexpected(size_error(*content_length));
  auto finished = sink.finish();
  if (!finished) return std::unexpected(write_error(finished.error()));
  const std::string sha256 = std::move(*finished);
  if (!util::is_blank(expected_sha) && !util::iequals_ascii(expected_sha, sha256))
    return std::unexpected(std::string(texts::kDownloadShaMismatch));
  if (!announced_sha.empty() && !util::iequals_ascii(announced_sha, sha256))
    return std::unexpected(std::string(texts::kDownloadShaMismatch));

  // On the disk before the index names it: a crash must not leave an indexed file without its bytes.
  if (::fsync(target.fd) != 0)
    return std::unexpected(
        util::fill(texts::kDownloadWriteFailed, {util::display_path(target.file), std::strerror(errno)}));
  const int fd = target.fd;
  target.fd = -1;
  if (::close(fd) != 0)
    return std::unexpected(
        util::fill(texts::kDownloadWriteFailed, {util::display_path(target.file), std::strerror(errno)}));
  if (const int dir = ::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  target.kept = true;
  record_p2p_cache_entry(app, sha256, count, target.file);

  DirectLanDownloadResult result;
  result.size = count;
  result.sha256 = sha256;
  result.full_path = util::display_path(target.file);
  return result;
}

}  // namespace dezavu::lan
