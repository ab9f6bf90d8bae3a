#include "host/window_state.hpp"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace dezavu::app {

namespace {

using json = nlohmann::json;

// Sizes and positions beyond any real screen are ignored rather than trusted.
constexpr int kMaxExtent = 1 << 16;

std::optional<int> read_int(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_number_integer()) return std::nullopt;
  auto v = it->get<std::int64_t>();
  if (v < -kMaxExtent || v > kMaxExtent) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<bool> read_bool(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

}  // namespace

std::map<std::string, WindowState> parse_window_states(std::string_view text) {
  std::map<std::string, WindowState> out;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return out;
  for (auto& [label, entry] : doc.items()) {
    if (!entry.is_object()) continue;
    WindowState s;
    auto w = read_int(entry, "width"), h = read_int(entry, "height");
    if (w && h && *w > 0 && *h > 0) {
      s.width = *w;
      s.height = *h;
      s.has_size = true;
    }
    auto x = read_int(entry, "x"), y = read_int(entry, "y");
    if (x && y) {
      s.x = *x;
      s.y = *y;
      s.has_position = true;
    }
    s.maximized = read_bool(entry, "maximized").value_or(false);
    s.visible = read_bool(entry, "visible").value_or(true);
    s.decorated = read_bool(entry, "decorated").value_or(true);
    s.fullscreen = read_bool(entry, "fullscreen").value_or(false);
    out.emplace(label, s);
  }
  return out;
}

std::string serialize_window_states(const std::map<std::string, WindowState>& states, std::uint32_t flags) {
  json doc = json::object();
  for (const auto& [label, s] : states) {
    json e = json::object();
    if ((flags & kStateSize) && s.has_size) {
      e["width"] = s.width;
      e["height"] = s.height;
    }
    if ((flags & kStatePosition) && s.has_position) {
      e["x"] = s.x;
      e["y"] = s.y;
    }
    if (flags & kStateMaximized) e["maximized"] = s.maximized;
    if (flags & kStateVisible) e["visible"] = s.visible;
    if (flags & kStateDecorations) e["decorated"] = s.decorated;
    if (flags & kStateFullscreen) e["fullscreen"] = s.fullscreen;
    doc[label] = std::move(e);
  }
  return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

RestorePlan plan_restore(const WindowState& saved, std::uint32_t flags, int min_width, int min_height,
                         const std::vector<Rect>& monitors) {
  RestorePlan plan;
  int width = saved.width, height = saved.height;
  if ((flags & kStateSize) && saved.has_size) {
    width = std::max(saved.width, min_width);
    height = std::max(saved.height, min_height);
    plan.size = {width, height};
  }
  if ((flags & kStatePosition) && saved.has_position && plan.size) {
    // Keep the saved position only when a 50x50 piece of the window's top edge is on a monitor,
    // so the page's drag region stays reachable after a monitor was removed.
    constexpr int kGrip = 50;
    for (const Rect& m : monitors) {
      int left = std::max(saved.x, m.x), right = std::min(saved.x + width, m.x + m.width);
      int top = std::max(saved.y, m.y), bottom = std::min(saved.y + kGrip, m.y + m.height);
      if (right - left >= kGrip && bottom - top >= kGrip / 2) {
        plan.position = {saved.x, saved.y};
        break;
      }
    }
  }
  if (flags & kStateMaximized) plan.maximized = saved.maximized;
  if (flags & kStateDecorations) plan.decorated = saved.decorated;
  if (flags & kStateFullscreen) plan.fullscreen = saved.fullscreen;
  return plan;
}

}  // namespace dezavu::app
