// The drag-out's Windows objects, called the way a drop target and the shell call them, under wine (or on
// Windows): identities and references, formats, data, stored formats, the asynchronous end, the drop source,
// and the worker's clipboard copy. A plain program: each case prints its failed checks, the exit code counts
// the failed cases.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>
#include <shellapi.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "file_drag/ole_formats.hpp"
#include "file_drag/session.hpp"
#include "file_drag/win_backend.hpp"
#include "file_drag/win_com.hpp"
#include "file_drag/win_data_object.hpp"
#include "file_drag/win_medium.hpp"
#include "file_drag/worker.hpp"

namespace fs = std::filesystem;
using namespace dezavu::file_drag;
using win::DragDataObject;
using win::DragDropSource;

namespace {

// Main resets this before each case, and check_eq() adds to it. It is a plain int with no lock, so
// checks belong on the main thread: helper threads store their results and leave the comparing to
// it.
int failures_in_case = 0;

// A failed check prints and counts but does not stop the case, so later lines that depend on it
// need their own `if`. Both operands must be comparable and printable with <<, which is why
// callers cast interface pointers to void* and pass result codes through hex().
template <class A, class B>
void check_eq(const A& a, const B& b, const char* as, const char* bs, int line) {
  if (a == b) return;
  ++failures_in_case;
  std::ostringstream out;
  out << "  line " << line << ": " << as << " == " << bs << "\n    got " << a << " and " << b;
  std::printf("%s\n", out.str().c_str());
}
// `#a` and `#b` keep the source text of the operands for the message, and __LINE__ expands where
// the macro is used, so the printed line is that of the check.
#define CHECK_EQ(a, b) check_eq((a), (b), #a, #b, __LINE__)
// A failed condition prints as "cond == true" with "got 0 and 1", since the stream writes bools as
// numbers.
#define CHECK(cond) check_eq(static_cast<bool>(cond), true, #cond, "true", __LINE__)

// The cast prints the bits of a negative code instead of a signed number: E_POINTER comes out as
// 0x80004003. That is 10 characters and a terminator, within the 16 reserved.
std::string hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}
#define CHECK_HR(a, b) check_eq(hex(a), hex(b), #a, #b, __LINE__)

// "qz-file-drag" payloads, from any thread.
struct Events {
  // Guards `payloads`, which the emit callback of make_session() fills from whichever thread
  // reports a state.
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<nlohmann::ordered_json> payloads;
  // Copies the states out under the lock, in the order they arrived, so a caller can compare them
  // while other threads may still emit.
  std::vector<std::string> states() {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (const auto& p : payloads) out.push_back(p["state"].get<std::string>());
    return out;
  }
  // The predicate searches the whole history, so a state that arrived before the call is found at
  // once and a caller cannot come too late. After 30 seconds without it the result is false, and a
  // waiting page thread then ends without answering.
  bool wait_state(const std::string& state) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(30), [&] {
      for (const auto& p : payloads)
        if (p["state"] == state) return true;
      return false;
    });
  }
};

// Turns a list of states into one comparable string: {"preparing", "saved"} gives
// "preparing,saved", and an empty list gives "".
std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

// Main sets this before the first case and deletes the directory after the last; the files of all
// cases live below it.
fs::path scratch;

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before its path is handed out. Binary mode keeps the bytes exactly as given.
fs::path write_file(const std::string& name, const std::string& text) {
  const fs::path path = scratch / name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// An item without a path has no file on disk yet and has to be prepared through its entry's
// source; one with a path names an existing file. Callers pass {} for an unknown size when they
// only want to give a path.
Item item(std::string key, std::string name, std::optional<std::uint64_t> size = std::nullopt,
          std::optional<fs::path> path = std::nullopt) {
  Item out{std::move(key), std::move(name), size, std::nullopt, std::nullopt};
  if (path) out.path = path->string();
  return out;
}

// The emit callback keeps a reference to `events`, so the Events object must outlive the session
// and any thread still working on it. Cases therefore declare it first and join their threads
// before returning.
std::shared_ptr<DragSession> make_session(Events& events, std::vector<Item> items, NativeWindow window = 0) {
  auto s = std::make_shared<DragSession>();
  s->app.emit = [&events](const std::string&, const std::string&, const nlohmann::ordered_json& payload) {
    std::lock_guard lock(events.mutex);
    events.payloads.push_back(payload);
    events.cv.notify_all();
  };
  s->id = "w1";
  s->window_label = "main";
  s->window_handle = window;
  for (auto& i : items) s->entries.push_back(make_drag_entry(std::move(i)));
  // Each session gets the same id, so they all prepare files in the same directory under
  // `scratch`. Cases that compare prepared files need distinct names or must run one after
  // another.
  s->temp_dir = scratch / "attachment-drag" / s->id;
  s->settings.answer_slice = std::chrono::milliseconds(10);
  return s;
}

// This and the next two builders set one field of a Source and leave the others at their defaults:
// a file on disk, an address to fetch, or an error text.
Source from_path(const fs::path& path) {
  Source s;
  s.path = path.string();
  return s;
}
Source from_url(std::string url) {
  Source s;
  s.url = std::move(url);
  return s;
}
Source failing_source(std::string error) {
  Source s;
  s.error = std::move(error);
  return s;
}

// Plays the page's part for one entry. The source is stored and the waiter notified while the lock
// is held, so a thread waiting on source_ready cannot miss the answer between its test and its
// wait. A later answer replaces an earlier one, and an answer given before anyone asks stays in
// place.
void answer(DragSession& s, std::size_t index, Source source) {
  auto guard = s.entries[index]->source.lock();
  *guard = std::move(source);
  s.entries[index]->source_ready.notify_all();
}

// Reads the reference count without changing it: with one reference held, AddRef makes it 2 and
// Release returns 1. The number is only exact while no other thread is taking or dropping
// references.
ULONG refs(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// lindex -1 asks for the data as a whole, while file contents need the index of one file. The cast
// to CLIPFORMAT loses nothing, since registered format ids fit in 16 bits.
FORMATETC format(UINT cf, DWORD tymed, LONG lindex = -1, DWORD aspect = DVASPECT_CONTENT) {
  return FORMATETC{static_cast<CLIPFORMAT>(cf), nullptr, aspect, lindex, tymed};
}

// Copies the bytes so the block can be unlocked at once. The handle still belongs to whoever
// passed it in, who must release it or, for clipboard data, leave it alone.
std::vector<std::uint8_t> hglobal_bytes(HGLOBAL block) {
  const SIZE_T size = GlobalSize(block);
  const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
  std::vector<std::uint8_t> out(data, data + size);
  GlobalUnlock(block);
  return out;
}

// DragQueryFileW returns the count for index 0xFFFFFFFF and a name's length without its terminator
// when given no buffer. The second call needs room for the terminator: a name of 4 characters
// passes 5, and the extra null lands on the string's own terminator.
std::vector<std::wstring> hdrop_files(HDROP drop) {
  std::vector<std::wstring> out;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring name(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
    out.push_back(name);
  }
  return out;
}

// Goes through the same path-to-narrow conversion as path::string(), so both sides of a comparison
// are converted alike.
std::string narrow(const std::wstring& text) { return fs::path(text).string(); }

// Reads from the stream's current position, so a stream handed over without being rewound shows up
// as missing text. The loop ends on an error or on zero bytes; a failure midway returns what was
// read so far, and the caller's comparison catches it.
std::string read_stream(IStream* stream) {
  std::string out;
  char buffer[4096];
  ULONG got = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0) out.append(buffer, got);
  return out;
}

// ---- cases

void identity_and_references() {
  Events events;
  auto session = make_session(events, {item("1", "a.txt")});
  // Observes the session without owning it. Once `session` is reset below, the data object holds
  // the last strong reference, so this pointer expires exactly when the object lets go.
  std::weak_ptr<DragSession> watch = session;
  auto* object = new DragDataObject(session);
  session.reset();
  // The object inherits IUnknown through several interfaces, so converting it directly would be
  // ambiguous. The IInspectable branch is the one the object must use as its COM identity.
  IUnknown* identity = static_cast<IInspectable*>(object);
  CHECK_EQ(refs(identity), 1ul);

  void* out = nullptr;
  // COM requires that asking for IUnknown gives the same pointer each time. Here IInspectable and
  // the marker interface IAgileObject share that pointer too.
  for (const GUID& iid : {win::kIidIUnknown, win::kIidIInspectable, win::kIidIAgileObject}) {
    CHECK_HR(identity->QueryInterface(iid, &out), S_OK);
    CHECK_EQ(out, static_cast<void*>(identity));
    // Gives back the reference QueryInterface took, which keeps the exact counts checked below
    // valid.
    static_cast<IUnknown*>(out)->Release();
  }
  IDataObject* data = nullptr;
  CHECK_HR(identity->QueryInterface(win::kIidIDataObject, reinterpret_cast<void**>(&data)), S_OK);
  // IDataObject is a different base subobject with its own address, so asking it for IUnknown
  // below is a real test that the way back leads to the identity.
  CHECK(static_cast<void*>(data) != static_cast<void*>(identity));
  CHECK_EQ(refs(identity), 2ul);  // one count for every interface
  IUnknown* back = nullptr;
  CHECK_HR(data->QueryInterface(win::kIidIUnknown, reinterpret_cast<void**>(&back)), S_OK);
  CHECK_EQ(static_cast<void*>(back), static_cast<void*>(identity));
  back->Release();
  IDataObjectAsyncCapability* async = nullptr;
  CHECK_HR(data->QueryInterface(win::kIidIDataObjectAsyncCapability, reinterpret_cast<void**>(&async)), S_OK);
  CHECK(async != nullptr);
  // A non-null value beforehand shows that a refused query clears the output and does not just
  // leave it untouched.
  out = reinterpret_cast<void*>(1);
  CHECK_HR(data->QueryInterface(win::kIidIDropSource, &out), E_NOINTERFACE);
  CHECK_EQ(out, static_cast<void*>(nullptr));
  CHECK_HR(data->QueryInterface(win::kIidIDataObject, nullptr), E_POINTER);
  CHECK_HR(data->QueryInterface(*static_cast<const IID*>(nullptr), &out), E_POINTER);

  IInspectable* inspectable = static_cast<IInspectable*>(object);
  // Both outputs start with wrong values, so the checks for 0 and null prove that GetIids() writes
  // them. The FullTrust below does the same for GetTrustLevel().
  ULONG count = 5;
  IID* iids = reinterpret_cast<IID*>(1);
  CHECK_HR(inspectable->GetIids(&count, &iids), S_OK);
  CHECK_EQ(count, 0ul);
  CHECK_EQ(static_cast<void*>(iids), static_cast<void*>(nullptr));
  TrustLevel level = FullTrust;
  CHECK_HR(inspectable->GetTrustLevel(&level), S_OK);
  CHECK_EQ(static_cast<int>(level), static_cast<int>(BaseTrust));
  CHECK_HR(inspectable->GetTrustLevel(nullptr), E_POINTER);
  CHECK_HR(inspectable->GetRuntimeClassName(nullptr), E_POINTER);

  // IMarshal: the free-threaded marshaler, so another apartment gets the very same pointer.
  IMarshal* marshal = nullptr;
  CHECK_HR(identity->QueryInterface(win::kIidIMarshal, reinterpret_cast<void**>(&marshal)), S_OK);
  if (marshal) {
    CLSID unmarshaler{};
    CHECK_HR(
        marshal->GetUnmarshalClass(win::kIidIDataObject, data, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL, &unmarshaler),
        S_OK);
    const CLSID free_threaded = {0x0000033A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    CHECK(IsEqualGUID(unmarshaler, free_threaded));
    // The marshaler has to be aggregated: its IUnknown must be that of the data object, or the
    // identity would change for whoever arrives through IMarshal.
    CHECK_HR(marshal->QueryInterface(win::kIidIUnknown, reinterpret_cast<void**>(&back)), S_OK);
    CHECK_EQ(static_cast<void*>(back), static_cast<void*>(identity));
    back->Release();
    marshal->Release();
  }
  // The stream carries the pointer to another apartment and can be used once;
  // CoGetInterfaceAndReleaseStream also frees it.
  IStream* carrier = nullptr;
  CHECK_HR(CoMarshalInterThreadInterfaceInStream(win::kIidIDataObject, data, &carrier), S_OK);
  void* elsewhere = nullptr;
  // This thread joins the multithreaded apartment, while the main thread is single-threaded
  // through OleInitialize. An ordinary object would arrive here as a proxy at another address. The
  // main thread handles no messages during join(), which is fine because a direct pointer needs no
  // call back into its apartment.
  std::thread([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (carrier) CoGetInterfaceAndReleaseStream(carrier, win::kIidIDataObject, &elsewhere);
    // Drops the reference taken by unmarshaling. Afterwards `elsewhere` serves only as an address
    // to compare and must not be called.
    if (elsewhere) static_cast<IDataObject*>(elsewhere)->Release();
    CoUninitialize();
  }).join();
  CHECK_EQ(elsewhere, static_cast<void*>(data));

  // A weak reference resolves while the object lives and gives nothing once it is gone.
  win::IWeakReferenceSource* weak_source = nullptr;
  win::IWeakReference* weak = nullptr;
  CHECK_HR(identity->QueryInterface(win::kIidIWeakReferenceSource, reinterpret_cast<void**>(&weak_source)), S_OK);
  if (weak_source) {
    CHECK_HR(weak_source->GetWeakReference(&weak), S_OK);
    weak_source->Release();
  }
  IInspectable* resolved = nullptr;
  if (weak) {
    CHECK_HR(weak->Resolve(win::kIidIDataObject, &resolved), S_OK);
    CHECK_EQ(static_cast<void*>(resolved), static_cast<void*>(data));
    if (resolved) resolved->Release();
  }

  // The three are `identity`, `data` and `async`. Everything else was given back, and the weak
  // reference, still held, must not count.
  CHECK_EQ(refs(identity), 3ul);
  async->Release();
  data->Release();
  // Two interface pointers are gone but one reference remains, so the session must still be alive;
  // only the release on the next line may end it.
  CHECK(!watch.expired());
  CHECK_EQ(identity->Release(), 0ul);  // the last reference frees the object and the session
  CHECK(watch.expired());
  if (weak) {
    // Preset to a non-null value again: for a dead object Resolve() still succeeds and has to
    // report the loss by writing null. The weak reference has a lifetime of its own, so calling it
    // here is allowed.
    resolved = reinterpret_cast<IInspectable*>(1);
    CHECK_HR(weak->Resolve(win::kIidIDataObject, &resolved), S_OK);
    CHECK_EQ(static_cast<void*>(resolved), static_cast<void*>(nullptr));
    weak->Release();
  }

  // The drop source follows the same rules with its own set of interfaces. It must refuse
  // IDataObject, and each query is paired with a release so that the final one returns 0.
  auto* source = new DragDropSource(make_session(events, {item("1", "a.txt")}));
  IDropSource* drop = nullptr;
  CHECK_HR(source->QueryInterface(win::kIidIDropSource, reinterpret_cast<void**>(&drop)), S_OK);
  CHECK_HR(source->QueryInterface(win::kIidIDataObject, &out), E_NOINTERFACE);
  CHECK_HR(drop->QueryInterface(win::kIidIAgileObject, &out), S_OK);
  CHECK_EQ(out, static_cast<void*>(static_cast<IInspectable*>(source)));
  static_cast<IUnknown*>(out)->Release();
  drop->Release();
  CHECK_EQ(source->Release(), 0ul);
}

// Next() returns S_FALSE once fewer formats are left than asked for, which ends the loop. A failed
// EnumFormatEtc gives an empty list, so the callers' size checks report it.
std::vector<FORMATETC> enumerate(IDataObject* data) {
  std::vector<FORMATETC> out;
  IEnumFORMATETC* list = nullptr;
  if (FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list) return out;
  FORMATETC one;
  ULONG got = 0;
  while (list->Next(1, &one, &got) == S_OK && got == 1) out.push_back(one);
  list->Release();
  return out;
}

void formats_offered() {
  Events events;
  const auto ids = win::registered_formats();
  const auto a = write_file("a.txt", "alpha"), b = write_file("b.txt", "beta");
  // The item has no path, so there is no file to name in a CF_HDROP list. That leaves the three
  // formats for contents produced on demand.
  auto* remote = new DragDataObject(make_session(events, {item("1", "x.txt")}));
  auto offers = enumerate(remote);
  CHECK_EQ(offers.size(), 3u);
  if (offers.size() == 3) {
    CHECK_EQ(offers[0].cfFormat, ids.file_group_descriptor);
    CHECK_EQ(offers[1].cfFormat, ids.file_contents);
    CHECK_EQ(offers[1].tymed, static_cast<DWORD>(TYMED_ISTREAM));
    CHECK_EQ(offers[2].cfFormat, ids.preferred_drop_effect);
    CHECK_EQ(offers[2].lindex, -1l);
  }
  FORMATETC hdrop = format(CF_HDROP, TYMED_HGLOBAL);
  // The query must agree with the enumeration: a format that is not listed is refused here as
  // well.
  CHECK_HR(remote->QueryGetData(&hdrop), DV_E_FORMATETC);
  IEnumFORMATETC* none = nullptr;
  CHECK_HR(remote->EnumFormatEtc(DATADIR_SET, &none), E_NOTIMPL);
  remote->Release();

  // Each item names an existing file, which is the condition for CF_HDROP. It is listed first,
  // ahead of the three other formats.
  auto* local = new DragDataObject(make_session(events, {item("1", "a.txt", {}, a), item("2", "b.txt", {}, b)}));
  offers = enumerate(local);
  CHECK_EQ(offers.size(), 4u);
  if (!offers.empty()) CHECK_EQ(offers[0].cfFormat, CF_HDROP);
  STGMEDIUM medium{};
  CHECK_HR(local->GetData(&hdrop, &medium), S_OK);
  // The check above does not stop the case, so the medium is only read when it really holds a
  // memory block.
  if (medium.tymed == TYMED_HGLOBAL) {
    const auto files = hdrop_files(static_cast<HDROP>(medium.hGlobal));
    CHECK_EQ(files.size(), 2u);
    if (files.size() == 2) {
      CHECK_EQ(narrow(files[0]), a.string());
      CHECK_EQ(narrow(files[1]), b.string());
    }
    // With no release object, ReleaseStgMedium frees the block itself, so the receiver owns what
    // it was given.
    CHECK_EQ(medium.pUnkForRelease, static_cast<IUnknown*>(nullptr));
    ReleaseStgMedium(&medium);
  }
  FORMATETC effect = format(ids.preferred_drop_effect, TYMED_HGLOBAL);
  CHECK_HR(local->GetData(&effect, &medium), S_OK);
  if (medium.tymed == TYMED_HGLOBAL) {
    CHECK_EQ(hglobal_bytes(medium.hGlobal).size(), 4u);
    // The effect is a little-endian DWORD, so its lowest byte comes first: 1 is DROPEFFECT_COPY.
    CHECK_EQ(hglobal_bytes(medium.hGlobal)[0], 1);
    ReleaseStgMedium(&medium);
  }
  fs::remove(b);  // gone during the drag: no longer local
  // The count falls from 4 to 3 on the same object, which shows that the files are looked at on
  // each call and not once at construction. Query and GetData must follow suit.
  CHECK_EQ(enumerate(local).size(), 3u);
  CHECK_HR(local->QueryGetData(&hdrop), DV_E_FORMATETC);
  CHECK_HR(local->GetData(&hdrop, &medium), DV_E_FORMATETC);
  local->Release();
}

void file_group_descriptor() {
  Events events;
  std::vector<Item> items;
  for (int i = 0; i < 100; ++i) items.push_back(item(std::to_string(i), "file" + std::to_string(i) + ".bin"));
  // A size above 32 bits fills both halves of the descriptor: 0x100000005 splits into high 1 and
  // low 5. The other items keep an unknown size.
  items[0].size = 0x100000005ull;
  auto* data = new DragDataObject(make_session(events, std::move(items)));
  FORMATETC fgd = format(win::registered_formats().file_group_descriptor, TYMED_HGLOBAL);
  STGMEDIUM medium{};
  CHECK_HR(data->GetData(&fgd, &medium), S_OK);
  if (medium.tymed == TYMED_HGLOBAL) {
    // A FILEGROUPDESCRIPTORW is a 4-byte count followed by one 592-byte descriptor per file: 4 +
    // 100 × 592 = 59,204.
    CHECK_EQ(GlobalSize(medium.hGlobal), 59'204u);
    auto* group = static_cast<FILEGROUPDESCRIPTORW*>(GlobalLock(medium.hGlobal));
    CHECK_EQ(group->cItems, 100u);
    // The flags are 0x4000 for the progress display, 0x40 for a valid size and 0x4 for valid
    // attributes. Entry 1 has no known size, so it lacks 0x40 and shows 0x4004.
    CHECK_EQ(group->fgd[0].dwFlags, 0x4044ul);
    CHECK_EQ(group->fgd[0].nFileSizeHigh, 1ul);
    CHECK_EQ(group->fgd[0].nFileSizeLow, 5ul);
    CHECK_EQ(group->fgd[0].dwFileAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    CHECK_EQ(group->fgd[1].dwFlags, 0x4004ul);
    CHECK_EQ(narrow(group->fgd[99].cFileName), std::string("file99.bin"));
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
  }
  fgd.tymed = TYMED_ISTREAM;
  CHECK_HR(data->GetData(&fgd, &medium), DV_E_TYMED);
  // The items have no paths, so CF_HDROP would be refused for its format too. Expecting the aspect
  // error pins down that the aspect is tested first.
  FORMATETC aspect = format(CF_HDROP, TYMED_HGLOBAL, -1, DVASPECT_ICON);
  CHECK_HR(data->QueryGetData(&aspect), DV_E_DVASPECT);
  CHECK_HR(data->QueryGetData(nullptr), E_POINTER);
  CHECK_HR(data->GetData(nullptr, &medium), E_POINTER);
  CHECK_HR(data->GetDataHere(&fgd, &medium), E_NOTIMPL);
  CHECK_HR(data->DAdvise(&fgd, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  CHECK_HR(data->DUnadvise(1), OLE_E_ADVISENOTSUPPORTED);
  CHECK_HR(data->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
  FORMATETC canonical = fgd;
  // The canonical format must come back without a target device even when nothing else differs, so
  // a non-null pointer is planted here to be cleared.
  canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(8);
  CHECK_HR(data->GetCanonicalFormatEtc(&fgd, &canonical), DATA_S_SAMEFORMATETC);
  CHECK_EQ(static_cast<void*>(canonical.ptd), static_cast<void*>(nullptr));
  data->Release();
}

void file_contents() {
  Events events;
  const auto ids = win::registered_formats();
  const auto a = write_file("local.txt", "local bytes");
  // Entry 0 is on disk, while entries 1 and 2 depend on an answer. Valid indexes are therefore 0
  // to 2, and the 3 tried below is the first one past the end.
  auto session = make_session(events, {item("1", "local.txt", {}, a), item("2", "remote.txt"), item("3", "bad.txt")});
  auto* data = new DragDataObject(session);

  FORMATETC contents = format(ids.file_contents, TYMED_ISTREAM, -1);
  STGMEDIUM medium{};
  CHECK_HR(data->QueryGetData(&contents), S_OK);  // lindex -1 passes the query only
  CHECK_HR(data->GetData(&contents, &medium), DV_E_LINDEX);
  contents.lindex = 3;
  CHECK_HR(data->QueryGetData(&contents), DV_E_LINDEX);
  CHECK_HR(data->GetData(&contents, &medium), DV_E_LINDEX);

  // The page answers entry 1 once preparation asks for it; the file is produced and streamed from the start.
  std::thread page([&] {
    // The answer has to come from a second thread because GetData() below blocks the main thread
    // until the entry has a source. Waiting for "preparing" proves that the request comes from the
    // data object and not from the start of the drag.
    if (events.wait_state("preparing")) answer(*session, 1, from_url("stand-in:remote bytes"));
  });
  contents.lindex = 1;
  CHECK_HR(data->GetData(&contents, &medium), S_OK);
  page.join();
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    CHECK_EQ(read_stream(medium.pstm), std::string("remote bytes"));
    CHECK_EQ(medium.pUnkForRelease, static_cast<IUnknown*>(nullptr));
    ReleaseStgMedium(&medium);
  }
  // No thread is left to answer here, so the call must be served from the file already produced.
  // The list of states at the end confirms it with a single "preparing,saved" pair.
  CHECK_HR(data->GetData(&contents, &medium), S_OK);  // a new stream, the kept file
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    CHECK_EQ(read_stream(medium.pstm), std::string("remote bytes"));
    ReleaseStgMedium(&medium);
  }
  // An entry with its own file is streamed straight from it and adds no state to the list.
  contents.lindex = 0;
  CHECK_HR(data->GetData(&contents, &medium), S_OK);
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    CHECK_EQ(read_stream(medium.pstm), std::string("local bytes"));
    ReleaseStgMedium(&medium);
  }
  // A prepared download never makes an entry local.
  FORMATETC hdrop = format(CF_HDROP, TYMED_HGLOBAL);
  answer(*session, 2, from_path(a));
  CHECK_HR(data->QueryGetData(&hdrop), DV_E_FORMATETC);

  answer(*session, 2, failing_source("nope"));
  auto failing = make_session(events, {item("1", "bad.txt")});
  auto* other = new DragDataObject(failing);
  // The answer is in place before GetData() asks, so this session never has to report "preparing".
  answer(*failing, 0, failing_source("nope"));
  contents.lindex = 0;
  CHECK_HR(other->GetData(&contents, &medium), E_FAIL);
  CHECK(failing->failed.load());
  // The error is still stored, yet the next GetData() must return E_ABORT: cancellation is tested
  // before the entry's own result, and no further state is emitted.
  cancel_session(*failing);
  CHECK_HR(other->GetData(&contents, &medium), E_ABORT);
  other->Release();
  // Both sessions write to the same Events: "preparing,saved" comes from entry 1 of the first and
  // "error" from the second.
  CHECK_EQ(joined(events.states()), std::string("preparing,saved,error"));
  data->Release();
}

void stored_formats() {
  Events events;
  auto* data = new DragDataObject(make_session(events, {item("1", "a.txt")}));
  const UINT custom = RegisterClipboardFormatW(L"DE Zavu test format");
  // GMEM_MOVEABLE gives a handle and not an address, so the block must be locked to be filled and
  // unlocked again. The medium has no release object, so whoever ends up owning it frees it with
  // ReleaseStgMedium.
  const auto block_of = [](SIZE_T size, std::uint8_t fill) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memset(GlobalLock(block), fill, size);
    GlobalUnlock(block);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    return medium;
  };
  FORMATETC fmt = format(custom, TYMED_HGLOBAL);
  CHECK_HR(data->QueryGetData(&fmt), DV_E_FORMATETC);
  // 2,097,152 bytes is 2 MiB, the largest block the object stores; the one below is a single byte
  // larger and is refused.
  STGMEDIUM big = block_of(2'097'152, 7);
  // TRUE hands the block over once the call succeeds. That is why `big` is never released here,
  // and releasing it would free it twice.
  CHECK_HR(data->SetData(&fmt, &big, TRUE), S_OK);
  CHECK_HR(data->QueryGetData(&fmt), S_OK);
  STGMEDIUM copy{};
  CHECK_HR(data->GetData(&fmt, &copy), S_OK);
  if (copy.tymed == TYMED_HGLOBAL) {
    const auto bytes = hglobal_bytes(copy.hGlobal);
    CHECK_EQ(bytes.size(), 2'097'152u);
    CHECK(bytes.front() == 7 && bytes.back() == 7);
    ReleaseStgMedium(&copy);
  }
  STGMEDIUM too_big = block_of(2'097'153, 8);
  // A refused SetData leaves ownership with the caller even though TRUE was passed, so this block
  // has to be released below.
  CHECK_HR(data->SetData(&fmt, &too_big, TRUE), E_OUTOFMEMORY);
  CHECK(GlobalSize(too_big.hGlobal) == 2'097'153u);  // still the caller's
  ReleaseStgMedium(&too_big);
  STGMEDIUM small = block_of(3, 9);
  fmt.lindex = 4;  // not part of the key
  // FALSE leaves the block with the caller, who releases it at once. The GetData() that follows
  // can only succeed if the object made its own copy, and it must return the 3 new bytes and not
  // the earlier 2 MiB.
  CHECK_HR(data->SetData(&fmt, &small, FALSE), S_OK);
  ReleaseStgMedium(&small);
  CHECK_HR(data->GetData(&fmt, &copy), S_OK);
  if (copy.tymed == TYMED_HGLOBAL) {
    CHECK_EQ(hglobal_bytes(copy.hGlobal).size(), 3u);
    ReleaseStgMedium(&copy);
  }
  // The medium type alone must be enough for a refusal. The stream pointer stays null, so there is
  // nothing to release whichever side owns the medium.
  STGMEDIUM stream{};
  stream.tymed = TYMED_ISTREAM;
  CHECK_HR(data->SetData(&fmt, &stream, TRUE), DV_E_TYMED);
  CHECK_HR(data->SetData(nullptr, &stream, TRUE), E_POINTER);
  CHECK_EQ(enumerate(data).size(), 3u);  // stored formats are not listed
  data->Release();
}

void async_capability() {
  Events events;
  auto session = make_session(events, {item("1", "a.txt")});
  auto* data = new DragDataObject(session);
  // A plain conversion takes no reference, so `async` is not released; it stays valid until
  // data->Release().
  IDataObjectAsyncCapability* async = data;
  BOOL flag = FALSE;
  CHECK_HR(async->GetAsyncMode(&flag), S_OK);
  CHECK_EQ(flag, TRUE);
  async->SetAsyncMode(FALSE);
  async->GetAsyncMode(&flag);
  CHECK_EQ(flag, FALSE);
  CHECK_HR(async->StartOperation(nullptr), S_OK);  // whatever the mode
  async->InOperation(&flag);
  CHECK_EQ(flag, TRUE);
  session->failed = true;  // a file failed earlier; the copy still completes
  CHECK_HR(async->EndOperation(S_OK, nullptr, DROPEFFECT_COPY), S_OK);
  async->InOperation(&flag);
  CHECK_EQ(flag, FALSE);
  // The operation has already ended, so a second end is accepted but must not emit another state,
  // nor turn "completed" into "failed".
  CHECK_HR(async->EndOperation(E_FAIL, nullptr, 0), S_OK);
  CHECK_EQ(joined(events.states()), std::string("completed"));

  Events second;
  auto failing = make_session(second, {item("1", "a.txt")});
  auto* other = new DragDataObject(failing);
  other->StartOperation(nullptr);
  // The result code outweighs the effect: E_FAIL means "failed" although the target also reports a
  // copy.
  other->EndOperation(E_FAIL, nullptr, DROPEFFECT_COPY);
  CHECK(failing->failed.load());
  CHECK_EQ(joined(second.states()), std::string("failed"));
  other->Release();
  data->Release();
}

LRESULT CALLBACK plain_window(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

// The class is registered once, when the static is first initialized, and the other windows of
// this program rely on it. The window covers x 100 to 399 and y 100 to 299 on the screen; mouse
// positions in the cases are chosen from these numbers. Topmost keeps other windows from covering
// those points.
HWND make_window(bool visible) {
  static const bool registered = [] {
    WNDCLASSW cls{};
    cls.lpfnWndProc = plain_window;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = L"DezavuDragTest";
    return RegisterClassW(&cls) != 0;
  }();
  if (!registered) return nullptr;
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"DezavuDragTest", L"main", WS_POPUP | (visible ? WS_VISIBLE : 0), 100,
                                100, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return window;
}

// Handles what is queued for this thread and returns without waiting for more.
void pump_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void drop_source() {
  Events events;
  HWND main_window = make_window(true);
  CHECK(main_window != nullptr);
  // The parent has no frame, so the child's (10, 10) is (110, 110) on the screen and it reaches to
  // 209 both ways. The point (150, 150) used below falls inside it.
  HWND child = CreateWindowExW(0, L"DezavuDragTest", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main_window, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  pump_messages();
  auto session = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(main_window));
  auto* source = new DragDropSource(session);
  CHECK_HR(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  // With the left button held and no Escape the drag simply goes on; the key state 0 in the calls
  // below stands for the released button.
  CHECK_HR(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  SetCursorPos(700, 500);  // outside the window
  pump_messages();
  CHECK_HR(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
  CHECK(!session->cancelled.load());
  SetCursorPos(150, 150);  // over the child control of our own window
  pump_messages();
  POINT at{};
  GetCursorPos(&at);
  CHECK_EQ(at.x, 150l);
  // Makes sure the pointer really hits the child. Otherwise the cancel below would not show that
  // the source recognizes its own window through a child control.
  CHECK_EQ(static_cast<void*>(WindowFromPoint(at)), static_cast<void*>(child));
  // The same button release that dropped outside must cancel here, and it must also mark the
  // session as cancelled for the other threads.
  CHECK_HR(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_CANCEL);
  CHECK(session->cancelled.load());
  source->Release();

  auto esc = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(main_window));
  source = new DragDropSource(esc);
  // Escape ends the drag even while the button is still down.
  CHECK_HR(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  CHECK(esc->cancelled.load());
  source->Release();
  auto page_cancel = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(main_window));
  cancel_session(*page_cancel);
  source = new DragDropSource(page_cancel);
  // Neither Escape nor a released button is involved, so the cancel can only come from the
  // session's flag.
  CHECK_HR(source->QueryContinueDrag(FALSE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  source->Release();
  DestroyWindow(main_window);
}

void drag_image() {
  Events events;
  auto session = make_session(events, {item("1", "a.txt")});
  auto* data = new DragDataObject(session);
  CHECK(!win::attach_drag_image(*session, data));  // no preview, no image
  // A 1 × 1 preview takes 4 bytes, the size of one pixel.
  session->preview = Preview{1, 1, {255, 0, 0, 255}};
  const bool attached = win::attach_drag_image(*session, data);
  // The outcome is printed and not checked, since it depends on the system's drag image helper; a
  // drag can go on without an image.
  std::printf("  drag image helper: InitializeFromBitmap %s\n", attached ? "succeeded" : "failed (drag without image)");
  data->Release();
}

// The session is put in the active slot before the worker starts, and the cases check that the
// worker has emptied it. The main thread handles no messages while it joins, so drags that call a
// drop target here use DragRun with pump_until() instead.
std::shared_ptr<DragSession> run_worker(const std::shared_ptr<DragSession>& session) {
  *active_drag_slot().lock() = session;
  std::thread([session] { run_drag_worker(session); }).join();
  return session;
}

void copy_mode_clipboard() {
  Events events;
  HWND owner = make_window(false);
  auto backend = std::make_shared<win::WindowsDragBackend>(
      [owner](const std::string&) { return std::optional<NativeWindow>(reinterpret_cast<NativeWindow>(owner)); });
  const auto a = write_file("one.txt", "1"), b = write_file("two.txt", "22");
  // Two files exist and the third must be prepared first, because the file list can only be
  // written once each item has a path.
  auto session =
      make_session(events, {item("1", "one.txt", {}, a), item("2", "two.txt", {}, b), item("3", "three.txt")},
                   reinterpret_cast<NativeWindow>(owner));
  session->copy = true;
  session->backend = backend;
  // run_worker() blocks the main thread until the copy is done, so the page's answer needs a
  // thread of its own.
  std::thread page([&] {
    if (events.wait_state("preparing")) answer(*session, 2, from_url("stand-in:333"));
  });
  run_worker(session);
  page.join();
  CHECK_EQ(joined(events.states()), std::string("preparing,saved,completed"));
  CHECK(!*active_drag_slot().lock());

  CHECK(OpenClipboard(nullptr));
  // The clipboard keeps ownership of this handle, so it is read but neither freed nor released,
  // and it must not be used after CloseClipboard().
  HANDLE list = GetClipboardData(CF_HDROP);
  CHECK(list != nullptr);
  if (list) {
    const auto files = hdrop_files(static_cast<HDROP>(list));
    CHECK_EQ(files.size(), 3u);
    if (files.size() == 3) {
      CHECK_EQ(narrow(files[0]), a.string());
      // The prepared file lies in the session's directory under the item's own name, and it keeps
      // its place in the list.
      CHECK_EQ(narrow(files[2]), (session->temp_dir / "three.txt").string());
    }
  }
  HANDLE effect = GetClipboardData(win::preferred_drop_effect_format());
  CHECK(effect != nullptr);
  if (effect) {
    const auto bytes = hglobal_bytes(effect);
    // The bytes spell the little-endian DWORD 1, a copy and not a move. The size test comes first
    // so that the indexing stays within the block.
    CHECK(bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0);
  }
  CloseClipboard();

  // A file that cannot be prepared leaves the clipboard as it was.
  Events failing_events;
  auto failing = make_session(failing_events, {item("1", "one.txt", {}, a), item("2", "gone.txt")},
                              reinterpret_cast<NativeWindow>(owner));
  failing->copy = true;
  failing->backend = backend;
  answer(*failing, 1, failing_source("Файл недоступен"));
  // The list from the first half would still be there and spoil the check below, so the clipboard
  // is emptied before the failing run.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  run_worker(failing);
  CHECK_EQ(joined(failing_events.states()), std::string("error,failed"));
  CHECK(!IsClipboardFormatAvailable(CF_HDROP));
  DestroyWindow(owner);
}

void drag_without_button() {
  Events events;
  HWND owner = make_window(false);
  auto backend = std::make_shared<win::WindowsDragBackend>([](const std::string&) { return std::nullopt; });
  auto session = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(owner));
  session->backend = backend;
  // A precondition of the case: bit 0x8000 means the button is down now, and the worker must find
  // it up to give up before the drag begins.
  CHECK_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0);
  run_worker(session);
  CHECK_EQ(joined(events.states()), std::string("cancelled"));  // never started: no "released"
  CHECK(session->cancelled.load());
  CHECK(!*active_drag_slot().lock());
  DestroyWindow(owner);
}

// ---- a whole drag: the worker's DoDragDrop driven with injected mouse input onto a drop target of ours

// Reads the dropped files the way the shell does: asynchronously when offered, on a thread of its own, once the
// drag loop is over.
class TestDropTarget final : public IDropTarget {
 public:
  explicit TestDropTarget(Events& events) : events_(events) {}
  // The drop callbacks run on the main thread and the asynchronous read on `reader`, so the flags
  // polled by pump_until() are atomic. The plain fields are read by the cases only after
  // drag_onto() has returned.
  std::atomic<bool> entered{false};
  std::atomic<bool> dropped{false};
  std::atomic<bool> finished{false};
  std::atomic<bool> ended{false};
  std::mutex mutex;
  std::string contents;
  UINT descriptors = 0;
  BOOL async_offered = FALSE;
  // Set to false to make Drop() read the data before it returns, as a target without asynchronous
  // support does.
  bool take_async = true;
  std::thread reader;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (IsEqualGUID(riid, win::kIidIUnknown) || IsEqualGUID(riid, IID_IDropTarget)) {
      *out = static_cast<IDropTarget*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }  // lives on the test's stack
  // The effect arrives as what the source allows and leaves as what the target accepts; the mask
  // leaves a copy or nothing.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    entered = true;
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  // Has two ways out. Without an asynchronous offer it reads the data and returns. Otherwise it
  // announces the operation, hands the object to `reader` and returns at once, so the drag loop
  // can end before the data is read.
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    dropped = true;
    IDataObjectAsyncCapability* async = nullptr;
    data->QueryInterface(win::kIidIDataObjectAsyncCapability, reinterpret_cast<void**>(&async));
    if (async) async->GetAsyncMode(&async_offered);
    if (!take_async) async_offered = FALSE;
    if (!async || !async_offered) {
      if (async) async->Release();
      read(data);
      *effect = DROPEFFECT_COPY;
      return S_OK;
    }
    // This must happen before Drop() returns: it tells the source that the data is still needed,
    // so that it waits for EndOperation() and does not finish with the drag loop.
    async->StartOperation(nullptr);
    async->Release();
    // The object may reach us as a proxy of the dragging thread's apartment: the reader gets its own.
    IStream* carrier = nullptr;
    CoMarshalInterThreadInterfaceInStream(win::kIidIDataObject, data, &carrier);
    reader = std::thread([this, carrier] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      IDataObject* own = nullptr;
      if (carrier) CoGetInterfaceAndReleaseStream(carrier, win::kIidIDataObject, reinterpret_cast<void**>(&own));
      IDataObjectAsyncCapability* async = nullptr;
      if (own) own->QueryInterface(win::kIidIDataObjectAsyncCapability, reinterpret_cast<void**>(&async));
      // "released" is reported once the drag loop is over, so waiting for it makes the reading
      // truly asynchronous.
      events_.wait_state("released");
      if (own) read(own);
      if (own) own->Release();
      if (async) async->EndOperation(S_OK, nullptr, DROPEFFECT_COPY);
      // The last access to the target. The thread sleeps from here on, so the target may leave the
      // case's stack once this flag is seen.
      ended = true;
      // The dragging thread leaves its apartment once EndOperation is in. Under wine a later call into that
      // apartment never returns (Windows answers it with a disconnection error), and releasing the last proxy
      // or leaving this apartment makes one; so this thread keeps both until the process ends.
      Sleep(INFINITE);
    });
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }

 private:
  // Serves both routes. A failed GetData() leaves its field at the initial value, so a file that
  // could not be prepared shows as empty contents with the descriptor count still filled in.
  void read(IDataObject* data) {
    const auto ids = win::registered_formats();
    FORMATETC fgd = format(ids.file_group_descriptor, TYMED_HGLOBAL);
    STGMEDIUM medium{};
    std::lock_guard lock(mutex);
    if (SUCCEEDED(data->GetData(&fgd, &medium))) {
      descriptors = static_cast<FILEGROUPDESCRIPTORW*>(GlobalLock(medium.hGlobal))->cItems;
      GlobalUnlock(medium.hGlobal);
      ReleaseStgMedium(&medium);
    }
    // File contents are asked for one file at a time; index 0 is the first entry of the descriptor
    // list.
    FORMATETC contents_format = format(ids.file_contents, TYMED_ISTREAM, 0);
    if (SUCCEEDED(data->GetData(&contents_format, &medium))) {
      contents = read_stream(medium.pstm);
      ReleaseStgMedium(&medium);
    }
    finished = true;
  }
  Events& events_;
  // Starts at 1 for the stack object itself. The count is kept only for COM's sake, since
  // Release() never deletes.
  std::atomic<ULONG> refs_{1};
};

void send_mouse(DWORD flags, LONG x = 0, LONG y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Absolute positions run from 0 to 65535 across the primary screen, whatever its resolution.
    // On a screen 1920 wide, x = 200 becomes 200 × 65535 / 1919 = 6830. Without the absolute flag,
    // x and y are ignored.
    input.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  SendInput(1, &input, sizeof input);
}

// Serves this thread's windows (the drop target is called here) until `done` holds; false after a minute.
bool pump_until(const std::function<bool()>& done) {
  // 6000 rounds of 10 ms make the minute. The messages are handled before each test, because calls
  // to the drop target reach this thread through its message queue.
  for (int i = 0; i < 6000; ++i) {
    pump_messages();
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

// DoDragDrop captures the mouse for a window of its own thread while it tracks the drag, so a
// capture there shows that the loop is running. The call requires cbSize to be set first.
bool captured_by(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) && info.hwndCapture != nullptr;
}

struct DragRun {
  std::shared_ptr<DragSession> session;
  std::atomic<bool> done{false};
  std::atomic<DWORD> thread_id{0};
  std::thread thread;
  // Like run_worker(), but it returns while the worker is running so the main thread can send
  // input and serve its windows. The slot is filled before the thread starts. The thread uses
  // `this`, so the object must stay where it is until the worker is done.
  explicit DragRun(std::shared_ptr<DragSession> s) : session(std::move(s)) {
    *active_drag_slot().lock() = session;
    thread = std::thread([this] {
      thread_id = GetCurrentThreadId();
      run_drag_worker(session);
      done = true;
    });
  }
  // Joining here keeps the members, and the caller's Events and target, alive until the worker has
  // finished with them.
  ~DragRun() {
    if (thread.joinable()) thread.join();
  }
};

// Presses the button over our window, drags onto the target window at (600, 100) and releases there.
void drag_onto(TestDropTarget& target, std::shared_ptr<DragSession> session) {
  send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 200, 200);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  // The injected press takes effect with a delay. A worker that starts while the button still
  // reads as up cancels at once, as drag_without_button() shows.
  pump_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; });
  DragRun run(std::move(session));
  // A move sent before the loop has the mouse would be lost to it. Testing run.done as well ends
  // the wait early if the worker gives up.
  CHECK(pump_until([&] { return run.done || captured_by(run.thread_id); }));  // DoDragDrop is tracking
  // The point (700, 180) lies in the target window, which covers 600 to 899 by 100 to 299, and
  // well clear of the main window.
  send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 700, 180);
  CHECK(pump_until([&] { return run.done || target.entered.load(); }));
  send_mouse(MOUSEEVENTF_LEFTUP);
  CHECK(pump_until([&] { return run.done.load(); }));
  if (target.take_async) CHECK(target.ended.load());
  // The reader sleeps until the process ends, so it can never be joined, and destroying a joinable
  // std::thread would terminate the program.
  if (target.reader.joinable()) target.reader.detach();
}

// Uses the class that make_window() registers, so that function must have run before.
HWND make_target_window() {
  return CreateWindowExW(WS_EX_TOPMOST, L"DezavuDragTest", L"target", WS_POPUP | WS_VISIBLE, 600, 100, 300, 200,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

void whole_drag_onto_a_target() {
  Events events;
  HWND main_window = make_window(true);  // at (100, 100), 300 × 200
  HWND target_window = make_target_window();
  TestDropTarget target(events);
  // Needs the OleInitialize done in main on this same thread. The registration holds a reference
  // to the stack object, so it is revoked below before the target goes out of scope.
  CHECK_HR(RegisterDragDrop(target_window, &target), S_OK);
  pump_messages();
  auto backend = std::make_shared<win::WindowsDragBackend>([](const std::string&) { return std::nullopt; });
  const auto a = write_file("dragged.txt", "dragged bytes");
  auto session = make_session(events, {item("1", "dragged.txt", {}, a)}, reinterpret_cast<NativeWindow>(main_window));
  session->backend = backend;
  // Two pixels in one row, four bytes each: 2 × 1 × 4 = 8.
  session->preview = Preview{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  std::weak_ptr<DragSession> watch = session;

  // The session is moved in so that no strong reference stays here; otherwise `watch` could not
  // expire below.
  drag_onto(target, std::move(session));
  CHECK(target.dropped.load());
  CHECK_EQ(target.async_offered, TRUE);
  CHECK_EQ(target.descriptors, 1u);
  CHECK_EQ(target.contents, std::string("dragged bytes"));
  CHECK_EQ(joined(events.states()), std::string("released,completed"));
  CHECK(!*active_drag_slot().lock());
  CHECK(watch.expired());  // the worker and the target let go of the data object, and so of the session
  RevokeDragDrop(target_window);
  DestroyWindow(target_window);
  DestroyWindow(main_window);
}

// A target that reads during Drop and takes the copy although a file failed: the drag failed.
void synchronous_drop_after_a_failed_file() {
  Events events;
  HWND main_window = make_window(true);
  HWND target_window = make_target_window();
  TestDropTarget target(events);
  target.take_async = false;
  CHECK_HR(RegisterDragDrop(target_window, &target), S_OK);
  pump_messages();
  auto session = make_session(events, {item("1", "remote.txt")}, reinterpret_cast<NativeWindow>(main_window));
  session->backend = std::make_shared<win::WindowsDragBackend>([](const std::string&) { return std::nullopt; });
  // The thread gets its own copy of the pointer, because `session` is moved away on the next line
  // while the thread may still be waiting.
  std::thread page([&events, s = session] {
    if (events.wait_state("preparing")) answer(*s, 0, failing_source("Файл недоступен"));
  });
  drag_onto(target, std::move(session));
  page.join();
  CHECK(target.dropped.load());
  CHECK_EQ(target.descriptors, 1u);
  CHECK_EQ(target.contents, std::string());
  // "error" comes before "released" because the target reads inside Drop(), while the drag loop is
  // still running. The target reports a copy, but in a synchronous drop the session's earlier
  // failure decides; in async_capability() the target's own result does.
  CHECK_EQ(joined(events.states()), std::string("preparing,error,released,failed"));
  RevokeDragDrop(target_window);
  DestroyWindow(target_window);
  DestroyWindow(main_window);
}

// Released over our own window (the drag loop cancels) or where nothing takes files (a drop without a copy).
void drag_released_without_target() {
  const struct {
    const char* where;
    // The main window covers 100 to 399 by 100 to 299, so (250, 250) is inside it and (1000, 800)
    // is outside.
    LONG x, y;
  } cases[] = {{"own window", 250, 250}, {"nothing", 1000, 800}};
  for (const auto& c : cases) {
    Events events;
    HWND main_window = make_window(true);
    pump_messages();
    auto backend = std::make_shared<win::WindowsDragBackend>([](const std::string&) { return std::nullopt; });
    auto session = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(main_window));
    session->backend = backend;
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 200, 200);
    send_mouse(MOUSEEVENTF_LEFTDOWN);
    pump_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; });
    {
      // Waits for the worker when this block ends, so the states and the window are only touched
      // after the drag is over.
      DragRun run(session);
      CHECK(pump_until([&] { return run.done || captured_by(run.thread_id); }));
      send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, c.x, c.y);
      for (int i = 0; i < 20; ++i) {  // let the drag loop see the move before the release
        pump_messages();
        Sleep(10);
      }
      send_mouse(MOUSEEVENTF_LEFTUP);
      CHECK(pump_until([&] { return run.done.load(); }));
    }
    // The two releases end the drag loop in different ways, yet the page must see the same result.
    CHECK_EQ(joined(events.states()), std::string("released,cancelled"));
    DestroyWindow(main_window);
  }
}

void page_cancel_during_drag() {
  Events events;
  HWND main_window = make_window(true);
  auto backend = std::make_shared<win::WindowsDragBackend>([](const std::string&) { return std::nullopt; });
  auto session = make_session(events, {item("1", "a.txt")}, reinterpret_cast<NativeWindow>(main_window));
  session->backend = backend;
  send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 200, 200);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  pump_until([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; });
  {
    DragRun run(session);
    CHECK(pump_until([&] { return run.done || captured_by(run.thread_id); }));
    cancel_session(*session);                                       // qz_file_drag_cancel
    // The button stays down, so the cancel cannot be taken for a release over our own window.
    send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 220, 220);  // the drop source is asked on input
    CHECK(pump_until([&] { return run.done.load(); }));
  }
  // Injected input changes the state of the whole system, so the button must be lifted again or it
  // would stay pressed after the case.
  send_mouse(MOUSEEVENTF_LEFTUP);
  pump_messages();
  CHECK_EQ(joined(events.states()), std::string("released,cancelled"));
  DestroyWindow(main_window);
}

}  // namespace

int main() {
  // Puts the main thread in a single-threaded apartment and sets up OLE, which registering a drop
  // target requires.
  const HRESULT ole = OleInitialize(nullptr);
  if (FAILED(ole)) {
    std::printf("OleInitialize failed: %s\n", hex(ole).c_str());
    return 2;
  }
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps runs at the same time from sharing or deleting each other's files.
  scratch = fs::path(temp) / ("dezavu-drag-test-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(scratch);

  const struct {
    const char* name;
    void (*run)();
  } cases[] = {
      {"identity_and_references", identity_and_references},
      {"formats_offered", formats_offered},
      {"file_group_descriptor", file_group_descriptor},
      {"file_contents", file_contents},
      {"stored_formats", stored_formats},
      {"async_capability", async_capability},
      {"drop_source", drop_source},
      {"drag_image", drag_image},
      {"copy_mode_clipboard", copy_mode_clipboard},
      {"drag_without_button", drag_without_button},
      {"whole_drag_onto_a_target", whole_drag_onto_a_target},
      {"synchronous_drop_after_a_failed_file", synchronous_drop_after_a_failed_file},
      {"drag_released_without_target", drag_released_without_target},
      {"page_cancel_during_drag", page_cancel_during_drag},
  };
  int failed = 0;
  for (const auto& c : cases) {
    failures_in_case = 0;
    std::printf("[ RUN  ] %s\n", c.name);
    // Flushed before the case runs, so its name is visible even if it hangs or crashes.
    std::fflush(stdout);
    c.run();
    std::printf("[ %s ] %s\n", failures_in_case ? "FAIL" : " OK ", c.name);
    std::fflush(stdout);
    if (failures_in_case) ++failed;
  }
  std::error_code ec;
  // The overload with an error code does not throw, so a file still in use cannot hide the
  // results.
  fs::remove_all(scratch, ec);
  OleUninitialize();
  std::printf("%d of %zu cases failed\n", failed, std::size(cases));
  // The exit code is 1 however many cases failed, with the number in the line printed above; 2 is
  // returned earlier when OLE cannot start.
  return failed == 0 ? 0 : 1;
}
