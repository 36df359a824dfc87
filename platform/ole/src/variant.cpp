// VARIANT lifetime and the standard coercions.
#include "shared.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace {

// Both object types can be handled through punkVal, since pdispVal shares its storage in the union
// and IDispatch derives from IUnknown.
bool IsObject(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

// Asks an object for its value property, which is how an object takes part in a coercion.
HRESULT ValueOf(IDispatch* obj, USHORT flags, VARIANT* out) {
  // This early return leaves out untouched, so callers must not clear their VARIANT when ValueOf
  // fails. The later failure path clears it here for them.
  if (!obj || (flags & VARIANT_NOVALUEPROP)) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VariantInit(out);
  HRESULT hr = obj->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, out, nullptr, nullptr);
  // A value that is itself an object is refused. This keeps the recursion in NumberOf and TextOf
  // to one level, even for an object whose value is itself.
  if (FAILED(hr) || IsObject(out->vt)) {
    VariantClear(out);
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// Folds only the ASCII letters of a, so b must be given in lower case.
bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// Reads a number from text in the "C" locale, ignoring surrounding blanks.
HRESULT ParseNumber(BSTR text, double* value) {
  std::string s = TextFromBstr(text);
  size_t b = s.find_first_not_of(" \t");
  size_t e = s.find_last_not_of(" \t");
  // Empty or all-blank text has no number. Past this point s has at least one character, so
  // reading *first is valid.
  if (b == std::string::npos) return DISP_E_TYPEMISMATCH;
  s = s.substr(b, e - b + 1);
  const char* first = s.data();
  const char* last = first + s.size();
  // std::from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  if (*first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, *value);
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  // The whole text must be used up: "1,5" stops at the comma after reading 1 and is a type
  // mismatch.
  if (ec != std::errc() || end != last) return DISP_E_TYPEMISMATCH;
  return S_OK;
}

// Reads any supported source as a double, which represents every 16-bit and 32-bit integer
// exactly. The target matters only for text, where "true" and "false" count as numbers when a
// VT_BOOL is wanted; the same words are a type mismatch for VT_I4.
HRESULT NumberOf(const VARIANT* s, USHORT flags, VARTYPE target, double* d) {
  switch (s->vt) {
    case VT_EMPTY: *d = 0; return S_OK;
    case VT_I2: *d = s->iVal; return S_OK;
    case VT_I4: *d = s->lVal; return S_OK;
    case VT_R4: *d = s->fltVal; return S_OK;
    case VT_R8: *d = s->dblVal; return S_OK;
    case VT_UI1: *d = s->bVal; return S_OK;
    // The raw 16-bit value: callers send collection indexes as VT_BOOL.
    case VT_BOOL: *d = s->boolVal; return S_OK;
    case VT_BSTR:
      if (target == VT_BOOL) {
        std::string t = TextFromBstr(s->bstrVal);
        if (EqualsNoCase(t, "true")) { *d = 1; return S_OK; }
        if (EqualsNoCase(t, "false")) { *d = 0; return S_OK; }
      }
      return ParseNumber(s->bstrVal, d);
    case VT_DISPATCH: {
      VARIANT v;
      HRESULT hr = ValueOf(s->pdispVal, flags, &v);
      if (FAILED(hr)) return hr;
      // v holds a plain value here, and it must be cleared whatever the result, since it may own a
      // string.
      hr = NumberOf(&v, flags, target, d);
      VariantClear(&v);
      return hr;
    }
    case VT_NULL:
    case VT_UNKNOWN:
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

HRESULT WholeNumber(double d, double lo, double hi, double* out) {
  double r = std::nearbyint(d);  // the default rounding mode rounds half to even
  // Rounding comes before the range check, so for VT_I2 32767.4 becomes 32767 and passes, while
  // 32767.5 becomes 32768 and overflows. Writing the test as a negation also rejects NaN, for
  // which both comparisons are false.
  if (!(r >= lo && r <= hi)) return DISP_E_OVERFLOW;
  *out = r;
  return S_OK;
}

std::string FormatReal(double d) {
  char buf[64];
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3". Large values
  // switch to an exponent, so 1e20 comes out as "1E+20" after the loop below. The longest result
  // is far shorter than the buffer.
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

HRESULT TextOf(const VARIANT* s, USHORT flags, std::string* out) {
  switch (s->vt) {
    case VT_EMPTY: out->clear(); return S_OK;
    case VT_BSTR: *out = TextFromBstr(s->bstrVal); return S_OK;
    case VT_I2: *out = std::to_string(s->iVal); return S_OK;
    case VT_I4: *out = std::to_string(s->lVal); return S_OK;
    case VT_UI1: *out = std::to_string(s->bVal); return S_OK;
    case VT_R4: *out = FormatReal(s->fltVal); return S_OK;
    case VT_R8: *out = FormatReal(s->dblVal); return S_OK;
    case VT_BOOL:
      // Numeric text is the default: a true VT_BOOL gives "-1" and becomes "True" only with
      // VARIANT_ALPHABOOL.
      if (flags & VARIANT_ALPHABOOL)
        *out = s->boolVal ? "True" : "False";
      else
        *out = s->boolVal ? "-1" : "0";
      return S_OK;
    case VT_DISPATCH: {
      VARIANT v;
      HRESULT hr = ValueOf(s->pdispVal, flags, &v);
      if (FAILED(hr)) return hr;
      hr = TextOf(&v, flags, out);
      VariantClear(&v);
      return hr;
    }
    case VT_NULL:
    case VT_UNKNOWN:
    case VT_ERROR: return DISP_E_TYPEMISMATCH;
    default: return DISP_E_BADVARTYPE;
  }
}

// Expects out to be freshly initialised and sets its vt last. A failure on the way therefore
// leaves it VT_EMPTY, and the caller's VariantClear does not touch a half-written value.
HRESULT Coerce(const VARIANT* s, USHORT flags, VARTYPE vt, VARIANT* out) {
  if (s->vt == vt) return VariantCopy(out, s);  // no coercion: the value stays as it is
  switch (vt) {
    // out is already VT_EMPTY, so any source can be turned into empty without reading its value.
    case VT_EMPTY: return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BOOL: {
      double d;
      HRESULT hr = NumberOf(s, flags, vt, &d);
      if (FAILED(hr)) return hr;
      if (vt == VT_R8) {
        out->dblVal = d;
      } else if (vt == VT_BOOL) {
        out->boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      } else if (vt == VT_I4) {
        hr = WholeNumber(d, -2147483648.0, 2147483647.0, &d);
        if (FAILED(hr)) return hr;
        out->lVal = LONG(d);
      } else {
        hr = WholeNumber(d, -32768.0, 32767.0, &d);
        if (FAILED(hr)) return hr;
        out->iVal = SHORT(d);
      }
      break;
    }
    case VT_BSTR: {
      std::string text;
      HRESULT hr = TextOf(s, flags, &text);
      if (FAILED(hr)) return hr;
      out->bstrVal = BstrFromText(text);
      if (!out->bstrVal) return E_OUTOFMEMORY;
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (s->vt == VT_EMPTY) {
        out->punkVal = nullptr;
      } else if (s->vt == VT_DISPATCH && vt == VT_UNKNOWN) {
        out->punkVal = s->punkVal;
        // The copied pointer is a second owner, so it needs its own reference.
        if (out->punkVal) out->punkVal->AddRef();
      } else if (s->vt == VT_UNKNOWN && s->punkVal) {
        void* p = nullptr;
        // QueryInterface hands back a counted pointer on success, so no AddRef follows. A null
        // VT_UNKNOWN does not get here and ends as a type mismatch.
        if (FAILED(s->punkVal->QueryInterface(IID_IDispatch, &p))) return DISP_E_TYPEMISMATCH;
        out->pdispVal = static_cast<IDispatch*>(p);
      } else {
        return DISP_E_TYPEMISMATCH;
      }
      break;
    default: return DISP_E_BADVARTYPE;
  }
  out->vt = vt;
  return S_OK;
}

}  // namespace

OLE_API void VariantInit(VARIANTARG* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

STDAPI VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  // Only strings and object pointers are owned. A type with VT_BYREF set matches neither test, so
  // what it points to is left alone.
  if (v->vt == VT_BSTR) {
    SysFreeString(v->bstrVal);
  } else if (IsObject(v->vt)) {
    if (v->punkVal) v->punkVal->Release();
  }
  VariantInit(v);
  return S_OK;
}

STDAPI VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    // Copying by stored length keeps embedded zeros. The copy is made before dest is cleared, so
    // running out of memory leaves dest as it was.
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (IsObject(src->vt) && src->punkVal) {
    src->punkVal->AddRef();
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

STDAPI VariantChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  const VARIANT* s = src;
  // Follows one level of reference only; a reference to another reference is an invalid argument.
  if (s->vt == (VT_BYREF | VT_VARIANT)) {
    s = s->pvarVal;
    if (!s || s->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
  }
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = NoThrow([&] { return Coerce(s, flags, vt, &out); });
  if (FAILED(hr)) {
    VariantClear(&out);
    return hr;
  }
  // The result is complete before dest is cleared, so dest and src may be the same VARIANT, and a
  // failed coercion leaves dest unchanged.
  VariantClear(dest);
  *dest = out;
  return S_OK;
}
