// A dispatch object for tests: answers the members of its table, checks kind, argument count and
// argument types the way a host object does, records every call and counts live objects.
#pragma once

#include <ole2.h>

#include "ole/refcounted.h"

#include <functional>
#include <string>
#include <vector>

namespace oletest {

struct RecMember {
  DISPID id;
  WORD kind;  // one DISPATCH_ kind per row; a property's get and put are two rows
  VARTYPE result;
  std::vector<VARTYPE> args;  // for a put, the value comes last; VT_VARIANT takes any content
  std::u16string name;
};

struct RecArg {
  VARTYPE vt = VT_EMPTY;  // the type as it arrived
  double number = 0;
  std::string text;
  const void* object = nullptr;
};

struct RecCall {
  DISPID id;
  WORD kind;
  std::vector<RecArg> args;  // in call order
};

// {5A1E0C3D-7B21-4C0E-9D4A-6E1F2B3C4D5E}: lets a test reach the recorder behind an IDispatch.
inline constexpr IID IID_Recorder = {0x5A1E0C3D, 0x7B21, 0x4C0E, {0x9D, 0x4A, 0x6E, 0x1F, 0x2B, 0x3C, 0x4D, 0x5E}};

class Recorder final : public RefCounted<IDispatch, IID_IDispatch, IID_Recorder> {
 public:
  // Answers a call: return S_FALSE to fall back to the default answer of the member's result type.
  using Answer = std::function<HRESULT(const RecCall&, VARIANT* result, EXCEPINFO* excep)>;

  explicit Recorder(std::vector<RecMember> members, Answer answer = nullptr)
      : members_(std::move(members)), answer_(std::move(answer)) {
    ++Live();
  }

  static int& Live() {
    static int live = 0;
    return live;
  }

  std::vector<RecCall> calls;
  ULONG refs() const { return RefCount(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    std::vector<METHODDATA> md;
    for (RecMember& m : members_)
      md.push_back({m.name.data(), nullptr, m.id, 0, CC_CDECL, 0, m.kind, m.result});
    INTERFACEDATA data{md.data(), UINT(md.size())};
    return CreateDispTypeInfo(&data, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    ITypeInfo* info = nullptr;
    HRESULT hr = GetTypeInfo(0, lcid, &info);
    if (FAILED(hr)) return hr;
    hr = DispGetIDsOfNames(info, names, count, ids);
    info->Release();
    return hr;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override {
    if (!params) return E_INVALIDARG;
    const RecMember* member = nullptr;
    for (const RecMember& m : members_)
      if (m.id == id && (m.kind & flags)) member = &m;
    if (!member) return DISP_E_MEMBERNOTFOUND;
    bool put = member->kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (put && (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return DISP_E_PARAMNOTFOUND;
    if (!put && params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    if (params->cArgs != member->args.size()) return DISP_E_BADPARAMCOUNT;

    RecCall call{id, member->kind, {}};
    for (UINT i = 0; i < params->cArgs; ++i) {
      UINT at = params->cArgs - 1 - i;  // arguments arrive last to first
      const VARIANT& in = params->rgvarg[at];
      RecArg arg;
      arg.vt = in.vt;
      VARTYPE want = member->args[i];
      VARIANT v;
      VariantInit(&v);
      if (want == VT_VARIANT) want = (in.vt == (VT_BYREF | VT_VARIANT) && in.pvarVal) ? in.pvarVal->vt : in.vt;
      if (want == VT_DISPATCH || want == VT_UNKNOWN) {
        if (in.vt != want && in.vt != VT_EMPTY) return Mismatch(argErr, at);
        arg.object = in.vt == VT_EMPTY ? nullptr : in.punkVal;
      } else if (FAILED(VariantChangeType(&v, &in, 0, want))) {
        return Mismatch(argErr, at);
      } else if (v.vt == VT_BSTR) {
        arg.text = TextFromBstr(v.bstrVal);
      } else if (v.vt != VT_EMPTY) {
        VARIANT d;  // from the argument as sent, so a VARIANT's raw content is kept
        VariantInit(&d);
        VariantChangeType(&d, &in, 0, VT_R8);
        arg.number = d.dblVal;
      }
      VariantClear(&v);
      call.args.push_back(arg);
    }
    calls.push_back(call);

    VARIANT out;
    VariantInit(&out);
    HRESULT hr = answer_ ? answer_(call, &out, excep) : S_FALSE;
    if (hr == S_FALSE) hr = DefaultAnswer(member->result, &out);
    if (FAILED(hr)) {
      VariantClear(&out);
      return hr;
    }
    if (result)
      *result = out;
    else
      VariantClear(&out);
    return S_OK;
  }

  // The default answers: a value of the member's result type; an object result is a new recorder with
  // the same members.
  HRESULT DefaultAnswer(VARTYPE type, VARIANT* out) {
    out->vt = type;
    switch (type) {
      case VT_I2: out->iVal = 12; break;
      case VT_I4: out->lVal = 34; break;
      case VT_R8: out->dblVal = 5.5; break;
      case VT_BOOL: out->boolVal = VARIANT_TRUE; break;
      case VT_BSTR: out->bstrVal = BstrFromText("text"); break;
      case VT_DISPATCH: out->pdispVal = new Recorder(members_, answer_); break;
      default: out->vt = VT_EMPTY; break;
    }
    return S_OK;
  }

 private:
  ~Recorder() { --Live(); }
  static HRESULT Mismatch(UINT* argErr, UINT at) {
    if (argErr) *argErr = at;
    return DISP_E_TYPEMISMATCH;
  }

  std::vector<RecMember> members_;
  Answer answer_;
};

// The recorder behind an IDispatch that a test created, or null.
inline Recorder* AsRecorder(IDispatch* d) {
  void* p = nullptr;
  if (!d || FAILED(d->QueryInterface(IID_Recorder, &p))) return nullptr;
  auto* r = static_cast<Recorder*>(static_cast<IDispatch*>(p));
  r->Release();
  return r;
}

}  // namespace oletest
