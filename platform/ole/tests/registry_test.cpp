/*
 * Exercises the path from a ProgID to a living object: the name is resolved to a CLSID, and
 * CoCreateInstance then uses a factory registered by code or loads the server library recorded for
 * the class. The two test servers answer different values, and the recorder count of this module
 * is separate from theirs, so a test can tell who made an object. Further tests cover GUID text
 * and name lookup through type information. Class registrations are shared state, so tests
 * register what they need before creating anything.
 */
#include <ole2.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "dispatch_recorder.h"
#include "test_server.h"

namespace {

using oletest::Recorder;

// Widens one byte to one 16-bit unit, which is enough for the ASCII names used here.
std::u16string Wide(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

// Clears out first, so a failed lookup, which never reaches CoCreateInstance, still leaves a null
// pointer.
HRESULT CreateByProgId(const char* progId, IDispatch** out) {
  *out = nullptr;
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(Wide(progId).c_str(), &clsid);
  if (FAILED(hr)) return hr;
  return CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(out));
}

// Neither test server serves this class, so it can be registered with any path or none without
// disturbing the recorder classes.
constexpr CLSID kOther = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

// Reads the property with DISPID 1, which the test servers answer with a VT_I4: 34 from the first,
// 56 from the second.
LONG ValueOf(IDispatch* d) {
  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
  return r.lVal;
}

TEST(Registry, CreatesAnInProcessServerObjectByProgId) {
  oletest::RegisterTestServer(OLE_TEST_SERVER);
  IDispatch* d = nullptr;
  ASSERT_EQ(CreateByProgId("zeb.testrecorder.1", &d), S_OK) << "ProgIDs match without regard to case";
  ASSERT_NE(d, nullptr);
  // The live object makes the server refuse to unload; after the Release below it must agree
  // again.
  EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER), S_FALSE);
  EXPECT_EQ(ValueOf(d), 34);
  d->Release();
  EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER), S_OK);
}

TEST(Registry, EachClassIsServedByItsOwnLibrary) {
  oletest::RegisterTestServer(OLE_TEST_SERVER);
  ASSERT_EQ(zole_RegisterClass(oletest::CLSID_SecondRecorder, "Zeb.SecondRecorder", OLE_TEST_SERVER2), S_OK);
  IDispatch* first = nullptr;
  IDispatch* second = nullptr;
  IDispatch* again = nullptr;
  ASSERT_EQ(CreateByProgId(oletest::kRecorderProgId, &first), S_OK);
  ASSERT_EQ(CreateByProgId("Zeb.SecondRecorder", &second), S_OK);
  // Creating the first class again after the second shows that loading another library did not
  // redirect it.
  ASSERT_EQ(CreateByProgId(oletest::kRecorderProgId, &again), S_OK);
  EXPECT_EQ(ValueOf(first), 34);
  EXPECT_EQ(ValueOf(second), 56);
  EXPECT_EQ(ValueOf(again), 34);
  // Releasing only the second object lets its library unload, while two objects from the first
  // library are still alive.
  second->Release();
  EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER2), S_OK);
  EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER), S_FALSE) << "each library counts its own objects";
  first->Release();
  again->Release();
  EXPECT_EQ(oletest::ServerCanUnload(OLE_TEST_SERVER), S_OK);
}

struct CreationFailure {
  const char* name;
  const char* progId;
  const char* serverPath;  // registered for kOther under "Zeb.Other"
  HRESULT hr;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CreationFailure& c, std::ostream* os) { *os << c.name; }

class RegistryFailure : public ::testing::TestWithParam<CreationFailure> {};

TEST_P(RegistryFailure, AnswersTheDocumentedError) {
  const CreationFailure& c = GetParam();
  // An absent path and an empty one both become "", so the registration below looks at
  // c.serverPath again to pass a real null for a class without a server.
  std::string path = c.serverPath ? c.serverPath : "";
  if (path == "<ole>") {  // a library that exists but serves nothing
    Dl_info info;
    // dladdr finds the library that contains SysAllocString, which gives a path that surely loads
    // without hard-coding where it was built.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&SysAllocString), &info), 0);
    path = info.dli_fname;
  }
  ASSERT_EQ(zole_RegisterClass(kOther, "Zeb.Other", c.serverPath ? path.c_str() : nullptr), S_OK);
  // Starts from a non-null pointer that is never dereferenced, so the null check at the end proves
  // that the failure cleared it.
  IDispatch* d = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(CreateByProgId(c.progId, &d), c.hr);
  EXPECT_EQ(d, nullptr);
}

// Each case gets one step further before failing: the name lookup, the missing server path,
// loading the library, finding its entry point, and finally the server's own refusal of the class.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryFailure,
    ::testing::Values(CreationFailure{"UnknownProgId", "Zeb.Nothing", nullptr, CO_E_CLASSSTRING},
                      CreationFailure{"ClassWithoutServer", "Zeb.Other", nullptr, REGDB_E_CLASSNOTREG},
                      CreationFailure{"MissingLibrary", "Zeb.Other", "/nonexistent/server.so", CO_E_DLLNOTFOUND},
                      CreationFailure{"LibraryWithoutEntry", "Zeb.Other", "<ole>", CO_E_ERRORINDLL},
                      CreationFailure{"ServerDoesNotServeTheClass", "Zeb.Other", OLE_TEST_SERVER,
                                      CLASS_E_CLASSNOTAVAILABLE}),
    [](const auto& info) { return std::string(info.param.name); });

// A class factory registered by code, making recorders.
struct CodeFactory final : IClassFactory {
  // Starts at 1 for the test's own hold. The factory lives on the stack, so Release only counts
  // down and never deletes, which lets tests read refs afterwards.
  ULONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = this;
      ++refs;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    auto* r = new Recorder({});
    HRESULT hr = r->QueryInterface(riid, ppv);
    // Drops the reference from construction. After a successful QueryInterface the caller's
    // reference is the only one left; after a failed one the recorder goes away here.
    r->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TEST(Registry, ClassObjectRegisteredByCodeComesBeforeTheServerAndIsReleasedOnRevoke) {
  oletest::RegisterTestServer(OLE_TEST_SERVER);
  CodeFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(oletest::CLSID_TestRecorder, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  // One reference is the test's and one belongs to the registration.
  EXPECT_EQ(factory.refs, 2u);
  IDispatch* d = nullptr;
  ASSERT_EQ(CreateByProgId(oletest::kRecorderProgId, &d), S_OK);
  // The server library keeps its own count of live recorders, so a count of 1 here can only come
  // from CodeFactory.
  EXPECT_EQ(Recorder::Live(), 1) << "made by this module's factory, not the server library";
  d->Release();
  EXPECT_EQ(Recorder::Live(), 0);
  // Creating an object must not leave an extra reference on the factory behind.
  EXPECT_EQ(factory.refs, 2u);
  EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
  EXPECT_EQ(factory.refs, 1u);
  // A cookie is good for one revoke; the second finds nothing registered.
  EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
}

// The class has a ProgID but no server path, so creation works only while the factory is
// registered. After the revoke the name still resolves, and the failure is REGDB_E_CLASSNOTREG
// rather than CO_E_CLASSSTRING.
TEST(Registry, ClassRegisteredOnlyByCodeNeedsNoServer) {
  CodeFactory factory;
  DWORD cookie = 0;
  ASSERT_EQ(zole_RegisterClass(kOther, "Zeb.ByCode", nullptr), S_OK);
  ASSERT_EQ(CoRegisterClassObject(kOther, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
  IDispatch* d = nullptr;
  ASSERT_EQ(CreateByProgId("Zeb.ByCode", &d), S_OK);
  d->Release();
  CoRevokeClassObject(cookie);
  EXPECT_EQ(CreateByProgId("Zeb.ByCode", &d), REGDB_E_CLASSNOTREG);
}

// Both registrations use the same CLSID, so the second replaces the first along with its ProgID
// and path. Unregistering then succeeds once and answers S_FALSE when there is nothing left to
// remove.
TEST(Registry, UnregisteringRemovesTheProgIdAndANewRecordReplacesTheOld) {
  ASSERT_EQ(zole_RegisterClass(kOther, "Zeb.First", "/a.so"), S_OK);
  ASSERT_EQ(zole_RegisterClass(kOther, "Zeb.Second", "/b.so"), S_OK);
  CLSID c;
  EXPECT_EQ(CLSIDFromProgID(u"Zeb.First", &c), CO_E_CLASSSTRING);
  ASSERT_EQ(CLSIDFromProgID(u"Zeb.Second", &c), S_OK);
  EXPECT_EQ(c, kOther);
  char path[8];
  ASSERT_EQ(zole_GetServerPath(kOther, path, sizeof path), S_OK);
  EXPECT_STREQ(path, "/b.so");
  EXPECT_EQ(zole_UnregisterClass(kOther), S_OK);
  EXPECT_EQ(zole_UnregisterClass(kOther), S_FALSE);
  EXPECT_EQ(CLSIDFromProgID(u"Zeb.Second", &c), CO_E_CLASSSTRING);
  EXPECT_EQ(zole_GetServerPath(kOther, path, sizeof path), REGDB_E_CLASSNOTREG);
}

TEST(Guid, TextRoundTrip) {
  // The text form has 38 characters including the braces, and the terminator makes 39. The last
  // check offers 38 and must get 0.
  OLECHAR text[39];
  ASSERT_EQ(StringFromGUID2(oletest::CLSID_TestRecorder, text, 39), 39);
  EXPECT_EQ(std::u16string(text), u"{8C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}");
  CLSID back;
  ASSERT_EQ(CLSIDFromString(u"{8c1d2e3f-4a5b-4c6d-8e7f-901a2b3c4d5e}", &back), S_OK);
  EXPECT_EQ(back, oletest::CLSID_TestRecorder);
  EXPECT_EQ(StringFromGUID2(back, text, 38), 0) << "too small a buffer";
}

TEST(Guid, MalformedTextIsRefused) {
  // In order: empty text, no braces, one digit short, a trailing character, a wrong separator and
  // a digit that is not hexadecimal.
  const char16_t* bad[] = {u"", u"8C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E", u"{8C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5}",
                           u"{8C1D2E3F-4A5B-4C6D-8E7F-901A2B3C4D5E}x", u"{8C1D2E3F+4A5B-4C6D-8E7F-901A2B3C4D5E}",
                           u"{8C1D2E3G-4A5B-4C6D-8E7F-901A2B3C4D5E}"};
  for (const char16_t* t : bad) {
    CLSID c;
    EXPECT_EQ(CLSIDFromString(t, &c), CO_E_CLASSSTRING);
  }
}

TEST(TypeInfo, LooksUpNamesWithoutRegardToCase) {
  IDispatch* d = new Recorder({{7, DISPATCH_METHOD, VT_EMPTY, {}, u"ZoomExtents"},
                               {8, DISPATCH_PROPERTYGET, VT_I4, {}, u"Count"}});
  UINT n = 0;
  ASSERT_EQ(d->GetTypeInfoCount(&n), S_OK);
  EXPECT_EQ(n, 1u);
  OLECHAR name[] = u"zoomextents";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 7);
  // "Zoom" is only the beginning of a known name, so this also shows that a prefix does not match.
  OLECHAR unknown[] = u"Zoom";
  names[0] = unknown;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(id, DISPID_UNKNOWN);

  ITypeInfo* info = nullptr;
  ASSERT_EQ(d->GetTypeInfo(0, 0, &info), S_OK);
  BSTR got = nullptr;
  UINT count = 0;
  // Goes the other way, from DISPID 8 to its name. The returned string belongs to the caller,
  // hence the SysFreeString.
  ASSERT_EQ(info->GetNames(8, &got, 1, &count), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(TextFromBstr(got), "Count");
  SysFreeString(got);
  EXPECT_EQ(info->GetNames(9, &got, 1, &count), TYPE_E_ELEMENTNOTFOUND);
  info->Release();
  d->Release();
  EXPECT_EQ(Recorder::Live(), 0);
}

}  // namespace
