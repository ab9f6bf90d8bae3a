#pragma once
// The LAN client side: peer URL rules, response readers, presence probes and the small socket
// helpers that the offer download shares.
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/socket.h>

#include <nlohmann/json.hpp>

namespace dezavu::lan {

struct PeerUrlParts {
  std::string host;
  std::uint16_t port = 80;
  std::string path;  // always begins with "/", query included
};

// "http://host[:port][/path]"; refuses other schemes, bad ports, empty hosts, and any control
// character or white space inside the URL (they would end up in the request head).
std::expected<PeerUrlParts, std::string> split_lan_peer_url(std::string_view url);
// True when the text holds a control character (C0, DEL, C1) or Unicode white space.
bool has_control_or_white_space(std::string_view text);
// Requests go only to the peer protocol's own routes: the path must lie under "/dezavu/"
// without "." or ".." segments.
std::expected<void, std::string> check_lan_peer_path(std::string_view path);

// Value of the first head line whose name (before the first ':') equals `name` ignoring ASCII case,
// trimmed; empty when none.
std::string find_header_value(std::string_view head, std::string_view name);

// A peer's response head, read as text (invalid UTF-8 replaced).
struct ResponseHead {
  std::string text;             // the head without the blank line that ends it
  std::string status_line;      // its first line, without the line end
  std::size_t size = 0;         // bytes of the head as received, without the blank line
  std::size_t body_offset = 0;  // where the body begins in the bytes read

  std::string header(std::string_view name) const { return find_header_value(text, name); }
};
// The head at the start of `bytes`, once the blank line that ends it has arrived; nothing before.
// For bytes that grow, `search_from` skips what an earlier call already searched.
std::optional<ResponseHead> read_response_head(std::string_view bytes, std::size_t search_from = 0);

// Second white-space separated word of a status line as a decimal 16-bit number; 0 otherwise.
std::uint16_t parse_status_code(std::string_view line);

std::string json_trimmed_string(const nlohmann::json& value, std::string_view key);
std::vector<std::string> json_capabilities(const nlohmann::json& value);
std::vector<std::string> trimmed_string_list(const nlohmann::json& array);
std::vector<std::string> trimmed_non_empty_urls(const std::vector<std::string>& urls);

struct PresenceProbeResult {
  std::string url;
  bool ok = false;
  std::uint16_t status_code = 0;
  std::string status_line;
  std::uint64_t latency_ms = 0;
  std::string content_type;
  std::string machine_id;
  std::string install_id;
  std::string device_instance_id;
  std::string run_id;
  std::string hostname;
  std::string os;
  std::string app_version;
  std::string native_bridge_version;
  std::vector<std::string> capabilities;
  std::optional<std::string> error;
};

// Bridge form: declaration order, error null when absent.
nlohmann::ordered_json probe_result_to_json(const PresenceProbeResult& result);

inline constexpr std::uint64_t kDefaultProbeTimeoutMs = 1800;
inline constexpr std::size_t kMaxProbedUrls = 80;

// One GET over a fresh connection; every failure is reported inside the record.
PresenceProbeResult probe_lan_peer(std::string_view url, std::uint64_t timeout_ms);
// The first 80 non-blank URLs, duplicates probed once, in order.
std::vector<PresenceProbeResult> qz_lan_presence_probe_many(const std::vector<std::string>& urls,
                                                            std::uint64_t timeout_ms);

// ---- sockets shared with the download ----

// The system's text for an errno value; a receive or send time-out reads as a time-out.
std::string socket_error_text(int err);

struct PeerAddress {
  sockaddr_storage addr{};
  socklen_t len = 0;
};
// First address of the system's name resolution for host and port.
std::optional<PeerAddress> resolve_lan_peer(const std::string& host, std::uint16_t port);

// An owned, connected TCP socket.
class PeerSocket {
 public:
  PeerSocket() = default;
  explicit PeerSocket(int fd) : fd_(fd) {}
  PeerSocket(PeerSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  PeerSocket& operator=(PeerSocket&& other) noexcept;
  PeerSocket(const PeerSocket&) = delete;
  PeerSocket& operator=(const PeerSocket&) = delete;
  ~PeerSocket();
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Connects, giving up after `limit`; the error is the system's text.
std::expected<PeerSocket, std::string> connect_lan_peer(const PeerAddress& address, std::chrono::milliseconds limit);
// Sets SO_RCVTIMEO / SO_SNDTIMEO (zero leaves it unset); failures are ignored.
void set_socket_timeouts(int fd, std::chrono::milliseconds receive, std::chrono::milliseconds send);
// Sends everything; interrupted sends are retried, a send that takes no bytes fails. Error: system text.
std::expected<void, std::string> send_all(int fd, std::string_view data);

}  // namespace dezavu::lan
