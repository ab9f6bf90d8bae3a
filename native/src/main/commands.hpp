#pragma once
// The composition root of the command bridge: the registry with every area's commands.
#include <optional>

#include "bridge/commands.hpp"

namespace dezavu::app {

// The registry with every area's commands (built once).
const CommandRegistry& command_registry();

// Runs one invocation through command_registry(). Answers nothing when the name is not one of the commands.
std::optional<CommandResult> dispatch_command(const Request& request, AppHandle& app);

}  // namespace dezavu::app
