// The bodies that the generated header and table exports expand to: `helper` is zeb_Header or zeb_Table, `args` the parenthesised grip and id (and index).
#pragma once

#include <cstdint>

#include "accessors_lists.h"
#include "value_kinds.h"
#include "zebcore.h"

#define ZEB_UNPAREN(...) __VA_ARGS__

#define ZEB_ACCESSOR_GET_Point3(helper, args) return helper##Point3(kRead, ZEB_UNPAREN args, value);
#define ZEB_ACCESSOR_GET_Point2(helper, args) return helper##Point2(kRead, ZEB_UNPAREN args, value);
#define ZEB_ACCESSOR_GET_String(helper, args) return helper##String(kRead, ZEB_UNPAREN args, value);
#define ZEB_ACCESSOR_GET_NameRef(helper, args) return helper##NameRef(kRead, ZEB_UNPAREN args, value);
#define ZEB_ACCESSOR_GET_Date(helper, args) return helper##Date(kRead, ZEB_UNPAREN args, value);
#define ZEB_ACCESSOR_GET_VALUE(helper, args, type, name) \
  type v = 0;                                           \
  return helper##name(kRead, ZEB_UNPAREN args, &v) ? v : type{0};
#define ZEB_ACCESSOR_GET_Real(helper, args) ZEB_ACCESSOR_GET_VALUE(helper, args, double, Real)
#define ZEB_ACCESSOR_GET_Short(helper, args) ZEB_ACCESSOR_GET_VALUE(helper, args, int32_t, Short)
#define ZEB_ACCESSOR_GET_Long(helper, args) ZEB_ACCESSOR_GET_VALUE(helper, args, int32_t, Long)
#define ZEB_ACCESSOR_GET_Byte(helper, args) ZEB_ACCESSOR_GET_VALUE(helper, args, int8_t, Byte)

// Setters answer whether the value was written, whatever an earlier call left on the grip. The
// accessors only read from the buffer when writing.
#define ZEB_ACCESSOR_SET_Point3(helper, args) \
  return helper##Point3(kWrite, ZEB_UNPAREN args, const_cast<double*>(value));
#define ZEB_ACCESSOR_SET_Point2(helper, args) \
  return helper##Point2(kWrite, ZEB_UNPAREN args, const_cast<double*>(value));
#define ZEB_ACCESSOR_SET_String(helper, args) \
  return helper##String(kWrite, ZEB_UNPAREN args, const_cast<char*>(value));
#define ZEB_ACCESSOR_SET_NameRef(helper, args) \
  return helper##NameRef(kWrite, ZEB_UNPAREN args, const_cast<char*>(value));
#define ZEB_ACCESSOR_SET_Date(helper, args) \
  return helper##Date(kWrite, ZEB_UNPAREN args, const_cast<int32_t*>(value));
#define ZEB_ACCESSOR_SET_Real(helper, args) return helper##Real(kWrite, ZEB_UNPAREN args, &value);
#define ZEB_ACCESSOR_SET_Short(helper, args) return helper##Short(kWrite, ZEB_UNPAREN args, &value);
#define ZEB_ACCESSOR_SET_Byte(helper, args) return helper##Byte(kWrite, ZEB_UNPAREN args, &value);
