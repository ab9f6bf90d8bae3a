#include "file_drag/win_data_object.hpp"

#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "file_drag/win_medium.hpp"

namespace dezavu::file_drag::win {

namespace {

ole::FormatQuery to_query(const FORMATETC& format) {
  return ole::FormatQuery{.format = format.cfFormat,
                          .aspect = format.dwAspect,
                          .lindex = static_cast<std::int32_t>(format.lindex),
                          .tymed = format.tymed};
}

std::shared_ptr<ComControl> new_control(IInspectable* identity) {
  auto control = std::make_shared<ComControl>();
  control->identity = identity;
  return control;
}

// REFIID is a reference, but C callers can still pass NULL; the volatile read keeps the check.
bool null_iid(REFIID riid) {
  const volatile std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&riid);
  return address == 0;
}

template <class Interface, class Object>
HRESULT answer(Object* object, void** out) {
  *out = static_cast<Interface*>(object);
  object->AddRef();
  return S_OK;
}

}  // namespace

// DragDataObject

DragDataObject::DragDataObject(std::shared_ptr<DragSession> session)
    : control_(new_control(static_cast<IInspectable*>(this))), session_(std::move(session)) {}

HRESULT DragDataObject::QueryInterface(REFIID riid, void** out) {
  if (!out || null_iid(riid)) return E_POINTER;
  HRESULT result = E_NOINTERFACE;
  if (query_common(control_, riid, out, &result)) return result;
  if (same_iid(riid, kIidIDataObject)) return answer<IDataObject>(this, out);
  if (same_iid(riid, kIidIDataObjectAsyncCapability)) return answer<IDataObjectAsyncCapability>(this, out);
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DragDataObject::AddRef() { return add_strong(*control_); }

ULONG DragDataObject::Release() {
  const ULONG left = release_strong(*control_);
  if (left == 0) delete this;  // drops the session and the stored formats
  return left;
}

HRESULT DragDataObject::GetIids(ULONG* count, IID** iids) { return inspectable_iids(count, iids); }
HRESULT DragDataObject::GetRuntimeClassName(HSTRING* name) { return inspectable_class_name(name); }
HRESULT DragDataObject::GetTrustLevel(TrustLevel* level) { return inspectable_trust_level(level); }

HRESULT DragDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  return com_guard([&]() -> HRESULT {
    if (!format || !medium) return E_POINTER;
    *medium = STGMEDIUM{};
    const ole::GetDataPlan plan =
        ole::plan_get_data(to_query(*format), registered_formats(), *session_, stored_formats_);
    if (const auto* failure = std::get_if<ole::HResult>(&plan)) return *failure;
    if (const auto* bytes = std::get_if<ole::Bytes>(&plan)) {
      auto block = hglobal_medium_from_bytes(*bytes);
      if (!block) return block.error();
      *medium = *block;
      return S_OK;
    }
    auto path = ole::file_contents_path(*session_, std::get<ole::ContentsOf>(plan).index);
    if (!path) return path.error();
    IStream* stream = nullptr;
    const HRESULT hr = open_file_stream(*path, &stream);
    if (FAILED(hr)) return hr;
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = stream;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  });
}

HRESULT DragDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT DragDataObject::QueryGetData(FORMATETC* format) {
  return com_guard([&]() -> HRESULT {
    if (!format) return E_POINTER;
    return ole::query_get_data(to_query(*format), registered_formats(), *session_, stored_formats_);
  });
}

HRESULT DragDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT DragDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  return com_guard([&]() -> HRESULT {
    if (!format || !medium) return E_POINTER;
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    const SIZE_T size = GlobalSize(medium->hGlobal);
    if (const HRESULT hr = ole::set_data_check(medium->tymed, size); FAILED(hr)) return hr;
    const void* data = GlobalLock(medium->hGlobal);
    if (!data) return E_FAIL;
    const auto* first = static_cast<const std::uint8_t*>(data);
    ole::Bytes bytes(first, first + size);
    GlobalUnlock(medium->hGlobal);
    if (const HRESULT hr = stored_formats_.store(format->cfFormat, std::move(bytes)); FAILED(hr)) return hr;
    if (release) ReleaseStgMedium(medium);
    return S_OK;
  });
}

HRESULT DragDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  return com_guard([&]() -> HRESULT {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    if (!out) return E_POINTER;
    std::vector<FORMATETC> list;
    for (const auto& offer : ole::offered_formats(registered_formats(), *session_))
      list.push_back(FORMATETC{offer.format, nullptr, DVASPECT_CONTENT, -1, offer.tymed});
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(list.size()), list.data(), out);
  });
}

HRESULT DragDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DragDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DragDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT DragDataObject::SetAsyncMode(BOOL async) {
  session_->async_mode.exchange(async != FALSE);
  return S_OK;
}

HRESULT DragDataObject::GetAsyncMode(BOOL* async) {
  if (async) *async = session_->async_mode.load() ? TRUE : FALSE;
  return S_OK;
}

HRESULT DragDataObject::StartOperation(IBindCtx*) {
  session_->in_async_operation.exchange(true);
  return S_OK;
}

HRESULT DragDataObject::InOperation(BOOL* in_operation) {
  if (in_operation) *in_operation = session_->in_async_operation.load() ? TRUE : FALSE;
  return S_OK;
}

HRESULT DragDataObject::EndOperation(HRESULT result, IBindCtx*, DWORD effects) {
  return com_guard([&]() -> HRESULT {
    ole::end_operation(*session_, result, effects);
    return S_OK;
  });
}

// DragDropSource

DragDropSource::DragDropSource(std::shared_ptr<DragSession> session)
    : control_(new_control(static_cast<IInspectable*>(this))), session_(std::move(session)) {}

HRESULT DragDropSource::QueryInterface(REFIID riid, void** out) {
  if (!out || null_iid(riid)) return E_POINTER;
  HRESULT result = E_NOINTERFACE;
  if (query_common(control_, riid, out, &result)) return result;
  if (same_iid(riid, kIidIDropSource)) return answer<IDropSource>(this, out);
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DragDropSource::AddRef() { return add_strong(*control_); }

ULONG DragDropSource::Release() {
  const ULONG left = release_strong(*control_);
  if (left == 0) delete this;
  return left;
}

HRESULT DragDropSource::GetIids(ULONG* count, IID** iids) { return inspectable_iids(count, iids); }
HRESULT DragDropSource::GetRuntimeClassName(HSTRING* name) { return inspectable_class_name(name); }
HRESULT DragDropSource::GetTrustLevel(TrustLevel* level) { return inspectable_trust_level(level); }

HRESULT DragDropSource::QueryContinueDrag(BOOL escape_pressed, DWORD key_state) {
  return com_guard([&]() -> HRESULT {
    return ole::query_continue_drag(*session_, escape_pressed != FALSE, key_state, [] {
      POINT cursor{0, 0};
      if (!GetCursorPos(&cursor)) cursor = POINT{0, 0};
      HWND under = WindowFromPoint(cursor);
      return reinterpret_cast<NativeWindow>(under ? GetAncestor(under, GA_ROOT) : nullptr);
    });
  });
}

HRESULT DragDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

}  // namespace dezavu::file_drag::win
