#pragma once
// The wall clock the LAN feature reads (offer expiry, cache times, address reuse), replaceable in tests.
#include <cstdint>

namespace dezavu::lan {

// Current Unix time in milliseconds (0 before 1970).
std::uint64_t now_unix_ms();
// Replaces the clock behind now_unix_ms (nullptr: the system clock again), so tests can reach
// instants that real time only hits by chance.
void set_lan_clock_for_tests(std::uint64_t (*clock)());

}  // namespace dezavu::lan
