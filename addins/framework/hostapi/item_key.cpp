/*
 * Reduces a caller's item key VARIANT to an index or a name, following at most one level of
 * reference.
 */
#include "hostapi/item_key.h"

namespace hostapi {

HRESULT ReadItemKey(const VARIANT& key, ItemKey* out) {
  const VARIANT* k = &key;
  if (k->vt == (VT_BYREF | VT_VARIANT)) k = k->pvarVal;
  // Also catches a by-reference key whose pointer is null.
  if (!k || !out) return E_INVALIDARG;
  *out = ItemKey{};
  switch (k->vt) {
    case VT_BOOL: out->index = k->boolVal; return S_OK;
    case VT_I2: out->index = k->iVal; return S_OK;
    case VT_I4: out->index = k->lVal; return S_OK;
    case VT_BSTR: out->name = TextFromBstr(k->bstrVal); return S_OK;
    default: return DISP_E_TYPEMISMATCH;
  }
}

}  // namespace hostapi
