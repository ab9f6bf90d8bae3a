#pragma once
// What the drag worker needs from the desktop: the calling window, a drag loop that hands out files on
// demand, and the clipboard. The worker's decisions stay the same whichever backend runs them.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_drag/session_state.hpp"

namespace dezavu::file_drag {

struct DragResult {
  enum class Kind {
    NotStarted,  // the left button was already up: no drag loop ran
    Cancelled,   // the user cancelled, or released over our own window
    Failed,      // the drag loop itself failed
    Dropped,     // a drop target took the drop; `copied` tells whether it accepted a copy
  };
  Kind kind = Kind::NotStarted;
  bool copied = false;
};

class DragBackend {
 public:
  virtual ~DragBackend() = default;
  // The window's native handle, when it has one (open and shown).
  virtual std::optional<NativeWindow> native_window(const std::string& label) = 0;
  // Prepares the worker thread for drag and clipboard calls; false takes the failure path.
  virtual bool enter_worker() { return true; }
  virtual void leave_worker() {}
  // Worker thread: starts a drag from the session's window only while the left button is down and
  // returns when the drag loop is over. Files are produced with prepare_drag_file when a target asks.
  virtual DragResult run_drag(const std::shared_ptr<DragSession>& session) = 0;
  // Serves the worker thread's queue while an asynchronous drop is still reading files.
  virtual void pump() {}
  // Worker thread: puts the files on the clipboard as a copy; false when that fails.
  virtual bool set_clipboard_files(const DragSession& session, const std::vector<std::filesystem::path>& files) = 0;
};

// The backend new drags use; none until the host (or a tool) installs one.
void install_drag_backend(std::shared_ptr<DragBackend> backend);
std::shared_ptr<DragBackend> drag_backend();

}  // namespace dezavu::file_drag
