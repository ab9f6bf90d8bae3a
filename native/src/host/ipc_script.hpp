#pragma once
#include <string>
#include <string_view>

namespace dezavu::host {

// The page-side bridge injected into our own top frame before any page script: window.__DEZAVU_IPC__.
std::string ipc_script(std::string_view token, std::string_view window_label, std::string_view origin);

}  // namespace dezavu::host
