#include "file_drag/win_medium.hpp"

#include <shlwapi.h>

#include <cstring>

namespace dezavu::file_drag::win {

std::expected<STGMEDIUM, HRESULT> hglobal_medium_from_bytes(const ole::Bytes& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.empty() ? 1 : bytes.size());
  if (!block) {
    // A failure must not read as success when the system left no error code.
    const DWORD error = GetLastError();
    return std::unexpected(error ? HRESULT_FROM_WIN32(error) : E_OUTOFMEMORY);
  }
  void* data = GlobalLock(block);
  if (!data) {
    GlobalFree(block);
    return std::unexpected(E_FAIL);
  }
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  GlobalUnlock(block);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = nullptr;
  return medium;
}

UINT preferred_drop_effect_format() { return RegisterClipboardFormatW(L"Preferred DropEffect"); }

ole::FormatIds registered_formats() {
  return ole::FormatIds{
      .file_group_descriptor = static_cast<std::uint16_t>(RegisterClipboardFormatW(L"FileGroupDescriptorW")),
      .file_contents = static_cast<std::uint16_t>(RegisterClipboardFormatW(L"FileContents")),
      .preferred_drop_effect = static_cast<std::uint16_t>(preferred_drop_effect_format()),
  };
}

HRESULT open_file_stream(const std::filesystem::path& path, IStream** stream) {
  return SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_NONE, 0, FALSE, nullptr, stream);
}

}  // namespace dezavu::file_drag::win
