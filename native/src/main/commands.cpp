#include "main/commands.hpp"

#include "config/commands.hpp"
#include "file_drag/commands.hpp"
#include "lan/commands.hpp"
#include "profiles/commands.hpp"

namespace dezavu::app {

const CommandRegistry& command_registry() {
  static const CommandRegistry registry = [] {
    CommandRegistry r;
    for (const auto* area : {&config::commands(), &profiles::commands(), &lan::commands(), &file_drag::commands()})
      r.add(*area);
    return r;
  }();
  return registry;
}

std::optional<CommandResult> dispatch_command(const Request& request, AppHandle& app) {
  return command_registry().dispatch(request, app);
}

}  // namespace dezavu::app
