// What the host tests share: a host with one drawing and the Application driver a client would hold.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "host/host.h"
#include "hostapi/host_wrappers.h"
#include "hostapi/values.h"

namespace hosttest {

inline VARIANT Index(SHORT n) { return hostapi::ItemIndex(n); }  // collection indexes go as VT_BOOL
inline VARIANT I4(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
inline VARIANT R8(double d) { return hostapi::Real(d); }
inline VARIANT Empty() { return hostapi::NoValue(); }

// Calls tkCommand of a loaded add-in library directly, with a command id the host would not send.
inline int CallCommand(const char* library, int id, int command) {
  void* lib = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return -1;
  auto entry = reinterpret_cast<int (*)(int, int)>(dlsym(lib, "tkCommand"));
  int answer = entry ? entry(id, command) : -1;
  dlclose(lib);
  return answer;
}

// Loading an add-in whose connection to the host is refused registers nothing.
inline void ExpectRefusedLoad(const char* library) {
  host::Host host;
  host.FailApplicationCreation(true);
  std::string error;
  EXPECT_EQ(host.LoadAddIn(library, &error), 0);
  EXPECT_EQ(error, "tkLoad answered 1");
  EXPECT_TRUE(host.Menu().empty());
  EXPECT_TRUE(host.KeyboardCommands().empty());
}

// Whether f raises the dispatch driver's exception (which is freed here).
template <class F>
bool Fails(F&& f) {
  try {
    f();
  } catch (COleDispatchException* e) {
    e->Delete();
    return true;
  }
  return false;
}

struct HostFixture : ::testing::Test {
  host::Host host;
  IApplication app;
  void SetUp() override {
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    ASSERT_TRUE(app.CreateDispatch("Teskar.Application"));
  }
  IDocument Doc() { return IDocument(app.GetActiveDocument()); }
  IEntities Entities() { return IEntities(Doc().GetEntities()); }
  LPDISPATCH Vec(double x, double y, double z = 0) { return app.NewVector(R8(x), R8(y), R8(z)); }
};

}  // namespace hosttest
