#include "lan/commands.hpp"

namespace dezavu::lan {

void bind_transfer_commands(app::CommandRegistry& registry) {}

}  // namespace dezavu::lan
