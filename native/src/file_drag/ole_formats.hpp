#pragma once
// What a drag-out offers to Windows drag-and-drop and the clipboard, as bytes and decisions that need no
// Windows headers: the DROPFILES and FILEGROUPDESCRIPTORW blocks, the local-file rule, the answers of
// QueryGetData, GetData and SetData, the formats stored by SetData, the end of an asynchronous drop and the
// drop source's verdicts. The COM objects (win_*.cpp, Windows builds only) turn these into media.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "file_drag/session_state.hpp"
#include "util/poisonable.hpp"

namespace dezavu::file_drag::ole {

using HResult = std::int32_t;
using Bytes = std::vector<std::uint8_t>;

constexpr HResult hresult(std::uint32_t bits) { return static_cast<HResult>(bits); }
constexpr bool failed(HResult hr) { return hr < 0; }

// HRESULTs, by their Windows names (the Windows macros of the same names are not usable here).
inline constexpr HResult kSOk = 0;
inline constexpr HResult kENotImpl = hresult(0x80004001);
inline constexpr HResult kENoInterface = hresult(0x80004002);
inline constexpr HResult kEPointer = hresult(0x80004003);
inline constexpr HResult kEAbort = hresult(0x80004004);
inline constexpr HResult kEFail = hresult(0x80004005);
inline constexpr HResult kEOutOfMemory = hresult(0x8007000E);
inline constexpr HResult kOleEAdviseNotSupported = hresult(0x80040003);
inline constexpr HResult kDvEFormatEtc = hresult(0x80040064);
inline constexpr HResult kDvELindex = hresult(0x80040068);
inline constexpr HResult kDvETymed = hresult(0x80040069);
inline constexpr HResult kDvEDvAspect = hresult(0x8004006B);
inline constexpr HResult kDataSSameFormatEtc = 0x00040130;
inline constexpr HResult kDragDropSDrop = 0x00040100;
inline constexpr HResult kDragDropSCancel = 0x00040101;
inline constexpr HResult kDragDropSUseDefaultCursors = 0x00040102;

inline constexpr std::uint16_t kCfHdrop = 15;
inline constexpr std::uint32_t kTymedHGlobal = 1;
inline constexpr std::uint32_t kTymedIStream = 4;
inline constexpr std::uint32_t kDvAspectContent = 1;
inline constexpr std::uint32_t kDataDirGet = 1;
inline constexpr std::uint32_t kDropEffectNone = 0;
inline constexpr std::uint32_t kDropEffectCopy = 1;
inline constexpr std::uint32_t kMkLButton = 1;

inline constexpr std::size_t kDropFilesHeaderBytes = 20;
inline constexpr std::size_t kFileDescriptorBytes = 592;
inline constexpr std::size_t kFileNameUnits = 260;
inline constexpr std::uint32_t kFdAttributes = 0x0004;
inline constexpr std::uint32_t kFdFileSize = 0x0040;
inline constexpr std::uint32_t kFdProgressUi = 0x4000;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
// SetData keeps blocks up to this size (inclusive).
inline constexpr std::uint64_t kMaxStoredFormatBytes = 2ull << 20;

// A path the page (or the start of the drag) gave as UTF-8 text.
std::filesystem::path path_from_utf8(const std::string& text);
// A path's UTF-16 units: its native form on Windows, its UTF-8 text elsewhere.
std::u16string path_utf16(const std::filesystem::path& path);

// CF_HDROP: the 20-byte DROPFILES header (wide names), each path and a 0 unit, then one more 0 unit.
Bytes dropfiles_block(const std::vector<std::u16string>& paths);
// FileGroupDescriptorW: 4 + 592·n bytes, one FILEDESCRIPTORW per entry in entry order.
Bytes file_group_descriptor_block(const DragSession& session);
// "Preferred DropEffect": DROPEFFECT_COPY as one u32.
Bytes preferred_drop_effect_block();
// Drag image pixels: R G B A become B G R A (a 32-bit DIB), not premultiplied; `out` holds rgba.size() bytes.
void rgba_to_dib_pixels(const std::vector<std::uint8_t>& rgba, std::uint8_t* out);

// The local-file rule: an entry is local while the page (or the start) gave it a path that names an existing
// regular file now; its path then.
std::optional<std::filesystem::path> next_ready_local_path(DragEntry& entry);
// Every entry's local path in entry order, or nothing when any entry is not local (CF_HDROP is not offered).
std::optional<std::vector<std::filesystem::path>> local_drag_files(DragSession& session);

// Formats SetData stored on the data object, by clipboard format id; replaced per format.
class StoredFormats {
 public:
  using Map = std::map<std::uint16_t, Bytes>;
  enum class Lookup { Present, Absent, Poisoned };
  // S_OK, or E_FAIL when the map's lock is poisoned (the bytes are then discarded).
  HResult store(std::uint16_t format, Bytes bytes);
  Lookup lookup(std::uint16_t format);
  // A copy of the stored bytes; E_FAIL when absent or poisoned.
  std::expected<Bytes, HResult> copy(std::uint16_t format);
  util::Poisonable<Map>& map() { return map_; }

 private:
  util::Poisonable<Map> map_;
};

// The registered clipboard format ids the data object answers for.
struct FormatIds {
  std::uint16_t file_group_descriptor = 0;
  std::uint16_t file_contents = 0;
  std::uint16_t preferred_drop_effect = 0;
};

// The fields of a FORMATETC that decide an answer (ptd is never examined).
struct FormatQuery {
  std::uint16_t format = 0;
  std::uint32_t aspect = kDvAspectContent;
  std::int32_t lindex = -1;
  std::uint32_t tymed = 0;
};

struct FormatOffer {
  std::uint16_t format;
  std::uint32_t tymed;
  bool operator==(const FormatOffer&) const = default;
};

HResult query_get_data(const FormatQuery& query, const FormatIds& ids, DragSession& session, StoredFormats& stored);
// EnumFormatEtc(DATADIR_GET): CF_HDROP first while every entry is local, then the three virtual-file formats.
std::vector<FormatOffer> offered_formats(const FormatIds& ids, DragSession& session);

// GetData: an HRESULT failure, the bytes of a TYMED_HGLOBAL medium, or the entry whose contents to stream.
struct ContentsOf {
  std::size_t index;
};
using GetDataPlan = std::variant<HResult, Bytes, ContentsOf>;
GetDataPlan plan_get_data(const FormatQuery& query, const FormatIds& ids, DragSession& session, StoredFormats& stored);
// FileContents: prepares the entry; E_ABORT once the session is cancelled, E_FAIL for a file that failed.
std::expected<std::filesystem::path, HResult> file_contents_path(DragSession& session, std::size_t index);

// SetData before the block is read: DV_E_TYMED for anything but TYMED_HGLOBAL, E_OUTOFMEMORY above 2 MiB.
HResult set_data_check(std::uint32_t tymed, std::uint64_t size);

// IDataObjectAsyncCapability::EndOperation: one final status ("completed" only for a copy without a failure
// HRESULT), then the worker stops serving the drop.
void end_operation(DragSession& session, HResult result, std::uint32_t effects);

// IDropSource::QueryContinueDrag. `root_window_under_cursor` is asked only once the button is released.
HResult query_continue_drag(DragSession& session, bool escape_pressed, std::uint32_t key_state,
                            const std::function<NativeWindow()>& root_window_under_cursor);

}  // namespace dezavu::file_drag::ole
