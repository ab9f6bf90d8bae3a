#pragma once
// The Direct LAN peer protocol, server side: one HTTP/1.1 request per connection.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lan/server_state.hpp"

namespace dezavu::lan {

struct LanRequest {
  std::string method;
  std::string target;
  std::string path;
  std::string query;
  std::string token;
  std::map<std::string, std::string> headers;  // names trimmed and lower-cased
};

inline constexpr std::size_t kMaxRequestBytes = 16'384;

// Parses the request head (request line and header lines up to the first empty line).
LanRequest parse_lan_request(std::string_view text);
// True once `data` holds a complete head (an empty line after the request line).
bool lan_request_head_complete(std::string_view data);

// Inclusive byte range of a "bytes=start-end" value, or nothing (the whole file is served then).
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_range_header(std::string_view value, std::uint64_t size);
// Status code of a file reply's status line: the three digits right after the "HTTP/" version and one
// space, followed by the space before the reason phrase; 0 for anything else, so digits elsewhere on the
// line never pass for the code.
std::uint16_t response_status_code(std::string_view status_line);
std::string join_header_lines(const std::vector<std::pair<std::string, std::string>>& headers);
std::string replace_byte(std::string_view text, char from, char to);

// A reply ready to send: the head, then the body text, then `length` bytes of `file` from `offset` (the
// sender closes `file`; -1 when there is none).
struct LanReply {
  std::string head;
  std::string body;
  int file = -1;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The reply to one request head, as read from the connection.
LanReply answer_lan_request(std::string_view raw, const std::shared_ptr<LanServerState>& state);
// A JSON reply (envelope `value`); no body for HEAD.
LanReply lan_json_reply(std::string_view status_line, const nlohmann::json& value, bool head);

// Writes a JSON reply (envelope `value`); no body for HEAD.
void write_lan_json_reply(int fd, std::string_view status_line, const nlohmann::json& value, bool head);
nlohmann::json lan_ok_envelope(nlohmann::json data);
nlohmann::json lan_error_envelope(std::string_view code);

// Lets the accept side bound the connections whose request head trickles in instead of arriving at once.
struct SlowHeadHooks {
  std::function<bool()> enter;  // the head was not complete in what came first: false drops the connection
  std::function<void()> leave;  // after an admitted `enter`: the head is complete, or reading it has ended
};

// Time a connection has to deliver its whole request head.
inline constexpr int kRequestHeadDeadlineMs = 4'000;
// How long a head may take to arrive before its connection counts as a slow one.
inline constexpr int kRequestHeadGraceMs = 100;
// A reply whose peer accepts no byte for this long is abandoned.
inline constexpr int kSendStallMs = 30'000;
// After the reply: how long, and how many request bytes, the peer may still send before the socket closes.
inline constexpr int kCloseDrainMs = 500;
inline constexpr std::size_t kCloseDrainBytes = 1u << 20;

// Serves one request on the accepted socket `fd` and closes it. `replied` (when given) runs once the reply
// is complete, before the peer can see its end: the close handshake after it may take a while longer.
void handle_lan_connection(int fd, const std::shared_ptr<LanServerState>& state,
                           const std::function<void()>& replied = {}, const SlowHeadHooks& slow_head = {});

}  // namespace dezavu::lan
