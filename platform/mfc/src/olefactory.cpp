// The module's object and lock counts, its class factories, the DLL entry helpers and the registration of
// classes and the type library in the process's registry.
#include <afxctl.h>
#include <dlfcn.h>

#include <atomic>
#include <string>

namespace {

// One per module: the class library is compiled into each module.
std::atomic<LONG> gObjectCount{0};
// The list's head, linked through next_. It is null before any constructor runs, so a factory
// declared as a static object in another source file can link itself in whatever the order of
// initialization.
COleObjectFactoryEx* gFactories = nullptr;

std::string GuidText(REFGUID g) {
  // The text is 38 characters: 32 hex digits, four hyphens and two braces. With the terminator it
  // fits in 40, and as it is plain ASCII, narrowing it loses nothing.
  OLECHAR wide[40];
  StringFromGUID2(g, wide, 40);
  return std::string(wide, wide + 38);
}

// The path of the module's file, as the registry records a server.
std::string ModulePath() {
  // The address asked about lies in this very function, so the answer is the module this copy was
  // compiled into. A failed lookup gives an empty path.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&ModulePath), &info) || !info.dli_fname) return "";
  return info.dli_fname;
}

std::string ResourceString(HINSTANCE module, UINT id) {
  char text[256] = "";
  LoadStringA(module, id, text, sizeof text);
  return text;
}

bool Set(const std::string& key, const char* name, const std::string& value) {
  return SUCCEEDED(zole_RegSetValue(key.c_str(), name, value.c_str()));
}

}  // namespace

void AFXAPI AfxOleLockApp() { ++gObjectCount; }
void AFXAPI AfxOleUnlockApp() {
  // From zero an extra unlock is ignored: a negative count would make AfxOleCanExitApp answer
  // FALSE with nothing held.
  if (gObjectCount > 0) --gObjectCount;
}
BOOL AFXAPI AfxOleCanExitApp() { return gObjectCount == 0; }

// ---- Class factories ----

// The factory's IClassFactory: a static object, counted but never deleted.
class COleObjectFactoryEx::Part final : public IClassFactory {
 public:
  explicit Part(COleObjectFactoryEx* owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // Stays at zero, where an unsigned count would wrap to its largest value.
  ULONG STDMETHODCALLTYPE Release() override { return refs_ > 0 ? --refs_ : 0; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    return owner_->CreateInstance(outer, riid, ppv);
  }
  // References on the factory itself do not enter the module's count, so a client that needs the
  // module kept between objects locks it here.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      AfxOleLockApp();
    else
      AfxOleUnlockApp();
    return S_OK;
  }

 private:
  // Not owned: the factory makes this part in its constructor and deletes it in its destructor, so
  // the pointer holds for the part's whole life.
  COleObjectFactoryEx* owner_;
  std::atomic<ULONG> refs_{0};
};

COleObjectFactoryEx::COleObjectFactoryEx(REFCLSID clsid, Creator create, BOOL multiInstance, LPCTSTR progId)
    : m_clsid(clsid),
      m_lpszProgID(progId),
      m_bMultiInstance(multiInstance),
      part_(new Part(this)),
      create_(create),
      next_(nullptr) {
  // Kept in declaration order, as the registration goes through them.
  COleObjectFactoryEx** at = &gFactories;
  while (*at) at = &(*at)->next_;
  *at = this;
}

COleObjectFactoryEx::~COleObjectFactoryEx() {
  // The loop holds the address of a link, not of a factory, so removing the head rewrites
  // gFactories by the same store. With A, B and C listed, destroying B puts C in A's next_.
  for (COleObjectFactoryEx** at = &gFactories; *at; at = &(*at)->next_)
    if (*at == this) {
      *at = next_;
      // The loop must end here: its step would go on through *at, which is null once the last
      // factory is unlinked.
      break;
    }
  delete part_;
}

BOOL COleObjectFactoryEx::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  std::string path = ModulePath();
  return SUCCEEDED(zole_RegisterClass(m_clsid, m_lpszProgID, path.c_str()));
}

BOOL PASCAL COleObjectFactoryEx::UpdateRegistryAll(BOOL bRegister) {
  for (COleObjectFactoryEx* f = gFactories; f; f = f->next_)
    if (!f->UpdateRegistry(bRegister)) return FALSE;
  return TRUE;
}

// The search follows declaration order, so the first of two factories with the same clsid answers.
HRESULT PASCAL COleObjectFactoryEx::Lookup(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (COleObjectFactoryEx* f = gFactories; f; f = f->next_)
    if (f->m_clsid == clsid) return f->part_->QueryInterface(riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT COleObjectFactoryEx::CreateInstance(LPUNKNOWN outer, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  CCmdTarget* object = nullptr;
  // No exception may cross the COM boundary, so a failing creator becomes an HRESULT. A CException
  // is thrown by pointer and has to be deleted here.
  try {
    object = create_();
  } catch (CException* e) {
    e->Delete();
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  // The query comes before the release, or the object would be gone before it was asked. If the
  // interface is refused, the release drops the sole reference.
  HRESULT hr = object->ExternalQueryInterface(&riid, ppv);
  object->InternalRelease();  // the object's first reference: the caller's interface holds it now
  return hr;
}

HRESULT AFXAPI AfxDllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
  return COleObjectFactoryEx::Lookup(clsid, riid, ppv);
}

HRESULT AFXAPI AfxDllCanUnloadNow() { return AfxOleCanExitApp() ? S_OK : S_FALSE; }

// ---- Registration ----

BOOL AFXAPI AfxOleRegisterControlClass(HINSTANCE hInstance, REFCLSID clsid, LPCTSTR pszProgID, UINT idTypeName,
                                       UINT idBitmap, int nRegFlags, DWORD dwMiscStatus, REFGUID tlid, WORD wVerMajor,
                                       WORD wVerMinor) {
  try {
    std::string key = "CLSID\\" + GuidText(clsid);
    std::string path = ModulePath();
    std::string name = ResourceString(hInstance, idTypeName);
    std::string progId = pszProgID ? pszProgID : "";
    char version[32];
    std::snprintf(version, sizeof version, "%u.%u", unsigned(wVerMajor), unsigned(wVerMinor));
    // The writes run left to right and stop at the first failure. An optional key reads as "not
    // wanted, or written", so an absent flag or ProgID counts as success. The class itself is
    // registered last, once its keys are in place. With bitmap 5 the toolbox value is the path
    // followed by ", 5".
    bool ok =
        Set(key, "", name) && Set(key + "\\InprocServer32", "", path) &&
        (!(nRegFlags & afxRegApartmentThreading) || Set(key + "\\InprocServer32", "ThreadingModel", "Apartment")) &&
        (progId.empty() || Set(key + "\\ProgID", "", progId)) && Set(key + "\\Control", "", "") &&
        (!(nRegFlags & afxRegInsertable) || Set(key + "\\Insertable", "", "")) &&
        Set(key + "\\ToolboxBitmap32", "", path + ", " + std::to_string(idBitmap)) &&
        Set(key + "\\MiscStatus", "", "0") && Set(key + "\\MiscStatus\\1", "", std::to_string(dwMiscStatus)) &&
        Set(key + "\\TypeLib", "", GuidText(tlid)) && Set(key + "\\Version", "", version) &&
        (progId.empty() || (Set(progId, "", name) && Set(progId + "\\CLSID", "", GuidText(clsid)))) &&
        SUCCEEDED(zole_RegisterClass(clsid, pszProgID, path.c_str()));
    return ok;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL AFXAPI AfxOleRegisterPropertyPageClass(HINSTANCE hInstance, REFCLSID clsid, UINT idTypeName) {
  try {
    std::string key = "CLSID\\" + GuidText(clsid);
    std::string path = ModulePath();
    return Set(key, "", ResourceString(hInstance, idTypeName)) && Set(key + "\\InprocServer32", "", path) &&
           SUCCEEDED(zole_RegisterClass(clsid, nullptr, path.c_str()));
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL AFXAPI AfxOleUnregisterClass(REFCLSID clsid, LPCTSTR pszProgID) {
  try {
    std::string key = "CLSID\\" + GuidText(clsid);
    // A failed delete returns before the later steps, so the class stays registered. A null or
    // empty ProgID means there is no second key.
    if (FAILED(zole_RegDeleteKey(key.c_str()))) return FALSE;
    if (pszProgID && *pszProgID && FAILED(zole_RegDeleteKey(pszProgID))) return FALSE;
    zole_UnregisterClass(clsid);
    return TRUE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

BOOL AFXAPI AfxOleRegisterTypeLib(HINSTANCE, REFGUID tlid, LPCTSTR, LPCTSTR pszHelpDir) {
  const AFX_TYPELIB_DESC* d = AfxGetModuleTypeLib();
  // Only the library this module describes can be registered; another id is refused before
  // anything is written.
  if (!d || *d->libid != tlid) return FALSE;
  try {
    char version[32];
    std::snprintf(version, sizeof version, "%u.%u", unsigned(d->major), unsigned(d->minor));
    std::string key = "TypeLib\\" + GuidText(tlid) + "\\" + version;
    std::string path = ModulePath();
    if (!Set(key, "", d->helpString ? d->helpString : "") || !Set(key + "\\0\\win32", "", path) ||
        !Set(key + "\\FLAGS", "", "0") || !Set(key + "\\HELPDIR", "", pszHelpDir ? pszHelpDir : ""))
      return FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  ITypeLib* lib = nullptr;
  if (FAILED(AfxBuildModuleTypeLib(tlid, &lib))) return FALSE;
  HRESULT hr = RegisterTypeLib(lib, nullptr, nullptr);
  lib->Release();
  return SUCCEEDED(hr);
}

BOOL AFXAPI AfxOleUnregisterTypeLib(REFGUID tlid, WORD wVerMajor, WORD wVerMinor, LCID lcid) {
  // With no version given, the one the registry holds.
  if (wVerMajor == 0) {
    ITypeLib* lib = nullptr;
    const AFX_TYPELIB_DESC* d = AfxGetModuleTypeLib();
    // The lookup needs a major version to start from: the module's own library gives its described
    // one, a foreign library is tried as 1.
    WORD major = d && *d->libid == tlid ? d->major : 1;
    if (FAILED(LoadRegTypeLib(tlid, major, 0, lcid, &lib))) return FALSE;
    TLIBATTR* attr = nullptr;
    if (SUCCEEDED(lib->GetLibAttr(&attr))) {
      wVerMajor = attr->wMajorVerNum;
      wVerMinor = attr->wMinorVerNum;
      lib->ReleaseTLibAttr(attr);
    }
    lib->Release();
  }
  if (FAILED(UnRegisterTypeLib(tlid, wVerMajor, wVerMinor, lcid, SYS_WIN32))) return FALSE;
  try {
    // The answer was settled by UnRegisterTypeLib above, so neither a failed delete nor a lack of
    // memory here changes it.
    zole_RegDeleteKey(("TypeLib\\" + GuidText(tlid)).c_str());
  } catch (const std::bad_alloc&) {
  }
  return TRUE;
}
