#pragma once
// The page's drag arguments (Item, Source, Preview) and the status payload of "qz-file-drag".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace dezavu::file_drag {

struct Item {
  std::string key;
  std::string name;
  std::optional<std::uint64_t> size;
  std::optional<std::string> sha256;
  std::optional<std::string> path;
};

struct Source {
  std::optional<std::string> path;
  std::optional<std::string> url;
  std::optional<std::uint64_t> size;
  std::optional<std::string> error;
};

struct Preview {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, R G B A per pixel
};

// Each record is accepted as an object with its keys or as an array of exactly its values in field order.
std::optional<Item> item_from_json(const nlohmann::json& value);
std::optional<Source> source_from_json(const nlohmann::json& value);
std::optional<Preview> preview_from_json(const nlohmann::json& value);

// Size limits and an exact byte count.
bool preview_usable(const Preview& preview);

struct DragStatus {
  std::string id;
  std::string key;
  std::string state;
  std::uint64_t received = 0;
  std::optional<std::uint64_t> total;
  std::optional<std::string> path;
  std::optional<std::string> error;
};

// All seven keys, in declaration order, null where absent.
nlohmann::ordered_json to_json(const DragStatus& status);

}  // namespace dezavu::file_drag
