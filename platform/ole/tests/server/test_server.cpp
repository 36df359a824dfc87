// An in-process server for the registry tests: its class makes recorders with a small member set.
#include "dispatch_recorder.h"
#include "test_server.h"

using oletest::RecCall;
using oletest::RecMember;
using oletest::Recorder;

namespace {

// A property that can be read and written appears twice under one DISPID, told apart by its kind.
// The put entries return nothing and list the new value as their argument.
std::vector<RecMember> Members() {
  return {
      {1, DISPATCH_PROPERTYGET, VT_I4, {}, u"Value"},
      {1, DISPATCH_PROPERTYPUT, VT_EMPTY, {VT_I4}, u"Value"},
      {2, DISPATCH_PROPERTYGET, VT_BSTR, {}, u"Name"},
      {2, DISPATCH_PROPERTYPUT, VT_EMPTY, {VT_BSTR}, u"Name"},
      {3, DISPATCH_METHOD, VT_I4, {VT_I4, VT_I4}, u"Add"},
      {4, DISPATCH_PROPERTYGET, VT_DISPATCH, {}, u"Child"},
      {4, DISPATCH_PROPERTYPUTREF, VT_EMPTY, {VT_DISPATCH}, u"Child"},
      {5, DISPATCH_METHOD, VT_EMPTY, {}, u"Fail"},
      {6, DISPATCH_PROPERTYGET, VT_DISPATCH, {VT_VARIANT}, u"Item"},
  };
}

#ifdef OLE_TEST_SECOND_SERVER
// The same source builds two libraries. The macro changes both the class served and the value
// answered, so a test can see from 34 or 56 which library made an object.
constexpr const CLSID& kServedClass = oletest::CLSID_SecondRecorder;
constexpr LONG kValue = 56;
#else
constexpr const CLSID& kServedClass = oletest::CLSID_TestRecorder;
constexpr LONG kValue = 34;
#endif

// Handles the value read, the addition and the deliberate failure itself; every other call,
// including a put to DISPID 1, gets S_FALSE.
HRESULT Answer(const RecCall& call, VARIANT* result, EXCEPINFO* excep) {
  if (call.id == 1 && call.kind == DISPATCH_PROPERTYGET) {
    result->vt = VT_I4;
    result->lVal = kValue;
    return S_OK;
  }
  if (call.id == 3) {
    result->vt = VT_I4;
    // For arguments 2 and 3 the result is a VT_I4 of 5; the order of the arguments does not matter
    // to a sum.
    result->lVal = LONG(call.args[0].number + call.args[1].number);
    return S_OK;
  }
  if (call.id == 5) {
    // The caller may pass no EXCEPINFO. When it does, the two strings become its to free, as usual
    // for IDispatch::Invoke.
    if (excep) {
      *excep = EXCEPINFO{};
      excep->bstrSource = BstrFromText("Recorder");
      excep->bstrDescription = BstrFromText("refused");
      excep->scode = E_FAIL;
    }
    return DISP_E_EXCEPTION;
  }
  return S_FALSE;
}

struct Factory final : IClassFactory {
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a global that is never deleted, so the counts are fixed and Release never
  // reports zero.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // static object
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    auto* r = new Recorder(Members(), Answer);
    HRESULT hr = r->QueryInterface(riid, ppv);
    // Gives up the construction reference, leaving the caller's as the only one, or ending the
    // recorder if the interface was refused.
    r->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid,
                                                                            LPVOID* ppv) {
  // Each build serves exactly one class; any other CLSID is refused with a null result before the
  // factory is asked.
  if (clsid != kServedClass) {
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  }
  return g_factory.QueryInterface(riid, ppv);
}

// Only live recorders hold the library in place. References to the factory and LockServer calls
// are not counted.
extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return Recorder::Live() == 0 ? S_OK : S_FALSE;
}
