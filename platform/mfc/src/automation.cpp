// Automation of command targets: reference counts, the IDispatch served from the dispatch map, interface
// maps, and type libraries built from the same maps.
#include <afxdispmap.h>

#include <cstring>
#include <new>
#include <vector>

// The object's IDispatch: every count and question goes to the owner.
class AfxDispatchPart final : public IDispatch {
 public:
  explicit AfxDispatchPart(CCmdTarget* owner) : owner_(owner) {}
  CCmdTarget* Owner() const { return owner_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // Going through the owner gives the same answers whichever of the object's interfaces is
    // asked, as COM identity requires.
    return owner_->ExternalQueryInterface(&riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->ExternalAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->ExternalRelease(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = owner_->GetTypeInfoCount();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    // There is at most one type description, at index 0, and only when the owner reports having
    // one.
    if (index != 0 || owner_->GetTypeInfoCount() == 0) return DISP_E_BADINDEX;
    IID iid;
    if (!owner_->GetDispatchIID(&iid)) return E_NOTIMPL;
    ITypeLib* lib = nullptr;
    HRESULT hr = owner_->GetTypeLib(lcid, &lib);
    if (FAILED(hr)) return hr;
    hr = lib->GetTypeInfoOfGuid(iid, info);
    // The library was needed only for the lookup, so its reference is dropped whether or not the
    // interface was found.
    lib->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    // A C++ exception must not cross a COM call, so running out of memory becomes a result code.
    try {
      return AfxDispatchIDsOfNames(owner_->GetDispatchMap(), names, count, ids);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    // The call keeps the object alive until it returns, even when the caller lets go from inside it.
    owner_->InternalAddRef();
    HRESULT hr;
    try {
      hr = AfxDispatchInvoke(owner_, owner_->GetDispatchMap(), id, flags, params, result, excep, argErr);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    }
    // Reached after success and after a caught exception alike. It may delete the owner and this
    // part with it, so hr is a local and no member is touched afterwards.
    owner_->InternalRelease();
    return hr;
  }

 private:
  // Not counted: the owner deletes this part in its destructor, and a reference back to the owner
  // would keep both alive for good.
  CCmdTarget* owner_;
};

// Also serves as a marker: GetDispatchIID recognizes automation entries by comparing with this
// function's address. The pointer is handed out uncounted, since ExternalQueryInterface adds the
// reference.
LPUNKNOWN AfxInterfacePart_Dispatch(CCmdTarget* self) { return self->GetIDispatch(FALSE); }

// ---- CCmdTarget ----

CCmdTarget::~CCmdTarget() { delete dispatch_; }

void CCmdTarget::EnableAutomation() {
  // A repeated call keeps the existing part, so IDispatch pointers already given out stay valid.
  if (!dispatch_) dispatch_ = new AfxDispatchPart(this);
}

LPDISPATCH CCmdTarget::GetIDispatch(BOOL addRef) {
  if (!dispatch_) return nullptr;
  // The reference is counted on this object, because the part has no count of its own.
  if (addRef) InternalAddRef();
  return dispatch_;
}

CCmdTarget* PASCAL CCmdTarget::FromIDispatch(LPDISPATCH dispatch) {
  // An IDispatch implemented by something else fails the cast and gives null, as does a null
  // pointer.
  auto* part = dynamic_cast<AfxDispatchPart*>(dispatch);
  return part ? part->Owner() : nullptr;
}

ULONG CCmdTarget::InternalAddRef() { return ULONG(++m_dwRef); }

ULONG CCmdTarget::InternalRelease() {
  if (m_dwRef <= 0) return 0;  // a release too many is ignored instead of deleting twice
  LONG n = --m_dwRef;
  if (n == 0) OnFinalRelease();
  // OnFinalRelease may have deleted the object, so the answer comes from the local copy of the
  // count.
  return ULONG(n);
}

// Right only for objects made with new. A class whose objects live elsewhere has to override this.
void CCmdTarget::OnFinalRelease() { delete this; }

const AFX_DISPMAP* CCmdTarget::GetThisDispatchMap() {
  // The root of every map chain: a null name ends the entries and a null base function ends the
  // walk through the maps.
  static const AFX_DISPMAP_ENTRY none[] = {{nullptr, 0, 0, VT_EMPTY, nullptr, nullptr, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, none};
  return &map;
}
const AFX_DISPMAP* CCmdTarget::GetDispatchMap() const { return GetThisDispatchMap(); }

const AFX_INTERFACEMAP* CCmdTarget::GetThisInterfaceMap() {
  static const AFX_INTERFACEMAP_ENTRY none[] = {{nullptr, nullptr}};
  static const AFX_INTERFACEMAP map = {nullptr, none};
  return &map;
}
const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return GetThisInterfaceMap(); }

LPUNKNOWN CCmdTarget::GetInterfaceHook(const void*) { return nullptr; }

HRESULT CCmdTarget::GetTypeLib(LCID, ITypeLib** lib) {
  if (lib) *lib = nullptr;
  return E_NOTIMPL;
}

BOOL CCmdTarget::GetDispatchIID(IID* iid) {
  // The first interface of the maps that the automation part answers.
  for (const AFX_INTERFACEMAP* m = GetInterfaceMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
    for (const AFX_INTERFACEMAP_ENTRY* e = m->pEntry; e->piid; ++e)
      if (e->pfnPart == &AfxInterfacePart_Dispatch) {
        *iid = *e->piid;
        return TRUE;
      }
  // The caller's iid is left unwritten here, so it must not be read after FALSE.
  return FALSE;
}

HRESULT CCmdTarget::ExternalQueryInterface(const void* iidp, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  const IID& iid = *static_cast<const IID*>(iidp);
  LPUNKNOWN found = nullptr;
  // Both ids give the one automation part, so a client comparing IUnknown pointers sees a single
  // object. Without EnableAutomation this stays null and the interface maps are tried.
  if (iid == IID_IUnknown || iid == IID_IDispatch) found = GetIDispatch(FALSE);
  // Walks from the most derived map to the root and stops at the first part found, so a derived
  // class can replace an interface of its base. An entry whose part is null does not end the
  // search.
  for (const AFX_INTERFACEMAP* m = GetInterfaceMap(); m && !found; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
    for (const AFX_INTERFACEMAP_ENTRY* e = m->pEntry; e->piid && !found; ++e)
      if (*e->piid == iid) found = e->pfnPart(this);
  // The hook comes last, so it is asked only about interfaces that the maps did not supply.
  if (!found) found = GetInterfaceHook(iidp);
  if (!found) return E_NOINTERFACE;
  // The one place a query adds its reference. Parts and hooks therefore have to return their
  // pointers uncounted.
  InternalAddRef();
  *ppv = found;
  return S_OK;
}

// ---- Serving a dispatch map ----
namespace {

// Derived maps are searched before their bases, so a member with the same id in a derived class
// hides the inherited one.
const AFX_DISPMAP_ENTRY* FindMember(const AFX_DISPMAP* map, DISPID id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e)
      if (e->lDispID == id) return e;
  return nullptr;
}

std::u16string Lower(const char* s, size_t n) {
  std::u16string out;
  // Folds only A to Z, so matching names does not depend on the locale: "GetName" becomes
  // "getname".
  for (size_t i = 0; i < n; ++i) out.push_back(char16_t(s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]));
  return out;
}
std::u16string Lower(const OLECHAR* s) {
  std::u16string out;
  // A null name reads as an empty one.
  for (; s && *s; ++s) out.push_back(*s >= u'A' && *s <= u'Z' ? OLECHAR(*s - u'A' + u'a') : *s);
  return out;
}

// The parameter names of an entry, in order.
std::vector<std::string> ParamNames(const AFX_DISPMAP_ENTRY& e) {
  std::vector<std::string> names;
  const char* s = e.lpszParamNames ? e.lpszParamNames : "";
  // Splits at commas: "cx,cy" gives "cx" at 0 and "cy" at 1. The position matters, as
  // AfxDispatchIDsOfNames returns it as the parameter's id. A trailing comma adds no empty name.
  while (*s) {
    const char* end = std::strchr(s, ',');
    if (!end) end = s + std::strlen(s);
    names.emplace_back(s, end);
    s = *end ? end + 1 : end;
  }
  return names;
}

void FillException(EXCEPINFO* excep, SCODE sc, const char* source, const char* description) {
  if (!excep) return;
  // Clearing everything first leaves the fields not set below, such as the help file and the
  // deferred fill-in function, as null.
  std::memset(excep, 0, sizeof *excep);
  excep->scode = sc;
  excep->bstrSource = zole_BstrFromText(source, -1);
  excep->bstrDescription = zole_BstrFromText(description, -1);
}

// The arguments of one call after coercion, freed however the call ends.
struct Coerced {
  std::vector<VARIANT> args;
  ~Coerced() {
    for (VARIANT& v : args) VariantClear(&v);
  }
};

HRESULT Coerce(const char* codes, DISPPARAMS* params, Coerced& out, UINT* argErr) {
  // Each character of codes is the VARTYPE of one parameter. The caller must already have checked
  // that params holds this many arguments, since rgvarg is indexed without a test here.
  UINT n = UINT(std::strlen(codes));
  out.args.resize(n);
  // Every slot is empty before the first conversion, so a failure halfway still leaves all of them
  // fit for VariantClear.
  for (VARIANT& v : out.args) VariantInit(&v);
  for (UINT i = 0; i < n; ++i) {
    // With three parameters, the first (i = 0) is read from rgvarg[2] and the last from rgvarg[0].
    UINT at = n - 1 - i;  // arguments come last to first
    const VARIANT* src = &params->rgvarg[at];
    // Script engines often pass a variable as a reference to a VARIANT, so one level is unwrapped
    // before the type is examined.
    if (src->vt == (VT_BYREF | VT_VARIANT) && src->pvarVal) src = src->pvarVal;
    VARTYPE want = VARTYPE(BYTE(codes[i]));
    HRESULT hr;
    if (want == VT_VARIANT)
      hr = VariantCopy(&out.args[i], src);
    else if (want == VT_DISPATCH && (src->vt == VT_EMPTY || src->vt == VT_NULL))
      hr = S_OK;  // no object
    else
      hr = VariantChangeType(&out.args[i], src, 0, want);
    if (FAILED(hr)) {
      // The index reported is the one in rgvarg, not the parameter's position in the declaration.
      if (argErr) *argErr = at;
      // Overflow keeps its own code. Other failures, whatever their cause, are reported as a type
      // mismatch.
      return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
  }
  return S_OK;
}

HRESULT Run(CCmdTarget* self, const AFX_DISPMAP_ENTRY& e, AFX_DISPCALL fn, const char* codes, DISPPARAMS* params,
            VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  Coerced args;
  HRESULT hr = Coerce(codes, params, args, argErr);
  if (FAILED(hr)) return hr;
  VARIANT raw;
  VariantInit(&raw);
  try {
    // The handlers go from the derived exception classes to CException, because the general one
    // would otherwise catch them all and lose their codes and texts.
    fn(self, args.args.data(), &raw);
  } catch (COleDispatchException* x) {
    FillException(excep, x->m_scError, x->m_strSource, x->m_strDescription);
    x->Delete();
    return DISP_E_EXCEPTION;
  } catch (COleException* x) {
    SCODE sc = x->m_sc;
    x->Delete();
    // An exception carrying a success code would look like a call that worked, so it becomes
    // E_FAIL.
    return FAILED(sc) ? sc : E_FAIL;
  } catch (CException* x) {
    x->Delete();
    FillException(excep, E_FAIL, "", "");
    return DISP_E_EXCEPTION;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    FillException(excep, E_UNEXPECTED, "", "");
    return DISP_E_EXCEPTION;
  }
  // No value is to be returned: a property was set, the member has no result, or the caller did
  // not ask for it. Clearing raw frees any string or object it holds.
  if (fn == e.pfnSet || e.vt == VT_EMPTY || !result) {
    VariantClear(&raw);
    return S_OK;
  }
  if (e.vt == VT_VARIANT || raw.vt == e.vt) {
    *result = raw;
    // The bitwise copy handed ownership to the caller, so raw must not be cleared on this path.
    return S_OK;
  }
  hr = VariantChangeType(result, &raw, 0, e.vt);
  // The conversion made a separate value, so the original is freed whether or not it succeeded.
  VariantClear(&raw);
  return hr;
}

}  // namespace

HRESULT AfxDispatchInvoke(CCmdTarget* self, const AFX_DISPMAP* map, DISPID id, WORD flags, DISPPARAMS* params,
                          VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  static DISPPARAMS none = {nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  // Done before the first failure return, so the caller can clear its result after any outcome.
  if (result) VariantInit(result);
  const AFX_DISPMAP_ENTRY* e = FindMember(map, id);
  if (!e) return DISP_E_MEMBERNOTFOUND;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  if (put) {
    if (!e->pfnSet) return DISP_E_MEMBERNOTFOUND;
    // By convention the new value of a property is a single named argument with the id
    // DISPID_PROPERTYPUT. The test for exactly one argument that follows leaves no room for index
    // arguments.
    if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return DISP_E_PARAMNOTOPTIONAL;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    // The property's type becomes a parameter list of one code, so setting goes through the same
    // conversion as a method call. A VT_I4 property gives the single code 3.
    const char code[2] = {char(e->vt), 0};
    return Run(self, *e, e->pfnSet, code, params, nullptr, excep, argErr);
  }
  if (params->cNamedArgs) return DISP_E_NONAMEDARGS;
  // A property may also be read with the method flag, since some clients cannot tell the two apart
  // by syntax. A method needs the method flag itself.
  bool wanted =
      e->wKind == DISPATCH_METHOD ? (flags & DISPATCH_METHOD) : (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD));
  if (!wanted) return DISP_E_MEMBERNOTFOUND;
  // The count must match exactly; there are no optional parameters.
  if (params->cArgs != std::strlen(e->lpszParams)) return DISP_E_BADPARAMCOUNT;
  return Run(self, *e, e->pfnCall, e->lpszParams, params, result, excep, argErr);
}

HRESULT AfxDispatchIDsOfNames(const AFX_DISPMAP* map, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  // Names that are never matched keep this value, which is also how the loop below notices an
  // unknown parameter.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  std::u16string wanted = Lower(names[0]);
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e) {
      if (Lower(e->lpszName, std::strlen(e->lpszName)) != wanted) continue;
      ids[0] = e->lDispID;
      std::vector<std::string> params = ParamNames(*e);
      HRESULT hr = S_OK;
      for (UINT i = 1; i < count; ++i) {
        std::u16string p = Lower(names[i]);
        // For a member with parameters "x,y", asking for "Y" gives id 1.
        for (size_t k = 0; k < params.size(); ++k)
          if (Lower(params[k].data(), params[k].size()) == p) ids[i] = DISPID(k);
        if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
      }
      // The first member with the name settles the answer even when a parameter name is unknown.
      // Base maps are not searched for another one.
      return hr;
    }
  return DISP_E_UNKNOWNNAME;
}

HRESULT AfxDispatchTypeInfo(const AFX_DISPMAP* map, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  try {
    std::vector<std::u16string> texts;  // kept until the description is copied
    std::vector<std::vector<PARAMDATA>> params;
    std::vector<METHODDATA> methods;
    std::vector<const AFX_DISPMAP_ENTRY*> entries;
    // Flattens the chain into one list, with the derived class's members ahead of the inherited
    // ones.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
      for (const AFX_DISPMAP_ENTRY* e = map->lpEntries; e->lpszName; ++e) entries.push_back(e);
    texts.reserve(entries.size() * 8);
    auto text = [&](const std::string& s) {
      texts.emplace_back(s.begin(), s.end());
      return texts.back().data();
    };
    params.reserve(entries.size());
    for (const AFX_DISPMAP_ENTRY* e : entries) {
      std::vector<std::string> names = ParamNames(*e);
      std::vector<PARAMDATA> p;
      // The type codes decide how many parameters there are. With two codes and the names "x", the
      // second parameter gets an empty name.
      for (size_t k = 0; k < std::strlen(e->lpszParams); ++k)
        p.push_back({text(k < names.size() ? names[k] : ""), VARTYPE(BYTE(e->lpszParams[k]))});
      // Moved into its lasting place first, because the method description below keeps a pointer
      // to this array.
      params.push_back(std::move(p));
      methods.push_back({text(e->lpszName), params.back().data(), e->lDispID, UINT(methods.size()), CC_STDCALL,
                         UINT(params.back().size()), e->wKind, e->vt});
    }
    INTERFACEDATA data{methods.data(), UINT(methods.size())};
    return CreateDispTypeInfo(&data, 0, info);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// ---- The module's type library ----
namespace {
const AFX_TYPELIB_DESC*& ModuleTypeLib() {
  // Handed out by reference, so the registering constructor and the readers share one pointer. It
  // exists from the first call, even during static construction.
  static const AFX_TYPELIB_DESC* desc = nullptr;  // one per module: the library is compiled into each
  return desc;
}
}  // namespace

// Only the pointer is kept, so the description must live as long as the module may be asked for
// its library.
AfxModuleTypeLib::AfxModuleTypeLib(const AFX_TYPELIB_DESC* desc) { ModuleTypeLib() = desc; }
const AFX_TYPELIB_DESC* AfxGetModuleTypeLib() { return ModuleTypeLib(); }

HRESULT AfxBuildModuleTypeLib(REFGUID libid, ITypeLib** lib) {
  if (!lib) return E_POINTER;
  *lib = nullptr;
  const AFX_TYPELIB_DESC* d = ModuleTypeLib();
  if (!d || *d->libid != libid) return TYPE_E_LIBNOTREGISTERED;
  std::vector<GUID> guids;
  std::vector<ITypeInfo*> infos;
  HRESULT hr = S_OK;
  try {
    for (int i = 0; i < d->count && SUCCEEDED(hr); ++i) {
      ITypeInfo* info = nullptr;
      if (d->types[i].pfnMap) {
        hr = AfxDispatchTypeInfo(d->types[i].pfnMap(), &info);
      } else {
        INTERFACEDATA empty{nullptr, 0};  // a class: nothing to look up by name
        hr = CreateDispTypeInfo(&empty, 0, &info);
      }
      if (SUCCEEDED(hr)) {
        // The two lists grow together, because the library pairs each description with the GUID at
        // the same index.
        infos.push_back(info);
        guids.push_back(*d->types[i].guid);
      }
    }
    if (SUCCEEDED(hr))
      hr = zole_CreateTypeLib(*d->libid, d->major, d->minor, UINT(infos.size()), guids.data(), infos.data(), lib);
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  // Runs after success and failure alike, dropping the references this function obtained while
  // building.
  for (ITypeInfo* info : infos) info->Release();
  return hr;
}

CTypeLibCache::~CTypeLibCache() {
  if (lib_) lib_->Release();
}

HRESULT CTypeLibCache::Get(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** lib) {
  if (!lib) return E_POINTER;
  // The id, version and locale count only until a load succeeds. After that the held library is
  // returned whatever is asked, so one cache object serves one library.
  if (!lib_) {
    HRESULT hr = LoadRegTypeLib(libid, major, minor, lcid, &lib_);
    if (FAILED(hr)) {
      *lib = nullptr;
      return hr;
    }
  }
  // The caller gets a reference of its own to release. The cache keeps the first one until its
  // destructor.
  lib_->AddRef();
  *lib = lib_;
  return S_OK;
}
