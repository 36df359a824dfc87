// What the host tests share: a host with one drawing and the Application driver a client would hold.
#pragma once

#include <gtest/gtest.h>

#include "host/host.h"
#include "hostapi/host_wrappers.h"

namespace hosttest {

inline VARIANT Index(SHORT n) {  // collection indexes go as VT_BOOL with the index as value
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = n;
  return v;
}
inline VARIANT I4(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
inline VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}
inline VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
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
