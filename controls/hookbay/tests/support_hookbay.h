// What the control's tests share: the module registered for the test, and a container that creates the
// control by its ProgID, connects a recording event sink and calls the control's members.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <string>
#include <vector>

#include "dispatch_recorder.h"

namespace hookbaytest {

inline constexpr IID kEvents = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x03}};
inline constexpr GUID kLibId = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x01}};
inline constexpr const char* kControlKey = "CLSID\\{8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A06}";
inline constexpr const char* kPageKey = "CLSID\\{8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A07}";

// The module's entry, found in the loaded module.
template <class Fn>
Fn Entry(const char* name) {
  void* lib = dlopen(HOOKBAY, RTLD_NOW | RTLD_LOCAL);  // kept loaded: the registry holds it too
  return lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}
inline HRESULT Register() { return Entry<HRESULT (*)()>("DllRegisterServer")(); }
inline HRESULT Unregister() { return Entry<HRESULT (*)()>("DllUnregisterServer")(); }
inline HRESULT CanUnloadNow() { return Entry<HRESULT (*)()>("DllCanUnloadNow")(); }

inline std::vector<oletest::RecMember> EventMembers() {
  const WORD m = DISPATCH_METHOD;
  return {{1, m, VT_EMPTY, {}, u"Unload"},
          {2, m, VT_EMPTY, {VT_I4}, u"Command"},
          {3, m, VT_EMPTY, {VT_DISPATCH, VT_I4}, u"PickPoint"},
          {4, m, VT_EMPTY, {VT_I4}, u"PickCancel"},
          {5, m, VT_EMPTY, {VT_I4}, u"PickDone"},
          {6, m, VT_EMPTY, {VT_I4}, u"PickProperties"},
          {7, m, VT_EMPTY, {VT_I4}, u"PickUndo"},
          {8, m, VT_EMPTY, {VT_I4}, u"DrawDone"},
          {9, m, VT_EMPTY, {VT_I4}, u"DrawCancel"},
          {10, m, VT_EMPTY, {VT_DISPATCH, VT_I2, VT_I4}, u"DrawPick"},
          {11, m, VT_EMPTY, {VT_I4}, u"SelectDone"},
          {12, m, VT_EMPTY, {VT_I4}, u"SelectCancel"},
          {13, m, VT_EMPTY, {VT_DISPATCH}, u"Load"},
          {14, m, VT_EMPTY, {VT_I4}, u"Help"}};
}

inline VARIANT Of(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}
inline VARIANT I4(LONG n) {
  VARIANT v = Of(VT_I4);
  v.lVal = n;
  return v;
}
inline VARIANT I2(SHORT n) {
  VARIANT v = Of(VT_I2);
  v.iVal = n;
  return v;
}
inline VARIANT Object(IDispatch* d) {
  VARIANT v = Of(VT_DISPATCH);
  v.pdispVal = d;  // lent
  return v;
}
inline VARIANT Text(const char* s) {
  VARIANT v = Of(VT_BSTR);
  v.bstrVal = zole_BstrFromText(s, -1);
  return v;
}

// Calls a member with the arguments in call order (they are sent last to first); the BSTRs are freed.
inline HRESULT Invoke(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr,
                      EXCEPINFO* excep = nullptr) {
  std::vector<VARIANT> sent(args.rbegin(), args.rend());
  DISPID put = DISPID_PROPERTYPUT;
  bool isPut = flags & DISPATCH_PROPERTYPUT;
  DISPPARAMS params{sent.empty() ? nullptr : sent.data(), isPut ? &put : nullptr, UINT(sent.size()), isPut ? 1u : 0u};
  VARIANT ignored;
  HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &params, result ? result : &ignored, excep, nullptr);
  if (!result) VariantClear(&ignored);
  for (VARIANT& v : args)
    if (v.vt == VT_BSTR) SysFreeString(v.bstrVal);
  return hr;
}

// A container holding one control with a recording sink on its events.
class Container {
 public:
  explicit Container(const char* progId = "TeskarEvents.Control.1") {
    std::u16string wide(progId, progId + std::char_traits<char>::length(progId));
    CLSID clsid;
    created = CLSIDFromProgID(wide.c_str(), &clsid);
    if (FAILED(created)) return;
    void* p = nullptr;
    created = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p);
    if (FAILED(created)) return;
    control = static_cast<IDispatch*>(p);
    control->QueryInterface(IID_IConnectionPointContainer, &p);
    auto* cpc = static_cast<IConnectionPointContainer*>(p);
    cpc->FindConnectionPoint(kEvents, &point);
    cpc->Release();
    point->Advise(sink, &cookie);
  }
  ~Container() { Close(); }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // Disconnects the sink and lets go of the control.
  void Close() {
    if (point) {
      point->Unadvise(cookie);
      point->Release();
      point = nullptr;
    }
    if (control) {
      control->Release();
      control = nullptr;
    }
    if (sink) {
      sink->Release();
      sink = nullptr;
    }
  }

  // A BOOL member's answer: 1 TRUE, 0 FALSE, -1 the call failed.
  int Bool(DISPID id, std::vector<VARIANT> args = {}) {
    VARIANT r;
    if (FAILED(Invoke(control, id, DISPATCH_METHOD, std::move(args), &r))) return -1;
    return r.vt == VT_BOOL ? (r.boolVal ? 1 : 0) : -1;
  }
  LONG InstanceID() {
    VARIANT r;
    Invoke(control, 1, DISPATCH_PROPERTYGET, {}, &r);
    return r.lVal;
  }
  // The Teskar property: the Application object or null (released here; only its presence is answered).
  bool HasTeskar() {
    VARIANT r;
    Invoke(control, 2, DISPATCH_PROPERTYGET, {}, &r);
    bool has = r.vt == VT_DISPATCH && r.pdispVal;
    VariantClear(&r);
    return has;
  }
  std::vector<DISPID> Events() const {
    std::vector<DISPID> ids;
    for (const oletest::RecCall& c : sink->calls) ids.push_back(c.id);
    return ids;
  }

  HRESULT created = E_FAIL;
  IDispatch* control = nullptr;
  IConnectionPoint* point = nullptr;
  DWORD cookie = 0;
  oletest::Recorder* sink = new oletest::Recorder(EventMembers());
};

}  // namespace hookbaytest
