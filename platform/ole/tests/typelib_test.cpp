/*
 * Checks type libraries built in code and the registry that finds them by GUID and version. The
 * fixture builds version 1.0 of a library with two type infos, and each test registers, loads or
 * replaces it. Reference counts are checked throughout, because the registry, the library and the
 * test each hold their own. The registry outlives a single test, so every test that registers a
 * library must unregister it before TearDown.
 */
#include <ole2.h>

#include <gtest/gtest.h>

namespace {

constexpr GUID kLib = {0x0A0B0C0D, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kEvents = {0x0A0B0C0E, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kMethods = {0x0A0B0C0F, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// Builds a type info with a single method that takes no arguments. The caller owns the returned
// reference.
ITypeInfo* Info(const char16_t* member, DISPID id) {
  METHODDATA md{const_cast<OLECHAR*>(member), nullptr, id, 0, CC_CDECL, 0, DISPATCH_METHOD, VT_EMPTY};
  INTERFACEDATA data{&md, 1};
  ITypeInfo* info = nullptr;
  EXPECT_EQ(CreateDispTypeInfo(&data, 0, &info), S_OK);
  return info;
}

// Reads the current count: the AddRef is undone by the Release, whose answer is the count as it
// was before.
ULONG Refs(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

class TypeLib : public ::testing::Test {
 protected:
  void SetUp() override {
    events = Info(u"PickDone", 5);
    methods = Info(u"Connect", 8);
    const GUID guids[] = {kEvents, kMethods};
    ITypeInfo* infos[] = {events, methods};
    ASSERT_EQ(zole_CreateTypeLib(kLib, 1, 0, 2, guids, infos, &lib), S_OK);
  }
  void TearDown() override {
    // The library goes first, since it still holds references to both infos. Only then can
    // releasing each info bring its count to zero.
    EXPECT_EQ(lib->Release(), 0u);
    EXPECT_EQ(events->Release(), 0u) << "the library gave back its references";
    EXPECT_EQ(methods->Release(), 0u);
  }
  ITypeInfo* events = nullptr;
  ITypeInfo* methods = nullptr;
  ITypeLib* lib = nullptr;
};

TEST_F(TypeLib, FindsTypesByGuidAndIndex) {
  EXPECT_EQ(lib->GetTypeInfoCount(), 2u);
  ITypeInfo* found = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kMethods, &found), S_OK);
  EXPECT_EQ(found, methods);
  found->Release();
  ASSERT_EQ(lib->GetTypeInfo(0, &found), S_OK);
  EXPECT_EQ(found, events);
  found->Release();
  EXPECT_EQ(lib->GetTypeInfo(2, &found), TYPE_E_ELEMENTNOTFOUND);
  // The library's own GUID is not among its types, so looking it up as one must fail.
  EXPECT_EQ(lib->GetTypeInfoOfGuid(kLib, &found), TYPE_E_ELEMENTNOTFOUND);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, kLib);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  lib->ReleaseTLibAttr(attr);
}

TEST_F(TypeLib, LoadsByGuidAndVersionOnceRegistered) {
  ITypeLib* loaded = nullptr;
  EXPECT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &loaded), TYPE_E_LIBNOTREGISTERED);
  ASSERT_EQ(RegisterTypeLib(lib, u"/lib/control.so", nullptr), S_OK);
  // One reference is the fixture's and one is the registry's.
  EXPECT_EQ(Refs(lib), 2u);

  struct Version {
    WORD major, minor;
    HRESULT hr;
  };
  // Only 1.0 is registered, so another major version fails in either direction, and so does 1.1,
  // which asks for a newer minor than there is.
  const Version versions[] = {{1, 0, S_OK}, {2, 0, TYPE_E_LIBNOTREGISTERED}, {1, 1, TYPE_E_LIBNOTREGISTERED},
                              {0, 0, TYPE_E_LIBNOTREGISTERED}};
  for (const Version& v : versions) {
    EXPECT_EQ(LoadRegTypeLib(kLib, v.major, v.minor, 0, &loaded), v.hr) << v.major << "." << v.minor;
    if (SUCCEEDED(v.hr)) {
      EXPECT_EQ(loaded, lib);
      loaded->Release();
    } else {
      // On the second and later rounds loaded still holds the earlier pointer, so this shows that
      // a failed load clears it.
      EXPECT_EQ(loaded, nullptr);
    }
  }

  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 0, 0, SYS_WIN32), S_OK);
  EXPECT_EQ(Refs(lib), 1u);
  EXPECT_EQ(UnRegisterTypeLib(kLib, 1, 0, 0, SYS_WIN32), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &loaded), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLib, AHigherMinorVersionServesALowerRequest) {
  ITypeLib* newer = nullptr;
  // A library with no types is valid, and with a count of zero both arrays may be null.
  ASSERT_EQ(zole_CreateTypeLib(kLib, 1, 3, 0, nullptr, nullptr, &newer), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, nullptr, nullptr), S_OK);
  ASSERT_EQ(RegisterTypeLib(newer, nullptr, nullptr), S_OK);
  ITypeLib* loaded = nullptr;
  // Version 1.0 is too old for a 1.1 request, so 1.3 is the only match.
  ASSERT_EQ(LoadRegTypeLib(kLib, 1, 1, 0, &loaded), S_OK);
  EXPECT_EQ(loaded, newer);
  loaded->Release();
  ASSERT_EQ(LoadRegTypeLib(kLib, 1, 0, 0, &loaded), S_OK);
  EXPECT_EQ(loaded, newer) << "the highest minor version is found";
  loaded->Release();
  // Each version has its own entry and must be removed by its exact number. A leftover entry would
  // keep a reference, and the zero checks here and in TearDown would fail.
  UnRegisterTypeLib(kLib, 1, 0, 0, SYS_WIN32);
  UnRegisterTypeLib(kLib, 1, 3, 0, SYS_WIN32);
  EXPECT_EQ(newer->Release(), 0u);
}

TEST_F(TypeLib, RegisteringTheSameVersionAgainReplacesIt) {
  ITypeLib* again = nullptr;
  ASSERT_EQ(zole_CreateTypeLib(kLib, 1, 0, 0, nullptr, nullptr, &again), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, nullptr, nullptr), S_OK);
  ASSERT_EQ(RegisterTypeLib(again, nullptr, nullptr), S_OK);
  // The registry's reference has moved to the new library, leaving only the fixture's on the old
  // one.
  EXPECT_EQ(Refs(lib), 1u) << "the replaced library is released";
  // One call is enough, since the second registration took over the entry instead of adding
  // another.
  UnRegisterTypeLib(kLib, 1, 0, 0, SYS_WIN32);
  EXPECT_EQ(again->Release(), 0u);
}

}  // namespace
