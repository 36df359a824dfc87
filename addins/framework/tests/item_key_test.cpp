/*
 * Runs a table of VARIANT keys through ReadItemKey and checks the result code, the index and the
 * name. Each key goes in twice: directly, and through a VT_BYREF | VT_VARIANT wrapper that points
 * at it.
 */
#include "hostapi/item_key.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* name;
  VARTYPE vt;
  int value;
  const char* text;
  HRESULT hr;
  LONG index;
  const char* keyName;
};

// Refused rows still expect index 0 and an empty name, so a failed read must leave the key like
// that.
const KeyCase kKeys[] = {
    {"BoolCarriesItsRawValue", VT_BOOL, 7, nullptr, S_OK, 7, ""},
    {"BoolOne", VT_BOOL, 1, nullptr, S_OK, 1, ""},
    {"BoolTrueIsNotOne", VT_BOOL, -1, nullptr, S_OK, -1, ""},
    {"I2", VT_I2, 300, nullptr, S_OK, 300, ""},
    {"I4", VT_I4, 70000, nullptr, S_OK, 70000, ""},
    {"Name", VT_BSTR, 0, "CENTER", S_OK, 0, "CENTER"},
    {"RealIsRefused", VT_R8, 2, nullptr, DISP_E_TYPEMISMATCH, 0, ""},
    {"EmptyIsRefused", VT_EMPTY, 0, nullptr, DISP_E_TYPEMISMATCH, 0, ""},
};

TEST(ItemKey, ReadsIndexesAndNames) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.name);
    VARIANT v;
    VariantInit(&v);
    v.vt = c.vt;
    if (c.vt == VT_BOOL) v.boolVal = VARIANT_BOOL(c.value);
    if (c.vt == VT_I2) v.iVal = SHORT(c.value);
    if (c.vt == VT_I4) v.lVal = c.value;
    if (c.vt == VT_R8) v.dblVal = c.value;
    if (c.vt == VT_BSTR) v.bstrVal = BstrFromText(c.text);
    for (bool byRef : {false, true}) {
      VARIANT ref;
      VariantInit(&ref);
      ref.vt = VT_BYREF | VT_VARIANT;
      ref.pvarVal = &v;
      hostapi::ItemKey key;
      EXPECT_EQ(hostapi::ReadItemKey(byRef ? ref : v, &key), c.hr);
      EXPECT_EQ(key.index, c.index);
      EXPECT_EQ(key.name, c.keyName);
    }
    // ref merely points at v, so this one clear, after both passes, releases the BSTR.
    VariantClear(&v);
  }
}

}  // namespace
