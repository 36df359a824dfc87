// Automation of command targets: dispatch maps, interface maps and type libraries described by them.
//
// One table per interface: the dispatch map (or the event map of a control) names each member with its
// DISPID, kind, types and parameter names; IDispatch is served from it, and the type library that
// describes the module is built from the same tables.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Calls a member with arguments already coerced to the entry's parameter codes (args in call order);
// the C++ result goes into *result, which the caller coerces to the entry's type.
typedef void (*AFX_DISPCALL)(CCmdTarget* self, VARIANT* args, VARIANT* result);

struct AFX_DISPMAP_ENTRY {
  LPCTSTR lpszName;  // null ends the table
  DISPID lDispID;
  WORD wKind;                  // DISPATCH_METHOD, or DISPATCH_PROPERTYGET for a property (put too when pfnSet is given)
  VARTYPE vt;                  // the result's or the property's type (VT_EMPTY: none)
  const char* lpszParams;      // VTS_ codes of the parameters
  const char* lpszParamNames;  // "event,keystrokes": the type library's parameter names
  AFX_DISPCALL pfnCall;        // the method, or the property's get
  AFX_DISPCALL pfnSet;         // the property's put
};

struct AFX_DISPMAP {
  const AFX_DISPMAP* (*pfnGetBaseMap)();
  const AFX_DISPMAP_ENTRY* lpEntries;
};

// ---- Calling members from VARIANTs ----
namespace afxdisp {

template <class A>
struct In {
  // Holds what the argument needs for the duration of the call (an 8-bit copy of a text).
  std::string text;
  A Get(VARIANT& v) {
    using T = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<T, VARIANT>) {
      return v;
    } else if constexpr (std::is_same_v<A, const VARIANT*> || std::is_same_v<A, VARIANT*>) {
      return &v;
    } else if constexpr (std::is_same_v<T, LPCTSTR>) {
      text = TextFromBstr(v.vt == VT_BSTR ? v.bstrVal : nullptr);
      return text.c_str();
    } else if constexpr (std::is_same_v<T, LPDISPATCH>) {
      return v.vt == VT_DISPATCH ? v.pdispVal : nullptr;
    } else if constexpr (std::is_floating_point_v<T>) {
      return T(v.vt == VT_R8 ? v.dblVal : 0);
    } else {
      static_assert(std::is_integral_v<T>, "unsupported automation argument type");
      switch (v.vt) {
        case VT_I2: return T(v.iVal);
        case VT_BOOL: return T(v.boolVal ? TRUE : FALSE);
        case VT_I4: return T(v.lVal);
        default: return T(0);
      }
    }
  }
};

template <class R>
void Out(VARIANT* result, R value) {
  if constexpr (std::is_same_v<R, VARIANT>) {
    *result = value;  // the member's VARIANT is the caller's now
  } else if constexpr (std::is_same_v<R, LPDISPATCH>) {
    result->vt = VT_DISPATCH;
    result->pdispVal = value;  // with the reference the member took for the caller
  } else if constexpr (std::is_same_v<R, BSTR>) {
    result->vt = VT_BSTR;
    result->bstrVal = value;
  } else if constexpr (std::is_floating_point_v<R>) {
    result->vt = VT_R8;
    result->dblVal = double(value);
  } else if constexpr (std::is_same_v<R, SHORT>) {
    result->vt = VT_I2;
    result->iVal = value;
  } else {
    static_assert(std::is_integral_v<R>, "unsupported automation result type");
    result->vt = VT_I4;
    result->lVal = LONG(value);
  }
}

template <class C, class R, class... A, size_t... I>
void Call(R (C::*fn)(A...), CCmdTarget* self, VARIANT* args, VARIANT* result, std::index_sequence<I...>) {
  [[maybe_unused]] std::tuple<In<A>...> in;
  C* object = static_cast<C*>(self);
  if constexpr (std::is_void_v<R>)
    (object->*fn)(std::get<I>(in).Get(args[I])...);
  else
    Out<R>(result, (object->*fn)(std::get<I>(in).Get(args[I])...));
}

template <class C, class R, class... A>
void Call(R (C::*fn)(A...), CCmdTarget* self, VARIANT* args, VARIANT* result) {
  Call(fn, self, args, result, std::index_sequence_for<A...>{});
}

template <auto Fn>
void Run(CCmdTarget* self, VARIANT* args, VARIANT* result) {
  Call(Fn, self, args, result);
}

}  // namespace afxdisp

#define AFX_DISP_THUNK(fn) (&afxdisp::Run<fn>)

#define DECLARE_DISPATCH_MAP()                    \
 public:                                          \
  static const AFX_DISPMAP* GetThisDispatchMap(); \
  const AFX_DISPMAP* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                        \
  const AFX_DISPMAP* theClass::GetDispatchMap() const { return GetThisDispatchMap(); } \
  const AFX_DISPMAP* theClass::GetThisDispatchMap() {                                  \
    typedef theClass ThisClass;                                                        \
    typedef baseClass TheBaseClass;                                                    \
    (void)sizeof(ThisClass);                                                           \
    static const AFX_DISPMAP_ENTRY _dispatchEntries[] = {
#define END_DISPATCH_MAP()                                                                          \
  { nullptr, 0, 0, VT_EMPTY, nullptr, nullptr, nullptr, nullptr }                                   \
  }                                                                                                 \
  ;                                                                                                 \
  static const AFX_DISPMAP dispatchMap = {&TheBaseClass::GetThisDispatchMap, &_dispatchEntries[0]}; \
  return &dispatchMap;                                                                              \
  }

// A method: its result type (VT_EMPTY for none), its VTS_ parameter codes and their names.
#define DISP_FUNCTION_ID(theClass, name, id, fn, vtRet, params, paramNames) \
  {name, id, DISPATCH_METHOD, vtRet, params, paramNames, AFX_DISP_THUNK(&theClass::fn), nullptr},
// A property served by a get and a put member (SetNotSupported for a read-only one).
#define DISP_PROPERTY_EX_ID(theClass, name, id, get, set, vt) \
  {name, id, DISPATCH_PROPERTYGET, vt, VTS_NONE, "", AFX_DISP_THUNK(&theClass::get), AFX_DISP_THUNK(&theClass::set)},

// ---- Interface maps: which IIDs an object answers besides IUnknown and IDispatch ----
struct AFX_INTERFACEMAP_ENTRY {
  const IID* piid;                         // null ends the table
  LPUNKNOWN (*pfnPart)(CCmdTarget* self);  // the interface answered, without a reference
};
struct AFX_INTERFACEMAP {
  const AFX_INTERFACEMAP* (*pfnGetBaseMap)();
  const AFX_INTERFACEMAP_ENTRY* pEntry;
};

LPUNKNOWN AfxInterfacePart_Dispatch(CCmdTarget* self);

#define DECLARE_INTERFACE_MAP()                         \
 public:                                                \
  static const AFX_INTERFACEMAP* GetThisInterfaceMap(); \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;

#define BEGIN_INTERFACE_MAP(theClass, baseClass)                                              \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return GetThisInterfaceMap(); } \
  const AFX_INTERFACEMAP* theClass::GetThisInterfaceMap() {                                   \
    typedef baseClass TheBaseClass;                                                           \
    static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = {
// The local class names the part: Dispatch is the object's automation interface.
#define INTERFACE_PART(theClass, iid, localClass) {&iid, &AfxInterfacePart_##localClass},
#define END_INTERFACE_MAP()                                                                                 \
  { nullptr, nullptr }                                                                                      \
  }                                                                                                         \
  ;                                                                                                         \
  static const AFX_INTERFACEMAP interfaceMap = {&TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0]}; \
  return &interfaceMap;                                                                                     \
  }

// ---- Running a dispatch map ----
// Invoke of a dispatch map, for objects that serve one: finds the member, checks kind and arguments,
// coerces them, calls the member and coerces its result. A class-library exception raised inside becomes
// DISP_E_EXCEPTION with its code and description; nothing is thrown out of here.
HRESULT AfxDispatchInvoke(CCmdTarget* self, const AFX_DISPMAP* map, DISPID id, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* excep, UINT* argErr);
// Names to DISPIDs from the map (case-insensitive); parameter names give their positions.
HRESULT AfxDispatchIDsOfNames(const AFX_DISPMAP* map, LPOLESTR* names, UINT count, DISPID* ids);
// The type information of an interface described by a map (members and parameter names).
HRESULT AfxDispatchTypeInfo(const AFX_DISPMAP* map, ITypeInfo** info);

// ---- Type libraries described in code ----
// One type of a module's type library: a dispatch interface described by its map, or a class (no map).
struct AFX_TYPELIB_TYPE {
  const GUID* guid;
  LPCTSTR name;
  const AFX_DISPMAP* (*pfnMap)();  // null for a class
};
struct AFX_TYPELIB_DESC {
  const GUID* libid;
  WORD major, minor;
  LPCTSTR name;
  LPCTSTR helpString;
  const AFX_TYPELIB_TYPE* types;
  int count;
};
// Declares the module's type library (what a module keeps as its TYPELIB resource).
struct AfxModuleTypeLib {
  explicit AfxModuleTypeLib(const AFX_TYPELIB_DESC* desc);
};
#define AFX_MODULE_TYPELIB(desc) static const AfxModuleTypeLib _afxModuleTypeLib(&(desc))
// The type library the module declared, built fresh (null when it declared none or another).
HRESULT AfxBuildModuleTypeLib(REFGUID libid, ITypeLib** lib);
const AFX_TYPELIB_DESC* AfxGetModuleTypeLib();

// Keeps the type library a class loaded, so that it is looked up once.
class CTypeLibCache {
 public:
  ~CTypeLibCache();
  HRESULT Get(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib);

 private:
  ITypeLib* lib_ = nullptr;
};

// The type-library accessors of a class: loaded through the registry by id and version.
#define DECLARE_OLETYPELIB(theClass)                      \
 public:                                                  \
  UINT GetTypeInfoCount() override;                       \
  HRESULT GetTypeLib(LCID lcid, ITypeLib** lib) override; \
  CTypeLibCache* GetTypeLibCache() override;

#define IMPLEMENT_OLETYPELIB(theClass, tlid, wVerMajor, wVerMinor)                                 \
  UINT theClass::GetTypeInfoCount() { return 1; }                                                  \
  HRESULT theClass::GetTypeLib(LCID lcid, ITypeLib** lib) {                                        \
    return LoadRegTypeLib(tlid, wVerMajor, wVerMinor, lcid, lib);                                  \
  }                                                                                                \
  CTypeLibCache* theClass::GetTypeLibCache() {                                                     \
    static CTypeLibCache* cache = new CTypeLibCache; /* outlives the objects that may still ask */ \
    return cache;                                                                                  \
  }
