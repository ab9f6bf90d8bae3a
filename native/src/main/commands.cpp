#include "main/commands.hpp"

#include "config/commands.hpp"
#include "file_drag/commands.hpp"
#include "lan/commands.hpp"
#include "profiles/commands.hpp"

namespace dezavu::app {

const CommandRegistry& command_registry() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    r.bind("qz_file_drag_available", [](CommandCall&) -> CommandResult { return json(true); });
    config::bind_commands(r);
    profiles::bind_commands(r);
    lan::bind_commands(r);
    file_drag::bind_commands(r);
    return r;
  }();
  return registry;
}

std::optional<CommandResult> dispatch_command(const Request& request, AppHandle& app) {
  return command_registry().dispatch(request, app);
}

}  // namespace dezavu::app
