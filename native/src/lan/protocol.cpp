#include "lan/protocol.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "lan/addresses.hpp"
#include "lan/clock.hpp"
#include "lan/texts.hpp"
#include "util/crypto.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReceiveTimeoutMs = 8'000;
constexpr int kSendTimeoutSec = kSendStallMs / 1000;
constexpr std::size_t kStreamBuffer = 262'144;

// Writes everything; interrupted writes are retried, any other failure gives up.
bool write_all(int fd, const char* data, std::size_t size, int flags = 0) {
  while (size > 0) {
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | flags);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the request head: until an empty line, 16 KiB, the peer's end of sending, or the head deadline.
// A head that is not complete in what arrives first enters `slow_head`; nothing when it refuses.
std::string read_request(int fd, const SlowHeadHooks& slow_head) {
  std::string data;
  data.reserve(1024);
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestHeadDeadlineMs);
  bool slow = false;
  bool entered = false;
  // Registers this connection as a slow one; false when the gate refuses it.
  const auto turn_slow = [&] {
    if (std::exchange(slow, true) || !slow_head.enter) return true;
    entered = slow_head.enter();
    return entered;
  };
  char buf[4096];
  while (data.size() < kMaxRequestBytes && !lan_request_head_complete(data)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(slow ? left : std::min<long long>(left, kRequestHeadGraceMs)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0 && !slow) {
      if (!turn_slow()) return {};
      continue;
    }
    if (ready <= 0) break;
    const ssize_t n = ::recv(fd, buf, std::min(sizeof buf, kMaxRequestBytes - data.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
    if (!slow && !lan_request_head_complete(data) && data.size() < kMaxRequestBytes && !turn_slow()) return {};
  }
  if (entered && slow_head.leave) slow_head.leave();
  return data;
}

// Lets the peer read the whole reply before the socket goes away: closing with unread request bytes
// would reset the connection and could cut the reply short at the peer.
void close_gracefully(int fd) {
  ::shutdown(fd, SHUT_WR);
  char sink[4096];
  const auto deadline = Clock::now() + std::chrono::milliseconds(kCloseDrainMs);
  std::size_t drained = 0;
  while (drained < kCloseDrainBytes) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
    if (n <= 0) break;
    drained += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

DirectLanStatus current_status(const std::shared_ptr<LanServerState>& shared, std::optional<DeviceIdentity>* identity) {
  const auto ips = local_ipv4_addresses();
  auto state = shared->lock();
  if (state.poisoned()) return lock_failure_status(ips);
  if (identity) *identity = state->identity;
  return build_lan_status(*state, ips);
}

LanReply presence_reply(const std::shared_ptr<LanServerState>& shared, std::string_view service, bool head) {
  std::optional<DeviceIdentity> identity;
  const DirectLanStatus status = current_status(shared, &identity);
  nlohmann::json data{{"identity", identity ? identity_to_peer_value(*identity) : reduced_identity_value()},
                      {"protocol_version", 1},
                      {"service", service},
                      {"transfer", p2p_status_to_value(status)},
                      {"type", "dezavu_desktop"}};
  return lan_json_reply(texts::kStatus200, lan_ok_envelope(std::move(data)), head);
}

// Streams [start, start+length) of `file` to the socket: sendfile first, buffered copy where it is unsupported.
void stream_file(int sock, int file, std::uint64_t start, std::uint64_t length) {
  off_t offset = static_cast<off_t>(start);
  std::uint64_t due = length;
  while (due > 0) {
    const ssize_t n = ::sendfile(sock, file, &offset, static_cast<std::size_t>(std::min<std::uint64_t>(due, 1u << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EINVAL || errno == ENOSYS) && static_cast<std::uint64_t>(offset) == start) break;
    if (n <= 0) return;  // write failure, time-out, or the file ended early
    due -= static_cast<std::uint64_t>(n);
  }
  if (due == 0) return;
  if (::lseek(file, offset, SEEK_SET) < 0) return;
  auto buffer = std::make_unique<char[]>(kStreamBuffer);
  while (due > 0) {
    const ssize_t n = ::read(file, buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(due, kStreamBuffer)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (!write_all(sock, buffer.get(), static_cast<std::size_t>(n))) return;
    due -= std::min<std::uint64_t>(due, static_cast<std::uint64_t>(n));
  }
}

LanReply file_reply(const std::shared_ptr<LanServerState>& shared, const LanRequest& req, bool head) {
  const std::string offer_id = req.path.substr(texts::kFilePathPrefix.size());
  std::optional<std::string> range;
  if (auto it = req.headers.find("range"); it != req.headers.end()) range = it->second;

  std::optional<DirectLanOfferEntry> entry;
  {
    auto state = shared->lock();
    if (!state.poisoned()) {
      purge_expired_offers(state->offers, now_unix_ms());
      if (auto it = state->offers.find(offer_id); it != state->offers.end()) entry = it->second;
    }
  }
  if (!entry) return lan_json_reply(texts::kStatus404, lan_error_envelope(texts::kErrOfferNotFound), head);
  if (now_unix_ms() >= entry->expires_at_ms)
    return lan_json_reply(texts::kStatus410, lan_error_envelope(texts::kErrOfferExpired), head);
  if (util::trim_ws(req.token).empty() || !util::constant_time_equals(req.token, entry->token))
    return lan_json_reply(texts::kStatus403, lan_error_envelope(texts::kErrBadToken), head);
  struct stat st {};
  if (::stat(entry->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return lan_json_reply(texts::kStatus404, lan_error_envelope(texts::kErrFileNotFound), head);
  // Non-blocking open: a path swapped for a FIFO after the check must not hang this thread.
  const int file = ::open(entry->path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return lan_json_reply(texts::kStatus500, lan_error_envelope(std::strerror(errno)), head);
  const bool have_stat = ::fstat(file, &st) == 0;
  // Only the file that was offered: a path swapped for a link or another file since, or the file changed
  // after its hash was announced, is refused.
  if ((have_stat && !S_ISREG(st.st_mode)) ||
      (entry->identity && (!have_stat || offered_file_identity(st) != *entry->identity))) {
    ::close(file);
    return lan_json_reply(texts::kStatus404, lan_error_envelope(texts::kErrFileNotFound), head);
  }
  const std::uint64_t size = have_stat ? static_cast<std::uint64_t>(st.st_size) : entry->size;
  std::optional<std::pair<std::uint64_t, std::uint64_t>> span = range ? parse_range_header(*range, size) : std::nullopt;
  const std::uint64_t start = span ? span->first : 0;
  const std::uint64_t end = span ? span->second : (size == 0 ? 0 : size - 1);
  const std::uint64_t length = size == 0 ? 0 : end - start + 1;

  std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Type", "application/octet-stream"},
      {"Content-Length", std::to_string(length)},
      {"Accept-Ranges", "bytes"},
      {"X-DeZavu-Offer", offer_id},
      {"X-DeZavu-Sha256", entry->sha256},
      {"Content-Disposition", "attachment; filename=\"" + replace_byte(entry->file_name, '"', '_') + "\""},
      // The connection always ends after the body: saying so spares a client a request on a closing socket.
      {"Connection", "close"},
  };
  if (span)
    headers.emplace_back("Content-Range", util::fill("bytes {}-{}/{}", {std::to_string(start), std::to_string(end),
                                                                        std::to_string(size)}));
  const std::string status(span ? texts::kStatus206 : texts::kStatus200);
  LanReply reply;
  reply.head = "HTTP/1.1 " + status + "\r\n" + join_header_lines(headers) + "\r\n";
  if (!head && length > 0) {
    reply.file = file;
    reply.offset = start;
    reply.length = length;
  } else {
    ::close(file);
  }
  return reply;
}

}  // namespace

bool lan_request_head_complete(std::string_view data) {
  const auto first = data.find('\n');
  if (first == std::string_view::npos) return false;
  std::size_t pos = first + 1;
  while (true) {
    const auto nl = data.find('\n', pos);
    if (nl == std::string_view::npos) return false;
    std::string_view line = data.substr(pos, nl - pos);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) return true;
    pos = nl + 1;
  }
}

LanRequest parse_lan_request(std::string_view text) {
  LanRequest req;
  const auto first_nl = text.find('\n');
  std::string_view line = text.substr(0, first_nl);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto tokens = util::split_ws(line);
  if (!tokens.empty()) req.method = tokens[0];
  if (tokens.size() > 1) req.target = tokens[1];

  if (first_nl != std::string_view::npos) {
    std::size_t pos = first_nl + 1;
    while (pos < text.size()) {
      const auto nl = text.find('\n', pos);
      std::string_view h = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
      pos = nl == std::string_view::npos ? text.size() : nl + 1;
      while (!h.empty() && h.back() == '\r') h.remove_suffix(1);
      if (h.empty()) break;
      const auto colon = h.find(':');
      if (colon == std::string_view::npos) continue;
      req.headers[util::ascii_lower(util::trim_ws(h.substr(0, colon)))] =
          std::string(util::trim_ws(h.substr(colon + 1)));
    }
  }

  const auto q = req.target.find('?');
  req.path = req.target.substr(0, q);
  req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
  std::string_view query = req.query;
  while (true) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto eq = pair.find('=');
    if (pair.substr(0, eq) == "token") {
      req.token = eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
      break;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return req;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range_header(std::string_view value, std::uint64_t size) {
  std::string_view v = util::trim_ws(value);
  if (!v.starts_with("bytes=")) return std::nullopt;
  v.remove_prefix(6);
  const auto dash = v.find('-');
  const auto start_text = util::trim_ws(v.substr(0, dash));
  const auto end_text = dash == std::string_view::npos ? std::string_view{} : util::trim_ws(v.substr(dash + 1));
  const auto start = util::parse_decimal_u64(start_text);
  if (!start || *start >= size) return std::nullopt;
  std::uint64_t end = size - 1;
  if (!end_text.empty()) {
    const auto e = util::parse_decimal_u64(end_text);
    if (!e) return std::nullopt;
    end = std::min(*e, size - 1);
  }
  if (end < *start) return std::nullopt;
  return std::pair{*start, end};
}

std::uint16_t response_status_code(std::string_view line) {
  const auto space = line.find(' ');
  if (!line.starts_with("HTTP/") || space == std::string_view::npos) return 0;
  const std::string_view rest = line.substr(space + 1);
  if (rest.size() < 4 || rest[3] != ' ') return 0;
  std::uint16_t code = 0;
  for (char c : rest.substr(0, 3)) {
    if (c < '0' || c > '9') return 0;
    code = static_cast<std::uint16_t>(code * 10 + (c - '0'));
  }
  return code;
}

std::string join_header_lines(const std::vector<std::pair<std::string, std::string>>& headers) {
  std::string out;
  for (const auto& [name, value] : headers) out += name + ": " + value + "\r\n";
  return out;
}

std::string replace_byte(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

nlohmann::json lan_ok_envelope(nlohmann::json data) {
  return nlohmann::json{{"data", std::move(data)}, {"success", true}};
}

nlohmann::json lan_error_envelope(std::string_view code) { return nlohmann::json{{"err", code}, {"success", false}}; }

LanReply lan_json_reply(std::string_view status_line, const nlohmann::json& value, bool head) {
  std::string body;
  try {
    body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception&) {
    body = "{}";
  }
  LanReply reply;
  reply.head = util::fill(
      "HTTP/1.1 {}\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: {}\r\nConnection: close\r\n\r\n",
      {status_line, std::to_string(body.size())});
  if (!head) reply.body = std::move(body);
  return reply;
}

void write_lan_json_reply(int fd, std::string_view status_line, const nlohmann::json& value, bool head) {
  const LanReply reply = lan_json_reply(status_line, value, head);
  if (!write_all(fd, reply.head.data(), reply.head.size(), reply.body.empty() ? 0 : MSG_MORE)) return;
  write_all(fd, reply.body.data(), reply.body.size());
}

LanReply answer_lan_request(std::string_view raw, const std::shared_ptr<LanServerState>& state) {
  const LanRequest req = parse_lan_request(util::lossy_utf8(raw));
  const bool head = req.method == "HEAD";
  if (req.method != "GET" && !head)
    return lan_json_reply(texts::kStatus405, lan_error_envelope(texts::kErrMethodNotAllowed), head);
  if (req.path == texts::kHealthPath)
    return lan_json_reply(texts::kStatus200, lan_ok_envelope(p2p_status_to_value(current_status(state, nullptr))),
                          head);
  if (req.path == texts::kPresencePath) return presence_reply(state, "presence", head);
  if (req.path == texts::kCapabilitiesPath) return presence_reply(state, "capabilities", head);
  if (req.path.starts_with(texts::kFilePathPrefix)) return file_reply(state, req, head);
  return lan_json_reply(texts::kStatus404, lan_error_envelope(texts::kErrNotFound), head);
}

void handle_lan_connection(int fd, const std::shared_ptr<LanServerState>& state, const std::function<void()>& replied,
                           const SlowHeadHooks& slow_head) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  timeval send_timeout{kSendTimeoutSec, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send_timeout, sizeof send_timeout);
  timeval recv_timeout{kReceiveTimeoutMs / 1000, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &recv_timeout, sizeof recv_timeout);

  const std::string raw = read_request(fd, slow_head);
  if (raw.empty()) {
    if (replied) replied();
    ::close(fd);
    return;
  }
  try {
    const LanReply reply = answer_lan_request(raw, state);
    const bool more = !reply.body.empty() || reply.file >= 0;
    // A failed head write is not the end: the body write then fails the same way.
    write_all(fd, reply.head.data(), reply.head.size(), more ? MSG_MORE : 0);
    if (!reply.body.empty()) write_all(fd, reply.body.data(), reply.body.size());
    if (reply.file >= 0) {
      stream_file(fd, reply.file, reply.offset, reply.length);
      ::close(reply.file);
    }
  } catch (const std::exception&) {
    // A failure while serving one peer (out of memory, say) must not take the process down.
  }
  if (replied) replied();
  close_gracefully(fd);
}

}  // namespace dezavu::lan
