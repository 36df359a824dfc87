// Reference counting and interface lookup for an object that answers one interface besides IUnknown
// (and any further ids in Also, all answered by that same interface pointer).
// It starts with one reference, held by its maker, and deletes itself when the last one is released.
#pragma once

#include <atomic>

#include "ole/com.h"

template <class Interface, const IID& Iid, const IID&... Also>
class RefCounted : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == Iid || ((riid == Also) || ...)) {
      *ppv = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 protected:
  virtual ~RefCounted() = default;
  ULONG RefCount() const { return refs_; }

 private:
  std::atomic<ULONG> refs_{1};
};
