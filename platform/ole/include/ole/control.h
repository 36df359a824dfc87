// What controls and their containers share: the registry's keys and values, verbs and status flags,
// and the parts of the embedding and property-page interfaces that the containers here use.
#pragma once

#include "ole/automation.h"

// Windows, device contexts and rectangles of the window stand-in.
typedef struct HWND__* HWND;
typedef struct HDC__* HDC;
struct tagRECT;

// ---- The registry's keys and values (process-wide, in memory; keys are matched without case) ----
#define REGDB_E_KEYMISSING ((HRESULT)0x80040152u)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151u)

// Writes a value of a key, making the key; name null or "" is the key's default value.
STDAPI zole_RegSetValue(const char* key, const char* name, const char* value);
// Copies the value into out (always terminated); REGDB_E_KEYMISSING when the key or value is missing.
STDAPI zole_RegGetValue(const char* key, const char* name, char* out, size_t outSize);
// Removes the key with its values and every key below it; S_FALSE when there was none.
STDAPI zole_RegDeleteKey(const char* key);
// The number of keys at or below the key.
OLE_API int zole_RegCountKeys(const char* key);
// Test hook: writes to the key or below it fail with REGDB_E_WRITEREGDB (null: none fails).
OLE_API void zole_RegFailWrites(const char* key);
// Forgets every key and value (and the failing key).
OLE_API void zole_RegClear(void);

// ---- Verbs and status flags of controls ----
#define OLEIVERB_PRIMARY 0
#define OLEIVERB_PROPERTIES (-7)

#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_SETCLIENTSITEFIRST 0x20000

#define DISPID_ABOUTBOX ((DISPID)-552)

// Errors a control raises through automation.
#define CTL_E_SETNOTSUPPORTED ((HRESULT)0x800A017Fu)

// The part of the embedding interface that a container uses to run a control's verbs.
inline constexpr IID IID_IOleObject = {0x00000112, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct IOleObject : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, HWND parent) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD aspect, DWORD* status) = 0;

 protected:
  ~IOleObject() = default;
};

// The part of the view interface that draws an object into a device context (a container's design view).
#define DVASPECT_CONTENT 1
inline constexpr IID IID_IViewObject = {0x0000010D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct IViewObject : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, HDC dc, const tagRECT* bounds) = 0;

 protected:
  ~IViewObject() = default;
};

// What a control says of its class: its type information and its event interface.
#define GUIDKIND_DEFAULT_SOURCE_DISP_IID 1
inline constexpr IID IID_IProvideClassInfo2 = {
    0xA6BC3AC0, 0xDBAA, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
struct IProvideClassInfo2 : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) = 0;

 protected:
  ~IProvideClassInfo2() = default;
};

// Persistence of a control's properties as named values.
inline constexpr IID IID_IPropertyBag = {0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
struct IPropertyBag : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IUnknown* errorLog) = 0;
  virtual HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};
inline constexpr IID IID_IPersistPropertyBag = {
    0x37D84F60, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
struct IPersistPropertyBag : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) = 0;
  virtual HRESULT STDMETHODCALLTYPE InitNew() = 0;
  virtual HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IUnknown* errorLog) = 0;
  virtual HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAll) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

// The pages a control lists for its properties.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;  // allocated with new[]; the caller frees it with delete[]
};
inline constexpr IID IID_ISpecifyPropertyPages = {
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
struct ISpecifyPropertyPages : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

// The part of a property page that a property frame uses: show it in the frame, take it down, apply.
inline constexpr IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
struct IPropertyPage : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Activate(HWND parent, const tagRECT* rect, BOOL modal) = 0;
  virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
  // The page's caption, copied into out (always terminated).
  virtual HRESULT STDMETHODCALLTYPE GetTitle(char* out, size_t outSize) = 0;
  virtual HRESULT STDMETHODCALLTYPE Apply() = 0;

 protected:
  ~IPropertyPage() = default;
};
