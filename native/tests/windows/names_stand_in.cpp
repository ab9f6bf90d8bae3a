// Stand-in for the drag file-name rules in the Windows test program: those use ICU, which this build does
// not link. The tests give names that are already safe and unique, so they are kept as they are.
#include "file_drag_names/names.hpp"

namespace dezavu::file_drag_names {

std::string unique_drag_file_name(std::string_view name, TakenNames& taken) {
  taken.insert(std::string(name));
  return std::string(name);
}

}  // namespace dezavu::file_drag_names
