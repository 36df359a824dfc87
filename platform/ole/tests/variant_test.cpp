/*
 * Checks how VariantChangeType, VariantCopy and VariantClear convert, duplicate and release what a
 * VARIANT holds. Plain conversions are rows of one table, which CheckCoercions walks both in the
 * starting locale and in a switched one, so a row must give the same result on repeated runs. The
 * object tests wrap a Recorder in a VT_DISPATCH variant and expect its default answers, 34 for a
 * VT_I4 member and "text" for a VT_BSTR one. Recorder::Live() is one count for the whole process,
 * so a reference leaked by one test also breaks the zero checks of later ones.
 */
#include <ole2.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "dispatch_recorder.h"

namespace {

// Builds a source value from whichever argument fits the type. A VT_BSTR result owns a new string,
// which the caller has to clear. Types without a case carry only their tag, which is enough for
// VT_EMPTY, VT_NULL and the deliberately unknown 0x2003.
VARIANT Make(VARTYPE vt, double number = 0, const char* text = nullptr) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I2: v.iVal = SHORT(number); break;
    case VT_I4: v.lVal = LONG(number); break;
    case VT_R8: v.dblVal = number; break;
    case VT_BOOL: v.boolVal = VARIANT_BOOL(number); break;  // raw 16-bit value, as callers send indexes
    case VT_BSTR: v.bstrVal = BstrFromText(text ? text : ""); break;
    default: break;
  }
  return v;
}

// One row of the table. On a failing hr neither expected value is looked at; on success a non-null
// text selects the string comparison and null the numeric one.
struct Coercion {
  const char* name;
  // A function rather than a stored VARIANT, because CheckCoercions clears the source after use
  // and the table is walked more than once.
  VARIANT (*source)();
  VARTYPE target;
  USHORT flags;
  HRESULT hr;
  double number;         // expected numeric result
  const char* text;      // expected text result
};

// Variadic because Make's arguments contain commas. The lambda captures nothing, which is what
// lets it convert to the plain function pointer in Coercion.
#define SRC(...) [] { return Make(__VA_ARGS__); }

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, and the text
// "2.5" follows the same rule. Conversion to VT_BOOL yields -1 for a nonzero number, but a value
// that is already VT_BOOL keeps its raw bits, so 3 stays 3. Text that is no number is a type
// mismatch, while a number that doesn't fit the target is an overflow.
const Coercion kCoercions[] = {
    {"EmptyToI4", SRC(VT_EMPTY), VT_I4, 0, S_OK, 0, nullptr},
    {"EmptyToR8", SRC(VT_EMPTY), VT_R8, 0, S_OK, 0, nullptr},
    {"EmptyToBool", SRC(VT_EMPTY), VT_BOOL, 0, S_OK, 0, nullptr},
    {"EmptyToBstr", SRC(VT_EMPTY), VT_BSTR, 0, S_OK, 0, ""},
    {"I2ToI4", SRC(VT_I2, -5), VT_I4, 0, S_OK, -5, nullptr},
    {"I4ToI2", SRC(VT_I4, -32768), VT_I2, 0, S_OK, -32768, nullptr},
    {"I4ToI2Overflow", SRC(VT_I4, 40000), VT_I2, 0, DISP_E_OVERFLOW, 0, nullptr},
    {"R8ToI4HalfDown", SRC(VT_R8, 2.5), VT_I4, 0, S_OK, 2, nullptr},
    {"R8ToI4HalfUp", SRC(VT_R8, 3.5), VT_I4, 0, S_OK, 4, nullptr},
    {"R8ToI2NegativeHalf", SRC(VT_R8, -2.5), VT_I2, 0, S_OK, -2, nullptr},
    {"R8ToI4Rounds", SRC(VT_R8, 2.6), VT_I4, 0, S_OK, 3, nullptr},
    {"R8ToI4Overflow", SRC(VT_R8, 1e10), VT_I4, 0, DISP_E_OVERFLOW, 0, nullptr},
    {"NanToI4Overflow", SRC(VT_R8, std::numeric_limits<double>::quiet_NaN()), VT_I4, 0, DISP_E_OVERFLOW, 0, nullptr},
    {"R8ToBool", SRC(VT_R8, 0.5), VT_BOOL, 0, S_OK, -1, nullptr},
    {"ZeroToBool", SRC(VT_I4, 0), VT_BOOL, 0, S_OK, 0, nullptr},
    {"BoolRawValueToI4", SRC(VT_BOOL, 3), VT_I4, 0, S_OK, 3, nullptr},
    {"BoolRawValueToI2", SRC(VT_BOOL, 17), VT_I2, 0, S_OK, 17, nullptr},
    {"BoolToBoolKeepsTheRawValue", SRC(VT_BOOL, 3), VT_BOOL, 0, S_OK, 3, nullptr},
    {"BoolTrueToI4", SRC(VT_BOOL, -1), VT_I4, 0, S_OK, -1, nullptr},
    {"BoolOneToR8", SRC(VT_BOOL, 1), VT_R8, 0, S_OK, 1, nullptr},
    {"BoolToBstr", SRC(VT_BOOL, -1), VT_BSTR, 0, S_OK, 0, "-1"},
    {"BoolToBstrAlpha", SRC(VT_BOOL, -1), VT_BSTR, VARIANT_ALPHABOOL, S_OK, 0, "True"},
    {"FalseToBstrAlpha", SRC(VT_BOOL, 0), VT_BSTR, VARIANT_ALPHABOOL, S_OK, 0, "False"},
    {"I4ToBstr", SRC(VT_I4, -7), VT_BSTR, 0, S_OK, 0, "-7"},
    {"R8ToBstr", SRC(VT_R8, 0.1), VT_BSTR, 0, S_OK, 0, "0.1"},
    {"LargeR8ToBstr", SRC(VT_R8, 1e20), VT_BSTR, 0, S_OK, 0, "1E+20"},
    {"R8ToBstrFifteenDigits", SRC(VT_R8, 1.0 / 3), VT_BSTR, 0, S_OK, 0, "0.333333333333333"},
    {"BstrToI4", SRC(VT_BSTR, 0, " 12 "), VT_I4, 0, S_OK, 12, nullptr},
    {"BstrToI4Rounds", SRC(VT_BSTR, 0, "2.5"), VT_I4, 0, S_OK, 2, nullptr},
    {"BstrToR8", SRC(VT_BSTR, 0, "-1.5e2"), VT_R8, 0, S_OK, -150, nullptr},
    {"BstrWithPlusToR8", SRC(VT_BSTR, 0, "+4"), VT_R8, 0, S_OK, 4, nullptr},
    {"BstrWordToBool", SRC(VT_BSTR, 0, "TRUE"), VT_BOOL, 0, S_OK, -1, nullptr},
    {"BstrNumberToBool", SRC(VT_BSTR, 0, "0"), VT_BOOL, 0, S_OK, 0, nullptr},
    {"BstrWordToI4", SRC(VT_BSTR, 0, "True"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"BstrGarbageToI4", SRC(VT_BSTR, 0, "12abc"), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"BstrEmptyToR8", SRC(VT_BSTR, 0, ""), VT_R8, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"BstrHugeToR8", SRC(VT_BSTR, 0, "1e999"), VT_R8, 0, DISP_E_OVERFLOW, 0, nullptr},
    {"BstrHugeToI2", SRC(VT_BSTR, 0, "99999"), VT_I2, 0, DISP_E_OVERFLOW, 0, nullptr},
    {"BstrToDispatch", SRC(VT_BSTR, 0, "x"), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"I4ToDispatch", SRC(VT_I4, 1), VT_DISPATCH, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"NullToI4", SRC(VT_NULL), VT_I4, 0, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"UnknownSourceType", SRC(VARTYPE(0x2003)), VT_I4, 0, DISP_E_BADVARTYPE, 0, nullptr},
    {"UnknownTargetType", SRC(VT_I4, 1), VARTYPE(64), 0, DISP_E_BADVARTYPE, 0, nullptr},
};

#undef SRC

// Returns void because the ASSERT macros leave the function with a plain return. SCOPED_TRACE adds
// the row's name to a failure message, as the comparisons alone don't tell which row was running.
void CheckCoercions() {
  for (const Coercion& c : kCoercions) {
    SCOPED_TRACE(c.name);
    VARIANT src = c.source();
    // A recognisable old value: after a failure both the type VT_I4 and the number 99 must still
    // be there.
    VARIANT dst = Make(VT_I4, 99);
    HRESULT hr = VariantChangeType(&dst, &src, c.flags, c.target);
    EXPECT_EQ(hr, c.hr);
    if (FAILED(hr)) {
      EXPECT_EQ(dst.vt, VT_I4) << "a failed coercion leaves the destination alone";
      EXPECT_EQ(dst.lVal, 99);
    } else {
      ASSERT_EQ(dst.vt, c.target);
      if (c.text) {
        EXPECT_EQ(TextFromBstr(dst.bstrVal), c.text);
      } else {
        // Widening the result to VT_R8 lets one expected column serve VT_I2, VT_I4, VT_BOOL and
        // VT_R8 targets. The expected numbers are small whole ones, which a double holds exactly,
        // so plain equality is enough.
        VARIANT d;
        VariantInit(&d);
        ASSERT_EQ(VariantChangeType(&d, &dst, 0, VT_R8), S_OK);
        EXPECT_EQ(d.dblVal, c.number);
      }
    }
    VariantClear(&src);
    VariantClear(&dst);
  }
}

TEST(VariantCoercion, StandardCoercions) { CheckCoercions(); }

// German and French locales write the decimal separator as a comma, so rows such as "0.1" and
// "2.5" would fail if a conversion used the C library's locale. The first name that is installed
// wins; if none is, setlocale returns null and the locale stays as it was.
TEST(VariantCoercion, NumbersIgnoreTheProcessLocale) {
  const char* locales[] = {"de_DE.UTF-8", "de_DE", "fr_FR.UTF-8", "C.UTF-8"};
  for (const char* l : locales)
    if (std::setlocale(LC_ALL, l)) break;
  CheckCoercions();
  // The locale belongs to the process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_ALL, "C");
}

// The outer variant only points at the inner one; the conversion has to read the VT_I2 7 behind it
// to arrive at 7.0.
TEST(VariantCoercion, ByReferenceVariantIsFollowed) {
  VARIANT inner = Make(VT_I2, 7);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 7.0);
  // A reference to nothing is reported as a bad argument, not as a type mismatch.
  ref.pvarVal = nullptr;
  EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), E_INVALIDARG);
}

// Source and destination are the same variant, so the text must be parsed before it is released or
// overwritten by the number.
TEST(VariantCoercion, InPlaceReplacesTheText) {
  VARIANT v = Make(VT_BSTR, 0, "42");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 42);
}

using oletest::Recorder;

// The caller owns the new object's single reference. Its only member is a readable VT_I4 value,
// which DefaultAnswer fills with 34.
Recorder* ValueObject() {
  return new Recorder({{DISPID_VALUE, DISPATCH_PROPERTYGET, VT_I4, {}, u"Value"}});
}

// Coercing an object means asking it for DISPID_VALUE and converting the answer: Invoke returns
// VT_I4 34, which then becomes the number 34 or the text "34".
TEST(VariantObjects, ObjectTakesPartThroughItsValueProperty) {
  VARIANT obj;
  VariantInit(&obj);
  obj.vt = VT_DISPATCH;
  obj.pdispVal = ValueObject();
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &obj, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 34);
  ASSERT_EQ(VariantChangeType(&out, &obj, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextFromBstr(out.bstrVal), "34");
  VariantClear(&out);
  // With this flag the object's value is not used, so nothing is left to convert.
  EXPECT_EQ(VariantChangeType(&out, &obj, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(&obj);

  obj.vt = VT_DISPATCH;  // an object whose value is text
  obj.pdispVal = new Recorder({{DISPID_VALUE, DISPATCH_PROPERTYGET, VT_BSTR, {}, u"Name"}});
  ASSERT_EQ(VariantChangeType(&out, &obj, 0, VT_BSTR), S_OK);
  EXPECT_EQ(TextFromBstr(out.bstrVal), "text");
  VariantClear(&out);
  VariantClear(&obj);
  EXPECT_EQ(Recorder::Live(), 0);
}

// A recorder without members answers DISP_E_MEMBERNOTFOUND, yet the caller of the coercion sees
// DISP_E_TYPEMISMATCH.
TEST(VariantObjects, ObjectWithoutValuePropertyDoesNotCoerce) {
  VARIANT obj;
  VariantInit(&obj);
  obj.vt = VT_DISPATCH;
  obj.pdispVal = new Recorder({});
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(VariantChangeType(&out, &obj, 0, VT_R8), DISP_E_TYPEMISMATCH);
  // Released by hand instead of through VariantClear, so that obj keeps its VT_DISPATCH type for
  // the null pointer cases below.
  obj.pdispVal->Release();
  obj.pdispVal = nullptr;
  EXPECT_EQ(VariantChangeType(&out, &obj, 0, VT_I4), DISP_E_TYPEMISMATCH);
  // A null object has no value to read, but it still converts to its own type and stays null.
  EXPECT_EQ(VariantChangeType(&out, &obj, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(out.pdispVal, nullptr);
  EXPECT_EQ(Recorder::Live(), 0);
}

TEST(VariantObjects, CopyAndCoercionTakeReferencesThatClearGivesBack) {
  Recorder* r = ValueObject();
  VARIANT a;
  VariantInit(&a);
  a.vt = VT_DISPATCH;
  a.pdispVal = r;
  VARIANT b, c;
  VariantInit(&b);
  VariantInit(&c);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  ASSERT_EQ(VariantChangeType(&c, &a, 0, VT_DISPATCH), S_OK);
  // One reference each for a, the copy in b and the coerced c.
  EXPECT_EQ(r->refs(), 3u);
  // An empty variant coerces to a null object, so storing it in c drops that reference and the
  // count goes from 3 to 2.
  VARIANT e;
  VariantInit(&e);
  ASSERT_EQ(VariantChangeType(&c, &e, 0, VT_DISPATCH), S_OK);  // the old content is released
  EXPECT_EQ(c.pdispVal, nullptr);
  EXPECT_EQ(r->refs(), 2u);
  VariantClear(&b);
  EXPECT_EQ(b.vt, VT_EMPTY);
  VariantClear(&a);
  EXPECT_EQ(Recorder::Live(), 0);
}

// The source is cleared before the copy is read, so a copy that shared the string would fail here.
// The destination starts with text of its own to cover replacing old content.
TEST(VariantObjects, CopyOfTextIsItsOwn) {
  VARIANT a = Make(VT_BSTR, 0, "abc");
  VARIANT b = Make(VT_BSTR, 0, "old");
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(a.bstrVal, b.bstrVal);
  VariantClear(&a);
  EXPECT_EQ(TextFromBstr(b.bstrVal), "abc");
  VariantClear(&b);
}

}  // namespace
