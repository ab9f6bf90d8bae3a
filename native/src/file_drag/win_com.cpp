#include "file_drag/win_com.hpp"

#include <new>

namespace dezavu::file_drag::win {

namespace {

// IMarshal for one of our objects: holds a reference to it and hands every call to the system's free-threaded
// marshaler, so the object is used directly from any apartment. Other interfaces are the object's own.
class MarshalWrapper final : public IMarshal {
 public:
  MarshalWrapper(IInspectable* owner, IUnknown* ftm, IMarshal* marshal) : owner_(owner), ftm_(ftm), marshal_(marshal) {
    owner_->AddRef();
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (same_iid(riid, kIidIMarshal)) {
      *out = static_cast<IMarshal*>(this);
      AddRef();
      return S_OK;
    }
    return owner_->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetUnmarshalClass(REFIID riid, void* pv, DWORD ctx, void* ctx_data, DWORD flags,
                                              CLSID* clsid) override {
    return marshal_->GetUnmarshalClass(riid, pv, ctx, ctx_data, flags, clsid);
  }
  HRESULT STDMETHODCALLTYPE GetMarshalSizeMax(REFIID riid, void* pv, DWORD ctx, void* ctx_data, DWORD flags,
                                              DWORD* size) override {
    return marshal_->GetMarshalSizeMax(riid, pv, ctx, ctx_data, flags, size);
  }
  HRESULT STDMETHODCALLTYPE MarshalInterface(IStream* stream, REFIID riid, void* pv, DWORD ctx, void* ctx_data,
                                             DWORD flags) override {
    return marshal_->MarshalInterface(stream, riid, pv, ctx, ctx_data, flags);
  }
  HRESULT STDMETHODCALLTYPE UnmarshalInterface(IStream* stream, REFIID riid, void** out) override {
    return marshal_->UnmarshalInterface(stream, riid, out);
  }
  HRESULT STDMETHODCALLTYPE ReleaseMarshalData(IStream* stream) override {
    return marshal_->ReleaseMarshalData(stream);
  }
  HRESULT STDMETHODCALLTYPE DisconnectObject(DWORD reserved) override { return marshal_->DisconnectObject(reserved); }

 private:
  ~MarshalWrapper() {
    marshal_->Release();
    ftm_->Release();
    owner_->Release();
  }
  std::atomic<ULONG> refs_{1};
  IInspectable* owner_;
  IUnknown* ftm_;
  IMarshal* marshal_;
};

class WeakReference final : public IWeakReference {
 public:
  explicit WeakReference(std::shared_ptr<ComControl> control) : control_(std::move(control)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (same_iid(riid, kIidIUnknown) || same_iid(riid, kIidIWeakReference)) {
      *out = static_cast<IWeakReference*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // A strong reference only while the object still lives: the count is raised from above 0, never from 0.
  HRESULT STDMETHODCALLTYPE Resolve(REFIID riid, IInspectable** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    ULONG count = control_->strong.load();
    do {
      if (count == 0) return S_OK;
    } while (!control_->strong.compare_exchange_weak(count, count + 1));
    IInspectable* identity = control_->identity;
    const HRESULT hr = identity->QueryInterface(riid, reinterpret_cast<void**>(object));
    identity->Release();
    return hr;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<ComControl> control_;
};

class WeakReferenceSource final : public IWeakReferenceSource {
 public:
  explicit WeakReferenceSource(std::shared_ptr<ComControl> control) : control_(std::move(control)) {
    control_->identity->AddRef();
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (same_iid(riid, kIidIWeakReferenceSource)) {
      *out = static_cast<IWeakReferenceSource*>(this);
      AddRef();
      return S_OK;
    }
    return control_->identity->QueryInterface(riid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetWeakReference(IWeakReference** reference) override {
    if (!reference) return E_POINTER;
    *reference = new (std::nothrow) WeakReference(control_);
    return *reference ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~WeakReferenceSource() { control_->identity->Release(); }
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<ComControl> control_;
};

HRESULT marshal_wrapper(IInspectable* owner, void** out) {
  IUnknown* ftm = nullptr;
  HRESULT hr = CoCreateFreeThreadedMarshaler(nullptr, &ftm);
  if (FAILED(hr)) return hr;
  IMarshal* marshal = nullptr;
  hr = ftm->QueryInterface(kIidIMarshal, reinterpret_cast<void**>(&marshal));
  if (FAILED(hr)) {
    ftm->Release();
    return hr;
  }
  auto* wrapper = new (std::nothrow) MarshalWrapper(owner, ftm, marshal);
  if (!wrapper) {
    marshal->Release();
    ftm->Release();
    return E_OUTOFMEMORY;
  }
  *out = static_cast<IMarshal*>(wrapper);
  return S_OK;
}

}  // namespace

ULONG add_strong(ComControl& control) { return ++control.strong; }

ULONG release_strong(ComControl& control) { return --control.strong; }

bool query_common(const std::shared_ptr<ComControl>& control, REFIID riid, void** out, HRESULT* result) {
  if (same_iid(riid, kIidIUnknown) || same_iid(riid, kIidIInspectable) || same_iid(riid, kIidIAgileObject)) {
    *out = control->identity;
    control->identity->AddRef();
    *result = S_OK;
    return true;
  }
  if (same_iid(riid, kIidIMarshal)) {
    *result = marshal_wrapper(control->identity, out);
    return true;
  }
  if (same_iid(riid, kIidIWeakReferenceSource)) {
    auto* source = new (std::nothrow) WeakReferenceSource(control);
    *out = source ? static_cast<IWeakReferenceSource*>(source) : nullptr;
    *result = source ? S_OK : E_OUTOFMEMORY;
    return true;
  }
  return false;
}

HRESULT inspectable_iids(ULONG* count, IID** iids) {
  if (!count || !iids) return E_POINTER;
  *count = 0;
  *iids = nullptr;
  return S_OK;
}

HRESULT inspectable_class_name(HSTRING* name) {
  if (!name) return E_POINTER;
  *name = nullptr;  // the empty string
  return S_OK;
}

HRESULT inspectable_trust_level(TrustLevel* level) {
  if (!level) return E_POINTER;
  *level = BaseTrust;
  return S_OK;
}

}  // namespace dezavu::file_drag::win
