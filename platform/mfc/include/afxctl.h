// The class library's control layer: controls with events over connection points, stock properties and
// property exchange, property pages and their frame, class factories with the module's object and lock
// counts, the control module, and the helpers that register classes and type libraries.
#pragma once

#include <afxdispmap.h>

typedef const RECT* LPCRECT;
#ifndef MAKELONG
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#endif

// ---- The module's object and lock counts ----
// Every live object of the module and every server lock counts; the module may unload at 0.
void AFXAPI AfxOleLockApp();
void AFXAPI AfxOleUnlockApp();
BOOL AFXAPI AfxOleCanExitApp();

// ---- Class factories ----
// One static factory per creatable class; the module's factories are found by class id.
class COleObjectFactoryEx {
 public:
  typedef CCmdTarget* (*Creator)();
  COleObjectFactoryEx(REFCLSID clsid, Creator create, BOOL multiInstance, LPCTSTR progId);
  virtual ~COleObjectFactoryEx();
  COleObjectFactoryEx(const COleObjectFactoryEx&) = delete;
  COleObjectFactoryEx& operator=(const COleObjectFactoryEx&) = delete;

  // Writes (TRUE) or removes (FALSE) the class's registration; the class's factory says how.
  virtual BOOL UpdateRegistry(BOOL bRegister);
  // Every factory of the module, in order; stops at the first failure.
  static BOOL PASCAL UpdateRegistryAll(BOOL bRegister);
  // The factory of the class as the interface asked for (a new reference), or CLASS_E_CLASSNOTAVAILABLE.
  static HRESULT PASCAL Lookup(REFCLSID clsid, REFIID riid, LPVOID* ppv);
  // A new object of the class: its first reference is released once the interface is taken.
  HRESULT CreateInstance(LPUNKNOWN outer, REFIID riid, LPVOID* ppv);

  CLSID m_clsid;
  LPCTSTR m_lpszProgID;
  BOOL m_bMultiInstance;

 private:
  class Part;
  friend class Part;
  Part* part_;
  Creator create_;
  COleObjectFactoryEx* next_;
};

// In the class: its factory (whose UpdateRegistry the class writes), its class id and GetClassID.
#define DECLARE_OLECREATE_EX(class_name)                                            \
 public:                                                                            \
  class class_name##Factory : public COleObjectFactoryEx {                          \
   public:                                                                          \
    class_name##Factory(REFCLSID clsid, Creator create, BOOL multi, LPCTSTR progId) \
        : COleObjectFactoryEx(clsid, create, multi, progId) {}                      \
    BOOL UpdateRegistry(BOOL bRegister) override;                                   \
  };                                                                                \
  static class_name##Factory factory;                                               \
  static const GUID guid;                                                           \
  HRESULT GetClassID(LPCLSID pclsid) override;

#define IMPLEMENT_OLECREATE_EX(class_name, external_name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  const GUID class_name::guid = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};                       \
  class_name::class_name##Factory class_name::factory(                                               \
      class_name::guid, []() -> CCmdTarget* { return new class_name; }, FALSE, external_name);       \
  HRESULT class_name::GetClassID(LPCLSID pclsid) {                                                   \
    *pclsid = guid;                                                                                  \
    return S_OK;                                                                                     \
  }

// ---- Registration in the registry (the process's, in memory) ----
enum { afxRegInsertable = 0x1, afxRegApartmentThreading = 0x2 };

// The control class: its type name (string resource), toolbox bitmap, threading, status flags, type
// library and version, with its ProgID; FALSE at the first write that fails (earlier ones stay).
BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCTSTR pszProgID, UINT idTypeName,
                                       UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                       WORD wVerMinor);
BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName);
// Removes the class and its ProgID; TRUE also when they were not registered.
BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCTSTR pszProgID);
// The module's own type library (AFX_MODULE_TYPELIB), registered by id and version.
BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE hInstance, REFGUID tlid, LPCTSTR pszFileName = nullptr,
                                  LPCTSTR pszHelpDir = nullptr);
BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor = 0, WORD wVerMinor = 0, LCID lcid = 0);

// What the module's DllGetClassObject and DllCanUnloadNow answer.
HRESULT AFXAPI AfxDllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv);
HRESULT AFXAPI AfxDllCanUnloadNow();

// ---- Property exchange: a control's persistent properties to and from a property bag ----
// Loading reads each property from the bag (the default when it is missing or unreadable); saving writes
// it. With no bag, loading gives every property its default (a reset).
class CPropExchange {
 public:
  CPropExchange(IPropertyBag* bag, BOOL loading) : m_bLoading(loading), bag_(bag) {}
  BOOL IsLoading() const { return m_bLoading; }
  DWORD GetVersion() const { return m_dwVersion; }
  // Reads or writes one value of the VARIANT's type; answers whether it was exchanged.
  BOOL Exchange(LPCTSTR name, VARIANT& value);

  BOOL m_bLoading;
  DWORD m_dwVersion = 0;

 private:
  IPropertyBag* bag_;
};

BOOL AFXAPI PX_Long(CPropExchange* px, LPCTSTR name, LONG& value, LONG defaultValue);
BOOL AFXAPI PX_Short(CPropExchange* px, LPCTSTR name, SHORT& value, SHORT defaultValue);
BOOL AFXAPI PX_Bool(CPropExchange* px, LPCTSTR name, BOOL& value, BOOL defaultValue);
BOOL AFXAPI PX_String(CPropExchange* px, LPCTSTR name, CString& value, LPCTSTR defaultValue);
typedef DWORD OLE_COLOR;
BOOL AFXAPI PX_Color(CPropExchange* px, LPCTSTR name, OLE_COLOR& value, OLE_COLOR defaultValue);

// ---- Controls ----
#define DISPID_BACKCOLOR ((DISPID)-501)
#define DISPID_FORECOLOR ((DISPID)-513)
#define DISPID_ENABLED ((DISPID)-514)
#define DISPID_CAPTION ((DISPID)-518)

// The verbs a control's message map may answer (ON_OLEVERB).
#define AFX_IDS_VERB_PROPERTIES 0xF1A0
#define AFX_IDS_VERB_EDIT 0xF1A1

#define AFX_IDD_PROPERTYFRAME 0x7801

#define EVENT_PARAM(vtsParams) reinterpret_cast<const BYTE*>(vtsParams)

// Events are described like dispatch members: a name, a DISPID, parameter codes and names.
#define DECLARE_EVENT_MAP()                    \
 public:                                       \
  static const AFX_DISPMAP* GetThisEventMap(); \
  const AFX_DISPMAP* GetEventMap() const override;

#define BEGIN_EVENT_MAP(theClass, baseClass)                                     \
  const AFX_DISPMAP* theClass::GetEventMap() const { return GetThisEventMap(); } \
  const AFX_DISPMAP* theClass::GetThisEventMap() {                               \
    typedef baseClass TheBaseClass;                                              \
    static const AFX_DISPMAP_ENTRY _eventEntries[] = {
#define EVENT_CUSTOM_ID(name, id, params, paramNames) \
  {name, id, DISPATCH_METHOD, VT_EMPTY, params, paramNames, nullptr, nullptr},
#define END_EVENT_MAP()                                                                    \
  { nullptr, 0, 0, VT_EMPTY, nullptr, nullptr, nullptr, nullptr }                          \
  }                                                                                        \
  ;                                                                                        \
  static const AFX_DISPMAP eventMap = {&TheBaseClass::GetThisEventMap, &_eventEntries[0]}; \
  return &eventMap;                                                                        \
  }

// The property pages a control lists.
#define DECLARE_PROPPAGEIDS(theClass) \
 public:                              \
  LPCLSID GetPropPageIDs(ULONG& cPropPages) override;
#define BEGIN_PROPPAGEIDS(theClass, count)              \
  LPCLSID theClass::GetPropPageIDs(ULONG& cPropPages) { \
    static CLSID _pages[count ? count : 1];             \
    cPropPages = count;                                 \
    int _n = 0;
#define PROPPAGEID(clsid) _pages[_n++] = clsid;
#define END_PROPPAGEIDS(theClass) \
  (void)_n;                       \
  return _pages;                  \
  }

// The control's type name (a string resource) and status flags.
#define DECLARE_OLECTLTYPE(theClass) \
 public:                             \
  UINT GetUserTypeNameID() override; \
  DWORD GetMiscStatus() override;
#define IMPLEMENT_OLECTLTYPE(theClass, idsUserTypeName, dwOleMisc) \
  UINT theClass::GetUserTypeNameID() { return idsUserTypeName; }   \
  DWORD theClass::GetMiscStatus() { return dwOleMisc; }

// A verb of the control's message map: BOOL handler(LPMSG, HWND parent, LPCRECT).
#define AFX_OLEVERB_MESSAGE 0x7FF0
#define ON_OLEVERB(idsVerbName, fn)        \
  {AFX_OLEVERB_MESSAGE, 0,                 \
   UINT(idsVerbName),   UINT(idsVerbName), \
   AfxSig_end + 100,    AFX_PMSG_OF(BOOL(CCmdTarget::*)(LPMSG, HWND, LPCRECT), &ThisClass::fn)},

class AfxControlParts;

class COleControl : public CWnd {
 public:
  COleControl();
  ~COleControl() override;

  // The control's dispatch interface and event interface, as the type library names them.
  void InitializeIIDs(const IID* piidPrimary, const IID* piidEvents);
  // Calls the event's DISPID on every connected sink with the arguments (VTS_ codes); a sink that fails
  // is skipped.
  void FireEvent(DISPID dispid, const BYTE* pbParams, ...);

  virtual HRESULT GetClassID(LPCLSID pclsid);
  virtual const AFX_DISPMAP* GetEventMap() const;
  static const AFX_DISPMAP* GetThisEventMap();
  virtual LPCLSID GetPropPageIDs(ULONG& cPropPages);
  virtual UINT GetUserTypeNameID() { return 0; }
  virtual DWORD GetMiscStatus() { return 0; }
  // Draws the control into the device context (the container's design view).
  virtual void OnDraw(HDC hdc, const CRect& rcBounds, const CRect& rcInvalid);
  // The persistent properties: the base exchanges the stock properties.
  virtual void DoPropExchange(CPropExchange* pPX);
  // Back to the defaults: the stock properties and a loading exchange without a bag.
  virtual void OnResetState();
  // The Properties verb: the control's property pages in a modal frame owned by parent.
  BOOL OnProperties(LPMSG msg, HWND parent, LPCRECT rect);
  // Runs a verb through the message map; FALSE when the map has none for it.
  BOOL DoVerb(LONG verb, HWND parent);

  // The version stored with the properties (loaded, or the control's own when saving).
  BOOL ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL bConvert = TRUE);
  BOOL ExchangeStockProps(CPropExchange* pPX);

  // Stock properties.
  OLE_COLOR GetBackColor() { return m_clrBackColor; }
  void SetBackColor(OLE_COLOR color) { m_clrBackColor = color; }
  OLE_COLOR GetForeColor() { return m_clrForeColor; }
  void SetForeColor(OLE_COLOR color) { m_clrForeColor = color; }
  BOOL GetEnabled() { return m_bEnabled; }
  void SetEnabled(BOOL enabled) { m_bEnabled = enabled != FALSE; }

  // Raises the automation error of a property that cannot be set.
  void SetNotSupported();
  // Raises an automation error with the code and description (the standard text when none is given).
  [[noreturn]] void ThrowError(SCODE sc, LPCTSTR description = nullptr);

  BOOL GetDispatchIID(IID* iid) override;
  LPUNKNOWN GetInterfaceHook(const void* iid) override;
  // Sinks currently connected to the event interface.
  int ConnectedSinks() const;

  OLE_COLOR m_clrBackColor;
  OLE_COLOR m_clrForeColor;
  BOOL m_bEnabled;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  friend class AfxControlParts;
  const IID* piidPrimary_ = nullptr;
  const IID* piidEvents_ = nullptr;
  AfxControlParts* parts_;
};

#define DISP_STOCKPROP_BACKCOLOR()             \
  {"BackColor",                                \
   DISPID_BACKCOLOR,                           \
   DISPATCH_PROPERTYGET,                       \
   VT_I4,                                      \
   VTS_NONE,                                   \
   "",                                         \
   AFX_DISP_THUNK(&COleControl::GetBackColor), \
   AFX_DISP_THUNK(&COleControl::SetBackColor)},
#define DISP_STOCKPROP_FORECOLOR()             \
  {"ForeColor",                                \
   DISPID_FORECOLOR,                           \
   DISPATCH_PROPERTYGET,                       \
   VT_I4,                                      \
   VTS_NONE,                                   \
   "",                                         \
   AFX_DISP_THUNK(&COleControl::GetForeColor), \
   AFX_DISP_THUNK(&COleControl::SetForeColor)},
#define DISP_STOCKPROP_ENABLED()             \
  {"Enabled",                                \
   DISPID_ENABLED,                           \
   DISPATCH_PROPERTYGET,                     \
   VT_BOOL,                                  \
   VTS_NONE,                                 \
   "",                                       \
   AFX_DISP_THUNK(&COleControl::GetEnabled), \
   AFX_DISP_THUNK(&COleControl::SetEnabled)},

// Shows the pages (by class id) in a modal frame captioned "<objectName> Properties", with OK, Cancel
// and Apply; each page is created through the registry and activated inside the frame.
HRESULT AFXAPI AfxOleShowPropertyFrame(HWND owner, LPCTSTR objectName, ULONG cPages, const CLSID* pages);

// ---- Property pages ----
class COlePropertyPage : public CDialog {
 public:
  COlePropertyPage(UINT idTemplate, UINT idCaption);
  ~COlePropertyPage() override;
  virtual HRESULT GetClassID(LPCLSID pclsid);

  LPUNKNOWN GetInterfaceHook(const void* iid) override;

  UINT m_idTemplate;
  UINT m_idCaption;

 private:
  class Part;
  friend class Part;
  Part* part_;
};

// A page ends its data exchange with this.
void AFXAPI DDP_PostProcessing(CDataExchange* pDX);

// ---- The control module ----
class COleControlModule : public CWinApp {
 public:
  COleControlModule() = default;
  BOOL InitInstance() override { return CWinApp::InitInstance(); }
  int ExitInstance() override { return CWinApp::ExitInstance(); }
};
