// How a host collection reads the item key that callers send to GetItem and GetExists.
#pragma once

#include <ole2.h>

#include <string>

namespace hostapi {

// A 1-based index or a name. Callers send indexes as VT_BOOL whose raw 16-bit value is the index (taken
// as it is, never as a truth value), or as VT_I2 or VT_I4; names as VT_BSTR. A VARIANT by reference is
// followed. Anything else is DISP_E_TYPEMISMATCH.
struct ItemKey {
  LONG index = 0;    // 0 when the key is a name
  std::string name;  // empty when the key is an index
};

HRESULT ReadItemKey(const VARIANT& key, ItemKey* out);

}  // namespace hostapi
