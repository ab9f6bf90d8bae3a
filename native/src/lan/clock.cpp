#include "lan/clock.hpp"

#include <atomic>
#include <chrono>

namespace dezavu::lan {

namespace {
std::atomic<std::uint64_t (*)()> g_clock{nullptr};
}  // namespace

void set_lan_clock_for_tests(std::uint64_t (*clock)()) { g_clock.store(clock); }

std::uint64_t now_unix_ms() {
  if (auto clock = g_clock.load()) return clock();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

}  // namespace dezavu::lan
