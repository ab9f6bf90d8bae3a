#pragma once
#include <vector>

#include "bridge/commands.hpp"

namespace dezavu::file_drag {

// This area's commands, each declared beside its body.
const std::vector<app::Command>& commands();

}  // namespace dezavu::file_drag
