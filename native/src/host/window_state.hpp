#pragma once
// Saved window geometry: the `.window-state.json` file of the window-state facility.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dezavu::app {

inline constexpr std::string_view kWindowStateFile = ".window-state.json";

enum WindowStateFlags : std::uint32_t {
  kStateSize = 1u << 0,
  kStatePosition = 1u << 1,
  kStateMaximized = 1u << 2,
  kStateVisible = 1u << 3,
  kStateDecorations = 1u << 4,
  kStateFullscreen = 1u << 5,
  kStateAll = 0x3f,
};

// Logical pixels. Size and position are those of the normal (not maximised, not full-screen) window.
struct WindowState {
  int width = 0, height = 0;
  int x = 0, y = 0;
  bool has_size = false, has_position = false;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
};

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

// States by window label. A file that is missing or not a JSON object yields no states; entries
// with unusable members keep only the usable ones.
std::map<std::string, WindowState> parse_window_states(std::string_view text);
// Compact JSON with the members that `flags` select; labels in byte order.
std::string serialize_window_states(const std::map<std::string, WindowState>& states, std::uint32_t flags);

// Geometry to apply at window creation: size no smaller than the minimum, and the saved position only
// when the window would keep at least a grip of itself on one of `monitors`.
struct RestorePlan {
  std::optional<std::pair<int, int>> size;
  std::optional<std::pair<int, int>> position;
  bool maximized = false;
  std::optional<bool> decorated;
  bool fullscreen = false;
};
RestorePlan plan_restore(const WindowState& saved, std::uint32_t flags, int min_width, int min_height,
                         const std::vector<Rect>& monitors);

}  // namespace dezavu::app
