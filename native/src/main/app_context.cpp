#include "main/app_context.hpp"

namespace dezavu::app {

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
  ctx.assets = &assets;
  WindowConfig main;
  main.label = "main";
  main.url = "index-desktop.html";
  main.title = "DE Zavu";
  main.width = 1440;
  main.height = 900;
  main.min_width = 960;
  main.min_height = 640;
  main.center = true;
  main.create_at_start = false;
  main.decorations = false;
  main.drag_drop_enabled = false;
  ctx.windows.push_back(main);
  ctx.grants = build_grants();
  return ctx;
}

}  // namespace dezavu::app
