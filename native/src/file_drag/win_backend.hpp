#pragma once
// Windows only. The drag worker's desktop on Windows: OLE on the worker thread, DoDragDrop with the
// session's data object, drop source and drag image, the message pump of an asynchronous drop, and the
// clipboard (CF_HDROP with "Preferred DropEffect" = copy).
// clang-format off
#include <windows.h>
#include <ole2.h>
// clang-format on

#include <functional>
#include <optional>
#include <string>

#include "file_drag/backend.hpp"

namespace dezavu::file_drag::win {

class WindowsDragBackend final : public DragBackend {
 public:
  // Finds the HWND of a window by its label (the host knows its windows).
  using WindowLookup = std::function<std::optional<NativeWindow>(const std::string& label)>;
  explicit WindowsDragBackend(WindowLookup lookup) : lookup_(std::move(lookup)) {}

  std::optional<NativeWindow> native_window(const std::string& label) override { return lookup_(label); }
  // OleInitialize: the worker becomes a single-threaded apartment.
  bool enter_worker() override;
  // Releases the worker's data object and drop source, then OleUninitialize.
  void leave_worker() override;
  DragResult run_drag(const std::shared_ptr<DragSession>& session) override;
  void pump() override;
  bool set_clipboard_files(const DragSession& session, const std::vector<std::filesystem::path>& files) override;

 private:
  WindowLookup lookup_;
};

// Gives the data object the session's preview as the drag image through the shell's drag-image helper;
// false when there is no preview or the image could not be set (the drag then runs without one).
bool attach_drag_image(const DragSession& session, IDataObject* data_object);

}  // namespace dezavu::file_drag::win
