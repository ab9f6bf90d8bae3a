#pragma once
// qz.cfg.yaml text <-> DiZiritopConfig.
#include <expected>
#include <string>
#include <string_view>

#include "config/record.hpp"

namespace dezavu::config {

// Reads exactly one YAML document, all or nothing. The error text carries the key path and a
// 1-based "at line L column C" position (left out at the very start of the text).
std::expected<DiZiritopConfig, std::string> parse_config_yaml(std::string_view text);

// Deterministic YAML text: the same record always gives the same bytes, and reading it back gives
// an equal record. Fails only when the YAML writer reports an error.
std::expected<std::string, std::string> config_to_yaml(const DiZiritopConfig& config);

}  // namespace dezavu::config
