#pragma once
#include "main/app_handle.hpp"

namespace dezavu::lan {

// One pass of start-up housekeeping (old offers, stale downloads, the received-file cache).
void run_startup_housekeeping(const app::AppHandle& app);

}  // namespace dezavu::lan
