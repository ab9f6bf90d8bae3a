#include "host/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

namespace dezavu::app {

namespace {

// Streams the brotli data through fixed 4 KiB buffers; nothing when the stream is damaged.
std::optional<std::string> decompress(std::span<const std::uint8_t> stored) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::string out;
  std::array<std::uint8_t, 4096> buffer;
  std::size_t offset = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    const std::size_t chunk = std::min<std::size_t>(4096, stored.size() - offset);
    std::size_t avail_in = chunk;
    const std::uint8_t* next_in = stored.data() + offset;
    do {
      std::size_t avail_out = buffer.size();
      std::uint8_t* next_out = buffer.data();
      result = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out, nullptr);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - avail_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    offset += chunk - avail_in;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT || offset >= stored.size()) break;
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || offset != stored.size()) return std::nullopt;
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) { return s.ends_with(suffix); }

}  // namespace

std::string_view mime_type_for(std::string_view path) {
  if (ends_with(path, ".html")) return "text/html";
  if (ends_with(path, ".js") || ends_with(path, ".mjs")) return "text/javascript";
  if (ends_with(path, ".css")) return "text/css";
  if (ends_with(path, ".svg")) return "image/svg+xml";
  if (ends_with(path, ".woff2")) return "font/woff2";
  if (ends_with(path, ".woff")) return "font/woff";
  if (ends_with(path, ".ttf")) return "font/ttf";
  if (ends_with(path, ".json")) return "application/json";
  if (ends_with(path, ".png")) return "image/png";
  if (ends_with(path, ".ico")) return "image/x-icon";
  return "application/octet-stream";
}

std::optional<Asset> lookup_asset(const EmbeddedAssets& assets, std::string_view path) {
  auto it = std::lower_bound(assets.entries.begin(), assets.entries.end(), path,
                             [](const AssetEntry& e, std::string_view p) { return e.path < p; });
  if (it == assets.entries.end() || it->path != path) return std::nullopt;
  auto content = decompress(it->stored);
  if (!content) return std::nullopt;
  return Asset{std::move(*content), mime_type_for(path)};
}

}  // namespace dezavu::app
