#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace dezavu::host {

// The page-side bridge injected into our own top frame before any page script: window.__DEZAVU_IPC__.
// `command_names`: the shell's commands when known (empty: every call goes to the shell).
std::string ipc_script(std::string_view token, std::string_view window_label, std::string_view origin,
                       const std::vector<std::string>& command_names = {});

}  // namespace dezavu::host
