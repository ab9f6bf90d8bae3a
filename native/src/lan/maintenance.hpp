#pragma once
// Received-file cache maintenance, run once at start-up: retention by age and total size, index
// repair, and the folder removal with retries that the temporary-folder sweep shares.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

namespace dezavu::lan {

inline constexpr std::uint64_t kCacheMaxAgeSeconds = 1'209'600;  // 14 days
inline constexpr std::uint64_t kCacheMaxBytes = 4'294'967'296;   // 4 GiB

// Removes a folder tree (links inside are removed as links), retrying five times with waits of
// 50..250 ms. A plain file is never removed. The caller checks afterwards whether the path is gone.
void remove_dir_with_retries(const std::filesystem::path& path);

// Whole seconds from the last modification of `path` (links followed) to `now`; 0 when unreadable
// or in the future.
std::uint64_t entry_age_seconds(const std::filesystem::path& path, std::chrono::system_clock::time_point now);

struct CacheFolderEntry {
  std::filesystem::path path;
  std::uint64_t age_seconds = 0;
  std::uint64_t size = 0;
};

// Direct entries of the cache folder with their age and size, in listing order.
std::vector<CacheFolderEntry> list_p2p_cache_entries(const std::filesystem::path& cache_dir,
                                                     std::chrono::system_clock::time_point now);
// Sum of the sizes the listings report, descending into real folders only; 0 for anything unlistable.
std::uint64_t directory_size(const std::filesystem::path& path);
// The members whose `path` names an existing regular file inside `cache_dir`.
nlohmann::json keep_existing_cache_entries(const nlohmann::json& index, const std::filesystem::path& cache_dir);

// The two passes over a given cache folder at a given time (the start-up forms below use the clock
// and the configuration folder). Folders made by this process are never removed.
void prune_p2p_cache_dir(const std::filesystem::path& cache_dir, std::chrono::system_clock::time_point now);
void repair_p2p_cache_dir(const std::filesystem::path& cache_dir);

void prune_p2p_cache(const app::AppHandle& app);
void repair_p2p_cache_index(const app::AppHandle& app);

}  // namespace dezavu::lan
