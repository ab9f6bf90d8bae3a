#pragma once
// How plain YAML scalars resolve (core schema), shared by the reader and the writer's quoting.
#include <optional>
#include <string>
#include <string_view>

#include "config/record.hpp"

namespace dezavu::config::yaml_scalars {

// "~", "null", "Null", "NULL" (the empty plain scalar is null too, but tested separately).
bool is_null_word(std::string_view v);
std::optional<bool> parse_bool(std::string_view v);
// Decimal, 0x, 0o and 0b forms with an optional sign; a run of digits with a leading zero is not
// an integer. Values outside 64 bits give none.
std::optional<YamlValue> parse_int(std::string_view v);
// Decimal floating point and .inf / .nan forms; results that overflow give none.
std::optional<double> parse_float(std::string_view v);
// Untagged plain scalar: null, boolean, integer, floating point, else text.
YamlValue resolve_plain(std::string_view v);
// True when a text written plain could read back as anything but that same text, or when other
// YAML readers would take it for a number (numbers out of range, digit runs with a leading zero).
bool needs_quotes(std::string_view v);

// Shortest text of a double that reads back as a floating-point number (".0" added when needed).
std::string format_float(double v);

}  // namespace dezavu::config::yaml_scalars
