// Link and URL rules.
#include <gtest/gtest.h>

#include "config/links.hpp"
#include "config/texts.hpp"
#include "util/text.hpp"

namespace dezavu::config {
namespace {

// Checks the string rules that links, endpoint URLs, prefixes and paths must pass before they
// enter a configuration. Most tests are tables that run one function per row and compare the exact
// result, with an empty optional or an error text for refused input. The last test covers the
// choice of backend origin and profile title, setting stronger sources step by step on one
// configuration.
struct LinkCase {
  std::string input;
  // The returned link when origin is set, otherwise the error text.
  std::string link_or_error;
  std::string origin;  // empty: an error is expected
};

TEST(ConfigLinks, NormalizeLink) {
  // The NUL row passes its length, 9 + 1 + 1 = 11, because construction from a plain literal would
  // stop at the NUL. The U+3000 row splits its literal because the following b would otherwise be
  // read as another hex digit.
  const LinkCase cases[] = {
      {"  chat.example.org/app  ", "https://chat.example.org/app", "https://chat.example.org"},
      {"HTTP://Chat.Example.ORG:8443/x?y#z", "HTTP://Chat.Example.ORG:8443/x?y#z", "http://Chat.Example.ORG:8443"},
      {"https://h?q=1", "https://h?q=1", "https://h"},
      {"\xE2\x80\x83https://h\xC2\xA0", "https://h", "https://h"},  // Unicode white space trimmed
      {"", std::string(texts::kLinkEmpty), ""},
      {" \t\n", std::string(texts::kLinkEmpty), ""},
      {"https://a b", std::string(texts::kLinkBadChars), ""},
      {"https://a\tb", std::string(texts::kLinkBadChars), ""},
      {std::string("https://a\0b", 11), std::string(texts::kLinkBadChars), ""},
      {"https://a\xE3\x80\x80"
       "b",
       std::string(texts::kLinkBadChars), ""},
      {"ftp://files.example.org", std::string(texts::kLinkOnlyHttp), ""},
      {"chat.example.org/?next=https://x", std::string(texts::kLinkOnlyHttp), ""},
      {"https://user:pw@host", std::string(texts::kLinkUserinfo), ""},
      {"https:///path", std::string(texts::kLinkNoHost), ""},
      {"https://", std::string(texts::kLinkNoHost), ""},
  };
  for (const auto& c : cases) {
    auto r = normalize_link(c.input);
    if (c.origin.empty()) {
      ASSERT_FALSE(r.has_value()) << c.input;
      EXPECT_EQ(r.error(), c.link_or_error) << c.input;
    } else {
      ASSERT_TRUE(r.has_value()) << c.input << " -> " << r.error();
      EXPECT_EQ(r->link, c.link_or_error);
      EXPECT_EQ(r->origin, c.origin);
    }
  }
}

// The limit is 2048 bytes inclusive. The padded link is 2052 bytes long and still passes, so
// trimming must come before the measuring.
TEST(ConfigLinks, LinkLengthCountsBytesAfterTrimming) {
  // Ten bytes, an even number, so that the two-byte characters added below end on exactly 2048.
  const std::string prefix = "https://h/";
  const std::string exact = prefix + std::string(2048 - prefix.size(), 'a');
  EXPECT_TRUE(normalize_link("  " + exact + "  ").has_value());
  EXPECT_EQ(normalize_link(exact + "a").error(), texts::kLinkTooLong);
  // Multi-byte characters count by bytes.
  std::string two_byte = prefix;
  while (two_byte.size() + 2 <= 2048) two_byte += "\xD0\xB9";
  EXPECT_TRUE(normalize_link(two_byte).has_value());
  // This is 2050 bytes but only 1030 characters, so a check that counted characters would let it
  // through.
  EXPECT_EQ(normalize_link(two_byte + "\xD0\xB9").error(), texts::kLinkTooLong);
}

// Host comparison ignores case and port. A name ending in .localhost counts as local, even with
// nothing before the dot, and ::1 is recognised with or without brackets.
TEST(ConfigLinks, LocalOrigins) {
  for (const char* local :
       {"localhost", "http://localhost:1420", "https://LOCALHOST", "127.0.0.1:8080", "https://tauri.localhost",
        "http://a.b.localhost:3000/x", "https://.localhost", "http://[::1]", "http://[::1]:8080", "::1"})
    EXPECT_TRUE(is_local_origin(local)) << local;
  for (const char* remote : {"127.0.0.2", "https://chat.example.org", "https://localhost.example.org", "",
                             "ftp://localhost", "https://user@localhost", "https://notlocalhost"})
    EXPECT_FALSE(is_local_origin(remote)) << remote;
}

TEST(ConfigLinks, SmallFunctions) {
  EXPECT_EQ(link_host_key("  https://www.Example.org/path "), "Example.org");
  // Prefixes are removed repeatedly, not just once.
  EXPECT_EQ(link_host_key("https://https://www.www.host"), "host");
  // With the scheme left in place, the cut at the first slash leaves HTTPS: as the key.
  EXPECT_EQ(link_host_key("HTTPS://host/x"), "HTTPS:");  // scheme removal is case-sensitive

  EXPECT_TRUE(is_http_url(" HtTpS://x"));
  EXPECT_FALSE(is_http_url("ws://x"));
  EXPECT_TRUE(is_ws_url("WSS://x"));
  EXPECT_EQ(ws_to_http_url(" WSS://h/ws "), "https://h/ws");
  EXPECT_EQ(ws_to_http_url("ws://h"), "http://h");
  // Text without a ws scheme is only trimmed.
  EXPECT_EQ(ws_to_http_url(" /ws "), "/ws");

  EXPECT_EQ(origin_of_http_url(std::string("https://H:1/x")), "https://H:1");
  EXPECT_EQ(origin_of_http_url(std::string("host/x")), std::nullopt);
  EXPECT_EQ(origin_of_http_url(std::nullopt), std::nullopt);
  // Unlike origin_of_http_url, this one reads a value without a scheme as an https host; a path or
  // a ws URL still gives nothing.
  EXPECT_EQ(origin_of_api_base(std::string("host/x")), "https://host");
  EXPECT_EQ(origin_of_api_base(std::string("/api")), std::nullopt);
  EXPECT_EQ(origin_of_api_base(std::string("wss://h")), std::nullopt);
  EXPECT_EQ(origin_of_api_base(std::string("   ")), std::nullopt);

  // Empty, / and /api in any letter case, with surrounding blanks or trailing slashes, all mean
  // the default prefix.
  for (const char* v : {"", "/", "/api", "/API/", " /api// "})
    EXPECT_EQ(normalize_api_prefix(v), texts::kDefaultApiPrefix) << v;
  // Any other prefix comes back untouched, blanks and trailing slash included.
  EXPECT_EQ(normalize_api_prefix("/rest/"), "/rest/");
  EXPECT_EQ(normalize_api_prefix(" api/next "), " api/next ");

  EXPECT_EQ(normalize_ws_transport(std::string(" NATIVE ")), "native");
  EXPECT_EQ(normalize_ws_transport(std::string("junk")), std::nullopt);
  EXPECT_EQ(normalize_ws_session_mode(std::string("Cookie")), "cookie");
  EXPECT_EQ(normalize_ws_session_mode(std::string("bearer")), std::nullopt);

  // Blank candidates are skipped, an ideographic space included, and the winner is returned
  // trimmed.
  EXPECT_EQ(first_non_empty({std::nullopt, std::string(" \xE3\x80\x80 "), std::string(" b "), std::string("c")}), "b");
  EXPECT_EQ(first_non_empty({std::nullopt, std::string("")}), std::nullopt);
  EXPECT_EQ(non_empty_trimmed(std::string("  ")), std::nullopt);
}

TEST(ConfigLinks, CheckEndpointUrl) {
  const std::string origin = "https://chat.example.org";
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {"  ", std::nullopt},
      {"/api/Chat", std::nullopt},
      {"other.example.org/api", std::nullopt},  // scheme-less values pass without a host check
      {"wss://chat.example.org/ws", std::nullopt},
      {"https://chat.example.org/api", std::nullopt},
      {"ftp://chat.example.org", "k: поддерживаются только http/https/ws/wss URL"},
      {"/x?u=ftp://y", "k: поддерживаются только http/https/ws/wss URL"},
      {"https://user@chat.example.org/", "k: некорректный URL"},
      {"https:///path", "k: некорректный URL"},
      {"https://CHAT.example.org",
       "k: host должен совпадать с backend.host (https://chat.example.org), получено https://CHAT.example.org"},
      {"https://chat.example.org:443",
       "k: host должен совпадать с backend.host (https://chat.example.org), получено https://chat.example.org:443"},
      {"ws://chat.example.org",
       "k: host должен совпадать с backend.host (https://chat.example.org), получено http://chat.example.org"},
  };
  for (const auto& [value, error] : cases)
    EXPECT_EQ(check_endpoint_url(value, origin, "k"), error) << value.value_or("<none>");
}

// A missing or blank value, or one made only of slashes, gives the fallback. Other values get
// exactly one leading slash and keep a trailing one.
TEST(ConfigLinks, NormalizeRelativePath) {
  const std::pair<std::optional<std::string>, std::string> ok[] = {
      {std::nullopt, "/d"}, {" ", "/d"},   {"ws", "/ws"},    {"///ws", "/ws"},
      {"/", "/d"},          {"///", "/d"}, {"/ws/", "/ws/"}, {" /a?b=1 ", "/a?b=1"},
  };
  for (const auto& [value, expected] : ok) EXPECT_EQ(normalize_relative_path(value, "/d", "k").value(), expected);
  EXPECT_EQ(normalize_relative_path(std::string("wss://h/ws"), "/d", "ws.path").error(),
            "ws.path: ожидается относительный путь, а не полный URL");
  EXPECT_EQ(normalize_relative_path(std::string("a://b"), "/d", "k").error(),
            "k: ожидается относительный путь, а не полный URL");
  EXPECT_EQ(normalize_relative_path(std::string("/a b"), "/d", "k").error(), "k: путь содержит недопустимые символы");
  // U+0085 shows that the check reaches beyond ASCII. The literal is split so that b is not taken
  // as a hex digit.
  EXPECT_EQ(normalize_relative_path(std::string("/a\xC2\x85"
                                                "b"),
                                    "/d", "k")
                .error(),
            "k: путь содержит недопустимые символы");
}

// Session parameters are removed whatever their letter case, as are empty parameters and the
// fragment. For /p?&&sessid=1 nothing remains, so the question mark goes too; for
// ?QZ_SESSION=1&b&=x the rest stays in order as b&=x.
TEST(ConfigLinks, UrlPathAndQuery) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"wss://h/ws?qz_session=1&x=2&SESSID=3#frag", "/ws?x=2"},
      {"https://h", "/"},
      {"https://h?a=1", "/?a=1"},
      {"https://h/p?&&sessid=1", "/p"},
      {"https://h/p?QZ_SESSION=1&b&=x", "/p?b&=x"},
      {"https://h/p? x", std::nullopt},  // white space refuses the whole URL
      {"host/socket", "/socket"},
      {"/socket", std::nullopt},
      {"HTTPS://h/p", "/"},  // the link does not begin with the lower-case origin
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(url_path_and_query(url), expected) << url;
}

// The steps build on each other from the weakest source to the strongest, so their order matters:
// each new value must beat those already set.
TEST(ConfigLinks, BackendOriginAndTitle) {
  DiZiritopConfig c;
  EXPECT_EQ(pick_backend_origin(c, std::nullopt), std::nullopt);
  // The fallback is returned as given, without trimming.
  EXPECT_EQ(pick_backend_origin(c, std::string(" fallback ")), " fallback ");
  c.backend.host = "backend.example.org";
  EXPECT_EQ(pick_backend_origin(c, std::string("f")), "https://backend.example.org");
  c.backend.chat_api_base_url = "https://b-chat.example.org/api";
  EXPECT_EQ(pick_backend_origin(c, std::nullopt), "https://b-chat.example.org");
  c.chat.chat_api_base_url = "relative/only";  // not an http URL: skipped
  c.backend.api_base_url = "http://b-api.example.org:81/x";
  // backend.api_base_url beats backend.chat_api_base_url and the host, and the port stays part of
  // the origin.
  EXPECT_EQ(pick_backend_origin(c, std::nullopt), "http://b-api.example.org:81");
  c.chat.api_base_url = "https://c-api.example.org";
  EXPECT_EQ(pick_backend_origin(c, std::nullopt), "https://c-api.example.org");

  DiZiritopConfig t;
  EXPECT_EQ(profile_title_for(t, "https://www.Host.org/x"), "Host.org");
  t.app.name = " App ";
  EXPECT_EQ(profile_title_for(t, "h"), "App");
  t.profile.name = "Name";
  t.profile.title = "  ";
  // The blank title is skipped, and profile.name then beats app.name.
  EXPECT_EQ(profile_title_for(t, "h"), "Name");
}

}  // namespace
}  // namespace dezavu::config
