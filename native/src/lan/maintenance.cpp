#include "lan/maintenance.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <thread>

#include "lan/cache.hpp"
#include "lan/clock.hpp"
#include "lan/local_files.hpp"
#include "util/text.hpp"

namespace fs = std::filesystem;

namespace dezavu::lan {

namespace {

bool exists_following_links(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory_following_links(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_following_links(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One removal of a folder tree; a link is removed as a link, and a plain file is refused.
void remove_tree_once(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (ec) return;
  if (fs::is_symlink(status)) {
    fs::remove(path, ec);
  } else if (fs::is_directory(status)) {
    fs::remove_all(path, ec);
  }
}

// Direct entries in listing order; unreadable entries are skipped and an unlistable folder gives none.
std::vector<fs::path> list_entries(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) out.push_back(it->path());
  return out;
}

}  // namespace

void remove_dir_with_retries(const fs::path& path) {
  if (!exists_following_links(path)) return;
  for (int k = 1; k <= 5; ++k) {
    remove_tree_once(path);
    if (!exists_following_links(path)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50 * k));
    ::rmdir(path.c_str());
    if (k < 5 && !exists_following_links(path)) return;
  }
}

std::uint64_t entry_age_seconds(const fs::path& path, std::chrono::system_clock::time_point now) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  const auto modified =
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
  if (modified > now) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now - modified).count());
}

std::uint64_t directory_size(const fs::path& path) {
  std::uint64_t total = 0;
  std::error_code ec;
  fs::directory_iterator it(path, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      total += directory_size(it->path());
    else
      total += static_cast<std::uint64_t>(st.st_size);
  }
  return total;
}

std::vector<CacheFolderEntry> list_p2p_cache_entries(const fs::path& cache_dir,
                                                     std::chrono::system_clock::time_point now) {
  std::vector<CacheFolderEntry> out;
  for (const auto& path : list_entries(cache_dir))
    out.push_back({path, entry_age_seconds(path, now), directory_size(path)});
  return out;
}

nlohmann::json keep_existing_cache_entries(const nlohmann::json& index, const fs::path& cache_dir) {
  nlohmann::json kept = nlohmann::json::object();
  if (!index.is_object()) return kept;
  for (auto it = index.begin(); it != index.end(); ++it) {
    const auto& entry = it.value();
    if (!entry.is_object()) continue;
    const auto path = entry.find("path");
    if (path == entry.end() || !path->is_string()) continue;
    if (cached_file_inside(cache_dir, path->get_ref<const std::string&>())) kept[it.key()] = entry;
  }
  return kept;
}

void prune_p2p_cache_dir(const fs::path& cache_dir, std::chrono::system_clock::time_point now) {
  if (!is_directory_following_links(cache_dir)) return;
  auto entries = list_p2p_cache_entries(cache_dir, now);

  // Age: anything past 14 days goes, whether or not its removal succeeds.
  std::vector<CacheFolderEntry> remaining;
  for (auto& entry : entries) {
    if (entry.age_seconds > kCacheMaxAgeSeconds && !is_own_download_folder(entry.path))
      remove_dir_with_retries(entry.path);
    else
      remaining.push_back(std::move(entry));
  }

  // Size: oldest first until the rest fits.
  std::stable_sort(remaining.begin(), remaining.end(),
                   [](const CacheFolderEntry& a, const CacheFolderEntry& b) { return a.age_seconds > b.age_seconds; });
  std::uint64_t total = 0;
  for (const auto& entry : remaining) total += entry.size;
  for (const auto& entry : remaining) {
    if (total <= kCacheMaxBytes) break;
    if (is_own_download_folder(entry.path)) continue;
    remove_dir_with_retries(entry.path);
    if (!exists_following_links(entry.path)) total = total > entry.size ? total - entry.size : 0;
  }

  std::lock_guard lock(p2p_cache_index_mutex());
  const fs::path index_file = cache_dir / kP2pCacheIndexFile;
  write_p2p_cache_index_file(index_file, keep_existing_cache_entries(read_p2p_cache_index_file(index_file), cache_dir));
}

void repair_p2p_cache_dir(const fs::path& cache_dir) {
  if (!is_directory_following_links(cache_dir)) return;
  const fs::path index_file = cache_dir / kP2pCacheIndexFile;

  std::map<std::string, fs::path> known;  // digest as stored -> path
  std::vector<std::string> foreign;       // members naming an existing file outside the cache folder
  {
    std::lock_guard lock(p2p_cache_index_mutex());
    const auto index = read_p2p_cache_index_file(index_file);
    for (auto it = index.begin(); it != index.end(); ++it) {
      if (!it.value().is_object()) continue;
      const auto path = it.value().find("path");
      if (path == it.value().end() || !path->is_string()) continue;
      const std::string& text = path->get_ref<const std::string&>();
      // Only a file of our own can make another copy a duplicate; a member naming a file elsewhere is
      // dropped from the index and the file itself left alone.
      if (exists_following_links(text) && !cached_file_inside(cache_dir, text))
        foreign.push_back(it.key());
      else
        known[it.key()] = text;
    }
  }
  std::set<fs::path> known_paths;
  for (const auto& [digest, path] : known) known_paths.insert(path);

  // Hashing runs without the lock; what it finds is merged into a fresh read of the index below.
  std::map<std::string, nlohmann::json> found;
  for (const auto& folder : list_entries(cache_dir)) {
    if (!is_directory_following_links(folder) || is_own_download_folder(folder)) continue;
    for (const auto& file : list_entries(folder)) {
      if (!is_regular_following_links(file)) continue;
      if (known_paths.contains(file)) continue;
      const auto hash = hash_file_sha256(file);
      if (!hash) continue;
      // A duplicate only of another file of ours: never of itself under another spelling of its path.
      const auto it = known.find(hash->sha256);
      const auto kept = it == known.end() ? std::nullopt : cached_file_inside(cache_dir, it->second);
      std::error_code same_ec;
      if (kept && *kept != fs::canonical(file, same_ec)) {
        std::error_code ec;
        fs::remove(file, ec);
        continue;
      }
      found[hash->sha256] =
          nlohmann::json{{"path", util::display_path(file)}, {"size", hash->size}, {"at", now_unix_ms()}};
      known[hash->sha256] = file;
    }
  }

  if (!found.empty() || !foreign.empty()) {
    std::lock_guard lock(p2p_cache_index_mutex());
    auto index = read_p2p_cache_index_file(index_file);
    for (const auto& digest : foreign) {
      const auto member = index.find(digest);
      if (member == index.end() || !member->is_object()) continue;
      const auto path = member->find("path");
      if (path != member->end() && path->is_string() &&
          !cached_file_inside(cache_dir, path->get_ref<const std::string&>()))
        index.erase(member);
    }
    for (auto& [digest, entry] : found) index[digest] = std::move(entry);
    write_p2p_cache_index_file(index_file, index);
  }

  for (const auto& folder : list_entries(cache_dir)) {
    if (!is_directory_following_links(folder) || is_own_download_folder(folder)) continue;
    if (list_entries(folder).empty()) remove_dir_with_retries(folder);
  }
}

void prune_p2p_cache(const app::AppHandle& app) {
  if (auto dir = p2p_cache_dir(app)) prune_p2p_cache_dir(*dir, std::chrono::system_clock::now());
}

void repair_p2p_cache_index(const app::AppHandle& app) {
  if (auto dir = p2p_cache_dir(app)) repair_p2p_cache_dir(*dir);
}

}  // namespace dezavu::lan
