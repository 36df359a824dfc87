// The dispatch driver: late-bound calls through IDispatch with the class library's argument codes.
#include "afxdisp.h"

#include <cstring>
#include <vector>

namespace {

// Every failed call goes through here, so one breakpoint catches them all.
[[noreturn]] void ThrowDispatchFailure(SCODE sc, EXCEPINFO* excep = nullptr) {
  auto* e = new COleDispatchException;
  e->m_scError = sc;
  // Invoke fills the EXCEPINFO only for DISP_E_EXCEPTION; for other codes the status alone is
  // reported.
  if (excep && sc == DISP_E_EXCEPTION) {
    // A server may put off filling the structure until asked, so this must run before any field is
    // read.
    if (excep->pfnDeferredFillIn) excep->pfnDeferredFillIn(excep);
    e->m_wCode = excep->wCode;
    // The server's own code says more than the general DISP_E_EXCEPTION and replaces it; it is
    // zero when the server reports through wCode.
    if (excep->scode) e->m_scError = excep->scode;
    e->m_strSource = TextFromBstr(excep->bstrSource).c_str();
    e->m_strDescription = TextFromBstr(excep->bstrDescription).c_str();
    e->m_strHelpFile = TextFromBstr(excep->bstrHelpFile).c_str();
    e->m_dwHelpContext = excep->dwHelpContext;
  }
  // The texts belong to whoever called Invoke. They are freed after copying, whatever the status,
  // and SysFreeString accepts null.
  if (excep) {
    SysFreeString(excep->bstrSource);
    SysFreeString(excep->bstrDescription);
    SysFreeString(excep->bstrHelpFile);
  }
  throw e;
}

}  // namespace

// Frees just the strings that Build made. Interfaces and the contents of caller variants are
// borrowed, so clearing args as a whole would release what the caller still owns.
AfxCallArguments::~AfxCallArguments() {
  for (BSTR t : texts_) SysFreeString(t);
}

HRESULT AfxCallArguments::Build(const char* codes, va_list list) {
  size_t count = 0;
  if (codes)
    while (codes[count]) ++count;
  args.resize(count);
  // The list is read forwards while the array fills backwards, as IDispatch expects: with three
  // codes, i = 0 fills args[2] and i = 2 fills args[0].
  for (size_t i = 0; i < count; ++i) {
    VARIANT& v = args[count - 1 - i];  // the last argument goes first
    std::memset(&v, 0, sizeof v);
    // The code byte is the VARTYPE itself, and a zero byte ends the codes.
    v.vt = VARTYPE(BYTE(codes[i]));
    switch (v.vt) {
      // Variable arguments are promoted, a SHORT to int and a FLOAT to double, so they must be
      // read in the wider type and narrowed here.
      case VT_I2: v.iVal = SHORT(va_arg(list, int)); break;
      case VT_I4: v.lVal = va_arg(list, LONG); break;
      case VT_R4: v.fltVal = FLOAT(va_arg(list, double)); break;
      case VT_R8: v.dblVal = va_arg(list, double); break;
      // VARIANT_TRUE is -1, so a BOOL cannot be copied across as it is.
      case VT_BOOL: v.boolVal = va_arg(list, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case VT_BSTR: {
        v.bstrVal = zole_BstrFromText(va_arg(list, LPCTSTR), -1);
        if (!v.bstrVal) return E_OUTOFMEMORY;
        // Recorded at once, so the destructor also frees it when a later code makes Build return
        // early.
        texts_.push_back(v.bstrVal);
        break;
      }
      case VT_DISPATCH: v.pdispVal = va_arg(list, LPDISPATCH); break;  // lent for the call, no reference
      case VT_UNKNOWN: v.punkVal = va_arg(list, LPUNKNOWN); break;
      case VT_VARIANT: {
        const VARIANT* content = va_arg(list, const VARIANT*);
        if (content)
          v = *content;  // a shallow copy: the caller keeps ownership
        else
          v.vt = VT_EMPTY;
        break;
      }
      // An unknown code does not tell the size of its argument, so the rest of the list cannot be
      // read.
      default: v.vt = VT_EMPTY; return E_INVALIDARG;
    }
  }
  return S_OK;
}

// The copy takes a reference of its own and therefore releases it, even when the other driver
// merely borrows the pointer.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other) : m_lpDispatch(other.m_lpDispatch) {
  if (m_lpDispatch) m_lpDispatch->AddRef();
  m_bAutoRelease = TRUE;
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& other) {
  if (this != &other) {
    LPDISPATCH d = other.m_lpDispatch;
    if (d) d->AddRef();  // before the release: other may be held only through this driver
    ReleaseDispatch();
    m_lpDispatch = d;
    m_bAutoRelease = TRUE;
  }
  return *this;
}

// Takes over the caller's reference without adding one. With autoRelease FALSE the pointer is only
// borrowed, and the caller must keep it alive.
void COleDispatchDriver::AttachDispatch(LPDISPATCH dispatch, BOOL autoRelease) {
  ReleaseDispatch();
  m_lpDispatch = dispatch;
  m_bAutoRelease = autoRelease;
}

// The driver forgets the pointer without releasing it, so a reference it held passes to the
// caller.
LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH d = m_lpDispatch;
  m_lpDispatch = nullptr;
  return d;
}

void COleDispatchDriver::ReleaseDispatch() {
  if (m_lpDispatch) {
    LPDISPATCH d = m_lpDispatch;
    // Cleared before Release, which can run foreign code; a call back into this driver then finds
    // it empty.
    m_lpDispatch = nullptr;
    if (m_bAutoRelease) d->Release();
  }
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* error) {
  void* unknown = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, &unknown);
  void* dispatch = nullptr;
  if (SUCCEEDED(hr)) {
    hr = static_cast<IUnknown*>(unknown)->QueryInterface(IID_IDispatch, &dispatch);
    // The first reference is dropped whether or not the object offers IDispatch; on success the
    // second one keeps it alive.
    static_cast<IUnknown*>(unknown)->Release();
  }
  if (FAILED(hr)) {
    if (error) error->m_sc = hr;
    return FALSE;
  }
  // Reached only on success, so a failed creation leaves the dispatch held before in place.
  AttachDispatch(static_cast<LPDISPATCH>(dispatch), TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR progId, COleException* error) {
  BSTR name = zole_BstrFromText(progId, -1);
  CLSID clsid;
  HRESULT hr = name ? CLSIDFromProgID(name, &clsid) : E_OUTOFMEMORY;
  // Freed ahead of the test, so both outcomes are covered.
  SysFreeString(name);
  if (FAILED(hr)) {
    if (error) error->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, error);
}

void COleDispatchDriver::InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo,
                                      ...) {
  va_list args;
  va_start(args, paramInfo);
  // va_end has to run on the throwing path too, so the exception is caught and passed on
  // unchanged.
  try {
    InvokeHelperV(id, flags, vtRet, result, paramInfo, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

namespace {

// One call through IDispatch with its arguments made (last first), the result written as vtRet asks.
void Call(LPDISPATCH dispatch, DISPID id, WORD flags, VARTYPE vtRet, void* result, VARIANT* args, UINT count) {
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params = {args, nullptr, count, 0};
  // A property put must name its new value DISPID_PROPERTYPUT. The one named argument is args[0],
  // the last one the caller gave; any index arguments stay positional.
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  VARIANT out;
  std::memset(&out, 0, sizeof out);  // VT_EMPTY
  EXCEPINFO excep;
  std::memset(&excep, 0, sizeof excep);
  UINT argErr = 0;
  HRESULT hr = dispatch->Invoke(id, IID_NULL, 0, flags, &params, result ? &out : nullptr, &excep, &argErr);
  if (FAILED(hr)) {
    VariantClear(&out);
    ThrowDispatchFailure(hr, &excep);
  }
  if (!result || vtRet == VT_EMPTY) {
    if (out.vt != VT_EMPTY) VariantClear(&out);
    return;
  }
  // The variant is handed over whole and not cleared here, so the caller must clear it.
  if (vtRet == VT_VARIANT) {
    *static_cast<VARIANT*>(result) = out;
    return;
  }
  // The server may answer in another type, for instance VT_I4 where VT_I2 was asked; the value is
  // converted in place, and one that does not fit becomes an exception.
  if (out.vt != vtRet) {
    hr = VariantChangeType(&out, &out, 0, vtRet);
    if (FAILED(hr)) {
      VariantClear(&out);
      ThrowDispatchFailure(hr);
    }
  }
  switch (vtRet) {
    case VT_I2: *static_cast<SHORT*>(result) = out.iVal; break;
    case VT_I4: *static_cast<LONG*>(result) = out.lVal; break;
    case VT_R4: *static_cast<FLOAT*>(result) = out.fltVal; break;
    case VT_R8: *static_cast<double*>(result) = out.dblVal; break;
    // Turns VARIANT_TRUE, -1, into 1.
    case VT_BOOL: *static_cast<BOOL*>(result) = out.boolVal != 0; break;
    case VT_BSTR:
      *static_cast<CString*>(result) = TextFromBstr(out.bstrVal).c_str();
      VariantClear(&out);
      break;
    case VT_DISPATCH: *static_cast<LPDISPATCH*>(result) = out.pdispVal; break;  // the caller's reference now
    case VT_UNKNOWN: *static_cast<LPUNKNOWN*>(result) = out.punkVal; break;
    default: VariantClear(&out); ThrowDispatchFailure(DISP_E_BADVARTYPE);
  }
}

}  // namespace

void COleDispatchDriver::InvokeHelperV(DISPID id, WORD flags, VARTYPE vtRet, void* result, const BYTE* paramInfo,
                                       va_list argList) {
  if (!m_lpDispatch) ThrowDispatchFailure(E_POINTER);
  AfxCallArguments a;
  // A bad argument list throws before anything is called, and the destructor of a frees the
  // strings already made.
  if (HRESULT hr = a.Build(reinterpret_cast<const char*>(paramInfo), argList); FAILED(hr)) ThrowDispatchFailure(hr);
  Call(m_lpDispatch, id, flags, vtRet, result, a.args.data(), UINT(a.args.size()));
}

void COleDispatchDriver::SetProperty(DISPID id, VARTYPE vtProp, ...) {
  // A code list of one entry and its closing zero, in the form Build reads.
  const BYTE info[2] = {BYTE(vtProp), 0};
  // An object is assigned by reference, other types by value.
  WORD flags = vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  va_list args;
  va_start(args, vtProp);
  try {
    InvokeHelperV(id, flags, VT_EMPTY, nullptr, info, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
}

// A get takes no arguments: nothing to build.
void COleDispatchDriver::GetProperty(DISPID id, VARTYPE vtProp, void* value) const {
  if (!m_lpDispatch) ThrowDispatchFailure(E_POINTER);
  Call(m_lpDispatch, id, DISPATCH_PROPERTYGET, vtProp, value, nullptr, 0);
}
