// Controls: events fired over a connection point, verbs, property pages, stock properties and property
// exchange.
#include <afxctl.h>

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// An interface of the control whose counts and questions go to the control.
template <class I>
class Delegating : public I {
 public:
  // The owner is a plain pointer: the control owns its parts, and a counted reference back would
  // keep both alive for ever.
  explicit Delegating(COleControl* owner) : owner_(owner) {}
  // The parts share the control's identity and count. A client that holds just one of them keeps
  // the whole control alive, and a query on a part gives the control's answer.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return owner_->ExternalQueryInterface(&riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->ExternalAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->ExternalRelease(); }

 protected:
  COleControl* owner_;
};

// Runs a part's work: a class-library exception stays inside the control.
template <class F>
HRESULT Guarded(F f) {
  // Exceptions must not cross a COM method, so they become E_FAIL here. A CException is thrown by
  // pointer and has to be deleted.
  try {
    f();
    return S_OK;
  } catch (CException* e) {
    e->Delete();
    return E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace

// ---- The control's parts: connection points, verbs, property pages, persistence ----
class AfxControlParts {
 public:
  // The container and the point also get the parts object, so that each can hand out the other.
  // They only store the pointers here, as the other members are not constructed yet.
  explicit AfxControlParts(COleControl* owner)
      : container(owner, this),
        point(owner, this),
        object(owner),
        pages(owner),
        persist(owner),
        classInfo(owner),
        view(owner) {}
  ~AfxControlParts() {
    // Returns the references taken in Advise for sinks that never unadvised.
    for (Sink& s : sinks) s.sink->Release();
  }

  struct Sink {
    DWORD cookie;
    IDispatch* sink;
  };
  std::vector<Sink> sinks;
  // Starts at 1, because Advise reports 0 as the cookie when it fails.
  DWORD nextCookie = 1;

  class Container final : public Delegating<IConnectionPointContainer> {
   public:
    Container(COleControl* owner, AfxControlParts* parts) : Delegating(owner), parts_(parts) {}
    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** e) override {
      if (e) *e = nullptr;
      return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID riid, IConnectionPoint** cp) override {
      if (!cp) return E_POINTER;
      *cp = nullptr;
      // The events interface is the only connection point. The point's methods read piidEvents_
      // without a test and rely on this one, since clients get the point here.
      if (!owner_->piidEvents_ || riid != *owner_->piidEvents_) return CONNECT_E_NOCONNECTION;
      *cp = &parts_->point;
      // The pointer handed out needs its own reference, and the part's count is the control's.
      owner_->ExternalAddRef();
      return S_OK;
    }

   private:
    AfxControlParts* parts_;
  } container;

  class Point final : public Delegating<IConnectionPoint> {
   public:
    Point(COleControl* owner, AfxControlParts* parts) : Delegating(owner), parts_(parts) {}
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
      if (!iid) return E_POINTER;
      *iid = *owner_->piidEvents_;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** cpc) override {
      if (!cpc) return E_POINTER;
      *cpc = &parts_->container;
      owner_->ExternalAddRef();
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
      if (!sink || !cookie) return E_POINTER;
      *cookie = 0;
      void* d = nullptr;
      // A sink may know the events interface itself or plain IDispatch; either will do, since
      // events are fired through Invoke. The reference gained is kept until Unadvise.
      if (FAILED(sink->QueryInterface(*owner_->piidEvents_, &d)) && FAILED(sink->QueryInterface(IID_IDispatch, &d)))
        return CONNECT_E_CANNOTCONNECT;
      try {
        parts_->sinks.push_back({parts_->nextCookie, static_cast<IDispatch*>(d)});
      } catch (const std::bad_alloc&) {
        // Without room in the list the reference is given back, and the cookie number is not used
        // up.
        static_cast<IDispatch*>(d)->Release();
        return E_OUTOFMEMORY;
      }
      *cookie = parts_->nextCookie++;
      return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
      for (auto it = parts_->sinks.begin(); it != parts_->sinks.end(); ++it)
        if (it->cookie == cookie) {
          IDispatch* sink = it->sink;
          // Taken off the list before the release: Release can run the client's code, which may
          // come back and change the list under the iterator.
          parts_->sinks.erase(it);
          sink->Release();
          return S_OK;
        }
      return CONNECT_E_NOCONNECTION;
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** e) override {
      if (e) *e = nullptr;
      return E_NOTIMPL;
    }

   private:
    AfxControlParts* parts_;
  } point;

  class Object final : public Delegating<IOleObject> {
   public:
    using Delegating::Delegating;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, HWND parent) override {
      BOOL ran = FALSE;
      HRESULT hr = Guarded([&] { ran = owner_->DoVerb(verb, parent); });
      // A verb that threw, one that ran and one that was not carried out stay apart: E_FAIL, S_OK
      // and E_NOTIMPL.
      return FAILED(hr) ? hr : ran ? S_OK : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
      if (!status) return E_POINTER;
      *status = owner_->GetMiscStatus();
      return S_OK;
    }
  } object;

  class Pages final : public Delegating<ISpecifyPropertyPages> {
   public:
    using Delegating::Delegating;
    HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override {
      if (!pages) return E_POINTER;
      ULONG n = 0;
      LPCLSID ids = owner_->GetPropPageIDs(n);
      // Emptied first, so the caller sees no stale pointer when there are no pages or no memory.
      pages->cElems = 0;
      pages->pElems = nullptr;
      if (n == 0) return S_OK;
      pages->pElems = new (std::nothrow) GUID[n];
      if (!pages->pElems) return E_OUTOFMEMORY;
      std::memcpy(pages->pElems, ids, n * sizeof(GUID));
      pages->cElems = n;
      return S_OK;
    }
  } pages;

  class Persist final : public Delegating<IPersistPropertyBag> {
   public:
    using Delegating::Delegating;
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
      if (!clsid) return E_POINTER;
      return owner_->GetClassID(clsid);
    }
    HRESULT STDMETHODCALLTYPE InitNew() override {
      return Guarded([&] { owner_->OnResetState(); });
    }
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* bag, IUnknown*) override {
      if (!bag) return E_POINTER;
      return Guarded([&] {
        // Load and Save run the same DoPropExchange; only this flag sets the direction, which
        // keeps the names and types alike both ways.
        CPropExchange px(bag, TRUE);
        owner_->DoPropExchange(&px);
      });
    }
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* bag, BOOL, BOOL) override {
      if (!bag) return E_POINTER;
      return Guarded([&] {
        CPropExchange px(bag, FALSE);
        owner_->DoPropExchange(&px);
      });
    }

  } persist;

  class ClassInfo final : public Delegating<IProvideClassInfo2> {
   public:
    using Delegating::Delegating;
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override {
      if (!info) return E_POINTER;
      *info = nullptr;
      CLSID clsid;
      ITypeLib* lib = nullptr;
      // The base GetClassID returns E_NOTIMPL, so this works only for a control class that
      // overrides it.
      HRESULT hr = owner_->GetClassID(&clsid);
      if (SUCCEEDED(hr)) hr = owner_->GetTypeLib(0, &lib);
      if (FAILED(hr)) return hr;
      hr = lib->GetTypeInfoOfGuid(clsid, info);
      lib->Release();
      return hr;
    }
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override {
      if (!guid) return E_POINTER;
      *guid = GUID_NULL;
      // Only the default source interface can be asked for, and only if the control has events.
      if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !owner_->piidEvents_) return E_INVALIDARG;
      *guid = *owner_->piidEvents_;
      return S_OK;
    }
  } classInfo;

  class View final : public Delegating<IViewObject> {
   public:
    using Delegating::Delegating;
    HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, HDC dc, const tagRECT* bounds) override {
      if (!dc || !bounds) return E_INVALIDARG;
      if (aspect != DVASPECT_CONTENT) return E_NOTIMPL;
      CRect rect(*bounds);
      // The full bounds also serve as the invalid area, so the control redraws completely.
      return Guarded([&] { owner_->OnDraw(dc, rect, rect); });
    }
  } view;
};

// ---- COleControl ----

BEGIN_MESSAGE_MAP(COleControl, CWnd)
END_MESSAGE_MAP()

COleControl::COleControl()
    : m_clrBackColor(0x80000005), m_clrForeColor(0x80000008), m_bEnabled(TRUE), parts_(new AfxControlParts(this)) {
  EnableAutomation();
  // Counts the control as a reason for the module to stay loaded; the destructor takes it back
  // after the parts are gone.
  AfxOleLockApp();
}

COleControl::~COleControl() {
  delete parts_;
  AfxOleUnlockApp();
}

// Only the pointers are kept, so the ids must outlive the control.
void COleControl::InitializeIIDs(const IID* piidPrimary, const IID* piidEvents) {
  piidPrimary_ = piidPrimary;
  piidEvents_ = piidEvents;
}

BOOL COleControl::GetDispatchIID(IID* iid) {
  if (!piidPrimary_) return FALSE;
  *iid = *piidPrimary_;
  return TRUE;
}

// The parts are returned without counting them, unlike in FindConnectionPoint. Null means that the
// control has no such interface of its own here.
LPUNKNOWN COleControl::GetInterfaceHook(const void* iidp) {
  const IID& iid = *static_cast<const IID*>(iidp);
  if (piidPrimary_ && iid == *piidPrimary_) return GetIDispatch(FALSE);
  if (iid == IID_IConnectionPointContainer) return &parts_->container;
  if (iid == IID_IOleObject) return &parts_->object;
  if (iid == IID_ISpecifyPropertyPages) return &parts_->pages;
  if (iid == IID_IPersistPropertyBag) return &parts_->persist;
  if (iid == IID_IProvideClassInfo2) return &parts_->classInfo;
  if (iid == IID_IViewObject) return &parts_->view;
  return nullptr;
}

int COleControl::ConnectedSinks() const { return int(parts_->sinks.size()); }

HRESULT COleControl::GetClassID(LPCLSID) { return E_NOTIMPL; }

// An empty map: the entry with a null name ends it. It is static because callers keep the returned
// pointer.
const AFX_DISPMAP* COleControl::GetThisEventMap() {
  static const AFX_DISPMAP_ENTRY none[] = {{nullptr, 0, 0, VT_EMPTY, nullptr, nullptr, nullptr, nullptr}};
  static const AFX_DISPMAP map = {nullptr, none};
  return &map;
}
const AFX_DISPMAP* COleControl::GetEventMap() const { return GetThisEventMap(); }

// With a count of 0, GetPages succeeds with an empty list and the null pointer is not read.
LPCLSID COleControl::GetPropPageIDs(ULONG& cPropPages) {
  cPropPages = 0;
  return nullptr;
}

void COleControl::OnDraw(HDC, const CRect&, const CRect&) {}

void COleControl::FireEvent(DISPID dispid, const BYTE* pbParams, ...) {
  AfxCallArguments a;
  va_list list;
  va_start(list, pbParams);
  // The arguments are built once and shared by the sinks; a frees its strings when the event is
  // over.
  HRESULT built = a.Build(reinterpret_cast<const char*>(pbParams), list);
  va_end(list);
  if (FAILED(built)) return;  // nothing half-made goes to the sinks

  // A sink may unadvise, or the control go, from inside a handler: each sink called is held for its call.
  InternalAddRef();
  // Handlers may change parts_->sinks, which would break a loop over it, so the calls run over a
  // copy. A sink that unadvises during the event can still receive it.
  std::vector<IDispatch*> sinks;
  for (const AfxControlParts::Sink& s : parts_->sinks) {
    s.sink->AddRef();
    sinks.push_back(s.sink);
  }
  for (IDispatch* sink : sinks) {
    DISPPARAMS params{a.args.empty() ? nullptr : a.args.data(), nullptr, UINT(a.args.size()), 0};
    // Result and error texts are fresh for each sink and freed after its call, so nothing carries
    // over to the next.
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep;
    std::memset(&excep, 0, sizeof excep);
    sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &excep, nullptr);  // a failure is skipped
    VariantClear(&result);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    sink->Release();
  }
  // This may be the last reference, so no member may be used after it.
  InternalRelease();
}

BOOL COleControl::DoVerb(LONG verb, HWND parent) {
  // A verb's map entry is found by the id of its name text, so the two known verbs are translated
  // to those ids first.
  UINT ids = verb == OLEIVERB_PROPERTIES ? AFX_IDS_VERB_PROPERTIES : verb == OLEIVERB_PRIMARY ? AFX_IDS_VERB_EDIT : 0;
  // Runs from the most derived map to the base maps, so a derived class's handler for the same
  // verb wins.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e)
      if (e->nMessage == AFX_OLEVERB_MESSAGE && e->nID == ids) {
        // The map stores handlers under a general type; the call is valid only through their real
        // signature. Message and rectangle are passed as null, so handlers must not rely on them.
        auto fn = AfxPmsgCast<BOOL (CCmdTarget::*)(LPMSG, HWND, LPCRECT)>(e->pfn);
        return (this->*fn)(nullptr, parent, nullptr);
      }
  return FALSE;
}

BOOL COleControl::OnProperties(LPMSG, HWND parent, LPCRECT) {
  ULONG n = 0;
  LPCLSID pages = GetPropPageIDs(n);
  // Stays empty if the type name cannot be loaded, and the frame is shown all the same.
  char name[256] = "";
  LoadStringA(AfxGetResourceHandle(), GetUserTypeNameID(), name, sizeof name);
  InternalAddRef();  // the frame runs modally; the control stays while it is shown
  HRESULT hr = AfxOleShowPropertyFrame(parent, name, n, pages);
  InternalRelease();
  return SUCCEEDED(hr);
}

void COleControl::SetNotSupported() { ThrowError(CTL_E_SETNOTSUPPORTED); }

// Leaves by throwing and does not return. A code without a description gets a text only for the
// read-only case.
void COleControl::ThrowError(SCODE sc, LPCTSTR description) {
  auto* e = new COleDispatchException;
  e->m_scError = sc;
  e->m_wCode = 0;
  if (description)
    e->m_strDescription = description;
  else if (sc == CTL_E_SETNOTSUPPORTED)
    e->m_strDescription = "Property is read-only";
  e->m_strSource = AfxGetAppName();
  throw e;
}

// ---- Property exchange ----

BOOL CPropExchange::Exchange(LPCTSTR name, VARIANT& value) {
  // Without a bag a load reports nothing read, which makes the PX_ functions take their defaults;
  // OnResetState depends on this.
  if (!bag_) return FALSE;
  std::u16string wide(name, name + std::strlen(name));
  if (m_bLoading) {
    VARIANT read;
    VariantInit(&read);
    // Tells the bag which type is wanted. A bag may still return another, say the text "5" for a
    // VT_I4, which is converted below.
    read.vt = value.vt;
    if (FAILED(bag_->Read(wide.c_str(), &read, nullptr))) return FALSE;
    HRESULT hr = read.vt == value.vt ? S_OK : VariantChangeType(&read, &read, 0, value.vt);
    if (FAILED(hr)) {
      VariantClear(&read);
      return FALSE;
    }
    // The old content is cleared only after the read has succeeded. The new one moves over without
    // a copy, so read must not be cleared as well.
    VariantClear(&value);
    value = read;
    return TRUE;
  }
  return SUCCEEDED(bag_->Write(wide.c_str(), &value));
}

namespace {

// One value through the bag: loading takes what was read or the default, saving writes the value.
template <class T, class Put, class Get>
BOOL ExchangeOne(CPropExchange* px, LPCTSTR name, T& value, T defaultValue, VARTYPE vt, Put put, Get get) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  // Put fills only the payload, since the type is already set. When loading, v goes in as an empty
  // value of the wanted type.
  if (!px->IsLoading()) put(v, value);
  BOOL ok = px->Exchange(name, v);
  // FALSE on loading means that the default was used, not that value is unset.
  if (px->IsLoading()) value = ok ? get(v) : defaultValue;
  VariantClear(&v);
  return ok;
}

}  // namespace

BOOL AFXAPI PX_Long(CPropExchange* px, LPCTSTR name, LONG& value, LONG defaultValue) {
  return ExchangeOne(
      px, name, value, defaultValue, VT_I4, [](VARIANT& v, LONG x) { v.lVal = x; }, [](VARIANT& v) { return v.lVal; });
}

BOOL AFXAPI PX_Short(CPropExchange* px, LPCTSTR name, SHORT& value, SHORT defaultValue) {
  return ExchangeOne(
      px, name, value, defaultValue, VT_I2, [](VARIANT& v, SHORT x) { v.iVal = x; }, [](VARIANT& v) { return v.iVal; });
}

// Any nonzero BOOL is saved as VARIANT_TRUE and comes back as 1.
BOOL AFXAPI PX_Bool(CPropExchange* px, LPCTSTR name, BOOL& value, BOOL defaultValue) {
  return ExchangeOne(
      px, name, value, defaultValue, VT_BOOL, [](VARIANT& v, BOOL x) { v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; },
      [](VARIANT& v) { return BOOL(v.boolVal != 0); });
}

// The bag has no colour type here, so the bits travel as a signed number: 0x80000005 is saved as
// -2147483643 and cast back to the same colour.
BOOL AFXAPI PX_Color(CPropExchange* px, LPCTSTR name, OLE_COLOR& value, OLE_COLOR defaultValue) {
  return ExchangeOne(
      px, name, value, defaultValue, VT_I4, [](VARIANT& v, OLE_COLOR x) { v.lVal = LONG(x); },
      [](VARIANT& v) { return OLE_COLOR(v.lVal); });
}

// A string is owned memory, unlike the plain numbers above: VariantClear frees the BSTR, whether
// it was made here for saving or came from the bag.
BOOL AFXAPI PX_String(CPropExchange* px, LPCTSTR name, CString& value, LPCTSTR defaultValue) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  if (!px->IsLoading()) v.bstrVal = zole_BstrFromText(value, -1);
  BOOL ok = px->Exchange(name, v);
  if (px->IsLoading()) value = ok ? CString(TextFromBstr(v.bstrVal).c_str()) : CString(defaultValue);
  VariantClear(&v);
  return ok;
}

// Call it before properties whose reading depends on m_dwVersion. Loading takes the stored version
// or the default; saving writes the default as the current version.
BOOL COleControl::ExchangeVersion(CPropExchange* pPX, DWORD dwVersionDefault, BOOL) {
  LONG version = LONG(dwVersionDefault);
  BOOL ok = PX_Long(pPX, "_Version", version, LONG(dwVersionDefault));
  pPX->m_dwVersion = DWORD(version);
  return ok;
}

BOOL COleControl::ExchangeStockProps(CPropExchange* pPX) {
  // Only the stock properties that the control's dispatch map offers are persistent.
  auto offers = [&](DISPID id) {
    for (const AFX_DISPMAP* m = GetDispatchMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
      for (const AFX_DISPMAP_ENTRY* e = m->lpEntries; e->lpszName; ++e)
        if (e->lDispID == id) return true;
    return false;
  };
  // &= rather than && lets the later properties be exchanged after one has failed. On loading, a
  // missing property makes the result FALSE although its default was set.
  BOOL ok = TRUE;
  if (offers(DISPID_BACKCOLOR)) ok &= PX_Color(pPX, "BackColor", m_clrBackColor, 0x80000005);
  if (offers(DISPID_FORECOLOR)) ok &= PX_Color(pPX, "ForeColor", m_clrForeColor, 0x80000008);
  if (offers(DISPID_ENABLED)) ok &= PX_Bool(pPX, "Enabled", m_bEnabled, TRUE);
  return ok;
}

void COleControl::DoPropExchange(CPropExchange* pPX) { ExchangeStockProps(pPX); }

void COleControl::OnResetState() {
  // Set directly, because ExchangeStockProps skips stock properties that the dispatch map does not
  // offer.
  m_clrBackColor = 0x80000005;
  m_clrForeColor = 0x80000008;
  m_bEnabled = TRUE;
  // Loading from no bag makes the exchange give the remaining properties their defaults, so a
  // derived DoPropExchange is the one place that lists them.
  CPropExchange px(nullptr, TRUE);
  DoPropExchange(&px);
}
