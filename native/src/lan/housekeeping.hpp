#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "bridge/app_handle.hpp"

namespace dezavu::lan {

inline constexpr std::uint64_t kTempOfferMaxAgeSeconds = 86'400;

// One pass of start-up housekeeping, on a thread of its own: cache retention, cache index repair,
// then the sweep of old temporary offer and staging folders. Reports nothing.
void run_startup_housekeeping(const app::AppHandle& app);

// Deletes entries of the temporary offers folder older than 24 hours.
void sweep_temp_offers();
// The same over a given folder at a given time.
void sweep_temp_offers_dir(const std::filesystem::path& folder, std::chrono::system_clock::time_point now);

}  // namespace dezavu::lan
