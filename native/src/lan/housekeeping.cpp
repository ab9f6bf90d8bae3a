#include "lan/housekeeping.hpp"

namespace dezavu::lan {

void run_startup_housekeeping(const app::AppHandle& app) {}

}  // namespace dezavu::lan
