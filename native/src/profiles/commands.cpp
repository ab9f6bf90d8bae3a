#include "profiles/commands.hpp"

namespace dezavu::profiles {

void bind_commands(app::CommandRegistry& registry) {}

}  // namespace dezavu::profiles
