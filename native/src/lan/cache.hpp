#pragma once
// The received-file cache: <config>/p2p-cache/<time tag>/<file>, listed in a compact JSON index
// (p2p-cache/index.json) that maps a file's SHA-256 to {at, path, size}.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/app_handle.hpp"

namespace dezavu::lan {

inline constexpr std::string_view kP2pCacheFolder = "p2p-cache";
inline constexpr std::string_view kP2pCacheIndexFile = "index.json";
inline constexpr std::size_t kMaxP2pCacheEntries = 500;

// <config>/p2p-cache; nothing is created.
std::expected<std::filesystem::path, std::string> p2p_cache_dir(const app::AppHandle& app);
// <config>/p2p-cache/index.json, creating the cache folder when missing.
std::expected<std::filesystem::path, std::string> p2p_cache_index_path(const app::AppHandle& app);

// Every read-change-write of the index holds this lock, so a download's recording and the start-up
// passes never overwrite each other's changes.
std::mutex& p2p_cache_index_mutex();

// The index map; an empty object when the file is missing, unreadable, not JSON or not an object.
nlohmann::json load_p2p_cache_index(const app::AppHandle& app);
nlohmann::json read_p2p_cache_index_file(const std::filesystem::path& index_file);
// Compact form, members in ascending byte order. Answers whether the file was written.
bool write_p2p_cache_index_file(const std::filesystem::path& index_file, const nlohmann::json& index);

// Trimmed and lower-cased digest; nothing unless the result is exactly 64 bytes.
std::optional<std::string> normalize_cache_key(std::string_view digest);
// `at` of an index member; 0 unless it is an unsigned integer.
std::uint64_t cache_entry_at(const nlohmann::json& entry);
// Key of the member with the smallest `at` (the first in key order on ties); nothing for an empty map.
std::optional<std::string> oldest_cache_entry(const nlohmann::json& index);
// Inserts or replaces the member under `key` and drops the oldest members beyond 500.
void add_cache_entry(nlohmann::json& index, const std::string& key, const std::filesystem::path& path,
                     std::uint64_t size, std::uint64_t at_ms);

// Files a received file under its SHA-256; failures are silent.
void record_p2p_cache_entry(const app::AppHandle& app, std::string_view digest, std::uint64_t size,
                            const std::filesystem::path& path);
// The cached file's path when the index names an existing regular file inside the cache folder
// (of length `size` when it is given and not 0), otherwise nothing.
std::optional<std::string> qz_lan_cache_lookup(const app::AppHandle& app, std::string_view sha256,
                                               std::optional<std::uint64_t> size);

// The canonical path of `path` when it names an existing regular file strictly inside the canonical
// `cache_dir` (links resolved). Index members are trusted only then: anything else is never answered,
// hashed or removed on the index's word.
std::optional<std::filesystem::path> cached_file_inside(const std::filesystem::path& cache_dir,
                                                        const std::filesystem::path& path);

// Download folders made by this process. The start-up passes leave them alone, so they never
// race a download that is still writing.
void note_own_download_folder(const std::filesystem::path& folder);
bool is_own_download_folder(const std::filesystem::path& folder);

}  // namespace dezavu::lan
