/*
 * Drives COleDispatchDriver against recorder objects from a separate test server and compares what
 * was sent with what reached the object. The fixture registers the server, creates two objects by
 * ProgID and, once both drivers have let go, checks that the server could unload. Two tables carry
 * most cases: one of calls that must arrive with a certain id, kind and arguments, one of calls
 * that must raise a COleDispatchException with a certain code. The remaining tests look at result
 * conversion, the exception's texts, a failed creation and the reference counts.
 */
#include <afxdisp.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dispatch_recorder.h"
#include "test_server.h"

namespace {

using oletest::AsRecorder;
using oletest::RecCall;

class DispatchDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ProgID is unknown until the server is registered, so this has to precede both
    // CreateDispatch calls.
    oletest::RegisterTestServer(OLE_TEST_SERVER);
    ASSERT_TRUE(driver.CreateDispatch(oletest::kRecorderProgId));
    ASSERT_TRUE(other.CreateDispatch(oletest::kRecorderProgId));
  }
  // Both drivers must be emptied before the server is asked: the fixture's members are destroyed
  // only after TearDown, and their references would still count.
  void TearDown() override {
    driver.ReleaseDispatch();
    other.ReleaseDispatch();
    EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER), S_OK) << "every object released";
  }
  // Needs at least one recorded call, and the reference holds only until the next call is added.
  const RecCall& LastCall() { return AsRecorder(driver.m_lpDispatch)->calls.back(); }

  COleDispatchDriver driver;
  COleDispatchDriver other;
};

// One successful call and the trace it must leave in the recorder. The numbers entry is a filler
// where the type is a text or an object.
struct KindCase {
  const char* name;
  std::function<void(COleDispatchDriver&, COleDispatchDriver& other)> call;
  DISPID id;
  WORD kind;
  std::vector<VARTYPE> types;  // as they reach the object
  std::vector<double> numbers;
};

// Property 1 reads as 34 and method 3 adds its arguments. BOOL(7) arrives as -1, which is
// VARIANT_TRUE, because a set flag is normalised on the way; an object value changes the kind from
// PROPERTYPUT to PROPERTYPUTREF.
const KindCase kKinds[] = {
    {"Get", [](auto& d, auto&) { LONG v = 0; d.GetProperty(1, VT_I4, &v); EXPECT_EQ(v, 34); },
     1, DISPATCH_PROPERTYGET, {}, {}},
    {"Put", [](auto& d, auto&) { d.SetProperty(1, VT_I4, LONG(5)); }, 1, DISPATCH_PROPERTYPUT, {VT_I4}, {5}},
    {"PutBoolSendsTrueForAnyNonZero", [](auto& d, auto&) { d.SetProperty(1, VT_BOOL, BOOL(7)); },
     1, DISPATCH_PROPERTYPUT, {VT_BOOL}, {-1}},
    {"PutText", [](auto& d, auto&) { d.SetProperty(2, VT_BSTR, "abc"); }, 2, DISPATCH_PROPERTYPUT, {VT_BSTR}, {0}},
    {"PutObjectGoesByReference", [](auto& d, auto& o) { d.SetProperty(4, VT_DISPATCH, o.m_lpDispatch); },
     4, DISPATCH_PROPERTYPUTREF, {VT_DISPATCH}, {0}},
    {"Method", [](auto& d, auto&) {
       LONG r = 0;
       // The VTS codes tell how to read the variable arguments, so each value is cast to exactly
       // the type its code stands for.
       d.InvokeHelper(3, DISPATCH_METHOD, VT_I4, &r, reinterpret_cast<const BYTE*>(VTS_I4 VTS_I4), LONG(2), LONG(3));
       EXPECT_EQ(r, 5);
     }, 3, DISPATCH_METHOD, {VT_I4, VT_I4}, {2, 3}},
    {"IndexedGetKeepsTheVariantContent", [](auto& d, auto&) {
       VARIANT index;
       VariantInit(&index);
       index.vt = VT_BOOL;
       // Neither VARIANT_TRUE nor VARIANT_FALSE: if the variant were converted on the way, the 3
       // would not arrive.
       index.boolVal = 3;
       LPDISPATCH item = nullptr;
       d.InvokeHelper(6, DISPATCH_PROPERTYGET, VT_DISPATCH, &item, reinterpret_cast<const BYTE*>(VTS_VARIANT), &index);
       // Takes over the reference returned in item and releases it at the end of the case.
       COleDispatchDriver attached(item);
     }, 6, DISPATCH_PROPERTYGET, {VT_BOOL}, {3}},
};

TEST_F(DispatchDriver, SendsEachKindWithItsArguments) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.name);
    c.call(driver, other);
    // The calls run on driver; other serves only as the object passed in.
    const RecCall& call = LastCall();
    EXPECT_EQ(call.id, c.id);
    EXPECT_EQ(call.kind, c.kind);
    ASSERT_EQ(call.args.size(), c.types.size());
    for (size_t i = 0; i < c.types.size(); ++i) {
      EXPECT_EQ(call.args[i].vt, c.types[i]) << "argument " << i;
      if (c.types[i] == VT_BSTR) EXPECT_EQ(call.args[i].text, "abc");
      else if (c.types[i] == VT_DISPATCH) EXPECT_EQ(call.args[i].object, other.m_lpDispatch);
      else EXPECT_EQ(call.args[i].number, c.numbers[i]);
    }
  }
}

TEST_F(DispatchDriver, ConvertsResultsToTheRequestedType) {
  CString name;
  driver.GetProperty(2, VT_BSTR, &name);
  EXPECT_EQ(name, "text");
  BOOL flag = FALSE;
  driver.GetProperty(1, VT_BOOL, &flag);
  // The value 34 is read as a flag and must come out as exactly 1, not as 34 or -1.
  EXPECT_EQ(flag, TRUE) << "a true result reads as TRUE";
  double real = 0;
  driver.GetProperty(1, VT_R8, &real);
  EXPECT_EQ(real, 34.0);
  SHORT small = 0;
  driver.GetProperty(1, VT_I2, &small);
  EXPECT_EQ(small, 34);
}

// One call that must fail, with the code expected in the exception's m_scError.
struct FailureCase {
  const char* name;
  std::function<void(COleDispatchDriver&)> call;
  SCODE sc;
};

const FailureCase kFailures[] = {
    {"UnknownDispid", [](auto& d) { LONG v; d.GetProperty(99, VT_I4, &v); }, DISP_E_MEMBERNOTFOUND},
    {"WrongKind", [](auto& d) { d.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr); },
     DISP_E_MEMBERNOTFOUND},
    {"PutWhereTheObjectWantsPutRef", [](auto& d) { d.SetProperty(4, VT_I4, LONG(1)); }, DISP_E_MEMBERNOTFOUND},
    {"TooFewArguments", [](auto& d) {
       LONG r;
       d.InvokeHelper(3, DISPATCH_METHOD, VT_I4, &r, reinterpret_cast<const BYTE*>(VTS_I4), LONG(2));
     }, DISP_E_BADPARAMCOUNT},
    {"ArgumentOfTheWrongType", [](auto& d) { d.SetProperty(1, VT_BSTR, "abc"); }, DISP_E_TYPEMISMATCH},
    {"ResultOfTheWrongType", [](auto& d) { LONG v; d.GetProperty(2, VT_I4, &v); }, DISP_E_TYPEMISMATCH},
    {"UnknownArgumentCode", [](auto& d) {
       // The argument code is refused with E_INVALIDARG, since the size of the value behind an
       // unknown code cannot be told.
       d.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, reinterpret_cast<const BYTE*>("\x30"), 0);
     }, E_INVALIDARG},
    {"EmptyDriver", [](auto& d) { d.ReleaseDispatch(); LONG v; d.GetProperty(1, VT_I4, &v); }, E_POINTER},
};

TEST_F(DispatchDriver, FailedCallRaisesTheDispatchException) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    // Each case works on a copy, because EmptyDriver releases its dispatch and would otherwise
    // leave the fixture's driver empty.
    COleDispatchDriver d(driver);
    // Stays S_OK when nothing is thrown, so a missing exception fails the comparison below.
    SCODE got = S_OK;
    try {
      c.call(d);
    } catch (COleDispatchException* e) {
      got = e->m_scError;
      // Class-library exceptions are thrown as pointers and the catcher gives them back with
      // Delete.
      e->Delete();
    }
    EXPECT_EQ(got, c.sc);
  }
}

TEST_F(DispatchDriver, ExceptionCarriesWhatTheObjectReported) {
  COleDispatchException* caught = nullptr;
  try {
    driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
  } catch (COleDispatchException* e) {
    // The pointer stays valid after the handler, until Delete is called.
    caught = e;
  }
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->m_scError, E_FAIL);
  EXPECT_EQ(caught->m_strSource, "Recorder");
  EXPECT_EQ(caught->m_strDescription, "refused");
  caught->Delete();
}

TEST(DispatchDriverCreate, UnknownProgIdFailsWithoutThrowing) {
  COleDispatchDriver d;
  COleException error;
  EXPECT_FALSE(d.CreateDispatch("Zeb.NotThere", &error));
  EXPECT_EQ(error.m_sc, CO_E_CLASSSTRING);
  EXPECT_EQ(d.m_lpDispatch, nullptr);
}

// Follows one object's count: copying and assigning add a reference, self-assignment leaves it
// alone, and re-attaching or leaving the scope gives it back.
TEST_F(DispatchDriver, ReferencesAreTakenAndGivenBackExactlyOnce) {
  auto* rec = AsRecorder(driver.m_lpDispatch);
  EXPECT_EQ(rec->refs(), 1u);
  {
    COleDispatchDriver copy(driver);
    EXPECT_EQ(rec->refs(), 2u);
    COleDispatchDriver assigned;
    assigned = copy;
    assigned = assigned;
    // The three holders are driver, copy and assigned.
    EXPECT_EQ(rec->refs(), 3u);
    assigned = other;  // re-attaching releases the old object
    EXPECT_EQ(rec->refs(), 2u);
    // With FALSE the driver only borrows the pointer and does not release it when it is destroyed.
    COleDispatchDriver lent(driver.m_lpDispatch, FALSE);
    EXPECT_EQ(rec->refs(), 2u);
    // The inner braces keep this from being read as a function declaration; copying an empty
    // driver must cope with the null pointer.
    COleDispatchDriver emptyCopy{COleDispatchDriver()};
    EXPECT_EQ(emptyCopy.m_lpDispatch, nullptr);
  }
  EXPECT_EQ(rec->refs(), 1u);

  LPDISPATCH child = nullptr;
  driver.GetProperty(4, VT_DISPATCH, &child);
  COleDispatchDriver holder;
  holder.AttachDispatch(child);
  EXPECT_EQ(AsRecorder(child)->refs(), 1u) << "an object result carries exactly the caller's reference";
  LPDISPATCH detached = holder.DetachDispatch();
  EXPECT_EQ(holder.m_lpDispatch, nullptr);
  // Detaching hands the one reference to the caller without releasing it, so this Release is the
  // last.
  EXPECT_EQ(detached->Release(), 0u);
}

}  // namespace
