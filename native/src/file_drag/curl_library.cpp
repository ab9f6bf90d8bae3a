/*
 * Opens libcurl with dlopen and hands out a table of its functions, provided that each lookup and
 * the global initialisation succeed.
 */
#include "file_drag/curl_library.hpp"

#include <dlfcn.h>

#include <optional>

namespace dezavu::file_drag {

namespace {

constexpr const char* kSoname = "libcurl.so.4";

template <typename Fn>
bool bind(void* handle, const char* name, Fn& out) {
  out = reinterpret_cast<Fn>(dlsym(handle, name));
  return out != nullptr;
}

std::optional<CurlLibrary> open_library() {
  // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
  // names out of the global scope.
  void* handle = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) return std::nullopt;
  CurlLibrary lib{};
  decltype(&curl_global_init) global_init = nullptr;
  const bool bound = bind(handle, "curl_global_init", global_init) && bind(handle, "curl_easy_init", lib.easy_init) &&
                     bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                     bind(handle, "curl_easy_setopt", lib.easy_setopt) &&
                     bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                     bind(handle, "curl_easy_perform", lib.easy_perform) && bind(handle, "curl_url", lib.url) &&
                     bind(handle, "curl_url_cleanup", lib.url_cleanup) && bind(handle, "curl_url_set", lib.url_set) &&
                     bind(handle, "curl_url_get", lib.url_get) && bind(handle, "curl_free", lib.free);
  // The handle stays open for the life of the process: easy handles and their threads may outlive any caller.
  if (!bound || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return lib;
}

}  // namespace

const CurlLibrary* curl_library() {
  // Initialisation of a function static runs once even when threads arrive together, so they
  // cannot race in curl_global_init.
  static const std::optional<CurlLibrary> library = open_library();
  return library ? &*library : nullptr;
}

}  // namespace dezavu::file_drag
