// One wrapper class per host interface, one member function per row of the host member table. Each
// member is one call of the dispatch driver; failures raise COleDispatchException.
//
// An object result comes back as the raw IDispatch pointer carrying the caller's reference: attach it at
// once to a wrapper of the listed interface (IDocument doc(app.GetActiveDocument());), which releases it.
// An object argument is lent for the call. A BSTR argument or result is an 8-bit string here.
#pragma once

#include <afxdisp.h>

#include <type_traits>

#include "hostapi/host_members.h"
#include "hostapi/preprocessor.h"

namespace hostapi::detail {

template <class R, class... A>
R Call(COleDispatchDriver& d, DISPID id, WORD flags, VARTYPE vtRet, const char* codes, A... args) {
  const BYTE* info = reinterpret_cast<const BYTE*>(codes);
  if constexpr (std::is_void_v<R>) {
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && sizeof...(A) == 1)
      d.SetProperty(id, VARTYPE(codes[0]), args...);
    else
      d.InvokeHelper(id, flags, VT_EMPTY, nullptr, info, args...);
  } else {
    R r{};
    if (flags == DISPATCH_PROPERTYGET && sizeof...(A) == 0)
      d.GetProperty(id, vtRet, &r);
    else
      d.InvokeHelper(id, flags, vtRet, &r, info, args...);
    return r;
  }
}

}  // namespace hostapi::detail

// Types of the table's letters in the wrapper.
#define ZEB_WRAP_RET_EMPTY void
#define ZEB_WRAP_RET_I2 SHORT
#define ZEB_WRAP_RET_I4 LONG
#define ZEB_WRAP_RET_R8 double
#define ZEB_WRAP_RET_BOOL BOOL
#define ZEB_WRAP_RET_BSTR CString
#define ZEB_WRAP_RET_DISPATCH LPDISPATCH
#define ZEB_WRAP_ARG_I2 SHORT
#define ZEB_WRAP_ARG_I4 LONG
#define ZEB_WRAP_ARG_R8 double
#define ZEB_WRAP_ARG_BOOL BOOL
#define ZEB_WRAP_ARG_BSTR LPCTSTR
#define ZEB_WRAP_ARG_DISPATCH LPDISPATCH
#define ZEB_WRAP_ARG_VARIANT const VARIANT&
#define ZEB_WRAP_VT_EMPTY VT_EMPTY
#define ZEB_WRAP_VT_I2 VT_I2
#define ZEB_WRAP_VT_I4 VT_I4
#define ZEB_WRAP_VT_R8 VT_R8
#define ZEB_WRAP_VT_BOOL VT_BOOL
#define ZEB_WRAP_VT_BSTR VT_BSTR
#define ZEB_WRAP_VT_DISPATCH VT_DISPATCH
#define ZEB_WRAP_VTS_I2 VTS_I2
#define ZEB_WRAP_VTS_I4 VTS_I4
#define ZEB_WRAP_VTS_R8 VTS_R8
#define ZEB_WRAP_VTS_BOOL VTS_BOOL
#define ZEB_WRAP_VTS_BSTR VTS_BSTR
#define ZEB_WRAP_VTS_DISPATCH VTS_DISPATCH
#define ZEB_WRAP_VTS_VARIANT VTS_VARIANT
#define ZEB_WRAP_KIND_GET DISPATCH_PROPERTYGET
#define ZEB_WRAP_KIND_PUT DISPATCH_PROPERTYPUT
#define ZEB_WRAP_KIND_PUTREF DISPATCH_PROPERTYPUTREF
#define ZEB_WRAP_KIND_METHOD DISPATCH_METHOD
#define ZEB_WRAP_PASS_I2(p) p
#define ZEB_WRAP_PASS_I4(p) p
#define ZEB_WRAP_PASS_R8(p) p
#define ZEB_WRAP_PASS_BOOL(p) p
#define ZEB_WRAP_PASS_BSTR(p) p
#define ZEB_WRAP_PASS_DISPATCH(p) p
#define ZEB_WRAP_PASS_VARIANT(p) &p  // the driver takes a VARIANT by pointer

#define ZEB_WRAP_PARAM(T, n) ZEB_WRAP_ARG_##T p##n
#define ZEB_WRAP_ARG(T, n) ZEB_WRAP_PASS_##T(p##n)
#define ZEB_WRAP_CODE(T, n) ZEB_WRAP_VTS_##T

#define ZEB_WRAP_MEMBER(I, name, id, kind, result, ri, ...)                                             \
  ZEB_WRAP_RET_##result name(ZEB_PP_LIST(ZEB_WRAP_PARAM, __VA_ARGS__)) {                                \
    return ::hostapi::detail::Call<ZEB_WRAP_RET_##result>(                                              \
        *this, id, ZEB_WRAP_KIND_##kind, ZEB_WRAP_VT_##result, "" ZEB_PP_SEQ(ZEB_WRAP_CODE, __VA_ARGS__) \
        __VA_OPT__(, ) ZEB_PP_LIST(ZEB_WRAP_ARG, __VA_ARGS__));                                         \
  }

#define ZEB_WRAP_CLASS(I, M)                                                                   \
  class I : public COleDispatchDriver {                                                        \
   public:                                                                                     \
    I() = default;                                                                             \
    I(LPDISPATCH dispatch, BOOL autoRelease = TRUE) : COleDispatchDriver(dispatch, autoRelease) {} \
    ZEB_HOST_##I(ZEB_WRAP_MEMBER)                                                              \
  };

ZEB_HOST_INTERFACES(ZEB_WRAP_CLASS, _)
