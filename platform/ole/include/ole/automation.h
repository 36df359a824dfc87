// Automation services: BSTR, VARIANT and its coercions, IDispatch, and type information for name and
// DISPID lookup.
#pragma once

#include "ole/com.h"

#include <string>

// ---- BSTR: 16-bit text with a length prefix, may hold zeros; null is the empty text ----
typedef OLECHAR* BSTR;

OLE_API BSTR SysAllocString(const OLECHAR* text);
OLE_API BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: zeroed content
OLE_API void SysFreeString(BSTR text);
OLE_API UINT SysStringLen(BSTR text);
OLE_API UINT SysStringByteLen(BSTR text);

// 8-bit text is the Windows code page 1252 (the system's 8-bit text); 16-bit characters outside it
// become '?'. length -1 takes the text up to its terminator.
OLE_API BSTR zole_BstrFromText(const char* text, int length);
// Writes the 8-bit form of the BSTR into out (always terminated when outSize > 0) and answers the number
// of characters of the full text, so a caller can size its buffer.
OLE_API UINT zole_TextFromBstr(BSTR text, char* out, size_t outSize);

inline std::string TextFromBstr(BSTR text) {
  std::string s(SysStringLen(text), '\0');
  if (!s.empty()) zole_TextFromBstr(text, s.data(), s.size() + 1);
  return s;
}
inline BSTR BstrFromText(const std::string& text) {
  return zole_BstrFromText(text.data(), static_cast<int>(text.size()));
}

// ---- VARIANT ----
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_UI1 = 17,
  VT_BYREF = 0x4000,
};

struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    VARIANT* pvarVal;
    void* byref;
  };
};
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

#define V_VT(v) ((v)->vt)
#define V_I2(v) ((v)->iVal)
#define V_I4(v) ((v)->lVal)
#define V_R8(v) ((v)->dblVal)
#define V_BOOL(v) ((v)->boolVal)
#define V_BSTR(v) ((v)->bstrVal)
#define V_DISPATCH(v) ((v)->pdispVal)
#define V_UNKNOWN(v) ((v)->punkVal)
#define V_VARIANTREF(v) ((v)->pvarVal)

#define VARIANT_NOVALUEPROP 0x1
#define VARIANT_ALPHABOOL 0x2

OLE_API void VariantInit(VARIANTARG* v);
// Frees what the VARIANT owns (a BSTR, an object reference) and leaves it VT_EMPTY.
STDAPI VariantClear(VARIANTARG* v);
// Deep copy: a new BSTR, a further reference on an object.
STDAPI VariantCopy(VARIANTARG* dest, const VARIANTARG* src);
// The standard coercions between VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR and VT_DISPATCH; a
// VT_BYREF | VT_VARIANT source is followed first. dest may be src. Numbers are read and written in the
// "C" locale; whole targets round half to even; out of range gives DISP_E_OVERFLOW, unreadable text or
// an object without a value property DISP_E_TYPEMISMATCH, an unknown type DISP_E_BADVARTYPE.
STDAPI VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt);

// ---- IDispatch ----
typedef LONG DISPID;
typedef DISPID MEMBERID;
#define DISPID_UNKNOWN ((DISPID)-1)
#define DISPID_VALUE ((DISPID)0)
#define DISPID_PROPERTYPUT ((DISPID)-3)
#define MEMBERID_NIL DISPID_UNKNOWN

#define DISPATCH_METHOD 0x1
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001u)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003u)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004u)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005u)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006u)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007u)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008u)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009u)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000Au)
#define DISP_E_BADINDEX ((HRESULT)0x8002000Bu)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000Eu)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000Fu)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802Bu)

// Arguments are stored last to first: rgvarg[0] is the last argument. A property put names its value
// with DISPID_PROPERTYPUT.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

struct ITypeInfo;

inline constexpr IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IDispatch : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                                  DISPID* ids) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                           VARIANT* result, EXCEPINFO* excep, UINT* argErr) = 0;

 protected:
  ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

// ---- Type information: member names and DISPIDs ----
// The part of a type description that name and DISPID lookup needs.
struct ITypeInfo : IUnknown {
  // Names are matched without regard to case; ids[0] is the member, ids[1..] its named parameters.
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
  // names[0] is the member's name, then its parameters' names.
  virtual HRESULT STDMETHODCALLTYPE GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;

 protected:
  ~ITypeInfo() = default;
};

enum CALLCONV { CC_CDECL = 1, CC_STDCALL = 4 };

struct PARAMDATA {
  OLECHAR* szName;
  VARTYPE vt;
};
struct METHODDATA {
  OLECHAR* szName;
  PARAMDATA* ppdata;
  DISPID dispid;
  UINT iMeth;
  CALLCONV cc;
  UINT cArgs;
  WORD wFlags;
  VARTYPE vtReturn;
};
struct INTERFACEDATA {
  METHODDATA* pmethdata;
  UINT cMembers;
};

// Builds type information from a member description; the description is copied.
STDAPI CreateDispTypeInfo(INTERFACEDATA* data, LCID lcid, ITypeInfo** info);
STDAPI DispGetIDsOfNames(ITypeInfo* info, OLECHAR** names, UINT count, DISPID* ids);

// ---- Type libraries ----
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

struct TLIBATTR {
  GUID guid;
  LCID lcid;
  SYSKIND syskind;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
  WORD wLibFlags;
};

#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801Du)

inline constexpr IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The part of a type library that loading by GUID and version and finding a type by its GUID need.
struct ITypeLib : IUnknown {
  virtual UINT STDMETHODCALLTYPE GetTypeInfoCount() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetLibAttr(TLIBATTR** attr) = 0;
  virtual void STDMETHODCALLTYPE ReleaseTLibAttr(TLIBATTR* attr) = 0;

 protected:
  ~ITypeLib() = default;
};

// A module describes its type library in code (there are no resource sections to load one from):
// the library's GUID and version, and each type's GUID with its type information (referenced, not copied).
STDAPI zole_CreateTypeLib(REFGUID libid, WORD major, WORD minor, UINT count, const GUID* typeGuids,
                          ITypeInfo* const* infos, ITypeLib** out);

// The registry keeps a reference on a registered library until it is unregistered. Loading finds the
// library of that major version with the requested minor version or a higher one.
STDAPI RegisterTypeLib(ITypeLib* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
STDAPI LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** out);
STDAPI UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, SYSKIND syskind);

// ---- Connection points: how an object's events reach the sinks that containers connect ----
#define CONNECT_E_NOCONNECTION ((HRESULT)0x80040200u)
#define CONNECT_E_ADVISELIMIT ((HRESULT)0x80040201u)
#define CONNECT_E_CANNOTCONNECT ((HRESULT)0x80040202u)

struct IConnectionPoint;
struct IEnumConnectionPoints;
struct IEnumConnections;

inline constexpr IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A,
                                                       {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
inline constexpr IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

struct IConnectionPointContainer : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** e) = 0;
  virtual HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** cp) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

struct IConnectionPoint : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** cpc) = 0;
  virtual HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** e) = 0;

 protected:
  ~IConnectionPoint() = default;
};
