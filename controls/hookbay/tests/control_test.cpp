// The control in a container on the simulated host: connection life cycle, requests and their answers
// as events, several controls in one process, registration and the module's entries, the property page
// and the about box answered from scripts.
#include <windows.h>

#include <cstdio>
#include <filesystem>

#include "host/host.h"
#include "hostapi/host_wrappers.h"
#include "support_hookbay.h"

using namespace hookbaytest;

// fontconfig keeps what it loaded for the pictures until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

std::string Value(const std::string& key, const char* name = "") {
  char out[300] = "";
  return SUCCEEDED(zole_RegGetValue(key.c_str(), name, out, sizeof out)) ? out : "(missing)";
}

std::string Journal() {
  std::string s(size_t(w32_Journal(nullptr, 0)) + 1, '\0');
  w32_Journal(s.data(), int(s.size()));
  s.resize(s.size() - 1);
  return s;
}

struct ControlTest : ::testing::Test {
  host::Host host;
  int live = 0;
  void SetUp() override {
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    ASSERT_EQ(Register(), S_OK);
    live = host::Host::LiveObjects();
  }
  void TearDown() override {
    for (int id : host.AddIns()) host.UnloadAddIn(id);  // the host lets go of the channels it holds
    EXPECT_EQ(Unregister(), S_OK);
    EXPECT_EQ(CanUnloadNow(), S_OK) << "every object of the module released";
    zole_RegClear();
    w32_ClearAnswers();
    w32_ClearJournal();
  }
  // The active drawing's input or selector object, as the container reaches it through Teskar.
  IDispatch* HostObject(Container& box, bool selector) {
    VARIANT r;
    Invoke(box.control, 2, DISPATCH_PROPERTYGET, {}, &r);
    IApplication app(r.pdispVal);
    IDocument doc(app.GetActiveDocument());
    return selector ? doc.GetSelector() : doc.GetInput();
  }
};

TEST_F(ControlTest, ConnectLoadCommandsRequestsDisconnectAndUnloadLeaveNoReference) {
  Container box;
  ASSERT_EQ(box.created, S_OK);
  EXPECT_EQ(box.InstanceID(), 0);
  EXPECT_EQ(box.Bool(8), 1);  // Connect
  ASSERT_EQ(host.AddIns().size(), 1u);
  int id = host.AddIns()[0];
  EXPECT_EQ(box.InstanceID(), id);
  EXPECT_EQ(box.Events(), std::vector<DISPID>{13});  // Load, with the Application
  EXPECT_NE(box.sink->calls[0].args[0].object, nullptr);
  EXPECT_TRUE(box.HasTeskar());

  EXPECT_EQ(box.Bool(3, {I4(5), Text("hb")}), 1);  // AddKeyboardCommand
  EXPECT_EQ(host.KeyboardCommands()["HB"], std::make_pair(id, 5));
  EXPECT_TRUE(host.RunKeyboard("HB"));
  IDispatch* input = HostObject(box, false);
  EXPECT_EQ(box.Bool(4, {Object(input), I4(77)}), 1);  // RequestPick
  EXPECT_EQ(host.Pending(), host::Request::Pick);
  EXPECT_TRUE(host.AnswerPoint({1, 2, 3}));
  EXPECT_EQ(box.Bool(5, {Object(input), I4(78)}), 1);  // RequestDraw
  EXPECT_TRUE(host.AnswerPoint({4, 5, 6}));
  EXPECT_TRUE(host.AnswerCancel());
  input->Release();
  IDispatch* selector = HostObject(box, true);
  EXPECT_EQ(box.Bool(6, {Object(selector), I4(79)}), 1);  // RequestSelect
  EXPECT_EQ(host.Pending(), host::Request::Select);
  EXPECT_TRUE(host.AnswerCancel());
  EXPECT_EQ(box.Bool(7, {Object(selector), I4(80)}), 1);  // RequestSingleSelect
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
  EXPECT_TRUE(host.AnswerCancel());
  selector->Release();

  EXPECT_EQ(Invoke(box.control, 9, DISPATCH_METHOD, {}), S_OK);  // Disconnect: the host removes the add-in
  EXPECT_TRUE(host.KeyboardCommands().empty());
  EXPECT_EQ(box.InstanceID(), id) << "the host ends the connection, not Disconnect";
  EXPECT_TRUE(host.UnloadAddIn(id));
  EXPECT_EQ(box.InstanceID(), 0);
  EXPECT_FALSE(box.HasTeskar());
  EXPECT_EQ(box.Bool(3, {I4(6), Text("x")}), 0) << "not connected after Unload";

  std::vector<DISPID> expected = {13, 2, 3, 10, 9, 12, 12, 1};
  EXPECT_EQ(box.Events(), expected);
  const oletest::RecCall& drawPick = box.sink->calls[3];
  ASSERT_EQ(drawPick.args.size(), 3u);
  EXPECT_EQ(drawPick.args[1].vt, VT_I2);
  EXPECT_EQ(drawPick.args[1].number, 1);
  EXPECT_EQ(drawPick.args[2].number, 78);
  EXPECT_EQ(box.sink->calls[2].args[1].number, 77);
  box.Close();
  EXPECT_EQ(host::Host::LiveObjects(), live) << "every host object the control took is back";
}

TEST_F(ControlTest, ConnectTwiceRegistersOneChannelAndRequestsBeforeConnectCallNothing) {
  Container box;
  IDispatch* input = nullptr;
  {
    IApplication app;
    ASSERT_TRUE(app.CreateDispatch("Teskar.Application"));
    IDocument doc(app.GetActiveDocument());
    input = doc.GetInput();
  }
  host.ClearCalls();
  EXPECT_EQ(box.Bool(4, {Object(input), I4(1)}), 0);
  EXPECT_EQ(box.Bool(3, {I4(1), Text("k")}), 0);
  EXPECT_EQ(Invoke(box.control, 9, DISPATCH_METHOD, {}), S_OK);
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(host.Pending(), host::Request::None);

  EXPECT_EQ(box.Bool(8), 1);
  EXPECT_EQ(box.Bool(8), 1);
  EXPECT_EQ(host.AddIns().size(), 1u);
  EXPECT_EQ(box.Events(), std::vector<DISPID>{13});
  input->Release();
}

TEST_F(ControlTest, ConnectFailsWhenTheHostCannotBeCreated) {
  host.FailApplicationCreation(true);
  Container box;
  EXPECT_EQ(box.Bool(8), 0);
  EXPECT_TRUE(host.AddIns().empty());
  EXPECT_FALSE(box.HasTeskar());
  host.FailApplicationCreation(false);
  EXPECT_EQ(box.Bool(8), 1);
}

TEST_F(ControlTest, OnlyTheConnectedControlEndsTheConnection) {
  auto first = std::make_unique<Container>();
  ASSERT_EQ(first->Bool(8), 1);
  int id = host.AddIns()[0];
  {
    Container second;  // made and destroyed while the first holds the connection
    EXPECT_EQ(second.InstanceID(), id);
    EXPECT_EQ(second.Bool(8), 1) << "the process is connected already";
  }
  EXPECT_TRUE(first->HasTeskar());
  EXPECT_EQ(first->Bool(3, {I4(4), Text("hx")}), 1);
  EXPECT_TRUE(host.RunKeyboard("HX"));
  EXPECT_EQ(first->Events().back(), 2) << "the first control still hears the host";

  first.reset();  // the connected control goes: the channel now answers FALSE
  Container third;
  EXPECT_FALSE(third.HasTeskar());
  EXPECT_EQ(third.InstanceID(), 0);
  EXPECT_TRUE(host.RunKeyboard("HX"));  // reaches the channel, which has no control to tell
  EXPECT_TRUE(third.sink->calls.empty());
  EXPECT_TRUE(host.UnloadAddIn(id));
  EXPECT_EQ(third.Bool(8), 1) << "a later control connects afresh";
  EXPECT_EQ(third.Events(), std::vector<DISPID>{13});
  EXPECT_NE(third.InstanceID(), id);
  third.Close();
  EXPECT_EQ(host::Host::LiveObjects(), live);
}

TEST_F(ControlTest, AFailedHostCallBecomesADispatchExceptionWithItsDescription) {
  Container box;
  ASSERT_EQ(box.Bool(8), 1);
  host.FailMember("IAddInManager", "AddKeyboardCommand");
  EXCEPINFO excep{};
  VARIANT r;
  EXPECT_EQ(Invoke(box.control, 3, DISPATCH_METHOD, {I4(1), Text("k")}, &r, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(TextFromBstr(excep.bstrDescription), "The host failed IAddInManager::AddKeyboardCommand");
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  EXPECT_EQ(Invoke(box.control, 4, DISPATCH_METHOD, {Object(nullptr), I4(1)}, &r), DISP_E_EXCEPTION)
      << "a request without the host's object";
}

TEST_F(ControlTest, InstanceIDAndTeskarCannotBeSet) {
  Container box;
  EXCEPINFO excep{};
  EXPECT_EQ(Invoke(box.control, 1, DISPATCH_PROPERTYPUT, {I4(3)}, nullptr, &excep), DISP_E_EXCEPTION);
  EXPECT_EQ(excep.scode, CTL_E_SETNOTSUPPORTED);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrSource);
  EXPECT_EQ(box.InstanceID(), 0);
}

TEST_F(ControlTest, AnUnregisteredProgIdCreatesNothing) {
  Container wrong("TeskarEvents.Control.2");
  EXPECT_EQ(wrong.created, CO_E_CLASSSTRING);
  ASSERT_EQ(Unregister(), S_OK);
  Container gone;
  EXPECT_EQ(gone.created, CO_E_CLASSSTRING);
  ASSERT_EQ(Register(), S_OK);
}

TEST_F(ControlTest, NamesAnswerTheControlsAndTheEventsDispids) {
  Container box;
  struct Name {
    const char16_t* name;
    DISPID id;
  } members[] = {{u"InstanceID", 1},  {u"Teskar", 2},        {u"AddKeyboardCommand", 3},  {u"RequestPick", 4},
                 {u"RequestDraw", 5}, {u"RequestSelect", 6}, {u"RequestSingleSelect", 7}, {u"Connect", 8},
                 {u"Disconnect", 9},  {u"AboutBox", -552}};
  for (const Name& n : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
    DISPID id = 0;
    EXPECT_EQ(box.control->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, n.id);
  }
  LPOLESTR named[] = {const_cast<LPOLESTR>(u"addkeyboardcommand"), const_cast<LPOLESTR>(u"keystrokes")};
  DISPID ids[2];
  EXPECT_EQ(box.control->GetIDsOfNames(IID_NULL, named, 2, 0, ids), S_OK);
  EXPECT_EQ(ids[1], 1);

  // The events, through the registered type library.
  ITypeInfo* info = nullptr;
  ASSERT_EQ(box.control->GetTypeInfo(0, 0, &info), S_OK);
  info->Release();
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(kLibId, 1, 0, 0, &lib), S_OK);
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kEvents, &info), S_OK);
  const char16_t* events[] = {u"Unload",         u"Command",      u"PickPoint", u"PickCancel", u"PickDone",
                              u"PickProperties", u"PickUndo",     u"DrawDone",  u"DrawCancel", u"DrawPick",
                              u"SelectDone",     u"SelectCancel", u"Load",      u"Help"};
  for (DISPID i = 0; i < 14; ++i) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(events[i])};
    DISPID id = 0;
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    EXPECT_EQ(id, i + 1);
  }
  LPOLESTR drawPick[] = {const_cast<LPOLESTR>(u"DrawPick"), const_cast<LPOLESTR>(u"picknumber")};
  EXPECT_EQ(info->GetIDsOfNames(drawPick, 2, ids), S_OK);
  EXPECT_EQ(ids[1], 1);
  info->Release();
  ASSERT_EQ(
      lib->GetTypeInfoOfGuid({0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x04}}, &info),
      S_OK);  // ITChannel
  LPOLESTR load[] = {const_cast<LPOLESTR>(u"Load"), const_cast<LPOLESTR>(u"addonid")};
  EXPECT_EQ(info->GetIDsOfNames(load, 2, ids), S_OK);
  EXPECT_EQ(ids[0], 7);
  info->Release();
  lib->Release();
}

TEST_F(ControlTest, RegistrationWritesTheClassesAndUnregistrationRemovesThem) {
  const std::string control = kControlKey;
  EXPECT_EQ(Value(control), "TeskarEvents Control");
  EXPECT_EQ(Value(control + "\\ProgID"), "TeskarEvents.Control.1");
  EXPECT_EQ(Value(control + "\\MiscStatus\\1"), "132241");
  EXPECT_EQ(Value(control + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(control + "\\InprocServer32"), std::filesystem::absolute(HOOKBAY).string());
  EXPECT_EQ(Value(control + "\\Version"), "1.0");
  EXPECT_EQ(Value(control + "\\Insertable"), "(missing)");
  EXPECT_EQ(Value(kPageKey), "TeskarEvents Property Page");
  EXPECT_EQ(Value("TypeLib\\{8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A01}\\1.0"), "Teskar Events Control");

  ASSERT_EQ(Unregister(), S_OK);
  EXPECT_EQ(zole_RegCountKeys(kControlKey), 0);
  EXPECT_EQ(zole_RegCountKeys(kPageKey), 0);
  EXPECT_EQ(zole_RegCountKeys("TeskarEvents.Control.1"), 0);
  EXPECT_EQ(zole_RegCountKeys("TypeLib\\{8E3C1A40-5D27-4B19-A6F2-3C7D9E0B1A01}"), 0);
  EXPECT_EQ(Unregister(), SELFREG_E_TYPELIB) << "nothing left to remove";

  struct Failure {
    const char* key;
    HRESULT hr;
  } failures[] = {{"TypeLib", SELFREG_E_TYPELIB}, {kPageKey, SELFREG_E_CLASS}};
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.key);
    zole_RegFailWrites(f.key);
    EXPECT_EQ(Register(), f.hr);
    zole_RegFailWrites(nullptr);
    ITypeLib* lib = nullptr;
    bool libRegistered = SUCCEEDED(LoadRegTypeLib(kLibId, 1, 0, 0, &lib));
    if (lib) lib->Release();
    EXPECT_EQ(libRegistered, f.hr == SELFREG_E_CLASS) << "an earlier step's writes stay";
    EXPECT_EQ(Value(std::string(kControlKey) + "\\ProgID") != "(missing)", f.hr == SELFREG_E_CLASS);
    zole_RegClear();
    if (libRegistered) UnRegisterTypeLib(kLibId, 1, 0, 0, SYS_WIN32);
    zole_UnregisterClass({0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x06}});
  }
  ASSERT_EQ(Register(), S_OK);
}

TEST_F(ControlTest, ClassObjectsAndUnloading) {
  auto get = Entry<HRESULT (*)(REFCLSID, REFIID, LPVOID*)>("DllGetClassObject");
  void* p = nullptr;
  const CLSID channelClass = {0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x05}};
  EXPECT_EQ(get(channelClass, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE) << "only Connect makes a channel";
  ASSERT_EQ(get({0x8E3C1A40, 0x5D27, 0x4B19, {0xA6, 0xF2, 0x3C, 0x7D, 0x9E, 0x0B, 0x1A, 0x07}}, IID_IClassFactory, &p),
            S_OK);
  auto* factory = static_cast<IClassFactory*>(p);
  EXPECT_EQ(CanUnloadNow(), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, &p), S_OK);
  EXPECT_EQ(CanUnloadNow(), S_FALSE) << "a page lives";
  static_cast<IPropertyPage*>(p)->Release();
  EXPECT_EQ(CanUnloadNow(), S_OK);
  factory->LockServer(TRUE);
  EXPECT_EQ(CanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  factory->Release();
  {
    Container box;
    ASSERT_EQ(box.Bool(8), 1);
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    box.Close();
    EXPECT_EQ(CanUnloadNow(), S_FALSE) << "the host still holds the channel";
  }
  EXPECT_TRUE(host.UnloadAddIn(host.AddIns()[0]));
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(ControlTest, PropertiesVerbShowsThePageInAFrameAndAboutBoxItsDialog) {
  Container box;
  const std::string dir = ::testing::TempDir();
  ASSERT_TRUE(w32_AnswerDialog(0x7801, ("image " + dir + "hookbay_page.png; ok").c_str()));
  void* p = nullptr;
  ASSERT_EQ(box.control->QueryInterface(IID_IOleObject, &p), S_OK);
  auto* object = static_cast<IOleObject*>(p);
  EXPECT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, nullptr), S_OK);
  DWORD status = 0;
  object->GetMiscStatus(1, &status);
  EXPECT_EQ(status, 0x20491u);
  object->Release();
  std::string journal = Journal();
  EXPECT_NE(journal.find("\"TeskarEvents Control Properties\" shown"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"General\""), std::string::npos) << journal;
  EXPECT_TRUE(std::filesystem::exists(dir + "hookbay_page.png"));

  w32_ClearJournal();
  ASSERT_TRUE(w32_AnswerDialog(1, ("image " + dir + "hookbay_about.png; ok").c_str()));
  EXPECT_EQ(Invoke(box.control, DISPID_ABOUTBOX, DISPATCH_METHOD, {}), S_OK);
  journal = Journal();
  EXPECT_NE(journal.find("dialog 1 \"About Teskar Events Control\" shown"), std::string::npos) << journal;
  EXPECT_NE(journal.find("Teskar Events Control, Version 1.0"), std::string::npos) << journal;
  EXPECT_TRUE(std::filesystem::exists(dir + "hookbay_about.png"));
  EXPECT_EQ(w32_PendingAnswers(), 0);
}

TEST_F(ControlTest, TheDesignViewShowsTheHookOverTheBay) {
  Container box;
  HWND window =
      CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  HDC dc = GetDC(window);
  void* p = nullptr;
  ASSERT_EQ(box.control->QueryInterface(IID_IViewObject, &p), S_OK);
  auto* view = static_cast<IViewObject*>(p);
  const RECT bounds = {0, 0, 64, 64};
  EXPECT_EQ(view->Draw(DVASPECT_CONTENT, dc, &bounds), S_OK);
  view->Release();
  EXPECT_EQ(GetPixel(dc, 32, 56), RGB(0, 96, 160)) << "the bay fills the bottom";
  EXPECT_EQ(GetPixel(dc, 32, 20), RGB(0, 0, 0)) << "the hook's line";
  EXPECT_NE(GetPixel(dc, 4, 4), RGB(0, 96, 160));
  EXPECT_NE(GetPixel(dc, 4, 4), RGB(0, 0, 0));
  ReleaseDC(window, dc);
  DestroyWindow(window);
}

TEST_F(ControlTest, PropertiesSaveOnlyTheVersion) {
  Container box;
  void* p = nullptr;
  ASSERT_EQ(box.control->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
  auto* persist = static_cast<IPersistPropertyBag*>(p);
  struct Bag final : IPropertyBag {
    std::vector<std::pair<std::u16string, std::string>> written;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR, VARIANT*, IUnknown*) override { return E_INVALIDARG; }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
      VARIANT text;
      VariantInit(&text);
      VariantChangeType(&text, value, 0, VT_BSTR);
      written.emplace_back(name, TextFromBstr(text.bstrVal));
      VariantClear(&text);
      return S_OK;
    }
  } bag;
  ASSERT_EQ(persist->Save(&bag, TRUE, TRUE), S_OK);
  ASSERT_EQ(bag.written.size(), 1u);
  EXPECT_EQ(bag.written[0].first, u"_Version");
  EXPECT_EQ(bag.written[0].second, "65536");
  EXPECT_EQ(persist->InitNew(), S_OK);
  persist->Release();
}

}  // namespace
