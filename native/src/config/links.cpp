/*
 * Turns typed server links and configured endpoint values into canonical strings, or into error
 * texts ready for display. normalize_link is the core: it completes the scheme, checks the
 * characters and splits off the origin, and the origin and path helpers build on it. WebSocket
 * addresses are first rewritten to their http form so that they pass through the same rules. The
 * functions share no state. Those that read a whole configuration pick the first usable value in a
 * fixed order of sections.
 */
#include "config/links.hpp"

#include "config/texts.hpp"
#include "util/text.hpp"
#include "util/utf8.hpp"

namespace dezavu::config {

namespace {

using util::trim_ws;

// NUL or any Unicode White_Space character anywhere in the text.
bool has_nul_or_space(std::string_view text) {
  // Steps by UTF-8 character, not by byte: a space such as U+00A0 takes two bytes and is
  // recognised only as a whole piece. The loop needs lead_length to be at least 1 to make
  // progress.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\0') return true;
    // Capped at the bytes left, so a sequence cut short at the end still ends exactly at size().
    const std::size_t len = std::min(util::utf8::lead_length(static_cast<unsigned char>(text[i])), text.size() - i);
    const auto piece = text.substr(i, len);
    if (trim_ws(piece).empty()) return true;
    i += len;
  }
  return false;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The result is a view into the caller's string and is valid only while that string lives
// unchanged. Blank text counts as absent.
std::optional<std::string_view> trimmed_value(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto t = trim_ws(*text);
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace

std::expected<NormalizedLink, std::string> normalize_link(std::string_view link) {
  const auto trimmed = trim_ws(link);
  if (trimmed.empty()) return std::unexpected(std::string(texts::kLinkEmpty));
  // Measured before a scheme is added, so the stored link can be 8 bytes longer than this limit.
  if (trimmed.size() > texts::kMaxLinkBytes) return std::unexpected(std::string(texts::kLinkTooLong));
  if (has_nul_or_space(trimmed)) return std::unexpected(std::string(texts::kLinkBadChars));
  std::string text = contains(trimmed, "://") ? std::string(trimmed) : "https://" + std::string(trimmed);
  std::string scheme;
  if (util::istarts_with_ascii(text, "https://"))
    scheme = "https";
  else if (util::istarts_with_ascii(text, "http://"))
    scheme = "http";
  else
    return std::unexpected(std::string(texts::kLinkOnlyHttp));
  // The 3 skips "://", so the authority of an https link starts at offset 8.
  const std::string_view after = std::string_view(text).substr(scheme.size() + 3);
  // Without a delimiter the whole rest is taken; "h:8443?x=1" gives "h:8443".
  const auto authority = after.substr(0, after.find_first_of("/?#"));
  if (authority.empty()) return std::unexpected(std::string(texts::kLinkNoHost));
  // Keeps user names and passwords out of the origin, and stops text before the "@" from passing
  // for the host. An "@" in the path or query is allowed.
  if (contains(authority, "@")) return std::unexpected(std::string(texts::kLinkUserinfo));
  NormalizedLink out;
  // Must come before the move below, because authority is a view into text. The host keeps its
  // letter case and port.
  out.origin = scheme + "://" + std::string(authority);
  out.link = std::move(text);
  return out;
}

bool is_local_origin(std::string_view link) {
  const auto normalized = normalize_link(link);
  if (!normalized) return false;
  const std::string_view origin = normalized->origin;
  const auto authority = origin.substr(origin.find("://") + 3);
  std::string_view host;
  // The brackets stay part of the host: "[::1]:8080" gives "[::1]".
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    host = close == std::string_view::npos ? authority : authority.substr(0, close + 1);
  } else if (authority == "::1") {
    // Skips the port cut below, which would split at the first colon and leave an empty host.
    host = authority;
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host.empty()) return false;
  // normalize_link keeps the host's letter case, so it is folded here. The dot in ".localhost"
  // keeps "notlocalhost" from matching.
  const std::string lower = util::ascii_lower(host);
  return lower == "localhost" || lower == "127.0.0.1" || lower == "::1" || lower == "[::1]" ||
         std::string_view(lower).ends_with(".localhost");
}

std::string link_host_key(std::string_view link) {
  std::string_view t = trim_ws(link);
  while (t.starts_with("https://")) t.remove_prefix(8);
  while (t.starts_with("http://")) t.remove_prefix(7);
  t = trim_ws(t.substr(0, t.find('/')));
  while (t.starts_with("www.")) t.remove_prefix(4);
  return std::string(t);
}

// Looks at the prefix only; whether a host follows is left to normalize_link.
bool is_http_url(std::string_view text) {
  const auto t = trim_ws(text);
  return util::istarts_with_ascii(t, "http://") || util::istarts_with_ascii(t, "https://");
}

bool is_ws_url(std::string_view text) {
  const auto t = trim_ws(text);
  return util::istarts_with_ascii(t, "ws://") || util::istarts_with_ascii(t, "wss://");
}

std::string ws_to_http_url(std::string_view text) {
  const auto t = trim_ws(text);
  if (util::istarts_with_ascii(t, "wss://")) return "https://" + std::string(t.substr(6));
  if (util::istarts_with_ascii(t, "ws://")) return "http://" + std::string(t.substr(5));
  return std::string(t);
}

std::optional<std::string> origin_of_http_url(const std::optional<std::string>& text) {
  const auto t = trimmed_value(text);
  // An explicit scheme is required because normalize_link would otherwise add one and read
  // "api/v1" as a host named "api".
  if (!t || !is_http_url(*t)) return std::nullopt;
  auto normalized = normalize_link(*t);
  if (!normalized) return std::nullopt;
  return std::move(normalized->origin);
}

std::optional<std::string> origin_of_api_base(const std::optional<std::string>& text) {
  const auto t = trimmed_value(text);
  // A leading slash marks a path on the same server, which has no origin of its own.
  if (!t || t->starts_with('/')) return std::nullopt;
  if (contains(*t, "://") && !is_http_url(*t)) return std::nullopt;
  auto normalized = normalize_link(*t);
  if (!normalized) return std::nullopt;
  return std::move(normalized->origin);
}

// Origins are compared as exact text, so origin must have the form normalize_link gives:
// lower-case scheme and no closing slash.
std::optional<std::string> check_endpoint_url(const std::optional<std::string>& value, std::string_view origin,
                                              std::string_view key_name) {
  const auto t = trimmed_value(value);
  if (!t) return std::nullopt;
  if (!is_http_url(*t) && !is_ws_url(*t)) {
    if (contains(*t, "://")) return util::fill(texts::kEndpointScheme, {key_name});
    return std::nullopt;
  }
  const auto value_origin = origin_of_http_url(ws_to_http_url(*t));
  if (!value_origin) return util::fill(texts::kEndpointBadUrl, {key_name});
  if (*value_origin == origin) return std::nullopt;
  return util::fill(texts::kEndpointForeignHost, {key_name, origin, *value_origin});
}

std::expected<std::string, std::string> normalize_relative_path(const std::optional<std::string>& value,
                                                                std::string_view default_path,
                                                                std::string_view key_name) {
  const auto t = trimmed_value(value);
  if (!t) return std::string(default_path);
  if (has_nul_or_space(*t)) return std::unexpected(util::fill(texts::kPathBadChars, {key_name}));
  if (is_http_url(*t) || is_ws_url(*t) || contains(*t, "://"))
    return std::unexpected(util::fill(texts::kPathNotRelative, {key_name}));
  std::string path = t->starts_with('/') ? std::string(*t) : "/" + std::string(*t);
  // Drops surplus leading slashes, since URL resolution would read "//host/ws" as another host.
  // For "///a" lead stops at 2, leaving "/a".
  std::size_t lead = 0;
  while (path.size() - lead > 1 && path[lead] == '/' && path[lead + 1] == '/') ++lead;
  path.erase(0, lead);
  // A value made only of slashes counts as no path. The default is returned as given, without
  // these checks.
  if (path.find_first_not_of('/') == std::string::npos) return std::string(default_path);
  return path;
}

std::optional<std::string> url_path_and_query(std::string_view url) {
  const auto normalized = normalize_link(ws_to_http_url(url));
  if (!normalized) return std::nullopt;
  const std::string_view link = std::string_view(normalized->link).substr(0, normalized->link.find('#'));
  std::string_view rest;
  if (link.starts_with(normalized->origin)) rest = link.substr(normalized->origin.size());
  rest = trim_ws(rest);
  std::string path = rest.empty() ? "/" : rest.starts_with('/') ? std::string(rest) : "/" + std::string(rest);
  const auto q = path.find('?');
  if (q == std::string::npos) return path;
  // A copy, because the query is erased from path next while the pieces below remain views into
  // it.
  const std::string query = path.substr(q + 1);
  path.erase(q);
  std::string kept;
  std::size_t start = 0;
  // Rebuilds the query from the pieces worth keeping: "a=1&SESSID=9&&b=2" becomes "a=1&b=2".
  for (;;) {
    const auto amp = query.find('&', start);
    const std::string_view piece =
        std::string_view(query).substr(start, amp == std::string::npos ? std::string::npos : amp - start);
    if (!trim_ws(piece).empty()) {
      const auto name = trim_ws(piece.substr(0, piece.find('=')));
      if (!util::iequals_ascii(name, "qz_session") && !util::iequals_ascii(name, "sessid")) {
        if (!kept.empty()) kept += '&';
        kept.append(piece);
      }
    }
    if (amp == std::string::npos) break;
    // After a closing "&" start equals size(), which is still valid for substr; the last piece is
    // then empty and the loop ends.
    start = amp + 1;
  }
  return kept.empty() ? path : path + "?" + kept;
}

// The trimmed view serves the comparison only: "", "/", "/api" and "/API/" give the default, and
// another prefix is returned as given.
std::string normalize_api_prefix(std::string_view text) {
  std::string_view t = trim_ws(text);
  while (t.ends_with('/')) t.remove_suffix(1);
  if (t.empty() || util::iequals_ascii(t, "/api")) return std::string(texts::kDefaultApiPrefix);
  return std::string(text);
}

// An unknown word gives none instead of an error, so the caller supplies the default.
std::optional<std::string> normalize_ws_transport(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string v = util::ascii_lower(trim_ws(*text));
  if (v == "auto" || v == "browser" || v == "native") return v;
  return std::nullopt;
}

std::optional<std::string> normalize_ws_session_mode(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string v = util::ascii_lower(trim_ws(*text));
  if (v == "query" || v == "cookie" || v == "header") return v;
  return std::nullopt;
}

// Returns a copy, since the listed values are temporaries that die with the calling expression.
std::optional<std::string> first_non_empty(std::initializer_list<std::optional<std::string>> values) {
  for (const auto& v : values)
    if (auto t = trimmed_value(v)) return std::string(*t);
  return std::nullopt;
}

std::optional<std::string> non_empty_trimmed(const std::optional<std::string>& text) {
  if (auto t = trimmed_value(text)) return std::string(*t);
  return std::nullopt;
}

// A value without a usable origin, such as "/api", is passed over for the next. Only host may lack
// a scheme, hence its different helper. The fallback is returned unchecked.
std::optional<std::string> pick_backend_origin(const DiZiritopConfig& c, const std::optional<std::string>& fallback) {
  if (auto o = origin_of_http_url(c.chat.api_base_url)) return o;
  if (auto o = origin_of_http_url(c.backend.api_base_url)) return o;
  if (auto o = origin_of_http_url(c.chat.chat_api_base_url)) return o;
  if (auto o = origin_of_http_url(c.backend.chat_api_base_url)) return o;
  if (auto o = origin_of_api_base(c.backend.host)) return o;
  return fallback;
}

std::string profile_title_for(const DiZiritopConfig& c, std::string_view link) {
  if (auto t = first_non_empty({c.profile.title, c.profile.name, c.app.name})) return *t;
  return link_host_key(link);
}

}  // namespace dezavu::config
