#pragma once
#include "bridge/commands.hpp"

namespace dezavu::lan {

// Binds this area's command bodies into the bridge.
void bind_commands(app::CommandRegistry& registry);

// Identity, server, offers and local files.
void bind_server_commands(app::CommandRegistry& registry);
// Staging, probes, downloads and the received-file cache.
void bind_transfer_commands(app::CommandRegistry& registry);

}  // namespace dezavu::lan
