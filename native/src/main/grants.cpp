#include "main/grants.hpp"

namespace dezavu::app {

GrantSet build_grants() { return {}; }

std::expected<void, std::string> check_call(const GrantSet& grants, std::string_view operation, const CallOrigin& origin) {
  if (origin.own_page && origin.window_label == grants.window_pattern && grants.operations.contains(operation)) return {};
  return std::unexpected(std::string(operation) + " not allowed");
}

}  // namespace dezavu::app
