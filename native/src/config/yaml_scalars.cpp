/*
 * Decides what an unquoted YAML scalar means and, in the other direction, when a text needs quotes
 * to keep its meaning. resolve_plain tries null, boolean, integer and float in that order and
 * falls back to text, so the first match wins. The syntax helpers judge only the shape of a text,
 * which lets needs_quotes catch number-like texts whose value does not fit. The functions share no
 * state.
 */
#include "config/yaml_scalars.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace dezavu::config::yaml_scalars {

namespace {

bool is_digit(char c, int radix) {
  switch (radix) {
    case 2:
      return c == '0' || c == '1';
    case 8:
      return c >= '0' && c <= '7';
    case 10:
      return c >= '0' && c <= '9';
    default:
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
}

bool all_digits(std::string_view v, int radix) {
  if (v.empty()) return false;
  for (char c : v)
    if (!is_digit(c, radix)) return false;
  return true;
}

// "0123", "-007": YAML 1.2 reads these as text, not octal or decimal.
bool digits_with_leading_zero(std::string_view v) {
  if (!v.empty() && (v[0] == '-' || v[0] == '+')) v.remove_prefix(1);
  // The size test keeps a lone "0" a number. "00" and "+01" match; "0.5" does not, as the rest
  // must be digits.
  return v.size() > 1 && v[0] == '0' && all_digits(v.substr(1), 10);
}

struct IntSyntax {
  bool negative = false;
  int radix = 10;
  std::string_view digits;
};

// Splits sign, radix and digits without computing a value: "-0x1F" gives negative, 16 and "1F".
// The digits are a view into the caller's text and must not outlive it.
std::optional<IntSyntax> int_syntax(std::string_view v) {
  IntSyntax s;
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
    s.negative = v[0] == '-';
    v.remove_prefix(1);
  }
  // A bare "0x" has nothing after the prefix, so it stays decimal and fails on the 'x'.
  if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'o' || v[1] == 'b')) {
    s.radix = v[1] == 'x' ? 16 : v[1] == 'o' ? 8 : 2;
    v.remove_prefix(2);
  }
  if (!all_digits(v, s.radix)) return std::nullopt;
  s.digits = v;
  return s;
}

// mantissa counts digits on both sides of the point, so "5." and ".5" pass while "." and "e5"
// fail. Plain integers pass too.
bool float_syntax(std::string_view v) {
  if (!v.empty() && (v[0] == '+' || v[0] == '-')) v.remove_prefix(1);
  std::size_t i = 0, mantissa = 0;
  while (i < v.size() && is_digit(v[i], 10)) ++i, ++mantissa;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && is_digit(v[i], 10)) ++i, ++mantissa;
  }
  if (mantissa == 0) return false;
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    if (i == v.size()) return false;
    while (i < v.size() && is_digit(v[i], 10)) ++i;
  }
  return i == v.size();
}

std::optional<double> special_float(std::string_view v) {
  std::string_view body = v;
  bool negative = false;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  if (body == ".inf" || body == ".Inf" || body == ".INF")
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  // Compares the whole text, sign included, so "-.nan" is not a float and ends up as text.
  if (v == ".nan" || v == ".NaN" || v == ".NAN") return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

}  // namespace

bool is_null_word(std::string_view v) { return v == "~" || v == "null" || v == "Null" || v == "NULL"; }

std::optional<bool> parse_bool(std::string_view v) {
  if (v == "true" || v == "True" || v == "TRUE") return true;
  if (v == "false" || v == "False" || v == "FALSE") return false;
  return std::nullopt;
}

std::optional<YamlValue> parse_int(std::string_view v) {
  auto s = int_syntax(v);
  if (!s) return std::nullopt;
  if (s->radix == 10 && digits_with_leading_zero(v)) return std::nullopt;
  std::uint64_t magnitude = 0;
  const auto* first = s->digits.data();
  const auto* last = first + s->digits.size();
  auto [ptr, ec] = std::from_chars(first, last, magnitude, s->radix);
  if (ec != std::errc() || ptr != last) return std::nullopt;
  if (!s->negative) return YamlValue::of_uint(magnitude);
  // 2^63, one above the largest int64. A magnitude of exactly that is the int64 minimum and gets
  // its own branch, because the negation below could not represent it as a positive value first.
  constexpr std::uint64_t kMinMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  if (magnitude > kMinMagnitude) return std::nullopt;
  if (magnitude == kMinMagnitude) return YamlValue::of_int(std::numeric_limits<std::int64_t>::min());
  return YamlValue::of_int(-static_cast<std::int64_t>(magnitude));
}

std::optional<double> parse_float(std::string_view v) {
  if (auto special = special_float(v)) return special;
  if (!float_syntax(v) || digits_with_leading_zero(v)) return std::nullopt;
  std::string_view body = v;
  // std::from_chars accepts a leading minus but not a plus.
  if (!body.empty() && body[0] == '+') body.remove_prefix(1);
  double out = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), out);
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

YamlValue resolve_plain(std::string_view v) {
  if (v.empty() || is_null_word(v)) return YamlValue::null();
  if (auto b = parse_bool(v)) return YamlValue::of_bool(*b);
  if (auto i = parse_int(v)) return *i;
  // An integer too large for 64 bits, such as 99999999999999999999, fails parse_int but still
  // resolves here as a float.
  if (auto f = parse_float(v)) return YamlValue::of_float(*f);
  return YamlValue::of_string(std::string(v));
}

bool needs_quotes(std::string_view v) {
  if (resolve_plain(v).kind != YamlValue::Kind::String) return true;
  return int_syntax(v).has_value() || float_syntax(v) || digits_with_leading_zero(v);
}

std::string format_float(double v) {
  if (std::isnan(v)) return ".nan";
  if (std::isinf(v)) return v < 0 ? "-.inf" : ".inf";
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string out(buf, ec == std::errc() ? ptr : buf);
  // 3.0 prints as "3", which would read back as an integer, so it becomes "3.0"; "1e+20" already
  // has its 'e'.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

}  // namespace dezavu::config::yaml_scalars
