/*
 * Calls the generated wrapper members against recording host objects and compares what arrives
 * with the rows of the member table, then checks the table itself against values written by hand.
 * One macro expansion gives a callable per member; the test finds the member's row by name, builds
 * a host that answers that interface's rows, makes the call and checks DISPID, kind, arguments,
 * result and reference counts. The sample arguments are fixed by type, except the object argument,
 * a global that must be set before the calls run.
 */
#include "hostapi/host_wrappers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostapi/host_table.h"
#include "dispatch_recorder.h"

namespace {

using hostapi::Iface;
using hostapi::Kind;
using hostapi::Member;
using hostapi::Type;
using oletest::RecCall;
using oletest::Recorder;

// A recording host object of one interface: it answers exactly that interface's rows.
Recorder* HostObject(Iface iface) {
  // Each row of the interface is turned into a DISPID, invoke flags, result type, argument types
  // and a name. The new Recorder carries one reference, which the caller must release.
  std::vector<oletest::RecMember> members;
  for (const Member& m : hostapi::kMembers) {
    if (m.iface != iface) continue;
    std::vector<VARTYPE> args;
    for (int i = 0; i < m.argc; ++i) args.push_back(hostapi::VarType(m.args[i]));
    members.push_back({m.dispid, hostapi::InvokeFlags(m.kind), hostapi::VarType(m.result), args,
                       std::u16string(m.name, m.name + std::char_traits<char>::length(m.name))});
  }
  return new Recorder(members);
}

// What a wrapper member gave back.
struct Outcome {
  // Stays false after a void member or a call that threw, which tells "no result" apart from a
  // result of zero.
  bool returned = false;
  double number = 0;
  std::string text;
  LPDISPATCH object = nullptr;
};

// Overload resolution picks the field from the wrapper's return type: a SHORT of 12 becomes number
// 12.0, a CString fills text. An object pointer is kept with its reference, which CheckResult
// releases.
Outcome From(SHORT v) { return {true, double(v), {}, nullptr}; }
Outcome From(LONG v) { return {true, double(v), {}, nullptr}; }
Outcome From(double v) { return {true, v, {}, nullptr}; }
Outcome From(const CString& v) { return {true, 0, std::string(v), nullptr}; }
Outcome From(LPDISPATCH v) { return {true, 0, {}, v}; }

template <class F>
Outcome Capture(F f) {
  // A void call has no value to hand to From, so this branch must be chosen at compile time; an
  // ordinary if would not compile for void members.
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    return {};
  } else {
    return From(f());
  }
}

// The values each wrapper member is called with.
VARIANT IndexArgument() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = 3;  // a collection index, as the callers send it
  return v;
}
const VARIANT kIndex = IndexArgument();
// Read when a wrapper call runs, not when the call table is built, so the test sets it before its
// loop.
IDispatch* g_objectArgument = nullptr;

// CheckArgument expects these same values by type, so change both together. BOOL is 5 rather than
// 1 or -1 to make the driver's conversion visible.
#define SAMPLE_I2 SHORT(2)
#define SAMPLE_I4 LONG(4)
#define SAMPLE_R8 8.25
#define SAMPLE_BOOL BOOL(5)
#define SAMPLE_BSTR "s"
#define SAMPLE_DISPATCH g_objectArgument
#define SAMPLE_VARIANT kIndex
// The position n plays no part, since the value depends on the type alone: AddSubCommand, which
// takes I4, I4, I4 and BSTR, is called with 4, 4, 4 and "s".
#define SAMPLE(T, n) SAMPLE_##T

struct WrapperCall {
  const char* interfaceName;
  const char* member;
  // A plain function pointer, so the lambdas stored here can capture nothing; the host object
  // comes in as the argument.
  Outcome (*call)(IDispatch* target);
};

// Passing FALSE for autoRelease leaves the test's reference on target alone, so its own Release
// can reach 0. The inner lambda returns the member's result directly, which lets Capture see its
// exact type, void included.
#define WRAPPER_CALL(I, name, id, kind, result, ri, ...)                                       \
  {#I, #name, [](IDispatch* target) {                                                           \
     I wrapper(target, FALSE);                                                                  \
     return Capture([&] { return wrapper.name(ZEB_PP_LIST(SAMPLE, __VA_ARGS__)); });            \
   }},
const WrapperCall kWrapperCalls[] = {ZEB_HOST_ALL_MEMBERS(WRAPPER_CALL)};
#undef WRAPPER_CALL

// Matches interface and member name together, because a name such as GetItem occurs in several
// interfaces. Null means that no row has the pair.
const Member* RowOf(const WrapperCall& c) {
  for (const Member& m : hostapi::kMembers)
    if (std::string_view(hostapi::InterfaceName(m.iface)) == c.interfaceName && std::string_view(m.name) == c.member)
      return &m;
  return nullptr;
}

// Checks type and value separately. A BOOL argument of 5 arrives as -1 because the driver turns
// non-zero into VARIANT_TRUE, whereas the 3 inside a VT_BOOL VARIANT must pass through untouched,
// as it is an index.
void CheckArgument(const oletest::RecArg& a, Type t) {
  switch (t) {
    case Type::I2: EXPECT_EQ(a.vt, VT_I2); EXPECT_EQ(a.number, 2); break;
    case Type::I4: EXPECT_EQ(a.vt, VT_I4); EXPECT_EQ(a.number, 4); break;
    case Type::R8: EXPECT_EQ(a.vt, VT_R8); EXPECT_EQ(a.number, 8.25); break;
    case Type::BOOL: EXPECT_EQ(a.vt, VT_BOOL); EXPECT_EQ(a.number, -1) << "non-zero goes as true"; break;
    case Type::BSTR: EXPECT_EQ(a.vt, VT_BSTR); EXPECT_EQ(a.text, "s"); break;
    case Type::DISPATCH: EXPECT_EQ(a.vt, VT_DISPATCH); EXPECT_EQ(a.object, g_objectArgument); break;
    case Type::VARIANT: EXPECT_EQ(a.vt, VT_BOOL); EXPECT_EQ(a.number, 3) << "the content arrives unchanged"; break;
    case Type::EMPTY: ADD_FAILURE() << "no argument has type EMPTY"; break;
  }
}

// The expected values are Recorder's answers for each result type. They differ from the sample
// arguments, so an argument echoed back as the result would not pass.
void CheckResult(const Outcome& o, Type t) {
  EXPECT_EQ(o.returned, t != Type::EMPTY);
  switch (t) {
    case Type::I2: EXPECT_EQ(o.number, 12); break;
    case Type::I4: EXPECT_EQ(o.number, 34); break;
    case Type::R8: EXPECT_EQ(o.number, 5.5); break;
    case Type::BOOL: EXPECT_EQ(o.number, TRUE); break;
    case Type::BSTR: EXPECT_EQ(o.text, "text"); break;
    case Type::DISPATCH: {
      // A failed ASSERT leaves only this function; the loop in the test goes on with the next
      // member.
      ASSERT_NE(o.object, nullptr);
      Recorder* r = oletest::AsRecorder(o.object);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->refs(), 1u) << "an object result carries one reference, the caller's";
      // Gives back the caller's reference, without which the live count at the end of the test
      // would not reach 0.
      o.object->Release();
      break;
    }
    default: break;
  }
}

TEST(HostWrappers, EveryMemberSendsItsDispidKindAndArgumentTypes) {
  // Compares the counts only; RowOf in the loop then checks that each wrapper member has a row of
  // its name.
  ASSERT_EQ(std::size(kWrapperCalls), std::size(hostapi::kMembers));
  Recorder* argument = new Recorder({});
  g_objectArgument = argument;
  for (const WrapperCall& c : kWrapperCalls) {
    SCOPED_TRACE(std::string(c.interfaceName) + "::" + c.member);
    const Member* row = RowOf(c);
    ASSERT_NE(row, nullptr);
    Recorder* host = HostObject(row->iface);
    Outcome o;
    try {
      o = c.call(host);
    } catch (COleDispatchException* e) {
      // The failure is recorded without leaving the loop, and o keeps its defaults. MFC throws
      // exceptions by pointer, so the handler frees this one with Delete.
      ADD_FAILURE() << "call failed with " << std::hex << e->m_scError;
      e->Delete();
    }
    // Must hold before calls[0] is read, and also shows that one wrapper member makes exactly one
    // host call.
    ASSERT_EQ(host->calls.size(), 1u);
    const RecCall& call = host->calls[0];
    EXPECT_EQ(call.id, row->dispid);
    EXPECT_EQ(call.kind, hostapi::InvokeFlags(row->kind));
    ASSERT_EQ(call.args.size(), row->argc);
    for (int i = 0; i < row->argc; ++i) CheckArgument(call.args[i], row->args[i]);
    CheckResult(o, row->result);
    // Drops the last reference to the host. The call variable refers into it, so checks that use
    // it belong above this line.
    EXPECT_EQ(host->Release(), 0u) << "the wrapper took no reference of its own";
  }
  EXPECT_EQ(argument->refs(), 1u) << "an object argument is lent, not kept";
  // The argument is a Recorder too, so the test's own reference must go before Live is read.
  argument->Release();
  EXPECT_EQ(Recorder::Live(), 0) << "every object released exactly once";
}

// Rows checked against the interface description by hand, for the members whose encoding is easy to get
// wrong: shared high DISPIDs, put-by-reference, indexes that are not VARIANTs.
struct Expected {
  Iface iface;
  const char* name;
  DISPID dispid;
  Kind kind;
  Type result;
  std::vector<Type> args;
};

// Argument types stand in call order: SetCorner takes its I2 index first and the object second.
const Expected kExpected[] = {
    {Iface::IDocuments, "GetItem", 0x2, Kind::GET, Type::DISPATCH, {Type::VARIANT}},
    {Iface::IEntities, "GetItem", 0x10003, Kind::GET, Type::DISPATCH, {Type::VARIANT}},
    {Iface::ISelection, "Erase", 0x2000b, Kind::METHOD, Type::EMPTY, {}},
    {Iface::ILayers, "GetItem", 0x10002, Kind::GET, Type::DISPATCH, {Type::VARIANT}},
    {Iface::ILayers, "SetCurrent", 0x5, Kind::PUTREF, Type::EMPTY, {Type::DISPATCH}},
    {Iface::IBlocks, "Add", 0x4, Kind::METHOD, Type::DISPATCH, {Type::BSTR, Type::DISPATCH, Type::VARIANT}},
    {Iface::INamedViews, "GetExists", 0x10003, Kind::GET, Type::BOOL, {Type::VARIANT}},
    {Iface::ILinetype, "GetName", 0x10001, Kind::GET, Type::BSTR, {}},
    {Iface::ILayer, "SetLinetype", 0x5, Kind::PUTREF, Type::EMPTY, {Type::DISPATCH}},
    {Iface::IDimStyle, "GetProperty16", 16, Kind::GET, Type::R8, {}},
    {Iface::IDimStyle, "SetProperty06", 6, Kind::PUTREF, Type::EMPTY, {Type::DISPATCH}},
    {Iface::IDimStyle, "SetProperty41", 41, Kind::PUT, Type::EMPTY, {Type::BSTR}},
    {Iface::ITextStyle, "SetProperty05", 5, Kind::PUT, Type::EMPTY, {Type::BOOL}},
    {Iface::INamedView, "GetProperty03", 3, Kind::GET, Type::DISPATCH, {}},
    {Iface::IArc, "Break", 0x20012, Kind::METHOD, Type::BOOL, {Type::DISPATCH, Type::DISPATCH}},
    {Iface::IArc, "GetExtrusion", 0x30007, Kind::GET, Type::DISPATCH, {}},
    {Iface::IInsert, "SetExtrusion", 0x30007, Kind::PUTREF, Type::EMPTY, {Type::DISPATCH}},
    {Iface::ISolid, "SetCorner", 0x10001, Kind::PUTREF, Type::EMPTY, {Type::I2, Type::DISPATCH}},
    {Iface::IText, "GetBackward", 0x10002, Kind::GET, Type::BOOL, {}},
    {Iface::IText, "SetWidthFactor", 0x1000d, Kind::PUT, Type::EMPTY, {Type::R8}},
    {Iface::IVertices, "GetItem", 0x10002, Kind::GET, Type::DISPATCH, {Type::I4}},
    {Iface::IVertex, "SetColor", 0x30002, Kind::PUT, Type::EMPTY, {Type::I2}},
    {Iface::IDimension, "GetType", 0x20002, Kind::GET, Type::I2, {}},
    {Iface::IApplication, "NewVector", 0xc, Kind::METHOD, Type::DISPATCH, {Type::VARIANT, Type::VARIANT, Type::VARIANT}},
    {Iface::IAddInManager, "AddSubCommand", 0x2, Kind::METHOD, Type::BOOL, {Type::I4, Type::I4, Type::I4, Type::BSTR}},
    {Iface::IUndo, "Undo", 0x3, Kind::METHOD, Type::BOOL, {Type::VARIANT}},
};

TEST(HostMemberTable, RowsMatchTheInterfaceDescription) {
  for (const Expected& e : kExpected) {
    SCOPED_TRACE(std::string(hostapi::InterfaceName(e.iface)) + "::" + e.name);
    const Member* m = hostapi::FindMember(e.iface, e.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dispid, e.dispid);
    EXPECT_EQ(m->kind, e.kind);
    EXPECT_EQ(m->result, e.result);
    // Only the first argc entries of args are compared, so an argument too many or too few fails
    // as well as a wrong type.
    EXPECT_EQ(std::vector<Type>(m->args, m->args + m->argc), e.args);
  }
}

TEST(HostMemberTable, SettingsFamiliesHaveTheirFullCount) {
  // Counts the rows of one interface whose name starts with the prefix, so gets and puts of a
  // family are counted separately.
  auto count = [](Iface i, std::string_view prefix) {
    int n = 0;
    for (const Member& m : hostapi::kMembers)
      if (m.iface == i && std::string_view(m.name).starts_with(prefix)) ++n;
    return n;
  };
  EXPECT_EQ(count(Iface::IDimStyle, "GetProperty"), 39);
  EXPECT_EQ(count(Iface::IDimStyle, "SetProperty"), 39);
  EXPECT_EQ(count(Iface::ITextStyle, "GetProperty"), 5);
  EXPECT_EQ(count(Iface::INamedView, "SetProperty"), 10);
  // These three numbers are gaps in the family. The lookup here goes by DISPID and flags, not by
  // name.
  for (int unused : {18, 19, 20}) EXPECT_EQ(hostapi::FindMember(Iface::IDimStyle, unused, DISPATCH_PROPERTYGET), nullptr);
}

TEST(HostMemberTable, DispidsResolvePerInterface) {
  struct Case {
    Iface iface;
    DISPID id;
    WORD flags;
    const char* name;  // null: not answered
  };
  // The flags matter as much as the DISPID: 0x10002 on IText is a property get, so asking for it
  // as a method finds nothing, and 0x30002 on ILine resolves for a put but not for a get. ILine
  // does not answer 0x20002, although IDimension has GetType there.
  const Case cases[] = {
      {Iface::IText, 0x10002, DISPATCH_PROPERTYGET, "GetBackward"},
      {Iface::ILayers, 0x10002, DISPATCH_PROPERTYGET, "GetItem"},
      {Iface::IEntities, 0x10002, DISPATCH_PROPERTYGET, "GetCount"},
      {Iface::IVertices, 0x10002, DISPATCH_PROPERTYGET, "GetItem"},
      {Iface::IDimension, 0x10002, DISPATCH_PROPERTYPUTREF, "SetDefinitionPoint"},
      {Iface::ISolid, 0x10001, DISPATCH_PROPERTYPUTREF, "SetCorner"},
      {Iface::IBlock, 0x10001, DISPATCH_PROPERTYGET, "GetName"},
      {Iface::IText, 0x10002, DISPATCH_METHOD, nullptr},
      {Iface::ILine, 0x20002, DISPATCH_PROPERTYGET, nullptr},
      {Iface::ILine, 0x30002, DISPATCH_PROPERTYPUT, "SetColor"},
      {Iface::ILine, 0x30002, DISPATCH_PROPERTYGET, nullptr},
  };
  for (const Case& c : cases) {
    const Member* m = hostapi::FindMember(c.iface, c.id, c.flags);
    SCOPED_TRACE(hostapi::InterfaceName(c.iface));
    if (!c.name) {
      EXPECT_EQ(m, nullptr);
    } else {
      ASSERT_NE(m, nullptr);
      EXPECT_STREQ(m->name, c.name);
    }
  }
}

TEST(HostWrappers, ObjectOfAnotherInterfaceAnswersByItsOwnRows) {
  // ILayers::GetItem and IText::GetBackward share DISPID 0x10002; a text answers the index as the
  // argument count it does not take.
  Recorder* text = HostObject(Iface::IText);
  ILayers layers(text, FALSE);
  // Stays S_OK if the call returns normally, which then fails the check below.
  SCODE sc = S_OK;
  try {
    layers.GetItem(kIndex);
  } catch (COleDispatchException* e) {
    sc = e->m_scError;
    e->Delete();
  }
  EXPECT_EQ(sc, DISP_E_BADPARAMCOUNT);
  text->Release();
}

}  // namespace
