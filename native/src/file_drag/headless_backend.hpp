#pragma once
// A drag backend without a window, for dezavu-invoke: the clipboard is a file, the drop target a folder.
//   DEZAVU_CLIPBOARD_FILE  copy mode writes the text/uri-list form there; unset, the copy fails.
//   DEZAVU_DROP_DIR        drag mode drops a copy of every file there, asking for them in entry order;
//                          unset, a drag behaves as one begun after the button was released.
#include <memory>

#include "file_drag/backend.hpp"

namespace dezavu::file_drag {

std::shared_ptr<DragBackend> make_headless_backend();

}  // namespace dezavu::file_drag
