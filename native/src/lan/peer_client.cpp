#include "lan/peer_client.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "lan/transfer_texts.hpp"
#include "util/json.hpp"
#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::lan {

namespace {

using Clock = std::chrono::steady_clock;

// Walks `text` one code point at a time. A byte that starts no valid sequence counts as one, so that no ASCII
// byte is ever hidden inside a bad sequence.
template <class F>
void for_each_code_point(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = std::max<std::size_t>(util::utf8::decode_at(text, i).length, 1);
    f(text.substr(i, len), i);
    i += len;
  }
}

bool is_white_space_seq(std::string_view seq) { return util::is_blank(seq); }

bool is_control_seq(std::string_view seq) {
  const auto b0 = static_cast<unsigned char>(seq[0]);
  if (seq.size() == 1) return b0 < 0x20 || b0 == 0x7F;
  // U+0080..U+009F are encoded C2 80..C2 9F.
  return seq.size() == 2 && b0 == 0xC2 && static_cast<unsigned char>(seq[1]) <= 0x9F;
}

// Digits only, optionally one leading '+', at most 65,535.
std::optional<std::uint16_t> parse_u16(std::string_view text) {
  const auto value = util::parse_decimal_u64(text);
  if (!value || *value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

std::uint64_t elapsed_ms(Clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

}  // namespace

bool has_control_or_white_space(std::string_view text) {
  bool found = false;
  for_each_code_point(text, [&](std::string_view seq, std::size_t) {
    if (is_control_seq(seq) || is_white_space_seq(seq)) found = true;
  });
  return found;
}

std::expected<PeerUrlParts, std::string> split_lan_peer_url(std::string_view url) {
  const std::string_view text = util::trim_ws(url);
  constexpr std::string_view scheme = "http://";
  if (!text.starts_with(scheme)) return std::unexpected(std::string(texts::kOnlyHttpUrls));
  if (has_control_or_white_space(text)) return std::unexpected(std::string(texts::kBadUrlChars));

  const std::string_view rest = text.substr(scheme.size());
  std::string_view authority = rest;
  PeerUrlParts parts;
  parts.path = "/";
  if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
    authority = rest.substr(0, slash);
    parts.path = std::string(rest.substr(slash));
  }
  std::string_view host = authority;
  if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const auto port = parse_u16(authority.substr(colon + 1));
    if (!port) return std::unexpected(std::string(texts::kBadUrlPort));
    parts.port = *port;
  }
  if (util::is_blank(host)) return std::unexpected(std::string(texts::kEmptyUrlHost));
  parts.host = std::string(host);
  return parts;
}

std::expected<void, std::string> check_lan_peer_path(std::string_view path) {
  const std::string_view route = path.substr(0, path.find_first_of("?#"));
  constexpr std::string_view prefix = "/dezavu/";
  bool ok = route.starts_with(prefix) && route.find_first_of("%\\") == std::string_view::npos;
  for (std::size_t i = 0; ok && i < route.size();) {
    const auto next = std::min(route.find('/', i + 1), route.size());
    const std::string_view segment = route.substr(i + 1, next - i - 1);
    if (segment == "." || segment == "..") ok = false;
    i = next;
  }
  if (!ok) return std::unexpected(std::string(texts::kBadUrlPath));
  return {};
}

std::string find_header_value(std::string_view head, std::string_view name) {
  std::size_t start = 0;
  while (start <= head.size()) {
    auto end = head.find('\n', start);
    if (end == std::string_view::npos) end = head.size();
    std::string_view line = head.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      if (util::iequals_ascii(util::trim_ws(line.substr(0, colon)), name))
        return std::string(util::trim_ws(line.substr(colon + 1)));
    }
    start = end + 1;
  }
  return {};
}

std::optional<ResponseHead> read_response_head(std::string_view bytes, std::size_t search_from) {
  const auto end = bytes.find("\r\n\r\n", search_from);
  if (end == std::string_view::npos) return std::nullopt;
  ResponseHead head;
  head.text = util::lossy_utf8(bytes.substr(0, end));
  std::string_view first_line = std::string_view(head.text).substr(0, head.text.find('\n'));
  if (first_line.ends_with('\r')) first_line.remove_suffix(1);
  head.status_line = std::string(first_line);
  head.size = end;
  head.body_offset = end + 4;
  return head;
}

std::uint16_t parse_status_code(std::string_view line) {
  const auto pieces = util::split_ws(line);
  if (pieces.size() < 2) return 0;
  return parse_u16(pieces[1]).value_or(0);
}

std::string json_trimmed_string(const nlohmann::json& value, std::string_view key) {
  if (!value.is_object()) return {};
  const auto it = value.find(std::string(key));
  if (it == value.end() || !it->is_string()) return {};
  return std::string(util::trim_ws(it->get_ref<const std::string&>()));
}

std::vector<std::string> trimmed_string_list(const nlohmann::json& array) {
  std::vector<std::string> out;
  if (!array.is_array()) return out;
  for (const auto& item : array) {
    if (!item.is_string()) continue;
    const auto text = util::trim_ws(item.get_ref<const std::string&>());
    if (!text.empty()) out.emplace_back(text);
  }
  return out;
}

std::vector<std::string> json_capabilities(const nlohmann::json& value) {
  if (!value.is_object()) return {};
  const auto it = value.find("capabilities");
  if (it == value.end() || !it->is_array()) return {};
  return trimmed_string_list(*it);
}

std::vector<std::string> trimmed_non_empty_urls(const std::vector<std::string>& urls) {
  std::vector<std::string> out;
  for (const auto& url : urls) {
    const auto text = util::trim_ws(url);
    if (!text.empty()) out.emplace_back(text);
  }
  return out;
}

nlohmann::ordered_json probe_result_to_json(const PresenceProbeResult& r) {
  return {{"url", r.url},
          {"ok", r.ok},
          {"statusCode", r.status_code},
          {"statusLine", r.status_line},
          {"latencyMs", r.latency_ms},
          {"contentType", r.content_type},
          {"machineId", r.machine_id},
          {"installId", r.install_id},
          {"deviceInstanceId", r.device_instance_id},
          {"runId", r.run_id},
          {"hostname", r.hostname},
          {"os", r.os},
          {"appVersion", r.app_version},
          {"nativeBridgeVersion", r.native_bridge_version},
          {"capabilities", r.capabilities},
          {"error", r.error}};
}

PresenceProbeResult probe_lan_peer(std::string_view url, std::uint64_t timeout_ms) {
  const auto start = Clock::now();
  PresenceProbeResult result;
  result.url = std::string(util::trim_ws(url));
  auto fail = [&](std::string error) {
    result.error = std::move(error);
    result.latency_ms = elapsed_ms(start);
    return result;
  };

  auto parts = split_lan_peer_url(result.url);
  if (!parts) return fail(parts.error());
  if (auto target = check_lan_peer_path(parts->path); !target) return fail(target.error());
  const auto address = resolve_lan_peer(parts->host, parts->port);
  if (!address) return fail(std::string(texts::kProbeUnresolved));

  const auto limit = std::chrono::milliseconds(std::clamp<std::uint64_t>(timeout_ms, 250, 10'000));
  // The limit bounds the whole exchange, not each step: a peer trickling its answer byte by byte
  // must not hold the command thread any longer than an unreachable one.
  const auto deadline = Clock::now() + limit;
  auto socket = connect_lan_peer(*address, limit);
  if (!socket) return fail(util::fill(texts::kProbeConnectFailed, {socket.error()}));
  set_socket_timeouts(socket->fd(), limit, limit);

  const std::string request =
      util::fill("GET {} HTTP/1.1\r\nHost: {}:{}\r\nAccept: application/json\r\nConnection: close\r\n\r\n",
                 {parts->path, parts->host, std::to_string(parts->port)});
  if (auto sent = send_all(socket->fd(), request); !sent)
    return fail(util::fill(texts::kProbeWriteFailed, {sent.error()}));

  constexpr std::size_t kReadSize = 16'384;
  constexpr std::size_t kResponseCap = 262'144;
  std::string response;
  char buffer[kReadSize];
  while (response.size() < kResponseCap) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return fail(util::fill(texts::kProbeReadFailed, {socket_error_text(ETIMEDOUT)}));
    pollfd pfd{socket->fd(), POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return fail(util::fill(texts::kProbeReadFailed, {socket_error_text(ETIMEDOUT)}));
    if (ready < 0) return fail(util::fill(texts::kProbeReadFailed, {socket_error_text(errno)}));
    const ssize_t n = ::recv(socket->fd(), buffer, sizeof buffer, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(util::fill(texts::kProbeReadFailed, {socket_error_text(errno)}));
    }
    if (n == 0) break;
    response.append(buffer, static_cast<std::size_t>(n));
  }
  result.latency_ms = elapsed_ms(start);

  const auto head = read_response_head(response);
  if (!head) {
    result.error = std::string(texts::kProbeBadHttp);
    return result;
  }
  result.status_line = head->status_line;
  result.status_code = parse_status_code(result.status_line);
  result.content_type = head->header("Content-Type");
  result.ok = result.status_code >= 200 && result.status_code <= 299;

  const std::string_view body = std::string_view(response).substr(head->body_offset);
  if (!body.empty()) {
    const auto document = nlohmann::json::parse(body, nullptr, false);
    if (!document.is_discarded()) {
      const nlohmann::json& data = document.is_object() && document.contains("data") ? document.at("data") : document;
      const nlohmann::json& identity = data.is_object() && data.contains("identity") ? data.at("identity") : data;
      result.machine_id = json_trimmed_string(identity, "machine_id");
      result.install_id = json_trimmed_string(identity, "install_id");
      result.device_instance_id = json_trimmed_string(identity, "device_instance_id");
      result.run_id = json_trimmed_string(identity, "run_id");
      result.hostname = json_trimmed_string(identity, "hostname");
      result.os = json_trimmed_string(identity, "os");
      result.app_version = json_trimmed_string(identity, "app_version");
      result.native_bridge_version = json_trimmed_string(identity, "native_bridge_version");
      result.capabilities = json_capabilities(identity);
    }
  }
  if (!result.ok) result.error = util::fill(texts::kProbeHttpStatus, {std::to_string(result.status_code)});
  return result;
}

std::vector<PresenceProbeResult> qz_lan_presence_probe_many(const std::vector<std::string>& urls,
                                                            std::uint64_t timeout_ms) {
  auto items = trimmed_non_empty_urls(urls);
  if (items.size() > kMaxProbedUrls) items.resize(kMaxProbedUrls);
  std::vector<PresenceProbeResult> results;
  std::set<std::string> seen;
  for (const auto& item : items) {
    if (!seen.insert(item).second) continue;
    results.push_back(probe_lan_peer(item, timeout_ms));
  }
  return results;
}

// ---- sockets ----

std::string socket_error_text(int err) {
  if (err == EAGAIN || err == EWOULDBLOCK) err = ETIMEDOUT;
  return std::strerror(err);
}

std::optional<PeerAddress> resolve_lan_peer(const std::string& host, std::uint16_t port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) return std::nullopt;
  PeerAddress address;
  std::memcpy(&address.addr, found->ai_addr, found->ai_addrlen);
  address.len = found->ai_addrlen;
  ::freeaddrinfo(found);
  return address;
}

PeerSocket& PeerSocket::operator=(PeerSocket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

PeerSocket::~PeerSocket() {
  if (fd_ >= 0) ::close(fd_);
}

std::expected<PeerSocket, std::string> connect_lan_peer(const PeerAddress& address, std::chrono::milliseconds limit) {
  PeerSocket socket(::socket(address.addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.fd() < 0) return std::unexpected(socket_error_text(errno));
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address.addr), address.len) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) return std::unexpected(socket_error_text(errno));
    const auto deadline = Clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return std::unexpected(socket_error_text(ETIMEDOUT));
      pollfd pfd{socket.fd(), POLLOUT, 0};
      const int ready = ::poll(&pfd, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return std::unexpected(socket_error_text(errno));
      if (ready == 0) return std::unexpected(socket_error_text(ETIMEDOUT));
      break;
    }
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err != 0) return std::unexpected(socket_error_text(err));
  }
  const int flags = ::fcntl(socket.fd(), F_GETFL);
  if (flags >= 0) ::fcntl(socket.fd(), F_SETFL, flags & ~O_NONBLOCK);
  return socket;
}

void set_socket_timeouts(int fd, std::chrono::milliseconds receive, std::chrono::milliseconds send) {
  auto to_timeval = [](std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
  };
  if (receive.count() > 0) {
    const timeval tv = to_timeval(receive);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  if (send.count() > 0) {
    const timeval tv = to_timeval(send);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }
}

std::expected<void, std::string> send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(socket_error_text(errno));
    }
    if (n == 0) return std::unexpected(socket_error_text(EPIPE));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace dezavu::lan
