/*
 * Fills an AppHandle with default folder lookups and an emit that drops its events; the lambdas
 * defer each lookup until called and hold their own copy of the identifier.
 */
#include "bridge/app_handle.hpp"

#include "bridge/product.hpp"
#include "platform/folders.hpp"

namespace dezavu::app {

AppHandle default_app_handle() {
  AppHandle h;
  h.identifier = std::string(kIdentifier);
  h.app_config_dir = [id = h.identifier] { return platform::app_config_dir(id); };
  h.app_cache_dir = [id = h.identifier] { return platform::app_cache_dir(id); };
  h.resource_dir = [] { return platform::executable_dir(); };
  h.emit = [](const std::string&, const std::string&, const nlohmann::ordered_json&) {};
  return h;
}

}  // namespace dezavu::app
