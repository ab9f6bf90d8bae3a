/*
 * Reduces the overlapping address settings of a profile to one origin, one API prefix and one
 * WebSocket path. normalize_profile_endpoints first checks the link and the endpoint URLs against
 * its origin, then lets the two resolvers pick the prefix and the path, and only afterwards writes
 * the results and clears the alternatives. The record is taken by value, so an error hands back no
 * half-changed configuration.
 */
#include "config/endpoints.hpp"

#include "config/links.hpp"
#include "config/texts.hpp"

namespace dezavu::config {

namespace {

std::expected<std::string, std::string> resolve_api_prefix(const DiZiritopConfig& c) {
  if (auto v = first_non_empty({c.chat.api_prefix, c.chat.routes.api_base, c.backend.api_prefix}))
    return normalize_relative_path(normalize_api_prefix(*v), texts::kDefaultApiPrefix, texts::kKeyApiPrefix);
  for (const auto* candidate : {&c.chat.chat_api_base_url, &c.backend.chat_api_base_url}) {
    const auto value = non_empty_trimmed(*candidate);
    if (!value) continue;
    if (is_http_url(*value)) {
      // An http(s) value that yields no path falls through to the default, like a missing one.
      return normalize_relative_path(url_path_and_query(*value), texts::kDefaultApiPrefix, texts::kKeyApiPrefix);
    }
    if (value->find("://") == std::string::npos)
      return normalize_relative_path(value, texts::kDefaultApiPrefix, texts::kKeyApiPrefix);
  }
  return std::string(texts::kDefaultApiPrefix);
}

std::expected<std::string, std::string> resolve_ws_path(const DiZiritopConfig& c) {
  // A full URL beats the path keys, but one that yields no path falls through to them.
  if (auto url = first_non_empty({c.ws.url, c.backend.ws_url}))
    if (auto path = url_path_and_query(*url))
      return normalize_relative_path(path, texts::kDefaultWsPath, texts::kKeyWsPath);
  return normalize_relative_path(first_non_empty({c.ws.path, c.backend.ws_path}), texts::kDefaultWsPath,
                                 texts::kKeyWsPath);
}

}  // namespace

std::expected<DiZiritopConfig, std::string> normalize_profile_endpoints(DiZiritopConfig c, std::string_view link) {
  auto normalized = normalize_link(link);
  if (!normalized) return std::unexpected(normalized.error());
  const std::string origin = normalized->origin;
  if (is_local_origin(origin)) return std::unexpected(std::string(texts::kLocalBackendOrigin));

  const std::pair<const Text*, std::string_view> endpoints[] = {
      {&c.chat.api_base_url, "chat.api_base_url"},
      {&c.backend.api_base_url, "backend.api_base_url"},
      {&c.chat.chat_api_base_url, "chat.chat_api_base_url"},
      {&c.backend.chat_api_base_url, "backend.chat_api_base_url"},
      {&c.ws.base_url, "ws.base_url"},
      {&c.backend.ws_base_url, "backend.ws_base_url"},
      {&c.ws.url, "ws.url"},
      {&c.backend.ws_url, "backend.ws_url"},
  };
  for (const auto& [value, key] : endpoints)
    if (auto error = check_endpoint_url(*value, origin, key)) return std::unexpected(*error);

  // The resolvers and the transport choice read fields that are reset below, so they must run
  // before the first write.
  auto prefix = resolve_api_prefix(c);
  if (!prefix) return std::unexpected(prefix.error());
  auto ws_path = resolve_ws_path(c);
  if (!ws_path) return std::unexpected(ws_path.error());
  const auto transport = normalize_ws_transport(first_non_empty({c.desktop.ws_transport, c.ws.transport}));

  c.backend.host = origin;
  c.backend.api_prefix = std::move(*prefix);
  c.ws.path = std::move(*ws_path);
  c.chat.api_prefix.reset();
  c.chat.api_base_url.reset();
  c.backend.api_base_url.reset();
  c.chat.chat_api_base_url.reset();
  c.backend.chat_api_base_url.reset();
  c.backend.ws_path.reset();
  c.ws.base_url.reset();
  c.backend.ws_base_url.reset();
  c.ws.url.reset();
  c.backend.ws_url.reset();

  // Readers of the result meet just two transports, because anything but "native" ends as "auto".
  c.ws.transport = transport == "native" ? "native" : "auto";
  c.desktop.ws_transport.reset();
  // An accepted mode stays as written, since the normalized result serves only as a test.
  if (!normalize_ws_session_mode(c.ws.session_mode)) c.ws.session_mode = "query";
  if (!non_empty_trimmed(c.profile.title)) c.profile.title = link_host_key(origin);
  return c;
}

}  // namespace dezavu::config
