#pragma once
#include "bridge/commands.hpp"

namespace dezavu::config {

// Binds this area's command bodies into the bridge.
void bind_commands(app::CommandRegistry& registry);

}  // namespace dezavu::config
