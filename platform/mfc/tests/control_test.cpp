// The control layer as a container and a registering module meet it: a small control served from its
// dispatch map, firing events over its connection point, created by its factory, registered with its
// type library, and saving its properties.
#include <afxctl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dispatch_recorder.h"

namespace {

// {6B0D2C11-4A8E-4F5B-9C21-0D7E3A4B5C60} and neighbours: the test module's fixed ids.
constexpr GUID kLibId = {0x6B0D2C11, 0x4A8E, 0x4F5B, {0x9C, 0x21, 0x0D, 0x7E, 0x3A, 0x4B, 0x5C, 0x60}};
// The four ids of this test differ in their first field alone, 0x6B0D2C11 to 0x6B0D2C14, the last
// being the class id given to IMPLEMENT_OLECREATE_EX. The registration tests repeat two of them as
// text, so a changed id must be changed there too.
constexpr IID kDispId = {0x6B0D2C12, 0x4A8E, 0x4F5B, {0x9C, 0x21, 0x0D, 0x7E, 0x3A, 0x4B, 0x5C, 0x60}};
constexpr IID kEventsId = {0x6B0D2C13, 0x4A8E, 0x4F5B, {0x9C, 0x21, 0x0D, 0x7E, 0x3A, 0x4B, 0x5C, 0x60}};
constexpr const char* kProgId = "ZebTest.Gadget.1";

// A control whose members each provoke one behaviour of the layer: coerced arguments, a thrown
// error, a release during a call, a fired event. The tests reach it through IDispatch and look at
// its public fields directly to see what a call really did.
class CGadget : public COleControl {
 public:
  CGadget() { InitializeIIDs(&kDispId, &kEventsId); }
  ~CGadget() override { ++Destroyed(); }
  // The count lives for the whole process and is never reset, so a test takes its value beforehand
  // and compares the difference.
  static int& Destroyed() {
    static int n = 0;
    return n;
  }

  LONG m_count = 0;
  CString m_last;
  LPDISPATCH* releaseInCall = nullptr;  // the caller's reference, let go from inside Drop
  // Static because the object that writes the flag is already destroyed when the test reads it.
  static bool& AliveAtEnd() {
    static bool alive = false;
    return alive;
  }

  LONG GetCount() { return m_count; }
  // The result is TRUE for a positive n alone; the map's VT_BOOL entry turns it into VARIANT_TRUE
  // for the caller.
  BOOL Add(LONG n, LPCTSTR text) {
    m_count += n;
    m_last = text;
    return n > 0;
  }
  // Leaves by an exception, which Invoke must turn into DISP_E_EXCEPTION with this code and text
  // in the EXCEPINFO.
  void Fail() { ThrowError(E_INVALIDARG, "The gadget refused."); }
  // Needs releaseInCall to point at the caller's pointer first. It gives up that reference and
  // then still touches its own object, which works only because Invoke holds a reference of its
  // own during the call.
  void Drop() {
    int before = Destroyed();
    (*releaseInCall)->Release();
    *releaseInCall = nullptr;
    // An unchanged count of destructions means that the object outlived the Release above.
    AliveAtEnd() = Destroyed() == before;
  }
  // FireEvent reads its variable arguments by the VTS codes, so the codes, their order and the
  // EVENT_CUSTOM_ID entry for id 7 have to agree with what is passed here.
  void Ring(SHORT tone, LONG info) { FireEvent(7, EVENT_PARAM(VTS_I2 VTS_I4), tone, info); }
  void DoPropExchange(CPropExchange* px) override {
    // MAKELONG takes the low word first: minor 0 and major 1 give 1 * 65536 + 0 = 65536, the text
    // the property bag test expects under _Version.
    ExchangeVersion(px, MAKELONG(0, 1));
    COleControl::DoPropExchange(px);
    // The last argument is the default: InitNew sets the count to 5, although a newly constructed
    // object starts at 0.
    PX_Long(px, "Count", m_count, 5);
  }

  DECLARE_OLECREATE_EX(CGadget)
  DECLARE_DISPATCH_MAP()
  DECLARE_EVENT_MAP()
};

// The ids in this map are the ones the tests pass to Invoke, and texts such as "n,text" supply the
// parameter names for GetIDsOfNames. Count names SetNotSupported as its setter, so a put finds the
// member but ends in an exception rather than in DISP_E_MEMBERNOTFOUND.
BEGIN_DISPATCH_MAP(CGadget, COleControl)
DISP_PROPERTY_EX_ID(CGadget, "Count", 1, GetCount, SetNotSupported, VT_I4)
DISP_FUNCTION_ID(CGadget, "Add", 2, Add, VT_BOOL, VTS_I4 VTS_BSTR, "n,text")
DISP_FUNCTION_ID(CGadget, "Fail", 3, Fail, VT_EMPTY, VTS_NONE, "")
DISP_FUNCTION_ID(CGadget, "Drop", 4, Drop, VT_EMPTY, VTS_NONE, "")
DISP_FUNCTION_ID(CGadget, "Ring", 5, Ring, VT_EMPTY, VTS_I2 VTS_I4, "tone,info")
DISP_STOCKPROP_ENABLED()
END_DISPATCH_MAP()

BEGIN_EVENT_MAP(CGadget, COleControl)
EVENT_CUSTOM_ID("Rang", 7, VTS_I2 VTS_I4, "tone,info")
END_EVENT_MAP()

IMPLEMENT_OLECREATE_EX(CGadget, kProgId, 0x6B0D2C14, 0x4A8E, 0x4F5B, 0x9C, 0x21, 0x0D, 0x7E, 0x3A, 0x4B, 0x5C, 0x60)

BOOL CGadget::CGadgetFactory::UpdateRegistry(BOOL bRegister) {
  // Both ways need the class id and the ProgID, because registration writes a key under each of
  // them.
  if (!bRegister) return AfxOleUnregisterClass(m_clsid, m_lpszProgID);
  // The status bits 0x20491 are stored as decimal text: 2 * 65536 + 1169 = 132241, the value the
  // registration test reads back from MiscStatus\1. The closing 1, 0 is the version of the type
  // library, as in kLib.
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), m_clsid, m_lpszProgID, 1, 1, afxRegApartmentThreading,
                                    0x20491, kLibId, 1, 0);
}

// Each interface is described by the same map that serves it at run time, so the type library
// cannot drift from the calls and events. The class itself has no members to list and therefore no
// map.
const AFX_TYPELIB_TYPE kTypes[] = {{&kDispId, "_DGadget", &CGadget::GetThisDispatchMap},
                                   {&kEventsId, "_DGadgetEvents", &CGadget::GetThisEventMap},
                                   {&CGadget::guid, "Gadget", nullptr}};
// The closing 3 is the length of kTypes and must grow with it.
const AFX_TYPELIB_DESC kLib = {&kLibId, 1, 0, "GadgetLib", "Gadget Control", kTypes, 3};
AFX_MODULE_TYPELIB(kLib);

// Builds a long argument; it owns no memory, so it may be dropped without VariantClear.
VARIANT I4(LONG n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
// The returned variant owns a newly made BSTR. Call clears its arguments after use; anyone else
// has to call VariantClear.
VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zole_BstrFromText(s, -1);
  return v;
}

// Gives each test one gadget, made through the class factory as a container would do it, and
// checks before and after that no object is left in the module. A test may release the gadget
// itself if it also sets the pointer to null.
struct ControlTest : ::testing::Test {
  IDispatch* gadget = nullptr;
  void SetUp() override {
    // An object leaked by an earlier test would spoil the counts here, so it is reported before
    // anything is created.
    ASSERT_EQ(AfxDllCanUnloadNow(), S_OK);
    void* p = nullptr;
    ASSERT_EQ(AfxDllGetClassObject(CGadget::guid, IID_IClassFactory, &p), S_OK);
    auto* factory = static_cast<IClassFactory*>(p);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, &p), S_OK);
    // The gadget lives by its own reference, so the factory can go at once.
    factory->Release();
    gadget = static_cast<IDispatch*>(p);
  }
  void TearDown() override {
    // Null after a test that let the gadget go itself; a second Release would hit a destroyed
    // object.
    if (gadget) gadget->Release();
    EXPECT_EQ(AfxDllCanUnloadNow(), S_OK) << "every object released";
    // The registry contents are shared by the tests, so what one wrote is removed before the next.
    zole_RegClear();
  }
  // Borrows the object behind the interface without taking a reference: the pointer is good only
  // while gadget is held.
  CGadget* Object() { return static_cast<CGadget*>(CCmdTarget::FromIDispatch(gadget)); }
  // Makes one Invoke with the arguments in their written order. The vector comes by value, but its
  // variants are copied bit by bit, so their strings belong to this call and are gone when it
  // returns. A result is left for the caller to clear.
  HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result = nullptr, EXCEPINFO* excep = nullptr,
               UINT* argErr = nullptr) {
    // DISPPARAMS holds the arguments last first: Add(2, "abc") travels as {"abc", 2}.
    std::reverse(args.begin(), args.end());
    // A property put must name its value argument DISPID_PROPERTYPUT; the variable has to live
    // until Invoke returns, since params points to it.
    DISPID put = DISPID_PROPERTYPUT;
    bool isPut = flags & DISPATCH_PROPERTYPUT;
    DISPPARAMS params{args.data(), isPut ? &put : nullptr, UINT(args.size()), isPut ? 1u : 0u};
    HRESULT hr = gadget->Invoke(id, IID_NULL, 0, flags, &params, result, excep, argErr);
    for (VARIANT& v : args) VariantClear(&v);
    return hr;
  }
};

TEST_F(ControlTest, MembersRunFromTheDispatchMapWithCoercedArgumentsAndResults) {
  VARIANT result;
  VARIANT two;
  VariantInit(&two);
  two.vt = VT_I2;  // coerced to the member's long
  two.iVal = 2;
  ASSERT_EQ(Call(2, DISPATCH_METHOD, {two, Text("abc")}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_BOOL);
  EXPECT_EQ(result.boolVal, VARIANT_TRUE);
  EXPECT_EQ(Object()->m_last, "abc");
  // The old result was a VT_BOOL, which owns nothing, so the variant can be reused without
  // clearing it.
  ASSERT_EQ(Call(1, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 2);
  // Enabled is a stock property from DISP_STOCKPROP_ENABLED; the long 0 has to be coerced to a
  // false flag.
  ASSERT_EQ(Call(DISPID_ENABLED, DISPATCH_PROPERTYPUT, {I4(0)}), S_OK);
  EXPECT_FALSE(Object()->GetEnabled());
}

// Runs each bad call through the same Invoke path and checks the code, then the details that
// belong to that kind of failure. Expected failures must come back as codes, never as C++
// exceptions crossing the interface.
TEST_F(ControlTest, BadCallsAnswerTheirCodesAndExceptionsBecomeDispatchExceptions) {
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<VARIANT> args;
    HRESULT hr;
    const char* description;
  } cases[] = {
      {"unknown member", 99, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, nullptr},
      {"too few arguments", 2, DISPATCH_METHOD, {I4(1)}, DISP_E_BADPARAMCOUNT, nullptr},
      {"text for a number", 2, DISPATCH_METHOD, {Text("x"), Text("y")}, DISP_E_TYPEMISMATCH, nullptr},
      {"read-only property set", 1, DISPATCH_PROPERTYPUT, {I4(3)}, DISP_E_EXCEPTION, "Property is read-only"},
      {"member raising an error", 3, DISPATCH_METHOD, {}, DISP_E_EXCEPTION, "The gadget refused."},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXCEPINFO excep{};
    // Starts at a value no case expects, so that the 1 below shows the call really wrote it.
    UINT argErr = 99;
    // Call frees the strings inside c.args while the case still holds the old pointers, so a case
    // can be run only once.
    EXPECT_EQ(Call(c.id, c.flags, c.args, nullptr, &excep, &argErr), c.hr);
    if (c.hr == DISP_E_TYPEMISMATCH) {
      // With two arguments stored last first, the first one, "x" for a long, sits at index 1.
      EXPECT_EQ(argErr, 1u);  // the first argument, counted from the last
    }
    if (c.description) {
      EXPECT_EQ(TextFromBstr(excep.bstrDescription), c.description);
      EXPECT_EQ(excep.scode, c.id == 1 ? CTL_E_SETNOTSUPPORTED : E_INVALIDARG);
    }
    // The strings belong to the caller after a failed Invoke; SysFreeString accepts the null ones
    // of the other cases.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
  }
  EXPECT_EQ(Call(3, DISPATCH_METHOD, {}), DISP_E_EXCEPTION);  // no EXCEPINFO to fill: still no throw
  // No failing call may have reached the body of Add, not even the one whose first argument was
  // good.
  EXPECT_EQ(Object()->m_count, 0);
}

TEST_F(ControlTest, NamesFindDispidsAndParameterPositions) {
  // The first name is the member and the rest are its parameters. Case is ignored: "ADD" finds id
  // 2, "Text" is parameter 1 and "n" is parameter 0, whatever the order of asking.
  const OLECHAR* names[] = {u"ADD", u"Text", u"n"};
  DISPID ids[3];
  ASSERT_EQ(gadget->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 3, 0, ids), S_OK);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 1);
  EXPECT_EQ(ids[2], 0);
  const OLECHAR* unknown[] = {u"Nothing"};
  EXPECT_EQ(gadget->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(unknown), 1, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
}

TEST_F(ControlTest, ACallKeepsTheObjectAliveWhenItsLastReferenceGoesInside) {
  // Drop releases the fixture's own pointer and nulls it, so TearDown has nothing left to release.
  Object()->releaseInCall = &gadget;
  int before = CGadget::Destroyed();
  EXPECT_EQ(Call(4, DISPATCH_METHOD, {}), S_OK);
  EXPECT_TRUE(CGadget::AliveAtEnd());
  EXPECT_EQ(gadget, nullptr);
  EXPECT_EQ(CGadget::Destroyed(), before + 1);  // gone once the call returned
}

TEST_F(ControlTest, EventsReachEveryAdvisedSinkInOrderAndFailingSinksAreSkipped) {
  std::vector<oletest::RecMember> events = {{7, DISPATCH_METHOD, VT_EMPTY, {VT_I2, VT_I4}, u"Rang"}};
  // The failing sink is advised first: if firing stopped at an error, the second sink would
  // receive nothing.
  auto* failing = new oletest::Recorder(events, [](const oletest::RecCall&, VARIANT*, EXCEPINFO*) { return E_FAIL; });
  auto* sink = new oletest::Recorder(events);
  void* p = nullptr;
  ASSERT_EQ(gadget->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
  auto* container = static_cast<IConnectionPointContainer*>(p);
  IConnectionPoint* point = nullptr;
  // The dispatch interface is served by the control and not fired by it, so it has no connection
  // point.
  EXPECT_EQ(container->FindConnectionPoint(kDispId, &point), CONNECT_E_NOCONNECTION);
  ASSERT_EQ(container->FindConnectionPoint(kEventsId, &point), S_OK);
  container->Release();
  DWORD first = 0, second = 0;
  ASSERT_EQ(point->Advise(failing, &first), S_OK);
  ASSERT_EQ(point->Advise(sink, &second), S_OK);
  EXPECT_NE(first, second);
  // One reference from the new above and one held by the connection.
  EXPECT_EQ(sink->refs(), 2u);

  VARIANT tone;
  VariantInit(&tone);
  tone.vt = VT_I2;
  tone.iVal = 3;
  EXPECT_EQ(Call(5, DISPATCH_METHOD, {tone, I4(77)}), S_OK);
  ASSERT_EQ(sink->calls.size(), 1u);
  ASSERT_EQ(sink->calls[0].args.size(), 2u);
  EXPECT_EQ(sink->calls[0].args[0].vt, VT_I2);
  EXPECT_EQ(sink->calls[0].args[0].number, 3);
  EXPECT_EQ(sink->calls[0].args[1].vt, VT_I4);
  EXPECT_EQ(sink->calls[0].args[1].number, 77);
  EXPECT_EQ(failing->calls.size(), 1u);

  // A cookie is good for one Unadvise; the second try must be refused and must not release the
  // sink again.
  EXPECT_EQ(point->Unadvise(first), S_OK);
  EXPECT_EQ(point->Unadvise(first), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(failing->refs(), 1u);
  // The point is given back before the gadget, so that no reference to the control's parts remains
  // when the gadget is released.
  point->Release();
  gadget->Release();  // the control goes with its connection: the sink is let go
  gadget = nullptr;
  EXPECT_EQ(sink->refs(), 1u);
  sink->Release();
  failing->Release();
}

TEST_F(ControlTest, FactoriesCountObjectsAndLocks) {
  EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);  // the gadget lives
  void* p = nullptr;
  // This is an id of the module, but of an interface and not of a class.
  EXPECT_EQ(AfxDllGetClassObject(kDispId, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  ASSERT_EQ(AfxDllGetClassObject(CGadget::guid, IID_IClassFactory, &p), S_OK);
  auto* factory = static_cast<IClassFactory*>(p);
  EXPECT_EQ(factory->CreateInstance(gadget, IID_IDispatch, &p), CLASS_E_NOAGGREGATION);
  // The object is made before the interface is asked for, so the failure has to destroy it;
  // otherwise the S_OK expected further down would be S_FALSE.
  EXPECT_EQ(factory->CreateInstance(nullptr, kLibId, &p), E_NOINTERFACE);  // nothing left alive
  gadget->Release();
  gadget = nullptr;
  // The factory pointer is still held here: holding a factory does not keep the module loaded,
  // whereas an object or a lock does.
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
  factory->LockServer(TRUE);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_FALSE);
  factory->LockServer(FALSE);
  EXPECT_EQ(AfxDllCanUnloadNow(), S_OK);
  factory->Release();
}

// Reads a registry value as text; a failed read gives "(missing)", which keeps it apart from a
// value that is present but empty.
std::string Value(const std::string& key, const char* name = "") {
  char out[300] = "";
  return SUCCEEDED(zole_RegGetValue(key.c_str(), name, out, sizeof out)) ? out : "(missing)";
}

TEST_F(ControlTest, RegistrationWritesTheClassAndTheTypeLibraryAndUnregistrationRemovesThem) {
  ASSERT_TRUE(AfxOleRegisterTypeLib(AfxGetInstanceHandle(), kLibId));
  ASSERT_TRUE(COleObjectFactoryEx::UpdateRegistryAll(TRUE));
  const std::string key = "CLSID\\{6B0D2C14-4A8E-4F5B-9C21-0D7E3A4B5C60}";
  EXPECT_EQ(Value(key + "\\MiscStatus\\1"), "132241");
  EXPECT_EQ(Value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Value(key + "\\ProgID"), kProgId);
  EXPECT_EQ(Value(key + "\\Version"), "1.0");
  EXPECT_EQ(Value(key + "\\TypeLib"), "{6B0D2C11-4A8E-4F5B-9C21-0D7E3A4B5C60}");
  EXPECT_EQ(Value(std::string(kProgId) + "\\CLSID"), "{6B0D2C14-4A8E-4F5B-9C21-0D7E3A4B5C60}");
  EXPECT_EQ(Value("TypeLib\\{6B0D2C11-4A8E-4F5B-9C21-0D7E3A4B5C60}\\1.0"), "Gadget Control");
  // The ProgID is looked up in lower case on purpose, as such names are compared without regard to
  // case.
  CLSID found;
  EXPECT_EQ(CLSIDFromProgID(u"zebtest.gadget.1", &found), S_OK);
  EXPECT_EQ(found, CGadget::guid);

  // The loaded library describes the events by the same table that fires them.
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(kLibId, 1, 0, 0, &lib), S_OK);
  ITypeInfo* events = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(kEventsId, &events), S_OK);
  const OLECHAR* names[] = {u"Rang", u"info"};
  DISPID ids[2];
  EXPECT_EQ(events->GetIDsOfNames(const_cast<LPOLESTR*>(names), 2, ids), S_OK);
  // The first answer is the event's id, 7; the second is the position of "info" after "tone", 1.
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], 1);
  events->Release();
  lib->Release();

  // After the removal the keys are counted rather than read, so a leftover subkey would show as
  // well.
  ASSERT_TRUE(COleObjectFactoryEx::UpdateRegistryAll(FALSE));
  ASSERT_TRUE(AfxOleUnregisterTypeLib(kLibId));
  EXPECT_EQ(zole_RegCountKeys("CLSID\\{6B0D2C14-4A8E-4F5B-9C21-0D7E3A4B5C60}"), 0);
  EXPECT_EQ(zole_RegCountKeys(kProgId), 0);
  EXPECT_EQ(CLSIDFromProgID(u"ZebTest.Gadget.1", &found), CO_E_CLASSSTRING);
  EXPECT_EQ(LoadRegTypeLib(kLibId, 1, 0, 0, &lib), TYPE_E_LIBNOTREGISTERED);
  // A library that is already gone cannot be unregistered twice; the second call reports failure.
  EXPECT_FALSE(AfxOleUnregisterTypeLib(kLibId));
}

TEST_F(ControlTest, AFailingWriteStopsRegistrationAndKeepsWhatWasWritten) {
  // The fault is put on a key in the middle of the sequence: ProgID is written before Control,
  // MiscStatus after it.
  zole_RegFailWrites("CLSID\\{6B0D2C14-4A8E-4F5B-9C21-0D7E3A4B5C60}\\Control");
  EXPECT_FALSE(COleObjectFactoryEx::UpdateRegistryAll(TRUE));
  const std::string key = "CLSID\\{6B0D2C14-4A8E-4F5B-9C21-0D7E3A4B5C60}";
  EXPECT_EQ(Value(key + "\\ProgID"), kProgId);  // written before the failure
  EXPECT_EQ(Value(key + "\\MiscStatus\\1"), "(missing)");
  CLSID found;
  EXPECT_EQ(CLSIDFromProgID(u"ZebTest.Gadget.1", &found), CO_E_CLASSSTRING);
  // The fault is lifted first, so the last call shows that a half-written class can be
  // unregistered.
  zole_RegFailWrites(nullptr);
  EXPECT_TRUE(COleObjectFactoryEx::UpdateRegistryAll(FALSE));
}

// A property bag kept as texts.
class Bag final : public IPropertyBag {
 public:
  std::map<std::u16string, VARIANT> values;
  ~Bag() {
    for (auto& v : values) VariantClear(&v.second);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The bag lives on the test's stack, so the counts are constant and Release never deletes it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IUnknown*) override {
    // An unknown name is an error, which lets the loading side keep its default for that property.
    auto it = values.find(name);
    if (it == values.end()) return E_INVALIDARG;
    return VariantCopy(value, &it->second);
  }
  HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override {
    VARIANT copy;
    VariantInit(&copy);
    // Whatever type comes in is kept as text, so the long 42 is stored as "42" and loading has to
    // convert it back.
    VariantChangeType(&copy, value, 0, VT_BSTR);
    // A new name gets a zeroed entry, which is VT_EMPTY and clears to nothing; for a repeated name
    // this frees the old text.
    VariantClear(&values[name]);
    values[name] = copy;
    return S_OK;
  }
};

TEST_F(ControlTest, PropertiesSaveAndLoadThroughABagWithTheVersion) {
  void* p = nullptr;
  ASSERT_EQ(gadget->QueryInterface(IID_IPersistPropertyBag, &p), S_OK);
  auto* persist = static_cast<IPersistPropertyBag*>(p);
  Object()->m_count = 42;
  Object()->SetEnabled(FALSE);
  Bag bag;
  ASSERT_EQ(persist->Save(&bag, TRUE, TRUE), S_OK);
  EXPECT_EQ(TextFromBstr(bag.values[u"_Version"].bstrVal), "65536");
  EXPECT_EQ(TextFromBstr(bag.values[u"Count"].bstrVal), "42");
  EXPECT_EQ(TextFromBstr(bag.values[u"Enabled"].bstrVal), "0");
  EXPECT_EQ(bag.values.count(u"BackColor"), 0u);  // not offered by this control

  // The reset to the defaults lies between Save and Load, so the 42 below can only have come from
  // the bag.
  ASSERT_EQ(persist->InitNew(), S_OK);
  EXPECT_EQ(Object()->m_count, 5);
  EXPECT_TRUE(Object()->GetEnabled());
  ASSERT_EQ(persist->Load(&bag, nullptr), S_OK);
  EXPECT_EQ(Object()->m_count, 42);
  EXPECT_FALSE(Object()->GetEnabled());
  persist->Release();
}

}  // namespace
