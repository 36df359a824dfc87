// The table-entry accessor exports: the generated ones and the members with rules of their own.
#include <cmath>
#include <cstring>

#include "accessors.h"
#include "accessors_kinds.h"
#include "database.h"
#include "errors.h"
#include "grip.h"
#include "table_fields.h"

namespace {

// Shared body of the six zeb_Table helpers. The access functions differ only in the buffer's type,
// so T comes from the buffer and the matching header and table functions are passed in. The upper
// bound of index is left to the access function.
template <typename T, typename HeaderHelper, typename Accessor>
int32_t table(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, T* buffer, HeaderHelper header,
              Accessor access) {
  // A negative index addresses the drawing header instead of an entry: ZEB_GetDimScale(grip, -1)
  // ends in zeb_HeaderReal with tf::Dimscale. This comes before the null test, so the header
  // helper receives the buffer unchecked.
  if (index < 0) return header(dir, grip, fieldId, buffer);
  if (buffer == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return 0;
  }
  DrawingDatabase* db = zeb_DatabaseOfGrip(grip);
  if (db == nullptr) return 0;
  // Callers take a nonzero answer as success and use the buffer only then.
  return zeb_AccessResult(grip, access(dir, db, fieldId, index, buffer));
}

// The string access takes a buffer size that the other access functions lack; this adapter
// supplies it so that strings fit the shared body.
int32_t accessText(int32_t dir, DrawingDatabase* db, int32_t fieldId, int32_t index, char* text) {
  // The limit counts characters, and the extra one is for the terminating zero.
  return zeb_AccessTableString(dir, db, fieldId, index, text, kInterfaceTextLimit + 1);
}

}  // namespace

// The name matters: the export bodies paste zeb_Table and the row's kind together, so each kind in
// the table list needs a helper named this way.
int32_t zeb_TablePoint3(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* xyz) {
  return table(dir, grip, fieldId, index, xyz, zeb_HeaderPoint3, zeb_AccessTablePoint3);
}
int32_t zeb_TablePoint2(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* xy) {
  return table(dir, grip, fieldId, index, xy, zeb_HeaderPoint2, zeb_AccessTablePoint2);
}
int32_t zeb_TableReal(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, double* value) {
  return table(dir, grip, fieldId, index, value, zeb_HeaderReal, zeb_AccessTableReal);
}
int32_t zeb_TableShort(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, int32_t* value) {
  return table(dir, grip, fieldId, index, value, zeb_HeaderShort, zeb_AccessTableShort);
}
int32_t zeb_TableByte(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, int8_t* value) {
  return table(dir, grip, fieldId, index, value, zeb_HeaderByte, zeb_AccessTableByte);
}
int32_t zeb_TableString(int32_t dir, Grip* grip, int32_t fieldId, int32_t index, char* text) {
  return table(dir, grip, fieldId, index, text, zeb_HeaderString, accessText);
}

// ---- The generated table exports ----

namespace {

// Runs at compile time. The first row with the id decides, and an id that has no row answers
// false, so a list entry for an unknown field stops the build too.
template <AccKind K, int32_t Id>
constexpr bool tableRowFits() {
  for (const TableFieldDef& row : kTableFields)
    if (row.id == Id) return zeb_AccessorTakes(K, row.kind);
  return false;
}

}  // namespace

// Used inside each generated function, so the compiler's message points at the export whose row is
// wrong.
#define ZEB_CHECK_TABLE_ROW(kind, id) \
  static_assert(tableRowFits<AccKind::kind, tf::id>(), "export kind differs from its row");
// G(Short, LayerColor, LayerColor) becomes int32_t ZEB_GetLayerColor(Grip* grip, int32_t index),
// which reads through zeb_TableShort into a local and answers it, or 0 on failure. The parentheses
// keep grip, id and index together as one macro argument.
#define ZEB_DEFINE_TABLE_GET(kind, name, id)                                     \
  ZEB_API ZEB_GR_##kind ZEB_Get##name(Grip* grip, int32_t index ZEB_GA_##kind) { \
    ZEB_CHECK_TABLE_ROW(kind, id)                                                \
    ZEB_ACCESSOR_GET_##kind(zeb_Table, (grip, tf::id, index))                    \
  }
// Used alone for S rows such as LineTypeName, whose getter is written by hand below.
#define ZEB_DEFINE_TABLE_SET(kind, name, id)                                       \
  ZEB_API int32_t ZEB_Set##name(Grip* grip, int32_t index ZEB_SA_##kind) {         \
    ZEB_CHECK_TABLE_ROW(kind, id)                                                  \
    ZEB_ACCESSOR_SET_##kind(zeb_Table, (grip, tf::id, index))                      \
  }
#define ZEB_DEFINE_TABLE_PAIR(kind, name, id) ZEB_DEFINE_TABLE_GET(kind, name, id) ZEB_DEFINE_TABLE_SET(kind, name, id)
// The order must match the list's parameters GS, G, S. A member with a hand-written half stands
// under G or S only; under GS that half would be defined twice.
ZEB_TABLE_ACCESSORS(ZEB_DEFINE_TABLE_PAIR, ZEB_DEFINE_TABLE_GET, ZEB_DEFINE_TABLE_SET)

// ---- Members with rules of their own ----

namespace {

// The kind that the count and flags exports address: the grip's own kind for a table grip.
const TableKindDef* countKind(Grip* grip, int32_t kind) {
  // A table grip overrides the caller's kind, which then need not be valid.
  if (zeb_FindGrip(grip) && zeb_ClassOfKind(grip->kind) == GripClass::Table) kind = grip->kind;
  // The test relies on the table kinds being numbered in one run. It reaches further than
  // namedKind, which stops at kGripAppidTable.
  if (kind < kGripLayerTable || kind > kGripVpentTable) {
    zeb_SetGlobalError(kErrBadGrip);
    return nullptr;
  }
  return zeb_TableKind(zeb_TableIdOfKind(kind));
}

// The kind that the name exports address: a table whose entries have names.
const TableKindDef* namedKind(int32_t kind) {
  // Only the argument counts here; a table grip does not replace it as in countKind.
  if (kind < kGripLayerTable || kind > kGripAppidTable) {
    zeb_SetGlobalError(kErrBadGrip);
    return nullptr;
  }
  return zeb_TableKind(zeb_TableIdOfKind(kind));
}

// The drawing lookup of the exports that take a table kind.
bool hasDrawing(Grip* grip) { return zeb_DrawingOfGrip(grip) != nullptr; }

// These masks belong to different fields, so equal values do not clash: kFrozen is read in
// LayerFlags, kAnonymous and kXref in BlockFlags, kPurged and kReferenced in any table's flags,
// and the last two in StyleGeneration.
constexpr uint8_t kFrozen = 0x01;
constexpr uint8_t kAnonymous = 0x01;
constexpr uint8_t kXref = 0x04;
constexpr uint8_t kPurged = 0x80;
constexpr uint8_t kReferenced = 0x40;
constexpr uint8_t kUpsideDown = 0x04;
constexpr uint8_t kBackwards = 0x02;

int8_t getByte(Grip* grip, int32_t field, int32_t index) {
  int8_t v = 0;
  return zeb_TableByte(kRead, grip, field, index, &v) ? v : int8_t{0};
}

// Reads, changes and writes back so that the other bits survive: 0x41 with bit 0x01 off becomes
// 0x40. If the read fails nothing is written.
int32_t setBit(Grip* grip, int32_t field, int32_t index, uint8_t bit, bool on) {
  int8_t flags = 0;
  if (!zeb_TableByte(kRead, grip, field, index, &flags)) return 0;
  flags = static_cast<int8_t>(on ? (flags | bit) : (flags & ~bit));
  return zeb_TableByte(kWrite, grip, field, index, &flags);
}

// Colours stored outside their range become 0.
int32_t setColor(Grip* grip, int32_t field, int32_t index, int32_t color, int32_t low, int32_t high) {
  if (color < low || color > high) color = 0;
  return zeb_TableShort(kWrite, grip, field, index, &color);
}

// Two line type numbers stand for fixed names and have no table entry; a null answer tells the
// caller to look in the table.
const char* byName(int32_t index) {
  if (index == 32766) return "BYBLOCK";
  if (index == 32767) return "BYLAYER";
  return nullptr;
}

// The sign is kept apart from the number, as a bit in StyleGeneration: a stored 2.5 with the bit
// set reads as -2.5.
double mirrored(Grip* grip, int32_t field, int32_t index, uint8_t bit) {
  double v = 0.0;
  if (!zeb_TableReal(kRead, grip, field, index, &v)) return 0.0;
  return (getByte(grip, tf::StyleGeneration, index) & bit) ? -v : v;
}

int32_t setMirrored(Grip* grip, int32_t field, int32_t index, double value, uint8_t bit) {
  if (value < 0) {
    // The bit goes first, so a failure here leaves the stored number untouched. For -2.5 the bit
    // is set and 2.5 is stored, which mirrored() turns back into -2.5.
    if (!setBit(grip, tf::StyleGeneration, index, bit, true)) return 0;
    value = std::fabs(value);
  }
  return zeb_TableReal(kWrite, grip, field, index, &value);
}

}  // namespace

// Answers -1 for a kind that is no table, and 0 for an empty table or a failed lookup.
ZEB_API int32_t ZEB_GetTableCount(Grip* grip, int32_t kind) {
  const TableKindDef* k = countKind(grip, kind);
  if (k == nullptr) return -1;
  DrawingDatabase* db = hasDrawing(grip) ? zeb_DatabaseOfGrip(grip) : nullptr;
  if (db == nullptr) {
    zeb_SetGlobalError(kErrBadGrip);
    return 0;
  }
  int32_t count = 0;
  // Entry counts are header values, so the count is read from the header by the table's countId.
  return zeb_AccessResult(grip, zeb_AccessHeaderLong(kRead, db, k->countId, &count)) ? count : 0;
}

ZEB_API int32_t ZEB_GetTableFlags(Grip* grip, int32_t kind, int32_t index) {
  const TableKindDef* k = countKind(grip, kind);
  if (k == nullptr) return -1;
  if (!hasDrawing(grip)) {
    zeb_SetGlobalError(kErrBadGrip);
    return 0;
  }
  // Without the cast a byte with the top bit set would come out negative and look like the -1 for
  // a bad kind; 0x80 answers 128.
  return static_cast<uint8_t>(getByte(grip, k->flagsField, index));
}

// Only the low eight bits of flags are kept, and the answer is the stored byte, not 1: 0x1C1
// stores 0xC1 and answers 193.
ZEB_API int32_t ZEB_SetTableFlags(Grip* grip, int32_t kind, int32_t index, int32_t flags) {
  const TableKindDef* k = countKind(grip, kind);
  if (k == nullptr) return -1;
  if (!hasDrawing(grip)) {
    zeb_SetGlobalError(kErrBadGrip);
    return 0;
  }
  // A write that failed answers 0, not the byte it could not store.
  int8_t v = static_cast<int8_t>(flags);
  return zeb_TableByte(kWrite, grip, k->flagsField, index, &v) ? static_cast<uint8_t>(v) : 0;
}

// A set bit answers 128, so compare with zero, not with 1.
ZEB_API int32_t ZEB_GetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index) {
  return ZEB_GetTableFlags(grip, kind, index) & kPurged;
}
ZEB_API int32_t ZEB_GetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index) {
  return ZEB_GetTableFlags(grip, kind, index) & kReferenced;
}

namespace {
// Goes through the two exports so that a table grip picks the same table for the read and the
// write. Setting 0x80 on 0x41 writes 0xC1. A negative answer is passed on before any write.
int32_t setFlagBit(Grip* grip, int32_t kind, int32_t index, uint8_t bit, int32_t on) {
  const int32_t flags = ZEB_GetTableFlags(grip, kind, index);
  if (flags < 0) return flags;
  return ZEB_SetTableFlags(grip, kind, index, on ? (flags | bit) : (flags & ~bit));
}
}  // namespace

// Answers the whole new flags byte, so clearing the last set bit gives 0 after a successful write.
ZEB_API int32_t ZEB_SetTableEntryPurgedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on) {
  return setFlagBit(grip, kind, index, kPurged, on);
}
ZEB_API int32_t ZEB_SetTableEntryReferencedFlag(Grip* grip, int32_t kind, int32_t index, int32_t on) {
  return setFlagBit(grip, kind, index, kReferenced, on);
}

// A bad kind or a missing drawing answers -1; failures after that come from the string helper.
ZEB_API int32_t ZEB_GetTableEntryName(Grip* grip, int32_t kind, int32_t index, char* name) {
  const TableKindDef* k = namedKind(kind);
  if (k == nullptr || !hasDrawing(grip)) return -1;
  return zeb_TableString(kRead, grip, k->nameField, index, name);
}

ZEB_API int32_t ZEB_GetTableEntryNameLength(Grip* grip, int32_t kind, int32_t index) {
  const TableKindDef* k = namedKind(kind);
  if (k == nullptr || !hasDrawing(grip)) return -1;
  int32_t length = 0;
  return zeb_TableShort(kRead, grip, k->lengthField, index, &length) ? length : 0;
}

ZEB_API int32_t ZEB_SetTableEntryName(Grip* grip, int32_t kind, int32_t index, const char* name) {
  const TableKindDef* k = namedKind(kind);
  if (k == nullptr || !hasDrawing(grip)) return -1;
  return zeb_TableString(kWrite, grip, k->nameField, index, const_cast<char*>(name));
}

// Handles of table entries are not supported: both calls answer 0 and leave the buffer alone.
ZEB_API int32_t ZEB_GetTableHandle(Grip*, int32_t, int32_t, unsigned char*) { return 0; }
ZEB_API int32_t ZEB_SetTableHandle(Grip*, int32_t, int32_t, const unsigned char*) { return 0; }

ZEB_API int32_t ZEB_GetLayerFrozenFlag(Grip* grip, int32_t index) { return getByte(grip, tf::LayerFlags, index) & kFrozen; }

// Whether a layer is shown depends on its flag and its colour together, so after the flag is
// stored the colour is read back and both are passed on.
ZEB_API int32_t ZEB_SetLayerFrozenFlag(Grip* grip, int32_t index, int32_t frozen) {
  if (!setBit(grip, tf::LayerFlags, index, kFrozen, frozen != 0)) return 0;
  int32_t color = 0;
  zeb_TableShort(kRead, grip, tf::LayerColor, index, &color);
  zeb_UpdateLayerShown(grip, index, color, frozen != 0);
  return 1;
}

ZEB_API int32_t ZEB_SetLayerColor(Grip* grip, int32_t index, int32_t color) {
  // A negative colour is kept, since it marks the layer as not shown: -7 is stored and hides the
  // layer, while 300 becomes 0.
  if (color < -255 || color > 255) color = 0;
  if (!zeb_TableShort(kWrite, grip, tf::LayerColor, index, &color)) return 0;
  zeb_UpdateLayerShown(grip, index, color, ZEB_GetLayerFrozenFlag(grip, index));
  return 1;
}

ZEB_API int32_t ZEB_BlockIsXref(Grip* grip, int32_t index) { return getByte(grip, tf::BlockFlags, index) & kXref; }

ZEB_API int32_t ZEB_SetBlockName(Grip* grip, int32_t index, const char* name) {
  // Tested here because name[0] is read before the string helper can check the pointer.
  if (name == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return 0;
  }
  // A name such as "*U1" marks the block anonymous. The flag is written first, and if that fails
  // the name stays as it was.
  if (name[0] == '*' && !setBit(grip, tf::BlockFlags, index, kAnonymous, true)) return 0;
  return zeb_TableString(kWrite, grip, tf::BlockName, index, const_cast<char*>(name));
}

ZEB_API int32_t ZEB_GetLineTypeName(Grip* grip, int32_t index, char* name) {
  // Must come before the table read, as 32766 and 32767 are not entry indexes.
  if (const char* fixed = byName(index)) {
    if (name == nullptr) {
      zeb_SetError(grip, kErrNullArgument);
      return 0;
    }
    // Both fixed names take eight bytes with the terminating zero.
    std::strcpy(name, fixed);
    return 1;
  }
  return zeb_TableString(kRead, grip, tf::LtypeName, index, name);
}

ZEB_API int32_t ZEB_GetLineTypeNameLength(Grip* grip, int32_t index) {
  if (const char* fixed = byName(index)) return static_cast<int32_t>(std::strlen(fixed));
  int32_t length = 0;
  return zeb_TableShort(kRead, grip, tf::LtypeNameLength, index, &length) ? length : 0;
}

// Dash items are counted from 1 to 12.
ZEB_API double ZEB_GetLineTypeDashItem(Grip* grip, int32_t index, int32_t n) {
  if (n < 1 || n > 12) {
    zeb_SetError(grip, kErrUnknownId);
    return 0.0;
  }
  double v = 0.0;
  // The dash fields must follow LtypeFlags directly and in order in tf: item 1 is LtypeFlags + 1,
  // item 12 is LtypeFlags + 12.
  return zeb_TableReal(kRead, grip, tf::LtypeFlags + n, index, &v) ? v : 0.0;
}

ZEB_API int32_t ZEB_SetLineTypeDashItem(Grip* grip, int32_t index, int32_t n, double value) {
  if (n < 1 || n > 12) {
    zeb_SetError(grip, kErrUnknownId);
    return 0;
  }
  return zeb_TableReal(kWrite, grip, tf::LtypeFlags + n, index, &value);
}

// A negative height means upside down text, and a negative X scale text drawn backwards.
ZEB_API double ZEB_GetStyleHeight(Grip* grip, int32_t index) { return mirrored(grip, tf::StyleHeight, index, kUpsideDown); }
ZEB_API double ZEB_GetStyleXScale(Grip* grip, int32_t index) { return mirrored(grip, tf::StyleWidthFactor, index, kBackwards); }
ZEB_API int32_t ZEB_SetStyleHeight(Grip* grip, int32_t index, double value) {
  return setMirrored(grip, tf::StyleHeight, index, value, kUpsideDown);
}
ZEB_API int32_t ZEB_SetStyleXScale(Grip* grip, int32_t index, double value) {
  return setMirrored(grip, tf::StyleWidthFactor, index, value, kBackwards);
}

// The range 0 to 256 is inclusive; -1 or 257 is stored as 0.
ZEB_API int32_t ZEB_SetDimCLRD(Grip* grip, int32_t index, int32_t color) { return setColor(grip, tf::Dimclrd, index, color, 0, 256); }
ZEB_API int32_t ZEB_SetDimCLRE(Grip* grip, int32_t index, int32_t color) { return setColor(grip, tf::Dimclre, index, color, 0, 256); }
ZEB_API int32_t ZEB_SetDimCLRT(Grip* grip, int32_t index, int32_t color) { return setColor(grip, tf::Dimclrt, index, color, 0, 256); }

// ---- The shown flags the display reads ----

void zeb_UpdateLayerShown(Grip* grip, int32_t layer, int32_t color, int32_t frozen) {
  // A layer is shown only when it is not frozen and its colour is 0 or more: colour 7 thawed is
  // shown, -7 thawed and 7 frozen are not. Without a database nothing is updated.
  if (DrawingDatabase* db = zeb_DatabaseOfGrip(grip)) zeb_SetLayerShown(db, layer, !frozen && color >= 0);
}
