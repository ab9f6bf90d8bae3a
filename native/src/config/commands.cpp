#include "config/commands.hpp"

namespace dezavu::config {

void bind_commands(app::CommandRegistry& registry) {}

}  // namespace dezavu::config
