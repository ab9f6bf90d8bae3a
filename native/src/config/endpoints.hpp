#pragma once
// Collapses the redundant ways a configuration can name its backend into backend.host,
// backend.api_prefix and ws.path, checked against the profile's link.
#include <expected>
#include <string>
#include <string_view>

#include "config/record.hpp"

namespace dezavu::config {

std::expected<DiZiritopConfig, std::string> normalize_profile_endpoints(DiZiritopConfig config, std::string_view link);

}  // namespace dezavu::config
