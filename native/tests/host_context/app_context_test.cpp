#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "host/app_context.hpp"
#include "util/crypto.hpp"

namespace dezavu::app {
namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(EmbeddedAssets, EveryBuiltFileComesBackByteIdentical) {
  const fs::path dist = DEZAVU_DIST_DIR;
  const auto& assets = embedded_assets();
  std::size_t files = 0;
  std::set<std::string> expected_hashes;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string path = "/" + fs::relative(entry.path(), dist).generic_string();
    const std::string content = read_bytes(entry.path());
    auto asset = lookup_asset(assets, path);
    ASSERT_TRUE(asset) << path;
    EXPECT_EQ(asset->content, content) << path;
    if (path.ends_with(".js")) {
      const auto digest = util::sha256(content);
      expected_hashes.insert("'sha256-" +
                             util::base64_encode({reinterpret_cast<const char*>(digest.data()), digest.size()}) + "'");
    }
  }
  EXPECT_EQ(assets.entries.size(), files);
  const std::set<std::string> listed(assets.script_hashes.begin(), assets.script_hashes.end());
  EXPECT_EQ(listed, expected_hashes);
  EXPECT_EQ(assets.script_hashes.size(), expected_hashes.size());
  for (const auto& h : assets.script_hashes) EXPECT_EQ(h.size(), 53u);
}

TEST(EmbeddedAssets, LookupIsExact) {
  const auto& assets = embedded_assets();
  auto page = lookup_asset(assets, "/index-desktop.html");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mime_type, "text/html");
  for (const char* missing : {"/", "/index.html", "/INDEX-DESKTOP.html", "/Index-desktop.html", "index-desktop.html",
                              "/index-desktop.html/", "/script.js?x"})
    EXPECT_FALSE(lookup_asset(assets, missing)) << missing;
  EXPECT_EQ(lookup_asset(assets, "/script.js")->mime_type, "text/javascript");
}

TEST(EmbeddedAssets, DamagedStoredBytesAnswerNotFound) {
  const std::string content(10000, 'x');
  std::vector<std::uint8_t> stream(BrotliEncoderMaxCompressedSize(content.size()));
  std::size_t size = stream.size();
  ASSERT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                                    reinterpret_cast<const std::uint8_t*>(content.data()), &size, stream.data()));
  stream.resize(size);
  const std::vector<std::uint8_t> truncated(stream.begin(), stream.end() - 1);
  std::vector<std::uint8_t> trailing = stream;
  trailing.push_back(0);
  const AssetEntry entries[] = {{"/a.txt", stream}, {"/b.txt", truncated}, {"/c.txt", trailing}};
  EmbeddedAssets table{entries, {}};
  auto a = lookup_asset(table, "/a.txt");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->content, content);
  EXPECT_FALSE(lookup_asset(table, "/b.txt"));
  EXPECT_FALSE(lookup_asset(table, "/c.txt"));
}

TEST(MediaTypes, ByKind) {
  const std::pair<const char*, const char*> cases[] = {
      {"/x.html", "text/html"},   {"/c/a.js", "text/javascript"},
      {"/a/s.css", "text/css"},   {"/i.svg", "image/svg+xml"},
      {"/f.woff2", "font/woff2"}, {"/f.woff", "font/woff"},
      {"/f.ttf", "font/ttf"},     {"/.vite/manifest.json", "application/json"},
  };
  for (auto [path, type] : cases) EXPECT_EQ(mime_type_for(path), type) << path;
}

TEST(AppContext, IdentityWindowAndIcon) {
  const AppContext ctx = build_app_context(embedded_assets());
  EXPECT_EQ(ctx.product_name, "DE Zavu");
  EXPECT_EQ(ctx.version, kVersion);
  EXPECT_EQ(ctx.package.version, parse_semver(kVersion));
  EXPECT_EQ(ctx.identifier, "com.tolvane.dezavu");
  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig* main = ctx.window("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ctx.window("Main"), nullptr);
  EXPECT_EQ(ctx.window("other"), nullptr);
  EXPECT_EQ(main->url, "index-desktop.html");
  EXPECT_EQ(main->title, "DE Zavu");
  EXPECT_EQ(main->width, 1440);
  EXPECT_EQ(main->height, 900);
  EXPECT_EQ(main->min_width, 960);
  EXPECT_EQ(main->min_height, 640);
  EXPECT_FALSE(main->max_width);
  EXPECT_TRUE(main->center);
  EXPECT_FALSE(main->create_at_start);
  EXPECT_FALSE(main->decorations);
  EXPECT_TRUE(main->shadow);
  EXPECT_TRUE(main->resizable);
  ASSERT_TRUE(ctx.default_window_icon);
  EXPECT_EQ(ctx.default_window_icon->width, 32u);
  EXPECT_EQ(ctx.default_window_icon->rgba.size(), 4096u);
  // The icon is drawn, not empty: its corner is transparent and its centre opaque.
  EXPECT_EQ(ctx.default_window_icon->rgba[3], 0);
  EXPECT_EQ(ctx.default_window_icon->rgba[(16 * 32 + 16) * 4 + 3], 255);
  ASSERT_EQ(ctx.updater.endpoints.size(), 1u);
  EXPECT_TRUE(ctx.updater.endpoints[0].starts_with("https://"));
  EXPECT_EQ(ctx.updater.pubkey.size(), 152u);
}

TEST(Grants, OwnPagesInTheMainWindowOnly) {
  const GrantSet grants = build_grants();
  EXPECT_EQ(grants.operations.size(), 127u);
  const CallOrigin own{true, "main"};
  for (const char* op :
       {"plugin:window|minimize", "plugin:window|toggle_maximize", "plugin:window|close",
        "plugin:window|start_dragging", "plugin:window|internal_toggle_maximize", "plugin:window|unminimize",
        "plugin:window|show", "plugin:window|set_focus", "plugin:event|listen", "plugin:event|unlisten",
        "plugin:websocket|connect", "plugin:websocket|send", "plugin:updater|check", "plugin:notification|notify",
        "plugin:download|start", "plugin:opener|open_url"})
    EXPECT_TRUE(check_call(grants, op, own)) << op;
  for (const char* op : {"plugin:window|set_size", "plugin:window|set_position", "plugin:window|set_min_size",
                         "plugin:window|set_max_size", "plugin:window|hide", "plugin:window|maximize",
                         "plugin:window|center", "plugin:window|create", "plugin:window|destroy",
                         "plugin:window|set_fullscreen", "plugin:window|set_always_on_top", "qz_read_app_config"}) {
    auto r = check_call(grants, op, own);
    ASSERT_FALSE(r) << op;
    EXPECT_NE(r.error().find(op), std::string::npos);
    EXPECT_NE(r.error().find("not allowed"), std::string::npos);
  }
  for (const CallOrigin& other : {CallOrigin{true, "main2"}, CallOrigin{true, "mai"}, CallOrigin{false, "main"}})
    EXPECT_FALSE(check_call(grants, "plugin:window|minimize", other));
}

TEST(SemVer, ParseAndOrder) {
  EXPECT_FALSE(parse_semver("1.2"));
  EXPECT_FALSE(parse_semver("01.2.3"));
  EXPECT_FALSE(parse_semver("1.2.3-"));
  EXPECT_FALSE(parse_semver("v1.2.3"));
  const char* ascending[] = {"0.1.68", "0.1.69-alpha", "0.1.69-alpha.1", "0.1.69-beta",
                             "0.1.69", "0.1.70",       "0.2.0",          "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i)
    EXPECT_LT(compare_semver(*parse_semver(ascending[i]), *parse_semver(ascending[i + 1])), 0) << ascending[i];
  EXPECT_EQ(compare_semver(*parse_semver("0.1.69+build.5"), *parse_semver("0.1.69")), 0);
}

}  // namespace
}  // namespace dezavu::app
