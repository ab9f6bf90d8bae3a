#pragma once
#include <string>
#include <vector>

namespace dezavu::lan {

// The names of the commands this client offers its peers, in their fixed order: the capability list of the
// identity and the peer protocol. Defined beside the peer command table (commands.cpp).
const std::vector<std::string>& lan_capability_names();

}  // namespace dezavu::lan
