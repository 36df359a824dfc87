// The VARIANT arguments that callers of the host send: item indexes, coordinates, names and the
// omitted argument.
#pragma once

#include <ole2.h>

namespace hostapi {

// A collection index: VT_BOOL carrying the 1-based index as its 16-bit value. Small whole coordinates
// go the same way (0 or 1).
inline VARIANT ItemIndex(SHORT index) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = index;
  return v;
}

inline VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

// An omitted argument (VT_EMPTY).
inline VARIANT NoValue() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

// A name as a VT_BSTR VARIANT, freed with the object.
class NameValue {
 public:
  explicit NameValue(const char* text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = BstrFromText(text);
  }
  ~NameValue() { VariantClear(&v); }
  NameValue(const NameValue&) = delete;
  NameValue& operator=(const NameValue&) = delete;
  operator const VARIANT&() const { return v; }
  VARIANT v;
};

}  // namespace hostapi
