#include "lan/housekeeping.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <exception>

#include "lan/maintenance.hpp"
#include "lan/offer_files.hpp"

namespace fs = std::filesystem;

namespace dezavu::lan {

namespace {

// A real folder (not a link) owned by this user: the offers folder and its parent sit in the shared
// temporary folder, where someone else could plant a link to make the sweep delete elsewhere.
bool is_own_real_folder(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// A failing step must not take the process down from a detached thread, nor stop the next step.
template <class F>
void quietly(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void sweep_temp_offers_dir(const fs::path& folder, std::chrono::system_clock::time_point now) {
  struct stat dir_st {};
  if (::stat(folder.c_str(), &dir_st) != 0 || !S_ISDIR(dir_st.st_mode)) return;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path entry = it->path();
    struct stat st {};
    if (::stat(entry.c_str(), &st) != 0) continue;
    // Unreadable or future modification times read as age 0 and are kept.
    if (entry_age_seconds(entry, now) <= kTempOfferMaxAgeSeconds) continue;
    if (S_ISDIR(st.st_mode)) {
      remove_dir_with_retries(entry);
    } else {
      std::error_code ignored;
      fs::remove(entry, ignored);
    }
  }
}

void sweep_temp_offers() {
  const fs::path folder = temp_offers_dir();
  if (!is_own_real_folder(folder.parent_path()) || !is_own_real_folder(folder)) return;
  sweep_temp_offers_dir(folder, std::chrono::system_clock::now());
}

void run_startup_housekeeping(const app::AppHandle& app) {
  quietly([&] { prune_p2p_cache(app); });
  quietly([&] { repair_p2p_cache_index(app); });
  quietly([] { sweep_temp_offers(); });
}

}  // namespace dezavu::lan
