// The host runner's test container: creates a control by its ProgID, connects a sink to its events and
// calls its members by name, so that a script can stand in for a form program holding the control.
#include "container.h"

#include <dlfcn.h>
#include <windows.h>

#include <charconv>
#include <cstdio>
#include <utility>

#include "hostapi/host_wrappers.h"
#include "ole/refcounted.h"

namespace host {
namespace {

// Create makes the control, finds its event interface and connects a Sink to it; Call, Verb and
// Draw then work on that control until Close lets go of it. An event travels from the control to
// Sink::Invoke, which builds a line with EventName and Shown and appends it to the container's log
// for TakeLog to hand out. The sink holds its container by a plain pointer, which Close cuts
// because the control may keep the sink longer. A server whose classes are not yet in the registry
// has to go through Register before Create can find them.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Six significant digits without trailing zeros: 0.5 gives "0.5" and 1234567 gives "1.23457e+06".
std::string Num(double d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  return buf;
}

// An event argument as the script shows it: a point object as (x,y,z), another object by its kind.
std::string Shown(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_BOOL: return v.boolVal ? "TRUE" : "FALSE";
    case VT_BSTR: return "\"" + TextFromBstr(v.bstrVal) + "\"";
    case VT_DISPATCH: {
      if (!v.pdispVal) return "(none)";
      // The event's sender owns the variant's reference, so the wrapper gets one of its own to
      // release.
      v.pdispVal->AddRef();
      IVector point(v.pdispVal);
      try {
        // Having X, Y and Z is what marks an object as a point; a getter that fails throws, and
        // the object is shown by kind instead.
        return "(" + Num(point.GetX()) + "," + Num(point.GetY()) + "," + Num(point.GetZ()) + ")";
      } catch (COleDispatchException* e) {
        e->Delete();
        return "(object)";
      }
    }
    // Other types end here, doubles and by-reference arguments among them.
    default: return "?";
  }
}

}  // namespace

// The sink: every event becomes a line of the script's output.
class Container::Sink final : public RefCounted<IDispatch, IID_IDispatch> {
 public:
  Sink(Container* owner, REFIID events) : owner_(owner), events_(events) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // A control may ask the sink for the event interface by its own id. That is a dispatch
    // interface, called through IDispatch::Invoke, so the request is answered as one for
    // IDispatch.
    return RefCounted::QueryInterface(riid == events_ ? IID_IDispatch : riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // After Detach a late event is accepted and dropped.
    if (!owner_) return S_OK;
    std::string line = "event " + owner_->EventName(id);
    // Automation stores arguments last first, so counting down restores the written order: with
    // two arguments, index 1 is shown before index 0. Null params show none.
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) line += " " + Shown(params->rgvarg[i]);
    owner_->log_ += line + "\n";
    return S_OK;
  }
  void Detach() { owner_ = nullptr; }

 private:
  Container* owner_;
  IID events_;
};

Container::Container() = default;

Container::~Container() { Close(); }

// The log is left empty, so each line is handed out once.
std::string Container::TakeLog() { return std::exchange(log_, std::string()); }

bool Container::Register(const std::string& server, std::string* error) {
  void* lib = dlopen(server.c_str(), RTLD_NOW | RTLD_LOCAL);  // kept: the registry serves its classes
  auto entry = lib ? reinterpret_cast<HRESULT (*)()>(dlsym(lib, "DllRegisterServer")) : nullptr;
  if (!entry) {
    *error = lib ? "no DllRegisterServer" : dlerror();
    return false;
  }
  HRESULT hr = entry();
  if (FAILED(hr)) *error = "DllRegisterServer answered " + Num(double(uint32_t(hr)));
  return SUCCEEDED(hr);
}

bool Container::Create(const std::string& progId, std::string* error) {
  // A control already held is let go even when the new one cannot be created.
  Close();
  CLSID clsid;
  void* p = nullptr;
  HRESULT hr = CLSIDFromProgID(Wide(progId).c_str(), &clsid);
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &p);
  if (FAILED(hr)) {
    *error = "cannot create " + progId;
    return false;
  }
  control_ = static_cast<IDispatch*>(p);
  // The control names its event interface; the class's type library, found through the registry, names
  // the events.
  if (SUCCEEDED(control_->QueryInterface(IID_IProvideClassInfo2, &p))) {
    auto* info = static_cast<IProvideClassInfo2*>(p);
    info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events_);
    info->Release();
  }
  OLECHAR text[40];
  // A GUID in braces takes 38 characters plus the terminator; the key below is built from those 38
  // alone.
  StringFromGUID2(clsid, text, 40);
  char libText[64] = "";
  zole_RegGetValue(("CLSID\\" + std::string(text, text + 38) + "\\TypeLib").c_str(), "", libText, sizeof libText);
  GUID libid;
  ITypeLib* lib = nullptr;
  // Names are optional: if a step fails, events_info_ stays null and events are shown by number.
  if (SUCCEEDED(CLSIDFromString(Wide(libText).c_str(), &libid)) && SUCCEEDED(LoadRegTypeLib(libid, 1, 0, 0, &lib))) {
    lib->GetTypeInfoOfGuid(events_, &events_info_);
    lib->Release();
  }
  if (SUCCEEDED(control_->QueryInterface(IID_IConnectionPointContainer, &p))) {
    auto* cpc = static_cast<IConnectionPointContainer*>(p);
    if (SUCCEEDED(cpc->FindConnectionPoint(events_, &point_))) {
      sink_ = new Sink(this, events_);
      if (FAILED(point_->Advise(sink_, &cookie_))) {
        // A non-null point_ means connected. Clearing it here keeps Close from calling Unadvise
        // with a cookie that was never given.
        point_->Release();
        point_ = nullptr;
      }
    }
    cpc->Release();
  }
  if (!point_) {
    *error = "the control offers no events";
    Close();
    return false;
  }
  return true;
}

// The connection is ended while the control is still held, and the sink is detached before its
// release. Each pointer is nulled, so a repeated call does nothing.
void Container::Close() {
  if (point_) {
    point_->Unadvise(cookie_);
    point_->Release();
    point_ = nullptr;
  }
  if (sink_) {
    sink_->Detach();
    sink_->Release();
    sink_ = nullptr;
  }
  if (events_info_) {
    events_info_->Release();
    events_info_ = nullptr;
  }
  if (control_) {
    control_->Release();
    control_ = nullptr;
  }
}

std::string Container::EventName(DISPID id) const {
  if (events_info_) {
    BSTR name = nullptr;
    UINT n = 0;
    // With room for one name, GetNames gives the member's own and leaves out its parameters.
    if (SUCCEEDED(events_info_->GetNames(id, &name, 1, &n)) && n == 1) {
      std::string s = TextFromBstr(name);
      SysFreeString(name);
      return s;
    }
  }
  return std::to_string(id);
}

// The error string must be empty on entry: it decides below whether the member is invoked and
// whether the call succeeded.
bool Container::Call(const std::string& member, const std::vector<std::string>& args, std::string* shown,
                     std::string* error) {
  if (!control_) {
    *error = "no control";
    return false;
  }
  std::u16string name = Wide(member);
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  if (FAILED(control_->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) {
    *error = "the control has no member " + member;
    return false;
  }
  // The elements start zeroed, which is VT_EMPTY, so the cleanup loop can clear those not reached
  // when a conversion throws.
  std::vector<VARIANT> sent(args.size());
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      VARIANT& v = sent[args.size() - 1 - i];  // the last argument goes first
      VariantInit(&v);
      int n = 0;
      auto r = std::from_chars(args[i].data(), args[i].data() + args[i].size(), n);
      // The whole argument must be a number that fits an int: "12" goes as a long, while "12x",
      // "1.5" and "3000000000" go as text.
      if (r.ec == std::errc() && r.ptr == args[i].data() + args[i].size()) {
        v.vt = VT_I4;
        v.lVal = n;
      } else if (args[i] == "input" || args[i] == "selector") {
        IApplication app;
        if (!app.CreateDispatch("Teskar.Application")) throw std::string("no host");
        IDocument doc(app.GetActiveDocument());
        v.vt = VT_DISPATCH;
        // The variant takes over the returned reference, and VariantClear releases it below.
        v.pdispVal = args[i] == "input" ? doc.GetInput() : doc.GetSelector();
      } else {
        v.vt = VT_BSTR;
        v.bstrVal = BstrFromText(args[i]);
      }
    }
  } catch (COleDispatchException* e) {
    e->Delete();
    *error = "no active drawing";
  } catch (const std::string& why) {
    *error = why;
  }
  HRESULT hr = E_FAIL;
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  if (error->empty()) {
    DISPPARAMS params{sent.empty() ? nullptr : sent.data(), nullptr, UINT(sent.size()), 0};
    // Both flags are passed because a script does not say whether the member is a method or a
    // property.
    hr = control_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result, &excep, nullptr);
    if (FAILED(hr)) {
      *error = hr == DISP_E_EXCEPTION ? TextFromBstr(excep.bstrDescription) : "the call failed";
    } else {
      *shown = member + (result.vt == VT_EMPTY ? "" : " -> " + Shown(result));
    }
  }
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  VariantClear(&result);
  for (VARIANT& v : sent) VariantClear(&v);
  return SUCCEEDED(hr) && error->empty();
}

bool Container::Verb(LONG verb, std::string* error) {
  void* p = nullptr;
  if (!control_ || FAILED(control_->QueryInterface(IID_IOleObject, &p))) {
    *error = "no control";
    return false;
  }
  auto* object = static_cast<IOleObject*>(p);
  HRESULT hr = object->DoVerb(verb, nullptr);
  object->Release();
  if (FAILED(hr)) *error = "the control does not run that verb";
  return SUCCEEDED(hr);
}

bool Container::Draw(const std::string& png, int width, int height, std::string* error) {
  void* p = nullptr;
  if (!control_ || FAILED(control_->QueryInterface(IID_IViewObject, &p))) {
    *error = "the control cannot be drawn";
    return false;
  }
  auto* view = static_cast<IViewObject*>(p);
  HWND window =
      CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
  HDC dc = window ? GetDC(window) : nullptr;
  const RECT bounds = {0, 0, width, height};
  bool ok = dc && SUCCEEDED(view->Draw(DVASPECT_CONTENT, dc, &bounds));
  if (dc) ReleaseDC(window, dc);
  // The picture is taken from the window, so it must still exist here; a failed draw saves
  // nothing.
  ok = ok && w32_SaveWindowImage(window, png.c_str());
  if (window) DestroyWindow(window);
  view->Release();
  if (!ok) *error = "cannot draw into " + png;
  return ok;
}

}  // namespace host
