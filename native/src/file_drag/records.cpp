#include "file_drag/records.hpp"

#include <limits>
#include <string_view>

namespace dezavu::file_drag {

namespace {

using json = nlohmann::json;

// Reads one record from either JSON form: fields are visited in declaration order.
class Fields {
 public:
  Fields(const json& value, std::size_t count) : value_(value) {
    ok_ = value.is_object() || (value.is_array() && value.size() == count);
  }
  bool ok() const { return ok_; }

  const json* next(std::string_view key) {
    const std::size_t index = index_++;
    if (!ok_) return nullptr;
    if (value_.is_array()) return &value_[index];
    auto it = value_.find(key);
    return it == value_.end() ? nullptr : &*it;
  }

  void text(std::string_view key, std::string& out) {
    const json* v = next(key);
    if (!v || !v->is_string()) ok_ = false;
    if (ok_) out = v->get<std::string>();
  }
  void opt_text(std::string_view key, std::optional<std::string>& out) {
    const json* v = next(key);
    if (!v || v->is_null()) return;
    if (!v->is_string()) ok_ = false;
    if (ok_) out = v->get<std::string>();
  }
  template <class T>
  bool integer(const json& v, T& out) {
    if (v.is_number_unsigned()) {
      const auto n = v.get<std::uint64_t>();
      if (n > std::numeric_limits<T>::max()) return false;
      out = T(n);
      return true;
    }
    if (v.is_number_integer() && v.get<std::int64_t>() >= 0) {
      const auto n = std::uint64_t(v.get<std::int64_t>());
      if (n > std::numeric_limits<T>::max()) return false;
      out = T(n);
      return true;
    }
    return false;
  }
  void opt_u64(std::string_view key, std::optional<std::uint64_t>& out) {
    const json* v = next(key);
    if (!v || v->is_null()) return;
    std::uint64_t n = 0;
    if (!integer(*v, n)) ok_ = false;
    if (ok_) out = n;
  }
  void u32(std::string_view key, std::uint32_t& out) {
    const json* v = next(key);
    if (!v || !integer(*v, out)) ok_ = false;
  }
  void bytes(std::string_view key, std::vector<std::uint8_t>& out) {
    const json* v = next(key);
    if (!v || !v->is_array()) {
      ok_ = false;
      return;
    }
    out.reserve(v->size());
    for (const json& b : *v) {
      std::uint8_t byte = 0;
      if (!integer(b, byte)) {
        ok_ = false;
        return;
      }
      out.push_back(byte);
    }
  }

 private:
  const json& value_;
  std::size_t index_ = 0;
  bool ok_ = false;
};

}  // namespace

std::optional<Item> item_from_json(const json& value) {
  Item item;
  Fields f(value, 5);
  f.text("key", item.key);
  f.text("name", item.name);
  f.opt_u64("size", item.size);
  f.opt_text("sha256", item.sha256);
  f.opt_text("path", item.path);
  if (!f.ok()) return std::nullopt;
  return item;
}

std::optional<Source> source_from_json(const json& value) {
  Source source;
  Fields f(value, 4);
  f.opt_text("path", source.path);
  f.opt_text("url", source.url);
  f.opt_u64("size", source.size);
  f.opt_text("error", source.error);
  if (!f.ok()) return std::nullopt;
  return source;
}

std::optional<Preview> preview_from_json(const json& value) {
  Preview preview;
  Fields f(value, 3);
  f.u32("width", preview.width);
  f.u32("height", preview.height);
  f.bytes("rgba", preview.rgba);
  if (!f.ok()) return std::nullopt;
  return preview;
}

bool preview_usable(const Preview& p) {
  return p.width >= 1 && p.width <= 512 && p.height >= 1 && p.height <= 128 &&
         p.rgba.size() == std::size_t(p.width) * p.height * 4;
}

nlohmann::ordered_json to_json(const DragStatus& s) {
  nlohmann::ordered_json out;
  out["id"] = s.id;
  out["key"] = s.key;
  out["state"] = s.state;
  out["received"] = s.received;
  out["total"] = s.total ? nlohmann::ordered_json(*s.total) : nlohmann::ordered_json(nullptr);
  out["path"] = s.path ? nlohmann::ordered_json(*s.path) : nlohmann::ordered_json(nullptr);
  out["error"] = s.error ? nlohmann::ordered_json(*s.error) : nlohmann::ordered_json(nullptr);
  return out;
}

}  // namespace dezavu::file_drag
