#pragma once
// How native records become JSON: each record's writer builds an ordered object from a brace list of
// {"memberName", value} pairs in the record's member order, and an empty std::optional writes null.
#include <optional>

#include <nlohmann/json.hpp>

namespace nlohmann {

template <class T>
struct adl_serializer<std::optional<T>> {
  template <class BasicJson>
  static void to_json(BasicJson& j, const std::optional<T>& value) {
    if (value)
      j = *value;
    else
      j = nullptr;
  }
};

}  // namespace nlohmann
