// The channel as a host calls it: each method and code becomes the connected control's event, with the
// arguments in order and of the event's types; with no control connected every call answers FALSE.
#include <memory>

#include "ole/refcounted.h"
#include "support_hookbay.h"

using namespace hookbaytest;

namespace {

// {4D2E6F10-1B3C-4A5D-8E9F-0A1B2C3D4E5F}: a stand-in host Application that records the control's calls.
constexpr CLSID kFakeApp = {0x4D2E6F10, 0x1B3C, 0x4A5D, {0x8E, 0x9F, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};

class AppFactory final : public RefCounted<IClassFactory, IID_IClassFactory> {
 public:
  explicit AppFactory(IDispatch* app) : app_(app) {}
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    return app_->QueryInterface(riid, ppv);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  IDispatch* app_;
};

struct ChannelTest : ::testing::Test {
  IDispatch* channel = nullptr;
  oletest::Recorder* app = nullptr;
  AppFactory* factory = nullptr;
  DWORD cookie = 0;

  void SetUp() override {
    ASSERT_EQ(Register(), S_OK);
    const WORD m = DISPATCH_METHOD;
    app = new oletest::Recorder({{0xa, DISPATCH_PROPERTYGET, VT_DISPATCH, {}, u"GetAddInManager"},
                                 {4, m, VT_BOOL, {VT_I4, VT_I4, VT_BSTR}, u"AddKeyboardCommand"},
                                 {5, m, VT_BOOL, {VT_DISPATCH}, u"AddChannel"},
                                 {6, m, VT_BOOL, {VT_I4}, u"RemoveAddIn"}},
                                [this](const oletest::RecCall& call, VARIANT*, EXCEPINFO*) {
                                  if (call.id == 5 && !channel) {
                                    channel = static_cast<IDispatch*>(const_cast<void*>(call.args[0].object));
                                    channel->AddRef();
                                  }
                                  return S_FALSE;
                                });
    factory = new AppFactory(app);
    ASSERT_EQ(CoRegisterClassObject(kFakeApp, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    ASSERT_EQ(zole_RegisterClass(kFakeApp, "Teskar.Application", nullptr), S_OK);
  }
  void TearDown() override {
    if (channel) channel->Release();
    CoRevokeClassObject(cookie);
    zole_UnregisterClass(kFakeApp);
    factory->Release();
    app->Release();
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_EQ(CanUnloadNow(), S_OK) << "every object of the module released";
  }
  int Call(DISPID id, std::vector<VARIANT> args) {
    VARIANT r;
    if (FAILED(Invoke(channel, id, DISPATCH_METHOD, std::move(args), &r))) return -1;
    return r.vt == VT_BOOL ? (r.boolVal ? 1 : 0) : -1;
  }
};

struct Relay {
  const char* what;
  DISPID method;
  std::vector<VARIANT> args;
  DISPID event;  // 0: none
  std::vector<VARTYPE> types;
  std::vector<double> numbers;  // of the non-object arguments, in order
};

TEST_F(ChannelTest, EveryMethodAndCodeFiresItsEventWithTheArgumentsInOrder) {
  Container box;
  ASSERT_EQ(box.created, S_OK);
  ASSERT_EQ(box.Bool(8), 1);  // Connect
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(app->refs(), 2u) << "the control's Application driver";
  IDispatch* point = new oletest::Recorder({});
  const VARTYPE D = VT_DISPATCH, L = VT_I4, S = VT_I2;
  Relay table[] = {
      {"Load", 7, {I4(42)}, 13, {D}, {}},
      {"Command", 3, {I4(5)}, 2, {L}, {5}},
      {"PickPoint", 4, {I2(0), Object(point), I4(7)}, 3, {D, L}, {7}},
      {"PickCancel", 4, {I2(1), Object(point), I4(7)}, 4, {L}, {7}},
      {"PickDone", 4, {I2(2), Object(point), I4(7)}, 5, {L}, {7}},
      {"PickProperties", 4, {I2(3), Object(point), I4(7)}, 6, {L}, {7}},
      {"PickUndo", 4, {I2(4), Object(point), I4(7)}, 7, {L}, {7}},
      {"pick code 5", 4, {I2(5), Object(point), I4(7)}, 0, {}, {}},
      {"DrawDone", 5, {I2(0), Object(point), I2(3), I4(9)}, 8, {L}, {9}},
      {"DrawCancel", 5, {I2(1), Object(point), I2(3), I4(9)}, 9, {L}, {9}},
      {"DrawPick", 5, {I2(2), Object(point), I2(3), I4(9)}, 10, {D, S, L}, {3, 9}},
      {"draw code -1", 5, {I2(-1), Object(point), I2(3), I4(9)}, 0, {}, {}},
      {"SelectDone", 6, {I2(0), I4(4)}, 11, {L}, {4}},
      {"SelectCancel", 6, {I2(1), I4(4)}, 12, {L}, {4}},
      {"select code 2", 6, {I2(2), I4(4)}, 0, {}, {}},
      {"Help", 8, {I4(11)}, 14, {L}, {11}},
      {"QueryUnload", 1, {}, 0, {}, {}},
  };
  for (Relay& r : table) {
    SCOPED_TRACE(r.what);
    size_t before = box.sink->calls.size();
    EXPECT_EQ(Call(r.method, r.args), 1);
    if (!r.event) {
      EXPECT_EQ(box.sink->calls.size(), before);
      continue;
    }
    ASSERT_EQ(box.sink->calls.size(), before + 1);
    const oletest::RecCall& got = box.sink->calls.back();
    EXPECT_EQ(got.id, r.event);
    ASSERT_EQ(got.args.size(), r.types.size());
    size_t n = 0;
    for (size_t k = 0; k < r.types.size(); ++k) {
      EXPECT_EQ(got.args[k].vt, r.types[k]);
      if (r.types[k] == VT_DISPATCH)
        EXPECT_NE(got.args[k].object, nullptr);
      else
        EXPECT_EQ(got.args[k].number, r.numbers[n++]);
    }
  }
  EXPECT_EQ(box.InstanceID(), 42);
  EXPECT_EQ(box.sink->calls[0].args[0].object, static_cast<const void*>(static_cast<IDispatch*>(app)));

  EXPECT_EQ(Call(2, {}), 1);  // Unload
  EXPECT_EQ(box.sink->calls.back().id, 1);
  EXPECT_EQ(app->refs(), 1u) << "the connection let go of the Application";
  EXPECT_EQ(box.InstanceID(), 0);
  EXPECT_FALSE(box.HasTeskar());

  // Not connected any more: every method but QueryUnload answers FALSE and fires nothing.
  size_t fired = box.sink->calls.size();
  Relay silent[] = {{"Unload", 2, {}, 0, {}, {}},
                    {"Command", 3, {I4(5)}, 0, {}, {}},
                    {"PickEvent", 4, {I2(0), Object(point), I4(7)}, 0, {}, {}},
                    {"DrawEvent", 5, {I2(2), Object(point), I2(3), I4(9)}, 0, {}, {}},
                    {"SelectEvent", 6, {I2(0), I4(4)}, 0, {}, {}},
                    {"Load", 7, {I4(43)}, 0, {}, {}},
                    {"HelpEvent", 8, {I4(11)}, 0, {}, {}}};
  for (Relay& r : silent) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Call(r.method, r.args), 0);
  }
  EXPECT_EQ(Call(1, {}), 1);
  EXPECT_EQ(box.sink->calls.size(), fired);
  EXPECT_EQ(box.InstanceID(), 0);
  point->Release();
}

TEST_F(ChannelTest, AChannelCallSurvivesTheHostAndTheContainerLettingGoInsideIt) {
  auto box = std::make_unique<Container>();
  ASSERT_EQ(box->Bool(8), 1);
  // The container lets go of the control from inside the Unload event, and the host of the channel.
  IDispatch* held = channel;
  auto* sink = new oletest::Recorder(EventMembers(), [&](const oletest::RecCall& call, VARIANT*, EXCEPINFO*) {
    if (call.id == 1) {
      box->control->Release();
      box->control = nullptr;
      channel->Release();
      channel = nullptr;
    }
    return S_FALSE;
  });
  DWORD cookie2 = 0;
  ASSERT_EQ(box->point->Advise(sink, &cookie2), S_OK);
  box->point->Unadvise(box->cookie);
  box->point->Release();
  box->point = nullptr;
  VARIANT r;
  EXPECT_EQ(Invoke(held, 2, DISPATCH_METHOD, {}, &r), S_OK);  // Unload
  EXPECT_EQ(r.boolVal, VARIANT_TRUE);
  EXPECT_EQ(CanUnloadNow(), S_OK) << "control and channel went once the call returned";
  EXPECT_EQ(app->refs(), 1u);
  sink->Release();
}

}  // namespace
