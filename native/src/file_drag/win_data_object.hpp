#pragma once
// Windows only. The drag-out's data object and drop source: free-threaded COM objects that carry one
// session through OLE drag-and-drop. Each starts with one reference (its creator's) and holds the session
// until its last reference goes.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <shldisp.h>
// clang-format on

#include <memory>

#include "file_drag/ole_formats.hpp"
#include "file_drag/session_state.hpp"
#include "file_drag/win_com.hpp"

namespace dezavu::file_drag::win {

class DragDataObject final : public IInspectable, public IDataObject, public IDataObjectAsyncCapability {
 public:
  explicit DragDataObject(std::shared_ptr<DragSession> session);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override;
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override;

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;

  HRESULT STDMETHODCALLTYPE SetAsyncMode(BOOL async) override;
  HRESULT STDMETHODCALLTYPE GetAsyncMode(BOOL* async) override;
  HRESULT STDMETHODCALLTYPE StartOperation(IBindCtx* reserved) override;
  HRESULT STDMETHODCALLTYPE InOperation(BOOL* in_operation) override;
  HRESULT STDMETHODCALLTYPE EndOperation(HRESULT result, IBindCtx* reserved, DWORD effects) override;

  ole::StoredFormats& stored_formats() { return stored_formats_; }

 private:
  ~DragDataObject() = default;
  std::shared_ptr<ComControl> control_;
  std::shared_ptr<DragSession> session_;
  ole::StoredFormats stored_formats_;
};

class DragDropSource final : public IInspectable, public IDropSource {
 public:
  explicit DragDropSource(std::shared_ptr<DragSession> session);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) override;
  HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) override;
  HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) override;

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape_pressed, DWORD key_state) override;
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

 private:
  ~DragDropSource() = default;
  std::shared_ptr<ComControl> control_;
  std::shared_ptr<DragSession> session_;
};

}  // namespace dezavu::file_drag::win
