#pragma once
// Windows only. Global memory blocks and file streams for drag-and-drop media and the clipboard, and the
// registered clipboard formats of a drag-out.
// clang-format off
#include <windows.h>
#include <objidl.h>
// clang-format on

#include <expected>
#include <filesystem>

#include "file_drag/ole_formats.hpp"

namespace dezavu::file_drag::win {

// A movable, zero-initialised global block with a copy of the bytes (1 byte when there are none), as a
// TYMED_HGLOBAL medium the caller owns. The allocation's own error, or E_FAIL when the block cannot be locked.
std::expected<STGMEDIUM, HRESULT> hglobal_medium_from_bytes(const ole::Bytes& bytes);

// RegisterClipboardFormatW at each use (the system answers the same id every time).
UINT preferred_drop_effect_format();
ole::FormatIds registered_formats();

// A new read stream at the start of the file, shared for reading and writing with others.
HRESULT open_file_stream(const std::filesystem::path& path, IStream** stream);

}  // namespace dezavu::file_drag::win
