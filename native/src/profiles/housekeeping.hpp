#pragma once
// Start-up housekeeping of the profile and session folders.
#include "bridge/app_handle.hpp"
#include "config/storage.hpp"

namespace dezavu::profiles {

// Removes what the profile index, profile configuration and session writers left behind when their
// process died between writing a temporary file and renaming it: such a file may hold a session's tokens.
void remove_profile_writer_leftovers(const config::DesktopStorageLayout& layout);

// The same for this process's layout; reports nothing.
void run_startup_housekeeping(const app::AppHandle& app);

}  // namespace dezavu::profiles
