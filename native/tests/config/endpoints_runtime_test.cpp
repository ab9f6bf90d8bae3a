// Endpoint resolution of a profile configuration and the runtime description.
#include <gtest/gtest.h>

#include "config/endpoints.hpp"
#include "config/runtime.hpp"
#include "config/texts.hpp"
#include "config/yaml.hpp"

namespace dezavu::config {
namespace {

// Checks how a parsed configuration and a link become one canonical set of endpoints, and how a
// configuration, normalized or not, becomes the runtime JSON. Table tests turn a YAML snippet into
// a configuration through cfg, pass it to normalize_profile_endpoints or build_chat_runtime, and
// compare fields, error text or dumped JSON exactly. A snippet that does not parse is recorded as
// a failure and replaced by a default configuration, so the calling test still runs on.
DiZiritopConfig cfg(const std::string& yaml) {
  auto c = parse_config_yaml(yaml);
  // EXPECT rather than ASSERT: the fatal form returns without a value, which does not compile in a
  // function that returns a configuration.
  EXPECT_TRUE(c.has_value()) << (c ? "" : c.error());
  return c ? *c : DiZiritopConfig{};
}

TEST(ConfigEndpoints, EmptyConfigurationGetsCanonicalKeys) {
  const auto c = normalize_profile_endpoints({}, "chat.example.org").value();
  EXPECT_EQ(c.backend.host, "https://chat.example.org");
  EXPECT_EQ(c.backend.api_prefix, "/api/Chat");
  EXPECT_EQ(c.ws.path, "/ws");
  EXPECT_EQ(c.ws.transport, "auto");
  EXPECT_EQ(c.ws.session_mode, "query");
  EXPECT_EQ(c.profile.title, "chat.example.org");
}

// One refused combination of configuration and link. The error owns its text because rows build it
// from temporaries, which a plain pointer would outlive.
struct EndpointCase {
  const char* name;
  std::string yaml;
  std::string link;
  std::string error;  // empty: success
};

// Besides the messages, the rows fix the order of the checks. A local link is reported before a
// bad key: localhost wins over the ftp api_base_url. A foreign backend.api_base_url is reported
// before the ftp ws.url, although ws stands first in the YAML. A full URL as api_prefix is refused
// even on the backend's own host.
TEST(ConfigEndpoints, Refusals) {
  const EndpointCase cases[] = {
      {"localhost", "", "http://localhost:1420", std::string(texts::kLocalBackendOrigin)},
      {"loopback", "", "127.0.0.1", std::string(texts::kLocalBackendOrigin)},
      {"webview host", "", "https://tauri.localhost", std::string(texts::kLocalBackendOrigin)},
      {"local before keys", "chat: {api_base_url: 'ftp://x'}", "localhost", std::string(texts::kLocalBackendOrigin)},
      {"bad link", "", "ftp://x", std::string(texts::kLinkOnlyHttp)},
      {"foreign api base", "chat: {api_base_url: 'https://evil.example.org'}", "chat.example.org",
       "chat.api_base_url: host должен совпадать с backend.host (https://chat.example.org), получено "
       "https://evil.example.org"},
      {"order of checks", "ws: {url: 'ftp://a'}\nbackend: {api_base_url: 'https://x'}", "chat.example.org",
       "backend.api_base_url: host должен совпадать с backend.host (https://chat.example.org), получено https://x"},
      {"absolute prefix", "chat: {api_prefix: 'https://chat.example.org/api'}", "chat.example.org",
       "api.prefix: ожидается относительный путь, а не полный URL"},
      {"bad ws path", "ws: {path: '/a b'}", "chat.example.org", "ws.path: путь содержит недопустимые символы"},
  };
  for (const auto& c : cases) {
    auto r = normalize_profile_endpoints(cfg(c.yaml), c.link);
    // Fatal, because error() must not be read from a result that holds a value.
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
  }
}

// Each row sets one or two keys and states all four results, so a key that disturbs an unrelated
// endpoint is caught as well. All rows share one link, whose origin the absolute URLs must match
// to get past the host check.
TEST(ConfigEndpoints, PrefixPathTransportModeTitle) {
  struct Case {
    const char* yaml;
    const char* prefix;
    const char* ws_path;
    const char* transport;
    const char* mode;
  } cases[] = {
      {"chat: {api_prefix: /api}", "/api/Chat", "/ws", "auto", "query"},
      {"chat: {api_prefix: api/next}", "/api/next", "/ws", "auto", "query"},
      {"chat: {chat_api_base_url: 'https://chat.example.org/chatapi'}", "/chatapi", "/ws", "auto", "query"},
      {"chat: {chat_api_base_url: 'https://chat.example.org/api/Chat?x=1&qz_session=2'}", "/api/Chat?x=1", "/ws",
       "auto", "query"},
      {"backend: {chat_api_base_url: 'rel/chat'}", "/rel/chat", "/ws", "auto", "query"},
      {"chat: {chat_api_base_url: 'wss://chat.example.org/x'}\nbackend: {chat_api_base_url: /b}", "/b", "/ws", "auto",
       "query"},
      {"ws: {url: 'wss://chat.example.org/realtime?qz_session=abc&v=2'}", "/api/Chat", "/realtime?v=2", "auto",
       "query"},
      {"ws: {url: /socket, path: /p}", "/api/Chat", "/p", "auto", "query"},
      {"ws: {url: chat.example.org/socket}", "/api/Chat", "/socket", "auto", "query"},
      {"backend: {ws_path: ///w}", "/api/Chat", "/w", "auto", "query"},
      {"desktop: {ws_transport: Native}\nws: {transport: browser}", "/api/Chat", "/ws", "native", "query"},
      {"ws: {transport: browser}", "/api/Chat", "/ws", "auto", "query"},
      {"desktop: {ws_transport: junk}\nws: {transport: native}", "/api/Chat", "/ws", "auto", "query"},
      {"ws: {session_mode: ' COOKIE '}", "/api/Chat", "/ws", "auto", " COOKIE "},
      {"ws: {session_mode: bearer}", "/api/Chat", "/ws", "auto", "query"},
  };
  for (const auto& c : cases) {
    auto r = normalize_profile_endpoints(cfg(c.yaml), "https://chat.example.org");
    // The streamed part is evaluated only when the assertion fails, so error() is not read from a
    // successful result.
    ASSERT_TRUE(r.has_value()) << c.yaml << " -> " << r.error();
    // A full chat_api_base_url is cut down to path and query without the session parameter:
    // /api/Chat?x=1&qz_session=2 gives /api/Chat?x=1. A wss value there passes the host check but
    // is no source for the prefix, so the backend key's /b is taken.
    EXPECT_EQ(r->backend.api_prefix, c.prefix) << c.yaml;
    // ws.path wins over ws.url: /socket with /p gives /p. A URL alone supplies its path and the
    // query left after removing qz_session, with or without a scheme, and repeated leading slashes
    // shrink to one.
    EXPECT_EQ(r->ws.path, c.ws_path) << c.yaml;
    // Only desktop.ws_transport counts here, in lower case: Native gives native. ws.transport
    // alone leaves auto, and an unknown desktop value gives auto even beside a valid ws.transport.
    EXPECT_EQ(r->ws.transport, c.transport) << c.yaml;
    // A recognised mode is kept exactly as written, so ' COOKIE ' retains its blanks and capitals;
    // bearer is not recognised and becomes query.
    EXPECT_EQ(r->ws.session_mode, c.mode) << c.yaml;
  }
}

// Fills the competing keys all at once, to show that the losers are cleared and not merely
// ignored, and that unrelated and unknown keys survive.
TEST(ConfigEndpoints, RemovesRedundantKeysAndKeepsTheRest) {
  const auto in =
      cfg("chat: {api_base_url: 'https://chat.example.org', api_prefix: /x, chat_api_base_url: /c, session_token: t,"
          " routes: {api_base: /r}}\n"
          "backend: {api_base_url: /a, chat_api_base_url: /b, ws_base_url: /w, ws_path: /p, ws_url: /u}\n"
          "ws: {base_url: /wb, url: /wu, origin: o, headers: {H: v}}\n"
          "desktop: {ws_transport: native, keep: 1}\n"
          "profile: {title: '  Mine ', pair_code: p}\n");
  const auto c = normalize_profile_endpoints(in, "https://chat.example.org/app").value();
  // A braced list needs one common type, so every member listed here must have the same type. The
  // pointers stay valid because c is a named local that outlives the loop.
  for (const auto* v : {&c.chat.api_prefix, &c.chat.api_base_url, &c.backend.api_base_url, &c.chat.chat_api_base_url,
                        &c.backend.chat_api_base_url, &c.backend.ws_path, &c.ws.base_url, &c.backend.ws_base_url,
                        &c.ws.url, &c.backend.ws_url, &c.desktop.ws_transport})
    EXPECT_FALSE(v->has_value());
  // Only the origin of the link is stored; its /app path is dropped.
  EXPECT_EQ(c.backend.host, "https://chat.example.org");
  // chat.api_prefix (/x) beats both chat_api_base_url values (/c and /b).
  EXPECT_EQ(c.backend.api_prefix, "/x");
  EXPECT_EQ(c.chat.routes.api_base, "/r");
  EXPECT_EQ(c.chat.session_token, "t");
  EXPECT_EQ(c.ws.origin, "o");
  EXPECT_EQ(c.ws.headers.at("H"), "v");
  // The value moved here from desktop.ws_transport, which the loop above found empty.
  EXPECT_EQ(c.ws.transport, "native");
  EXPECT_EQ(c.desktop.extra.count("keep"), 1u);
  // A title that is already set is not trimmed; only a missing one is derived from the link, as
  // the last check shows.
  EXPECT_EQ(c.profile.title, "  Mine ");
  EXPECT_EQ(c.profile.extra.count("pair_code"), 1u);
  EXPECT_EQ(normalize_profile_endpoints({}, "https://www.Chat.example.org").value().profile.title, "Chat.example.org");
}

// Members without a value are left out instead of being written as null. Comparing the dumped text
// also fixes the member order.
TEST(ConfigRuntime, EmptyConfigurationHasThreeMembers) {
  EXPECT_EQ(build_chat_runtime({}).dump(), R"({"target":"desktop","wsSessionMode":"query","wsTransport":"auto"})");
}

// backend.host alone feeds apiBaseUrl, locationOrigin, wsBaseUrl and the Origin header once the
// other URL keys are gone.
TEST(ConfigRuntime, NormalizedProfileConfiguration) {
  const auto c = normalize_profile_endpoints({}, "https://chat.example.org").value();
  EXPECT_EQ(
      build_chat_runtime(c).dump(),
      R"({"apiBaseUrl":"https://chat.example.org","apiPrefix":"/api/Chat","locationOrigin":"https://chat.example.org",)"
      R"("target":"desktop","wsBaseUrl":"https://chat.example.org","wsHeaders":{"Origin":"https://chat.example.org"},)"
      R"("wsPath":"/ws","wsSessionMode":"query","wsTransport":"auto"})");
}

// These configurations skip normalization, so the results differ from the endpoint tests: api/next
// keeps its missing slash, and ws.transport counts when the desktop key is absent. The Origin
// header comes from ws.origin if set, otherwise from a base URL reduced to its origin, with wss
// turned into https. An existing Origin header is kept, but a lower-case origin does not count as
// one and both appear.
TEST(ConfigRuntime, Members) {
  struct Case {
    const char* yaml;
    // Blank header values are dropped, which can leave an empty wsHeaders object. Names are
    // trimmed, so ' X ' and 'X' meet in one entry, and the result is 2.
    const char* json;
  } cases[] = {
      {"chat: {api_base_url: ' https://chat.example.org/base '}",
       R"({"apiBaseUrl":"https://chat.example.org/base","locationOrigin":"https://chat.example.org/base","target":"desktop",)"
       R"("wsHeaders":{"Origin":"https://chat.example.org"},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"ws: {base_url: 'wss://rt.example.org/socket'}",
       R"({"target":"desktop","wsBaseUrl":"wss://rt.example.org/socket","wsHeaders":{"Origin":"https://rt.example.org"},)"
       R"("wsSessionMode":"query","wsTransport":"auto"})"},
      {"backend: {host: 'https://b', api_base_url: /rel}\nws: {origin: '  https://o  '}",
       R"({"apiBaseUrl":"/rel","locationOrigin":"/rel","target":"desktop","wsBaseUrl":"https://b",)"
       R"("wsHeaders":{"Origin":"https://o"},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"backend: {host: h}\nws: {headers: {origin: x}}",
       R"({"apiBaseUrl":"h","locationOrigin":"h","target":"desktop","wsBaseUrl":"h",)"
       R"("wsHeaders":{"Origin":"https://h","origin":"x"},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"backend: {host: h}\nws: {headers: {Origin: mine}}",
       R"({"apiBaseUrl":"h","locationOrigin":"h","target":"desktop","wsBaseUrl":"h",)"
       R"("wsHeaders":{"Origin":"mine"},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"ws: {headers: {X-Blank: '   '}}",
       R"({"target":"desktop","wsHeaders":{},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"ws: {headers: {' X ': ' 1 ', 'X': '2'}}",
       R"({"target":"desktop","wsHeaders":{"X":"2"},"wsSessionMode":"query","wsTransport":"auto"})"},
      {"chat: {api_prefix: /API, session_token: '  t  '}",
       R"({"apiPrefix":"/api/Chat","sessionToken":"t","target":"desktop","wsSessionMode":"query","wsTransport":"auto"})"},
      {"chat: {api_prefix: api/next}",
       R"({"apiPrefix":"api/next","target":"desktop","wsSessionMode":"query","wsTransport":"auto"})"},
      {"chat: {routes: {api_base: /r}}\nbackend: {api_prefix: /b}",
       R"({"apiPrefix":"/r","target":"desktop","wsSessionMode":"query","wsTransport":"auto"})"},
      {"ws: {transport: BROWSER, session_mode: Header, path: ' /p ', url: u}\nbackend: {chat_api_base_url: c, ws_path: "
       "/q}",
       R"({"chatApiBaseUrl":"c","target":"desktop","wsPath":"/p","wsSessionMode":"header","wsTransport":"browser","wsUrl":"u"})"},
      {"desktop: {ws_transport: junk}\nws: {transport: native}",
       R"({"target":"desktop","wsSessionMode":"query","wsTransport":"auto"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(build_chat_runtime(cfg(c.yaml)).dump(), c.json) << c.yaml;
}

}  // namespace
}  // namespace dezavu::config
