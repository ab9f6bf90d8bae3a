#pragma once
// Embedded web assets: every file of the web UI build, brotli-compressed, looked up by exact path.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dezavu::app {

struct AssetEntry {
  std::string_view path;                 // "/index-desktop.html", "/chunks/…"
  std::span<const std::uint8_t> stored;  // brotli stream
};

struct EmbeddedAssets {
  std::span<const AssetEntry> entries;              // sorted by path (byte order)
  std::span<const std::string_view> script_hashes;  // "'sha256-…'" per script module, in build order
};

struct Asset {
  std::string content;
  std::string_view mime_type;
};

// The table generated from dist-desktop at build time (dezavu_assets library).
const EmbeddedAssets& embedded_assets();

// Decompressed content of the entry whose path equals `path` exactly; nothing when absent
// or when its stored bytes do not decompress.
std::optional<Asset> lookup_asset(const EmbeddedAssets& assets, std::string_view path);

// Media type by file kind.
std::string_view mime_type_for(std::string_view path);

}  // namespace dezavu::app
