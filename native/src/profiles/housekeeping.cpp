#include "profiles/housekeeping.hpp"

#include <sys/stat.h>

#include "util/files.hpp"

namespace dezavu::profiles {

namespace fs = std::filesystem;

void remove_profile_writer_leftovers(const config::DesktopStorageLayout& layout) {
  util::remove_atomic_write_leftovers(layout.sessions_dir);
  util::remove_atomic_write_leftovers(layout.profiles_dir);
  // Each profile's configuration lives in a folder of its own below the profiles root.
  std::error_code ec;
  for (fs::directory_iterator it(layout.profiles_dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) util::remove_atomic_write_leftovers(it->path());
  }
}

void run_startup_housekeeping(const app::AppHandle& app) {
  try {
    if (auto layout = config::resolve_storage_layout(app)) remove_profile_writer_leftovers(*layout);
  } catch (const std::exception&) {
    // Housekeeping reports nothing; a failure here must not end the start-up thread's other passes.
  }
}

}  // namespace dezavu::profiles
