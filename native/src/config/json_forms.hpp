#pragma once
// JSON forms of the configuration record.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "config/record.hpp"

namespace dezavu::config {

// The whole record: every declared key (absent as null) plus the kept keys, members of every
// object in ascending byte order. Fails when a kept mapping has a key with no JSON member name
// (null, list or mapping keys); numbers and booleans used as keys become their text.
std::expected<nlohmann::json, std::string> config_to_json_value(const DiZiritopConfig& config);

// Sections written directly: declared keys in declaration order, then the kept keys sorted.
std::expected<nlohmann::ordered_json, std::string> app_section_json(const QzAppSection& app);
std::expected<nlohmann::ordered_json, std::string> telephony_section_json(const QzTelephonySection& telephony);

}  // namespace dezavu::config
