#include "file_drag/win_backend.hpp"

// clang-format off
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

#include <new>

#include "file_drag/ole_formats.hpp"
#include "file_drag/win_data_object.hpp"
#include "file_drag/win_medium.hpp"

namespace dezavu::file_drag::win {

namespace {

// The worker's own references, kept until the asynchronous wait is over (the worker is one thread per drag).
struct WorkerObjects {
  DragDataObject* data_object = nullptr;
  DragDropSource* drop_source = nullptr;
  void release() {
    if (drop_source) drop_source->Release();
    if (data_object) data_object->Release();
    drop_source = nullptr;
    data_object = nullptr;
  }
};
thread_local WorkerObjects worker_objects;

constexpr LONG kCursorX = 16;
constexpr LONG kCursorY = 20;

}  // namespace

bool attach_drag_image(const DragSession& session, IDataObject* data_object) {
  if (!session.preview) return false;
  const Preview& preview = *session.preview;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(preview.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(preview.height);  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return false;
  if (bits) ole::rgba_to_dib_pixels(preview.rgba, static_cast<std::uint8_t*>(bits));

  IDragSourceHelper* helper = nullptr;
  const HRESULT created = CoCreateInstance(kClsidDragDropHelper, nullptr, CLSCTX_INPROC_SERVER, kIidIDragSourceHelper,
                                           reinterpret_cast<void**>(&helper));
  if (FAILED(created) || !helper) {
    DeleteObject(dib);
    return false;
  }
  SHDRAGIMAGE image{};
  image.sizeDragImage = SIZE{static_cast<LONG>(preview.width), static_cast<LONG>(preview.height)};
  image.ptOffset = POINT{kCursorX, kCursorY};
  image.hbmpDragImage = dib;
  image.crColorKey = 0xFFFFFFFF;
  const HRESULT set = helper->InitializeFromBitmap(&image, data_object);
  helper->Release();
  // On success the helper owns the bitmap and frees it with the drag image; deleting it here as well would
  // free it twice.
  if (FAILED(set)) DeleteObject(dib);
  return SUCCEEDED(set);
}

bool WindowsDragBackend::enter_worker() { return SUCCEEDED(OleInitialize(nullptr)); }

void WindowsDragBackend::leave_worker() {
  worker_objects.release();
  OleUninitialize();
}

DragResult WindowsDragBackend::run_drag(const std::shared_ptr<DragSession>& session) {
  if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) return DragResult{DragResult::Kind::NotStarted};
  worker_objects.release();
  try {
    worker_objects.data_object = new DragDataObject(session);
    attach_drag_image(*session, worker_objects.data_object);
    worker_objects.drop_source = new DragDropSource(session);
  } catch (const std::bad_alloc&) {
    return DragResult{DragResult::Kind::Failed};
  }
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT hr = DoDragDrop(worker_objects.data_object, worker_objects.drop_source, DROPEFFECT_COPY, &effect);
  if (hr == DRAGDROP_S_CANCEL) return DragResult{DragResult::Kind::Cancelled};
  if (FAILED(hr)) return DragResult{DragResult::Kind::Failed};
  return DragResult{DragResult::Kind::Dropped, effect == DROPEFFECT_COPY};
}

void WindowsDragBackend::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool WindowsDragBackend::set_clipboard_files(const DragSession& session,
                                             const std::vector<std::filesystem::path>& files) {
  std::vector<std::u16string> paths;
  for (const auto& file : files) paths.push_back(ole::path_utf16(file));
  auto list = hglobal_medium_from_bytes(ole::dropfiles_block(paths));
  if (!list) return false;
  if (!OpenClipboard(reinterpret_cast<HWND>(session.window_handle))) {
    GlobalFree(list->hGlobal);
    return false;
  }
  if (!EmptyClipboard() || !SetClipboardData(CF_HDROP, list->hGlobal)) {
    GlobalFree(list->hGlobal);
    CloseClipboard();
    return false;
  }
  // The clipboard owns the list now.
  auto effect = hglobal_medium_from_bytes(ole::preferred_drop_effect_block());
  if (!effect) {
    CloseClipboard();
    return false;
  }
  if (!SetClipboardData(preferred_drop_effect_format(), effect->hGlobal)) GlobalFree(effect->hGlobal);
  CloseClipboard();
  return true;
}

}  // namespace dezavu::file_drag::win
