/*
 * Makes the decisions and builds the byte blocks behind an OLE drag: which formats are offered,
 * what a request returns, and whether the drag goes on. query_get_data judges a request, and
 * plan_get_data repeats that test before it builds a block, copies stored bytes or names an entry
 * for file_contents_path to prepare. The session's cancelled flag separates an abort from a
 * failure, and end_operation closes an asynchronous drop.
 */
#include "file_drag/ole_formats.hpp"

#include <algorithm>
#include <system_error>

#include "file_drag/prepare.hpp"
#include "util/utf8.hpp"

namespace dezavu::file_drag::ole {

namespace fs = std::filesystem;

namespace {

// Little-endian whatever the host order: 0x01020304 is stored as 04 03 02 01. The buffer must
// already hold at + 4 bytes.
void put_u32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void append_units(Bytes& out, std::u16string_view units) {
  for (char16_t u : units) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
}

}  // namespace

fs::path path_from_utf8(const std::string& text) {
#ifdef _WIN32
  // A narrow string would be read in the ANSI code page.
  const std::u16string units = util::utf8::to_utf16(text);
  // wchar_t is 16 bits on Windows, so the units carry over one to one.
  return fs::path(std::wstring(units.begin(), units.end()));
#else
  return fs::path(text);
#endif
}

std::u16string path_utf16(const fs::path& path) {
#ifdef _WIN32
  const std::wstring& native = path.native();
  return std::u16string(native.begin(), native.end());
#else
  return util::utf8::to_utf16(path.native());
#endif
}

// A DROPFILES header followed by the paths in UTF-16. Each path ends with a zero unit and one more
// zero closes the list, so "a" and "b" become a 0 b 0 0.
Bytes dropfiles_block(const std::vector<std::u16string>& paths) {
  Bytes out(kDropFilesHeaderBytes, 0);
  put_u32(out, 0, kDropFilesHeaderBytes);  // pFiles; pt and fNC stay 0
  put_u32(out, 16, 1);                     // fWide
  for (const auto& path : paths) {
    append_units(out, util::utf8::replace_unpaired_surrogates(path));
    append_units(out, std::u16string(1, u'\0'));
  }
  append_units(out, std::u16string(1, u'\0'));
  return out;
}

// A 32-bit count, then one fixed-size descriptor per entry. Descriptors follow entry order because
// a target later asks for contents by that same index, as lindex.
Bytes file_group_descriptor_block(const DragSession& session) {
  const std::size_t n = session.entries.size();
  Bytes out(4 + kFileDescriptorBytes * n, 0);
  put_u32(out, 0, static_cast<std::uint32_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const Item& item = session.entries[i]->item;
    const std::size_t at = 4 + kFileDescriptorBytes * i;
    // The size flag is set only for a known size; without it the zeros in the size fields carry no
    // meaning.
    put_u32(out, at, kFdAttributes | kFdProgressUi | (item.size ? kFdFileSize : 0));
    put_u32(out, at + 36, kFileAttributeNormal);
    if (item.size) {
      // High half first: 5 GiB is 0x140000000, stored as 1 and then 0x40000000.
      put_u32(out, at + 64, static_cast<std::uint32_t>(*item.size >> 32));
      put_u32(out, at + 68, static_cast<std::uint32_t>(*item.size & 0xFFFFFFFFu));
    }
    const std::u16string name = util::utf8::to_utf16(item.name);
    // Longer names are cut to fit; shorter ones are ended by the zeros the block was filled with.
    const std::size_t units = std::min(name.size(), kFileNameUnits);
    for (std::size_t k = 0; k < units; ++k) {
      out[at + 72 + 2 * k] = static_cast<std::uint8_t>(name[k] & 0xFF);
      out[at + 72 + 2 * k + 1] = static_cast<std::uint8_t>(name[k] >> 8);
    }
  }
  return out;
}

Bytes preferred_drop_effect_block() {
  Bytes out(4, 0);
  put_u32(out, 0, kDropEffectCopy);
  return out;
}

// Swaps red and blue and copies alpha unchanged: 10 20 30 40 becomes 30 20 10 40. out needs room
// for every whole pixel; leftover bytes at the end are ignored.
void rgba_to_dib_pixels(const std::vector<std::uint8_t>& rgba, std::uint8_t* out) {
  const std::size_t pixels = rgba.size() / 4;
  for (std::size_t p = 0; p < pixels; ++p) {
    out[4 * p] = rgba[4 * p + 2];
    out[4 * p + 1] = rgba[4 * p + 1];
    out[4 * p + 2] = rgba[4 * p];
    out[4 * p + 3] = rgba[4 * p + 3];
  }
}

// Looks at the source as it stands and does not wait for one to arrive. A source without a local
// path, or whose file is gone, gives none.
std::optional<fs::path> next_ready_local_path(DragEntry& entry) {
  auto source = entry.source.lock();
  if (source.poisoned() || !*source || !(*source)->path) return std::nullopt;
  fs::path path = path_from_utf8(*(*source)->path);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

// All or nothing: a single entry that is not ready locally makes the result none, since a plain
// file list could not show the gap.
std::optional<std::vector<fs::path>> local_drag_files(DragSession& session) {
  std::vector<fs::path> paths;
  for (auto& entry : session.entries) {
    auto path = next_ready_local_path(*entry);
    if (!path) return std::nullopt;
    paths.push_back(std::move(*path));
  }
  return paths;
}

HResult StoredFormats::store(std::uint16_t format, Bytes bytes) {
  auto map = map_.lock();
  if (map.poisoned()) return kEFail;
  (*map)[format] = std::move(bytes);
  return kSOk;
}

StoredFormats::Lookup StoredFormats::lookup(std::uint16_t format) {
  auto map = map_.lock();
  if (map.poisoned()) return Lookup::Poisoned;
  return map->contains(format) ? Lookup::Present : Lookup::Absent;
}

// Hands back a copy, so the caller can use the bytes after the lock is released.
std::expected<Bytes, HResult> StoredFormats::copy(std::uint16_t format) {
  auto map = map_.lock();
  if (map.poisoned()) return std::unexpected(kEFail);
  const auto it = map->find(format);
  if (it == map->end()) return std::unexpected(kEFail);
  return it->second;
}

namespace {

// A request may name several media as bits, so one matching bit is enough.
HResult hglobal_test(const FormatQuery& query) { return (query.tymed & kTymedHGlobal) ? kSOk : kDvETymed; }

}  // namespace

HResult query_get_data(const FormatQuery& query, const FormatIds& ids, DragSession& session, StoredFormats& stored) {
  if (query.aspect != kDvAspectContent) return kDvEDvAspect;
  if (query.format == ids.file_contents) {
    // -1 passes as a general question about the format; plan_get_data insists on a real index.
    if (query.lindex < -1) return kDvELindex;
    if (query.lindex >= 0 && static_cast<std::size_t>(query.lindex) >= session.entries.size()) return kDvELindex;
    return (query.tymed & kTymedIStream) ? kSOk : kDvETymed;
  }
  if (query.format == ids.file_group_descriptor || query.format == ids.preferred_drop_effect)
    return hglobal_test(query);
  // When some entry is not local, the request falls through to the stored formats.
  if (query.format == kCfHdrop && local_drag_files(session)) return hglobal_test(query);
  if (stored.lookup(query.format) == StoredFormats::Lookup::Present) return hglobal_test(query);
  return kDvEFormatEtc;
}

std::vector<FormatOffer> offered_formats(const FormatIds& ids, DragSession& session) {
  std::vector<FormatOffer> offers;
  // OLE lists formats in order of preference, so real files come before the contents produced on
  // demand.
  if (local_drag_files(session)) offers.push_back({kCfHdrop, kTymedHGlobal});
  offers.push_back({ids.file_group_descriptor, kTymedHGlobal});
  offers.push_back({ids.file_contents, kTymedIStream});
  offers.push_back({ids.preferred_drop_effect, kTymedHGlobal});
  return offers;
}

// The plan is an error code, finished bytes, or the index of an entry whose contents are still to
// be prepared.
GetDataPlan plan_get_data(const FormatQuery& query, const FormatIds& ids, DragSession& session, StoredFormats& stored) {
  if (const HResult hr = query_get_data(query, ids, session, stored); failed(hr)) return hr;
  if (query.format == ids.file_group_descriptor) return file_group_descriptor_block(session);
  if (query.format == ids.preferred_drop_effect) return preferred_drop_effect_block();
  if (query.format == ids.file_contents) {
    if (query.lindex < 0 || static_cast<std::size_t>(query.lindex) >= session.entries.size()) return kDvELindex;
    return ContentsOf{static_cast<std::size_t>(query.lindex)};
  }
  if (query.format == kCfHdrop) {
    // Checked again: a file may have gone since QueryGetData looked.
    const auto files = local_drag_files(session);
    if (!files) return kEFail;
    std::vector<std::u16string> paths;
    for (const auto& file : *files) paths.push_back(path_utf16(file));
    return dropfiles_block(paths);
  }
  auto bytes = stored.copy(query.format);
  if (!bytes) return bytes.error();
  return std::move(*bytes);
}

std::expected<fs::path, HResult> file_contents_path(DragSession& session, std::size_t index) {
  auto path = prepare_drag_file(session, index);
  if (path) return std::move(*path);
  // cancelled is read after the attempt, so a cancel that arrives during preparation is reported
  // as an abort.
  return std::unexpected(session.cancelled.load() ? kEAbort : kEFail);
}

HResult set_data_check(std::uint32_t tymed, std::uint64_t size) {
  // tymed here names the one medium handed over, so it is compared as a whole, not tested as a
  // bit.
  if (tymed != kTymedHGlobal) return kDvETymed;
  if (size > kMaxStoredFormatBytes) return kEOutOfMemory;
  return kSOk;
}

// A failure after a cancel is not recorded as failed, and only a success that includes the copy
// effect is reported as a completed drag. The asynchronous flag is cleared last, so the report has
// been made before the operation appears over.
void end_operation(DragSession& session, HResult result, std::uint32_t effects) {
  if (failed(result) && !session.cancelled.load()) session.failed.exchange(true);
  report_drag_finished(session, !failed(result) && (effects & kDropEffectCopy) != 0);
  session.in_async_operation.exchange(false);
}

// Escape or a cancelled session wins over the button state. While the left button is down the drag
// goes on, and the window under the cursor is looked up only after release.
HResult query_continue_drag(DragSession& session, bool escape_pressed, std::uint32_t key_state,
                            const std::function<NativeWindow()>& root_window_under_cursor) {
  if (escape_pressed || session.cancelled.load()) {
    cancel_session(session);
    return kDragDropSCancel;
  }
  if (key_state & kMkLButton) return kSOk;
  if (root_window_under_cursor() != session.window_handle) return kDragDropSDrop;
  // Released over our own window: nothing to drop there.
  cancel_session(session);
  return kDragDropSCancel;
}

}  // namespace dezavu::file_drag::ole
