#include "lan/commands.hpp"

namespace dezavu::lan {

void bind_server_commands(app::CommandRegistry& registry) {}

}  // namespace dezavu::lan
