#pragma once
// Link and URL rules: small pure text functions over server links and endpoint values.
// Every function trims its input (Unicode White_Space) first; case-insensitive means ASCII only.
#include <expected>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "config/record.hpp"

namespace dezavu::config {

struct NormalizedLink {
  std::string link;    // trimmed, "https://" added when the text had no "://"
  std::string origin;  // lower-case scheme + "://" + authority, never ending with "/"
  bool operator==(const NormalizedLink&) const = default;
};

std::expected<NormalizedLink, std::string> normalize_link(std::string_view link);
// True when the link's host names this machine (localhost, 127.0.0.1, ::1, *.localhost).
bool is_local_origin(std::string_view link);
// Host part used to match profiles and as the fallback profile title ("www." removed).
std::string link_host_key(std::string_view link);
bool is_http_url(std::string_view text);
bool is_ws_url(std::string_view text);
// ws:// -> http://, wss:// -> https:// (trimmed; other texts returned trimmed).
std::string ws_to_http_url(std::string_view text);
std::optional<std::string> origin_of_http_url(const std::optional<std::string>& text);
// Like origin_of_http_url, but a scheme-less host counts as https.
std::optional<std::string> origin_of_api_base(const std::optional<std::string>& text);
// Nothing when the endpoint value is absent, relative or on `origin`; else the error text.
std::optional<std::string> check_endpoint_url(const std::optional<std::string>& value, std::string_view origin,
                                              std::string_view key_name);
std::expected<std::string, std::string> normalize_relative_path(const std::optional<std::string>& value,
                                                                std::string_view default_path,
                                                                std::string_view key_name);
// Path and query without the qz_session / sessid parameters; none when the URL is unusable.
std::optional<std::string> url_path_and_query(std::string_view url);
std::string normalize_api_prefix(std::string_view text);
std::optional<std::string> normalize_ws_transport(const std::optional<std::string>& text);
std::optional<std::string> normalize_ws_session_mode(const std::optional<std::string>& text);
// The first value that is non-empty after trimming, trimmed.
std::optional<std::string> first_non_empty(std::initializer_list<std::optional<std::string>> values);
std::optional<std::string> non_empty_trimmed(const std::optional<std::string>& text);
std::optional<std::string> pick_backend_origin(const DiZiritopConfig& config,
                                               const std::optional<std::string>& fallback);
std::string profile_title_for(const DiZiritopConfig& config, std::string_view link);

}  // namespace dezavu::config
