#include "lan/commands.hpp"

namespace dezavu::lan {

void bind_commands(app::CommandRegistry& registry) {
  bind_server_commands(registry);
  bind_transfer_commands(registry);
}

}  // namespace dezavu::lan
