#pragma once
// The application's fixed description: identity, the main window record, the update feed,
// the page grants and the embedded assets. Built once at start-up and never changed.
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/product.hpp"
#include "host/assets.hpp"
#include "host/grants.hpp"

namespace dezavu::app {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre, build;
  auto operator<=>(const SemVer&) const = default;
};
std::optional<SemVer> parse_semver(std::string_view text);
// Precedence order (pre-release below its release; build ignored).
int compare_semver(const SemVer& a, const SemVer& b);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string build_package_name;
};

struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  double width = 800, height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool center = false;
  bool create_at_start = true;
  bool decorations = true;
  bool drag_drop_enabled = true;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool focus = true, focusable = true, visible = true, shadow = true;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false, visible_on_all_workspaces = false;
  bool content_protected = false, skip_taskbar = false;
  bool incognito = false, zoom_hotkeys = false, browser_extensions = false;
  bool use_https_scheme = false;
  bool autofill = true;
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // minisign public-key file, base64
  std::string windows_install_mode;
  std::string target;  // key under "platforms" in the release document
};

struct RgbaIcon {
  std::uint32_t width = 0, height = 0;
  std::span<const std::uint8_t> rgba;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  PackageInfo package;
  std::vector<WindowConfig> windows;
  std::vector<std::string> bundle_icons;
  std::optional<RgbaIcon> default_window_icon;
  UpdaterSettings updater;
  GrantSet grants;
  const EmbeddedAssets* assets = nullptr;

  // First window configuration whose label is exactly `label`.
  const WindowConfig* window(std::string_view label) const;
};

AppContext build_app_context(const EmbeddedAssets& assets);

// The 32x32 RGBA image decoded from icons/icon.ico when the application was built.
RgbaIcon default_window_icon();

}  // namespace dezavu::app
