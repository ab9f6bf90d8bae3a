#pragma once
// Windows only. COM pieces the drag-out's objects share: interface ids (defined here, so no import library
// has to carry them), a strong count weak references can see, the IMarshal wrapper over the free-threaded
// marshaler, the weak-reference source, and the IInspectable answers.
// clang-format off
#include <windows.h>
#include <ole2.h>
#include <objidl.h>
#include <inspectable.h>
// clang-format on

#include <atomic>
#include <memory>
#include <new>

namespace dezavu::file_drag::win {

inline constexpr GUID kIidIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIidIInspectable = {0xAF86E2E0, 0xB12D, 0x4C6A, {0x9C, 0x5A, 0xD7, 0xAA, 0x65, 0x10, 0x1E, 0x90}};
inline constexpr GUID kIidIAgileObject = {0x94EA2B94, 0xE9CC, 0x49E0, {0xC0, 0xFF, 0xEE, 0x64, 0xCA, 0x8F, 0x5B, 0x90}};
inline constexpr GUID kIidIMarshal = {0x00000003, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIidIWeakReference = {0x00000037, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIidIWeakReferenceSource = {0x00000038, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIidIDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kIidIDataObjectAsyncCapability = {
    0x3D8B0590, 0xF691, 0x11D2, {0x8E, 0xA9, 0x00, 0x60, 0x97, 0xDF, 0x5B, 0xD4}};
inline constexpr GUID kIidIDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr GUID kClsidDragDropHelper = {
    0x4657278A, 0x411B, 0x11D2, {0x83, 0x9A, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
inline constexpr GUID kIidIDragSourceHelper = {
    0xDE5BF786, 0x477A, 0x11D2, {0x83, 0x9D, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};

inline bool same_iid(REFIID a, const GUID& b) { return IsEqualGUID(a, b) != FALSE; }

// The weak-reference interfaces (the mingw-w64 headers do not declare them).
struct IWeakReference : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Resolve(REFIID riid, IInspectable** object) = 0;
};
struct IWeakReferenceSource : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetWeakReference(IWeakReference** reference) = 0;
};

// The strong count of one object; weak references keep this block, not the object. `identity` is valid
// while `strong` is above 0.
struct ComControl {
  std::atomic<ULONG> strong{1};
  IInspectable* identity = nullptr;
};

ULONG add_strong(ComControl& control);
// The count after the release; the owner frees itself at 0.
ULONG release_strong(ComControl& control);

// The interfaces every object of ours answers the same way: IUnknown, IInspectable and IAgileObject give
// the identity, IMarshal a wrapper over the free-threaded marshaler, IWeakReferenceSource a weak-reference
// source. Nothing when `riid` is none of them.
bool query_common(const std::shared_ptr<ComControl>& control, REFIID riid, void** out, HRESULT* result);

// C++ exceptions must not leave a COM method: running out of memory answers E_OUTOFMEMORY, anything else E_FAIL.
template <class Body>
HRESULT com_guard(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT inspectable_iids(ULONG* count, IID** iids);
HRESULT inspectable_class_name(HSTRING* name);
HRESULT inspectable_trust_level(TrustLevel* level);

}  // namespace dezavu::file_drag::win
