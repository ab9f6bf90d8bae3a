#pragma once
// The runtime description handed to the web UI: a flat JSON object whose members are present only
// when they have a value, kept in ascending byte order of their names (nlohmann::json sorts).
#include <nlohmann/json.hpp>

#include "config/record.hpp"

namespace dezavu::config {

using DesktopRuntime = nlohmann::json;

// Built from the configuration as given (no URL validation); cannot fail.
DesktopRuntime build_chat_runtime(const DiZiritopConfig& config);

}  // namespace dezavu::config
