// Reads arbitrary text as qz.cfg.yaml. On success the record must survive a write/read round trip
// unchanged, the writer must be deterministic, and the JSON forms and runtime must build.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/json_forms.hpp"
#include "config/links.hpp"
#include "config/runtime.hpp"
#include "config/yaml.hpp"

using namespace dezavu::config;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = parse_config_yaml(text);
  if (!config) {
    if (config.error().empty()) std::abort();
    return 0;
  }
  auto yaml = config_to_yaml(*config);
  if (!yaml) std::abort();
  auto again = parse_config_yaml(*yaml);
  if (!again || !(*again == *config)) std::abort();
  auto yaml2 = config_to_yaml(*again);
  if (!yaml2 || *yaml2 != *yaml) std::abort();

  (void)config_to_json_value(*config);
  (void)app_section_json(config->app);
  (void)telephony_section_json(config->telephony);
  (void)build_chat_runtime(*config).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  (void)pick_backend_origin(*config, std::nullopt);
  if (config->backend.host) {
    (void)normalize_link(*config->backend.host);
    (void)is_local_origin(*config->backend.host);
    (void)url_path_and_query(*config->backend.host);
  }
  return 0;
}
