/*
 * Builds and compares YamlValue, a tagged value whose kind says which field counts. Each factory
 * starts from a Null value and sets kind together with its field, and equality reads kind first,
 * then that field alone.
 */
#include "config/record.hpp"

#include <limits>

namespace dezavu::config {

YamlValue YamlValue::null() { return YamlValue(); }

YamlValue YamlValue::of_bool(bool v) {
  YamlValue out;
  out.kind = Kind::Bool;
  out.boolean = v;
  return out;
}

YamlValue YamlValue::of_int(std::int64_t v) {
  YamlValue out;
  out.kind = Kind::Int;
  out.integer = v;
  return out;
}

YamlValue YamlValue::of_uint(std::uint64_t v) {
  // Gives each integer one form: an unsigned 5 becomes Int and equals of_int(5), while
  // 9223372036854775808 stays UInt.
  if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
    return of_int(static_cast<std::int64_t>(v));
  YamlValue out;
  out.kind = Kind::UInt;
  out.uinteger = v;
  return out;
}

YamlValue YamlValue::of_float(double v) {
  YamlValue out;
  out.kind = Kind::Float;
  out.number = v;
  return out;
}

YamlValue YamlValue::of_string(std::string v) {
  YamlValue out;
  out.kind = Kind::String;
  out.text = std::move(v);
  return out;
}

bool YamlValue::operator==(const YamlValue& other) const {
  // Numbers of different kinds are never equal, so Int 1 differs from Float 1.0.
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return boolean == other.boolean;
    case Kind::Int:
      return integer == other.integer;
    case Kind::UInt:
      return uinteger == other.uinteger;
    // NaN equals NaN here: a kept value compares equal to itself after a round trip.
    case Kind::Float:
      return number == other.number || (number != number && other.number != other.number);
    case Kind::String:
      return text == other.text;
    case Kind::Seq:
      return items == other.items;
    case Kind::Map:
      // Order counts: the same entries in another order are unequal.
      return entries == other.entries;
  }
  return false;
}

}  // namespace dezavu::config
