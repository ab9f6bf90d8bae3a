#pragma once
#include <string>
#include <vector>

#include "bridge/commands.hpp"

namespace dezavu::lan {

// This area's commands, each declared beside its body: the peer commands, then the local file services.
const std::vector<app::Command>& commands();

// Identity, server, probes, offers and downloads: the commands this client offers its peers, in their fixed order.
const std::vector<app::Command>& peer_commands();
// Local files, upload staging and the received-file cache.
const std::vector<app::Command>& file_commands();

}  // namespace dezavu::lan
