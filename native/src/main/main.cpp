// Process entry of the DE Zavu desktop program.
#include <cstdio>
#include <cstdlib>

#include "host/startup.hpp"

int main(int argc, char** argv) {
  int code = dezavu::host::run_app(argc, argv);
  // Command and housekeeping threads may still run; end without tearing down shared state under them.
  std::fflush(nullptr);
  std::_Exit(code);
}
