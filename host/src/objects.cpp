// How a host object answers Invoke: it finds the row of its interfaces for the DISPID and kind, checks
// and converts the arguments to the row's types, records the call, and runs the row's member function
// or, for a plain property, reads or writes its stored value.
#include "objects.h"

#include <cstdint>
#include <unordered_map>

#include <cmath>
#include <cstdio>

namespace host {
namespace {

// {6B2D1F40-3C8A-4E57-A1B9-0D2E3F405162}: reaches the host object behind an IDispatch.
constexpr IID IID_HostObject = {0x6B2D1F40, 0x3C8A, 0x4E57, {0xA1, 0xB9, 0x0D, 0x2E, 0x3F, 0x40, 0x51, 0x62}};

int g_live = 0;
int g_byIface[int(Iface::Count)] = {};

std::string ArgText(const VARIANT& in) {
  const VARIANT* v = in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal ? in.pvarVal : &in;
  char buf[64];
  switch (v->vt) {
    case VT_EMPTY: return "";
    case VT_I2: return std::to_string(v->iVal);
    case VT_I4: return std::to_string(v->lVal);
    case VT_BOOL: return std::to_string(v->boolVal);
    case VT_R8: std::snprintf(buf, sizeof buf, "%.17g", v->dblVal); return buf;
    case VT_BSTR: return TextFromBstr(v->bstrVal);
    case VT_DISPATCH: {
      Obj* o = AsObj(v->pdispVal);
      return o ? hostapi::InterfaceName(o->iface()) : (v->pdispVal ? "object" : "null");
    }
    default: return "?";
  }
}

// Converts one argument to the row's type.
HRESULT Convert(const VARIANT& in, Type t, Var* out) {
  const VARIANT* v = in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal ? in.pvarVal : &in;
  switch (t) {
    case Type::VARIANT: return out->Assign(*v);
    case Type::DISPATCH:
      if (v->vt == VT_EMPTY) return S_OK;
      if (v->vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
      return out->Assign(*v);
    default:
      if (v->vt == hostapi::VarType(t)) return out->Assign(*v);  // already of its type
      return VariantChangeType(&out->v, v, 0, hostapi::VarType(t));
  }
}

HRESULT Raise(EXCEPINFO* excep, const std::string& what) {
  if (excep) {
    *excep = EXCEPINFO{};
    excep->bstrSource = BstrFromText("Teskar.Application");
    excep->bstrDescription = BstrFromText(what);
    excep->scode = E_FAIL;
  }
  return DISP_E_EXCEPTION;
}

// The value a property has before anything was stored.
Var Default(Type t) {
  switch (t) {
    case Type::I2: return Var::I2(0);
    case Type::I4: return Var::I4(0);
    case Type::R8: return Var::R8(0);
    case Type::BOOL: return Var::Bool(false);
    case Type::BSTR: return Var::Text("");
    case Type::DISPATCH: return Var::Object(nullptr);
    default: return Var();
  }
}

// A plain property: its stored value, or a vector bound to its point.
HRESULT PlainProperty(Obj& self, const Member& m, Args& args, Var& out) {
  if (m.kind == Kind::GET && m.argc == 0) {
    auto p = self.points.find(m.dispid);
    if (p != self.points.end() || m.resultIface == Iface::IVector) {
      auto& point = p != self.points.end() ? p->second : self.points[m.dispid];
      if (!point) point = NewPoint();
      GiveNew(out, new Vector(self.hs, point));
      return S_OK;
    }
    auto it = self.values.find(m.dispid);
    out = it != self.values.end() ? it->second : Default(m.result);
    return S_OK;
  }
  if ((m.kind == Kind::PUT || m.kind == Kind::PUTREF) && m.argc == 1) {
    const VARIANT& value = args[0].v;
    if (value.vt == VT_DISPATCH) {
      if (auto* vec = As<Vector>(value.pdispVal)) {  // a point is copied, never shared
        auto& point = self.points[m.dispid];
        if (!point) point = NewPoint();
        *point = *vec->p;
        return S_OK;
      }
    }
    self.values[m.dispid] = args[0];
    return S_OK;
  }
  return E_NOTIMPL;
}

}  // namespace

Var Var::I2(SHORT n) {
  Var r;
  r.v.vt = VT_I2;
  r.v.iVal = n;
  return r;
}
Var Var::I4(LONG n) {
  Var r;
  r.v.vt = VT_I4;
  r.v.lVal = n;
  return r;
}
Var Var::R8(double d) {
  Var r;
  r.v.vt = VT_R8;
  r.v.dblVal = d;
  return r;
}
Var Var::Bool(bool b) {
  Var r;
  r.v.vt = VT_BOOL;
  r.v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return r;
}
Var Var::Text(const std::string& s) {
  Var r;
  r.v.vt = VT_BSTR;
  r.v.bstrVal = BstrFromText(s);
  return r;
}
Var Var::Object(IDispatch* d) {
  Var r;
  r.v.vt = VT_DISPATCH;
  r.v.pdispVal = d;
  if (d) d->AddRef();
  return r;
}

namespace {

// Blocks by size in steps of 16 bytes, carved from large pieces that are never given back; a freed
// block waits on its size's list for the next object of that size. Sanitizer builds use the heap,
// so that they still see every object's lifetime.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

class BlockPool {
 public:
  static constexpr size_t kStep = 16, kLargest = 512, kPiece = 256 * 1024;
  void* Take(size_t size) {
    size_t cls = (size + kStep - 1) / kStep;
    if (Free*& head = free_[cls]) {
      Free* f = head;
      head = f->next;
      return f;
    }
    size_t bytes = cls * kStep;
    if (left_ < bytes) {
      next_ = static_cast<char*>(::operator new(kPiece));
      left_ = kPiece;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
  }
  void Give(void* p, size_t size) {
    size_t cls = (size + kStep - 1) / kStep;
    free_[cls] = new (p) Free{free_[cls]};
  }

 private:
  struct Free {
    Free* next;
  };
  Free* free_[kLargest / kStep + 1] = {};
  char* next_ = nullptr;
  size_t left_ = 0;
};

BlockPool& Pool() {
  static auto* pool = new BlockPool;  // never freed: objects may go after this library's exit code ran
  return *pool;
}

}  // namespace

void* TakeBlock(size_t size) {
  if (!kPooled || size > BlockPool::kLargest) return ::operator new(size);
  return Pool().Take(size);
}

void GiveBlock(void* p, size_t size) {
  if (!kPooled || size > BlockPool::kLargest) return ::operator delete(p);
  Pool().Give(p, size);
}

void* Obj::operator new(size_t size) { return TakeBlock(size); }
void Obj::operator delete(void* p, size_t size) { GiveBlock(p, size); }

Obj::Obj(Ref<HostState> state, Iface own, Iface shared) : hs(std::move(state)), ifaces_{own, shared} {
  ++g_live;
  ++g_byIface[int(iface())];
}

Obj::~Obj() {
  --g_live;
  --g_byIface[int(iface())];
}

ULONG Obj::Release() {
  ULONG n = --refs_;
  if (n == 0) delete this;
  return n;
}

bool Obj::Answers(Iface i) const {
  return i != Iface::_ && (ifaces_[0] == i || ifaces_[1] == i);
}

void Obj::Drop() {
  values.clear();
  points.clear();
}

HRESULT Obj::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_HostObject) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT Obj::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT Obj::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT Obj::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids || count == 0) return E_INVALIDARG;
  std::u16string wanted(names[0]);
  for (Iface i : ifaces_)
    for (const Member& m : hostapi::kMembers) {
      if (i == Iface::_ || m.iface != i) continue;
      std::string n = m.name;
      if (wanted.size() == n.size() && std::equal(n.begin(), n.end(), wanted.begin())) {
        ids[0] = m.dispid;
        for (UINT k = 1; k < count; ++k) ids[k] = DISPID_UNKNOWN;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    }
  for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

namespace {

// The member table's row for a call, remembered per interface, DISPID and flags: a scan of the whole
// table for every call would cost more than most members do. The few rows a long import calls by the
// million are answered from a direct-mapped cache in front of the map.
struct Row {
  const Member* member;
  MemberFn fn;  // null for a plain property
};
Row RowOf(Iface i, DISPID id, WORD flags) {
  const uint64_t key = uint64_t(i) << 48 | uint64_t(flags) << 32 | uint32_t(id);
  struct Slot {
    uint64_t key;  // 0 for none: no call is looked up for Iface::_
    Row row;
  };
  // Never freed, like the map: other libraries' exits may call.
  static auto* cache = new Slot[256]{};
  Slot& slot = cache[(key * 0x9E3779B97F4A7C15ull) >> 56];
  if (slot.key == key) return slot.row;
  static auto* rows = new std::unordered_map<uint64_t, Row>;
  auto it = rows->find(key);
  if (it == rows->end()) {
    const Member* m = hostapi::FindMember(i, id, flags);
    it = rows->emplace(key, Row{m, m ? FindImpl(m) : nullptr}).first;
  }
  slot = Slot{key, it->second};
  return slot.row;
}

// The call as it arrived, with each argument's type and text, before any of it is checked.
void Record(HostState& state, const Member& m, const DISPPARAMS& params) {
  CallRecord record{hostapi::InterfaceName(m.iface), m.name, {}, {}};
  for (UINT k = 0; k < m.argc; ++k) {
    const VARIANT& in = params.rgvarg[m.argc - 1 - k];
    record.types.push_back(in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal ? in.pvarVal->vt : in.vt);
    record.values.push_back(ArgText(in));
  }
  state.calls.push_back(std::move(record));
}

}  // namespace

HRESULT Obj::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                    UINT* argErr) {
  if (!params) return E_INVALIDARG;
  Row row{};
  for (Iface i : ifaces_)
    if (i != Iface::_ && (row = RowOf(i, id, flags)).member) break;
  if (!row.member) return DISP_E_MEMBERNOTFOUND;
  const Member* m = row.member;

  bool put = m->kind == Kind::PUT || m->kind == Kind::PUTREF;
  if (put && (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
              params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
    return DISP_E_PARAMNOTFOUND;
  if (!put && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs != m->argc || (m->argc && !params->rgvarg)) return DISP_E_BADPARAMCOUNT;

  Ref<Obj> keep(this);  // alive while its member runs, whatever the member lets go of
  HostState& state = *hs;
  if (state.recordCalls) Record(state, *m, *params);
  Args args(m->argc);
  for (UINT k = 0; k < m->argc; ++k) {
    UINT at = m->argc - 1 - k;  // arguments arrive last to first
    if (FAILED(Convert(params->rgvarg[at], m->args[k], &args[k]))) {
      if (argErr) *argErr = at;
      return DISP_E_TYPEMISMATCH;
    }
  }
  if (!state.failing.empty() && state.failing.count({hostapi::InterfaceName(m->iface), m->name}))
    return Raise(excep, std::string("The host failed ") + hostapi::InterfaceName(m->iface) + "::" + m->name);

  Var out;
  HRESULT hr = row.fn ? row.fn(*this, args, out) : PlainProperty(*this, *m, args, out);
  if (hr == DISP_E_EXCEPTION) return Raise(excep, std::string(m->name) + " cannot be done now");
  if (FAILED(hr)) return hr;
  if (result) {
    *result = out.v;
    out.v.vt = VT_EMPTY;  // the caller's now
  }
  return S_OK;
}

Obj* AsObj(IDispatch* d) {
  void* p = nullptr;
  if (!d || FAILED(d->QueryInterface(IID_HostObject, &p))) return nullptr;
  auto* o = static_cast<Obj*>(static_cast<IDispatch*>(p));
  o->Release();
  return o;
}

int Host::LiveObjects() { return g_live; }

std::map<std::string, int> Host::Census() {
  std::map<std::string, int> census;
  for (int i = 1; i < int(Iface::Count); ++i)
    if (g_byIface[i]) census[hostapi::InterfaceName(Iface(i))] = g_byIface[i];
  return census;
}

}  // namespace host
