#pragma once
// Local IPv4 address discovery with a 30-second cache.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/poisonable.hpp"

namespace dezavu::lan {

// Usable local IPv4 addresses, most useful first: the route's own address, then private, then other
// interface addresses. Never fails; may be empty.
std::vector<std::string> local_ipv4_addresses();

// Pins the list local_ipv4_addresses answers, taken as given (loopback included, which discovery never
// answers): whole-app tests under automation run two peers on one machine without a network adapter.
// An empty list brings discovery back.
void set_local_addresses_override(std::vector<std::string> addresses);

// The first dotted-quad run in `text`, normalised, unless it is loopback, link-local, 0.x or multicast.
std::optional<std::string> parse_ipv4_candidate(std::string_view text);
// The numbers 0..255 among the dot-separated pieces of `text`.
std::vector<int> parse_ipv4_octets(std::string_view text);
// Appends the trimmed text unless empty or already present (ASCII case-insensitive).
void push_unique(std::vector<std::string>& list, std::string_view text);

// Orders the candidates: primary first, then private report addresses, then the others.
std::vector<std::string> order_local_addresses(const std::optional<std::string>& primary,
                                               const std::vector<std::string>& report);

// The address list with its reuse window. One process-wide instance backs local_ipv4_addresses;
// tests drive their own with a fake clock and discovery.
class LocalIpCache {
 public:
  static constexpr std::uint64_t kTtlMs = 30'000;
  using Discover = std::function<std::vector<std::string>()>;
  std::vector<std::string> get(std::uint64_t now_ms, const Discover& discover);
  // Simulates a holder that failed while holding the lock (the cache is bypassed from then on).
  void poison_for_tests();

 private:
  struct Entry {
    std::vector<std::string> addresses;
    std::uint64_t stored_at_ms = 0;
  };
  util::Poisonable<Entry> entry_;
};

// One discovery without the cache: the route's address and the interface addresses.
std::vector<std::string> discover_local_ipv4_addresses();

}  // namespace dezavu::lan
