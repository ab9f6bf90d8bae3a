#include "host/app_context.hpp"

#include <charconv>

namespace dezavu::app {

namespace {

std::optional<std::uint64_t> parse_number(std::string_view text) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_identifier_text(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return false;
  return !text.starts_with('.') && !text.ends_with('.') && text.find("..") == std::string_view::npos;
}

// Pre-release identifiers: numeric ones compare numerically and below alphanumeric ones.
int compare_pre(std::string_view a, std::string_view b) {
  if (a == b) return 0;
  if (a.empty()) return 1;
  if (b.empty()) return -1;
  while (!a.empty() && !b.empty()) {
    const auto da = a.find('.'), db = b.find('.');
    const auto pa = a.substr(0, da), pb = b.substr(0, db);
    const auto na = parse_number(pa), nb = parse_number(pb);
    int c = 0;
    if (na && nb)
      c = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    else if (na)
      c = -1;
    else if (nb)
      c = 1;
    else
      c = pa < pb ? -1 : (pa > pb ? 1 : 0);
    if (c) return c;
    a = da == std::string_view::npos ? std::string_view{} : a.substr(da + 1);
    b = db == std::string_view::npos ? std::string_view{} : b.substr(db + 1);
  }
  return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!is_identifier_text(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!is_identifier_text(v.pre)) return std::nullopt;
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    const auto dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    const auto n = parse_number(text.substr(0, dot));
    if (!n) return std::nullopt;
    *parts[i] = *n;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return v;
}

int compare_semver(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  return compare_pre(a.pre, b.pre);
}

const WindowConfig* AppContext::window(std::string_view label) const {
  for (const auto& w : windows)
    if (w.label == label) return &w;
  return nullptr;
}

AppContext build_app_context(const EmbeddedAssets& assets) {
  AppContext ctx;
  ctx.product_name = std::string(kProductName);
  ctx.version = std::string(kVersion);
  ctx.identifier = std::string(kIdentifier);
  ctx.package = {"DE Zavu", *parse_semver(kVersion), "Tolvane", "DE Zavu desktop client", "qz-chat-desktop"};

  WindowConfig main;
  main.label = "main";
  main.url = "index-desktop.html";
  main.title = "DE Zavu";
  main.width = 1440;
  main.height = 900;
  main.min_width = 960;
  main.min_height = 640;
  main.center = true;
  main.create_at_start = false;    // setup creates it with its download hook
  main.decorations = false;        // the page draws its own title bar
  main.drag_drop_enabled = false;  // dropped files reach the page as ordinary drag-and-drop
  ctx.windows.push_back(main);

  ctx.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.ico"};
  ctx.default_window_icon = default_window_icon();
  ctx.updater = {{DEZAVU_UPDATE_ENDPOINT}, DEZAVU_UPDATE_PUBKEY, "quiet", "linux-x86_64"};
  ctx.grants = build_grants();
  ctx.assets = &assets;
  return ctx;
}

}  // namespace dezavu::app
