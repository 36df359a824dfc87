// The host member rows as data: what a host object answers, resolved per interface.
#pragma once

#include <ole2.h>

#include <cstdint>
#include <string_view>

#include "hostapi/host_members.h"
#include "hostapi/preprocessor.h"

namespace hostapi {

// _ stands for "no interface" (a result that is not an object, or an object of no fixed interface).
enum class Iface : uint8_t {
  _ = 0,
#define ZEB_HOST_ENUM_IFACE(I, M) I,
  ZEB_HOST_INTERFACES(ZEB_HOST_ENUM_IFACE, _)
#undef ZEB_HOST_ENUM_IFACE
  Count
};

enum class Kind : uint8_t { GET, PUT, PUTREF, METHOD };
enum class Type : uint8_t { EMPTY, I2, I4, R8, BOOL, BSTR, DISPATCH, VARIANT };

struct Member {
  Iface iface;
  const char* name;
  DISPID dispid;
  Kind kind;
  Type result;
  Iface resultIface;
  uint8_t argc;
  Type args[4];  // a put's value is its last argument
};

#define ZEB_HOST_ROW_TYPE(T, n) Type::T
#define ZEB_HOST_ROW(I, name, id, kind, result, ri, ...)                                            \
  Member{Iface::I, #name, id, Kind::kind, Type::result, Iface::ri, ZEB_PP_NARGS(__VA_ARGS__), \
         {ZEB_PP_LIST(ZEB_HOST_ROW_TYPE, __VA_ARGS__)}},
inline constexpr Member kMembers[] = {ZEB_HOST_ALL_MEMBERS(ZEB_HOST_ROW)};
#undef ZEB_HOST_ROW
#undef ZEB_HOST_ROW_TYPE

inline constexpr const char* kInterfaceNames[] = {
    "",
#define ZEB_HOST_IFACE_NAME(I, M) #I,
    ZEB_HOST_INTERFACES(ZEB_HOST_IFACE_NAME, _)
#undef ZEB_HOST_IFACE_NAME
};

constexpr const char* InterfaceName(Iface i) { return kInterfaceNames[static_cast<int>(i)]; }

constexpr VARTYPE VarType(Type t) {
  constexpr VARTYPE vts[] = {VT_EMPTY, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH, VT_VARIANT};
  return vts[static_cast<int>(t)];
}

constexpr WORD InvokeFlags(Kind k) {
  constexpr WORD flags[] = {DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF, DISPATCH_METHOD};
  return flags[static_cast<int>(k)];
}

// The row that an object of interface i answers for a call of id with these Invoke flags, or null.
constexpr const Member* FindMember(Iface i, DISPID id, WORD flags) {
  for (const Member& m : kMembers)
    if (m.iface == i && m.dispid == id && (InvokeFlags(m.kind) & flags)) return &m;
  return nullptr;
}

// The row of a wrapper member by name, or null.
constexpr const Member* FindMember(Iface i, std::string_view name) {
  for (const Member& m : kMembers)
    if (m.iface == i && name == m.name) return &m;
  return nullptr;
}

// Rules that hold for every row; checked while compiling.
constexpr bool RowsAreSound() {
  for (const Member& m : kMembers) {
    bool put = m.kind == Kind::PUT || m.kind == Kind::PUTREF;
    if (put && (m.argc == 0 || m.result != Type::EMPTY)) return false;
    // Object values are put by reference, every other value by plain put.
    if (put && (m.args[m.argc - 1] == Type::DISPATCH) != (m.kind == Kind::PUTREF)) return false;
    if (m.kind == Kind::GET && m.result == Type::EMPTY) return false;
    if (m.resultIface != Iface::_ && m.result != Type::DISPATCH) return false;
  }
  return true;
}
static_assert(RowsAreSound());

// Within one interface a DISPID names one member per kind, and a name one member.
constexpr bool RowsAreUnique() {
  constexpr size_t n = sizeof kMembers / sizeof kMembers[0];
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a + 1; b < n; ++b) {
      const Member& x = kMembers[a];
      const Member& y = kMembers[b];
      if (x.iface != y.iface) continue;
      if (x.dispid == y.dispid && x.kind == y.kind) return false;
      if (std::string_view(x.name) == y.name) return false;
    }
  return true;
}
static_assert(RowsAreUnique());

}  // namespace hostapi
