// Process entry of the DE Zavu desktop program: binds the application description, the embedded
// page and every area's commands to the host.
#include <cstdio>
#include <cstdlib>

#include "host/app_context.hpp"
#include "host/startup.hpp"
#include "main/commands.hpp"

int main(int argc, char** argv) {
  using namespace dezavu;
  int code = host::run_app(
      argc, argv, app::build_app_context(app::embedded_assets()),
      [](const app::Request& request, app::AppHandle& handle) { return app::dispatch_command(request, handle); },
      app::command_registry().names());
  // Command and housekeeping threads may still run; end without tearing down shared state under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
