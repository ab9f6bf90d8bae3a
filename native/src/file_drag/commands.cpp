#include "file_drag/commands.hpp"

namespace dezavu::file_drag {

void bind_commands(app::CommandRegistry& registry) {}

}  // namespace dezavu::file_drag
