#pragma once
#include "bridge/commands.hpp"

namespace dezavu::profiles {

// Binds this area's command bodies into the bridge.
void bind_commands(app::CommandRegistry& registry);

}  // namespace dezavu::profiles
