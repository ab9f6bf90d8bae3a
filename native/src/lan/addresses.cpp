#include "lan/addresses.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <mutex>

#include "lan/clock.hpp"
#include "util/text.hpp"

namespace dezavu::lan {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto pos = text.find(sep, start);
    parts.push_back(text.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
    if (pos == std::string_view::npos) break;
    start = pos + 1;
  }
  return parts;
}

bool is_private(const std::vector<int>& o) {
  if (o.size() != 4) return false;
  return o[0] == 10 || (o[0] == 172 && o[1] >= 16 && o[1] <= 31) || (o[0] == 192 && o[1] == 168);
}

// Any routable public address serves: connecting a UDP socket only picks the route, nothing is sent.
constexpr const char* kRouteProbeAddress = "8.8.8.8";

std::optional<std::string> route_candidate() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> out;
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(80);
  ::inet_pton(AF_INET, kRouteProbeAddress, &target.sin_addr);
  sockaddr_in local{};
  socklen_t len = sizeof local;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 &&
      ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) {
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text)) out = parse_ipv4_candidate(text);
  }
  ::close(fd);
  return out;
}

// The interface report: IPv4 addresses of interfaces that are up, in the system's order.
std::vector<std::string> interface_candidates() {
  std::vector<std::string> out;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return out;
  for (const ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
    if (!::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) continue;
    if (auto candidate = parse_ipv4_candidate(text)) push_unique(out, *candidate);
  }
  ::freeifaddrs(list);
  return out;
}

}  // namespace

std::vector<int> parse_ipv4_octets(std::string_view text) {
  std::vector<int> out;
  for (auto piece : split(text, '.')) {
    if (piece.empty()) continue;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (ec == std::errc() && end == piece.data() + piece.size() && value <= 255) out.push_back(static_cast<int>(value));
  }
  return out;
}

std::optional<std::string> parse_ipv4_candidate(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && !is_digit(text[start]) && text[start] != '.') ++start;
  std::size_t end = start;
  while (end < text.size() && (is_digit(text[end]) || text[end] == '.')) ++end;
  const auto pieces = split(text.substr(start, end - start), '.');
  if (pieces.size() != 4) return std::nullopt;
  int o[4];
  for (int i = 0; i < 4; ++i) {
    const auto p = pieces[i];
    if (p.empty() || p.size() > 3) return std::nullopt;
    int v = 0;
    for (char c : p) v = v * 10 + (c - '0');
    if (v > 255) return std::nullopt;
    o[i] = v;
  }
  if (o[0] == 0 || o[0] == 127 || o[0] >= 224 || (o[0] == 169 && o[1] == 254)) return std::nullopt;
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." + std::to_string(o[3]);
}

void push_unique(std::vector<std::string>& list, std::string_view text) {
  const auto t = util::trim_ws(text);
  if (t.empty()) return;
  for (const auto& existing : list)
    if (util::iequals_ascii(existing, t)) return;
  list.emplace_back(t);
}

std::vector<std::string> order_local_addresses(const std::optional<std::string>& primary,
                                               const std::vector<std::string>& report) {
  std::vector<std::string> out;
  if (primary) push_unique(out, *primary);
  for (const auto& a : report)
    if (is_private(parse_ipv4_octets(a))) push_unique(out, a);
  for (const auto& a : report)
    if (!is_private(parse_ipv4_octets(a))) push_unique(out, a);
  return out;
}

std::vector<std::string> discover_local_ipv4_addresses() {
  return order_local_addresses(route_candidate(), interface_candidates());
}

std::vector<std::string> LocalIpCache::get(std::uint64_t now_ms, const Discover& discover) {
  {
    auto entry = entry_.lock();
    if (!entry.poisoned() && !entry->addresses.empty()) {
      const std::uint64_t age = now_ms > entry->stored_at_ms ? now_ms - entry->stored_at_ms : 0;
      if (age < kTtlMs) return entry->addresses;
    }
  }
  // Discovery runs without the lock; when two callers race, the later store wins.
  auto fresh = discover();
  auto entry = entry_.lock();
  if (!entry.poisoned()) {
    entry->addresses = fresh;
    entry->stored_at_ms = now_ms;
  }
  return fresh;
}

void LocalIpCache::poison_for_tests() {
  try {
    auto entry = entry_.lock();
    throw 0;
  } catch (int) {
  }
}

namespace {

std::mutex override_lock;
std::vector<std::string> override_addresses;

}  // namespace

void set_local_addresses_override(std::vector<std::string> addresses) {
  const std::lock_guard lock(override_lock);
  override_addresses = std::move(addresses);
}

std::vector<std::string> local_ipv4_addresses() {
  {
    const std::lock_guard lock(override_lock);
    if (!override_addresses.empty()) return override_addresses;
  }
  static LocalIpCache cache;
  return cache.get(now_unix_ms(), discover_local_ipv4_addresses);
}

}  // namespace dezavu::lan
