/*
 * Flattens the configuration sections into one JSON object, taking for most members the first
 * non-blank value in a fixed order of sections. Only target, the transport and the session mode
 * are always set.
 */
#include "config/runtime.hpp"

#include "config/links.hpp"
#include "util/text.hpp"

namespace dezavu::config {

DesktopRuntime build_chat_runtime(const DiZiritopConfig& c) {
  DesktopRuntime out = DesktopRuntime::object();
  out["target"] = "desktop";
  // The backend host is the last resort here and for the socket base, so a configuration with only
  // a host fills both.
  const auto api_base = first_non_empty({c.chat.api_base_url, c.backend.api_base_url, c.backend.host});
  if (api_base) {
    out["apiBaseUrl"] = *api_base;
    out["locationOrigin"] = *api_base;
  }
  if (auto v = first_non_empty({c.chat.api_prefix, c.chat.routes.api_base, c.backend.api_prefix}))
    out["apiPrefix"] = normalize_api_prefix(*v);
  if (auto v = first_non_empty({c.chat.chat_api_base_url, c.backend.chat_api_base_url})) out["chatApiBaseUrl"] = *v;
  const auto ws_base = first_non_empty({c.ws.base_url, c.backend.ws_base_url, c.backend.host});
  if (ws_base) out["wsBaseUrl"] = *ws_base;
  if (auto v = first_non_empty({c.ws.path, c.backend.ws_path})) out["wsPath"] = *v;
  if (auto v = first_non_empty({c.ws.url, c.backend.ws_url})) out["wsUrl"] = *v;
  // The word is chosen before it is checked: "foo" in desktop with "native" in ws gives "auto".
  out["wsTransport"] =
      normalize_ws_transport(first_non_empty({c.desktop.ws_transport, c.ws.transport})).value_or("auto");
  out["wsSessionMode"] = normalize_ws_session_mode(c.ws.session_mode).value_or("query");

  std::map<std::string, std::string> headers = c.ws.headers;
  std::optional<std::string> origin = non_empty_trimmed(c.ws.origin);
  // A relative base such as "/api" has no origin, so the socket base is tried next.
  if (!origin && api_base) origin = origin_of_api_base(api_base);
  if (!origin && ws_base) origin = origin_of_http_url(ws_to_http_url(*ws_base));
  // An "Origin" header from the configuration wins over the derived one.
  if (origin && !headers.contains("Origin")) headers.emplace("Origin", *origin);
  if (!headers.empty()) {
    nlohmann::json ws_headers = nlohmann::json::object();
    for (const auto& [name, value] : headers) {
      const auto n = util::trim_ws(name);
      const auto v = util::trim_ws(value);
      // Blank entries are dropped, so wsHeaders can end up an empty object.
      if (n.empty() || v.empty()) continue;
      ws_headers[std::string(n)] = std::string(v);
    }
    out["wsHeaders"] = std::move(ws_headers);
  }
  if (auto token = non_empty_trimmed(c.chat.session_token)) out["sessionToken"] = *token;
  return out;
}

}  // namespace dezavu::config
