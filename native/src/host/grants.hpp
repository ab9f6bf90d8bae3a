#pragma once
// Framework operations the page may call, and the check the host makes for every call.
#include <expected>
#include <set>
#include <string>
#include <string_view>

namespace dezavu::app {

struct CallOrigin {
  bool own_page = false;  // served from the embedded assets under our own origin, main frame
  std::string window_label;
};

struct GrantSet {
  std::set<std::string, std::less<>> operations;  // "plugin:facility|operation"
  std::string window_pattern = "main";
};

GrantSet build_grants();

// Allowed: own page in a window whose whole label matches the pattern and the operation is granted.
// The rejection names the operation and contains "not allowed".
std::expected<void, std::string> check_call(const GrantSet& grants, std::string_view operation,
                                            const CallOrigin& origin);

}  // namespace dezavu::app
