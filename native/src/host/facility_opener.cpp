// The page's road to the desktop's own programs: a web, mail, telephone or tg: address goes to the system's default
// handler for its scheme (browser, mail client, dialler). The host repeats the page's scheme check, so no other
// kind of address (file:, a custom scheme handler, our own scheme) is ever launched from here.
#include <array>

#include "host/gtk_internal.hpp"
#include "util/text.hpp"

namespace dezavu::host {

namespace {

constexpr std::size_t kMaxUrlBytes = 8192;
// The page's safe-link rule (src/lib/safeLink.ts). Message text keeps tg: links, so a clicked one goes to the
// desktop's handler like mailto and tel.
constexpr std::array<std::string_view, 5> kSchemes = {"https://", "http://", "mailto:", "tel:", "tg:"};

bool openable(std::string_view url) {
  if (url.empty() || url.size() > kMaxUrlBytes) return false;
  for (unsigned char ch : url)
    if (ch <= 0x20 || ch == 0x7f) return false;
  return is_safe_link(url);
}

}  // namespace

bool is_safe_link(std::string_view uri) {
  for (std::string_view scheme : kSchemes)
    if (util::istarts_with_ascii(uri, scheme) && uri.size() > scheme.size()) return true;
  return false;
}

void register_opener_facility(FacilityTable& t) {
  t.emplace("plugin:opener|open_url", [](FacilityCall& c) {
    auto it = c.args.is_object() ? c.args.find("url") : c.args.end();
    const std::string url = it != c.args.end() && it->is_string() ? it->get<std::string>() : std::string();
    if (!openable(url))
      return c.reply(std::unexpected("plugin:opener|open_url: url must be an http, https, mailto, tel or tg address"));
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::string text = error && error->message ? error->message : "no handler";
      if (error) g_error_free(error);
      return c.reply(std::unexpected(util::fill("plugin:opener|open_url: {}", {text})));
    }
    c.reply(json(nullptr));
  });
}

}  // namespace dezavu::host
