#pragma once
// libcurl, opened on the first download instead of at program start: the library and the ones it pulls in
// (TLS, HTTP/2, LDAP, Kerberos…) cost every start several milliseconds and some memory, and most sessions
// never drag a remote file out.
#include <curl/curl.h>

namespace dezavu::file_drag {

struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
};

// The library, opened and globally initialised once; nullptr when it cannot be opened (every later call says the
// same without trying again).
const CurlLibrary* curl_library();

}  // namespace dezavu::file_drag
