// Entity records: the common header every entity carries, followed by the body of its type
// (entity_layouts.h). Records own their texts and their extended data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entity_layouts.h"

struct DrawingDatabase;
struct XdataBuffer;
struct EntitySettings;

enum EntityType : int {
  kEntityNone = 0, kEntityLine = 1, kEntityPoint = 2, kEntityCircle = 3, kEntityShape = 4,
  kEntityType5 = 5, kEntityType6 = 6, kEntityText = 7, kEntityArc = 8, kEntityTrace = 9,
  kEntityType10 = 10, kEntitySolid = 11, kEntityBlock = 12, kEntityEndblk = 13, kEntityInsert = 14,
  kEntityAttdef = 15, kEntityAttrib = 16, kEntitySeqend = 17, kEntityTemp = 18, kEntityPolyline = 19,
  kEntityVertex = 20, kEntity3dLine = 21, kEntity3dFace = 22, kEntityDimension = 23, kEntityViewport = 24,
};

// EntityFlags bits.
constexpr uint16_t kFlagColor = 0x0001;
constexpr uint16_t kFlagLineType = 0x0002;
constexpr uint16_t kFlagElevation = 0x0004;  // LINE, POINT, 3DLINE, 3DFACE from release 10: all z are 0
constexpr uint16_t kFlagThickness = 0x0008;
constexpr uint16_t kFlagHandle = 0x0020;
constexpr uint16_t kFlagExtra = 0x0040;
constexpr uint16_t kFlagFollows = 0x0080;  // attributes (INSERT) or vertices (POLYLINE) follow
// ExtraFlags bits.
constexpr uint8_t kExtraXdata = 0x02;
constexpr uint8_t kExtraSpace = 0x04;

constexpr uint16_t kColorByLayer = 65535;  // 256 at the interface
constexpr int16_t kLineTypeByLayer = 32767;
constexpr int16_t kLineTypeByBlock = 32766;

union EntityBody {
#define ZEB_BODY_MEMBER(family, body, fields) body family;
  ZEB_ENTITY_FAMILIES(ZEB_BODY_MEMBER)
#undef ZEB_BODY_MEMBER
};

struct EntityRecord {
  uint16_t EntityFlags;
  uint16_t OptionalBits;
  uint8_t ExtraFlags;
  uint16_t Color;
  int16_t Layer;
  int16_t LineType;
  double Thickness;
  int16_t Space;  // 0 model space, 1 paper space
  int16_t HandleLength;
  uint8_t Handle[8];  // most significant first, without leading zero bytes
  double Elevation;
  XdataBuffer* Xdata;
  EntityBody body;
};

// The bytes of a record of the family that hold anything: the header and the family's body. A reader
// resets no more than these; the bytes after them keep what an earlier record left there.
constexpr std::size_t zeb_RecordExtent(EntityFamily family) {
  constexpr std::size_t kBodies[] = {
      0,
#define ZEB_BODY_SIZE(family, body, fields) sizeof(body),
      ZEB_ENTITY_FAMILIES(ZEB_BODY_SIZE)
#undef ZEB_BODY_SIZE
      0,
  };
  return offsetof(EntityRecord, body) + kBodies[static_cast<int>(family)];
}

// The fields every record carries beside its body, in the order a DWG record holds them after its
// head (where the layer is): the word and bit of the flag that says the record holds one (a bit of
// ExtraFlags needs EntityFlags b6 as well) and the DXF group that carries it.
// X(name, flag word, flag bit, DXF group)
// clang-format off
#define ZEB_COMMON_FIELDS(X)                        \
  X(Xdata,     ExtraFlags,  kExtraXdata,    1000)  /* and the other extended-data groups */ \
  X(Color,     EntityFlags, kFlagColor,     62)    \
  X(LineType,  EntityFlags, kFlagLineType,  6)     \
  X(Elevation, EntityFlags, kFlagElevation, 38)    \
  X(Thickness, EntityFlags, kFlagThickness, 39)    \
  X(Handle,    EntityFlags, kFlagHandle,    5)     \
  X(Space,     ExtraFlags,  kExtraSpace,    67)    \
  X(Layer,     None,        0,              8)
// clang-format on

enum class CommonField : uint8_t {
#define ZEB_COMMON_NAME(name, word, bit, group) name,
  ZEB_COMMON_FIELDS(ZEB_COMMON_NAME)
#undef ZEB_COMMON_NAME
};

enum class FlagWord : uint8_t { None, EntityFlags, ExtraFlags };

struct CommonFieldRow {
  CommonField field;
  FlagWord word;
  uint16_t bit;
  int16_t dxfGroup;
};

inline constexpr CommonFieldRow kCommonFields[] = {
#define ZEB_COMMON_ROW(name, word, bit, group) {CommonField::name, FlagWord::word, bit, group},
    ZEB_COMMON_FIELDS(ZEB_COMMON_ROW)
#undef ZEB_COMMON_ROW
};

constexpr bool commonRowsInOrder() {
  int i = 0;
  for (const CommonFieldRow& row : kCommonFields)
    if (static_cast<int>(row.field) != i++) return false;
  return true;
}
static_assert(commonRowsInOrder(), "the common fields are listed in their enum's order");

constexpr const CommonFieldRow& zeb_CommonRow(CommonField field) { return kCommonFields[static_cast<int>(field)]; }
constexpr int zeb_CommonGroup(CommonField field) { return zeb_CommonRow(field).dxfGroup; }

// Whether the record's flags say it holds the field (the layer it always holds).
inline bool zeb_HoldsCommon(const EntityRecord& r, CommonField field) {
  const CommonFieldRow& row = zeb_CommonRow(field);
  switch (row.word) {
    case FlagWord::EntityFlags: return (r.EntityFlags & row.bit) != 0;
    case FlagWord::ExtraFlags: return (r.ExtraFlags & row.bit) != 0;
    case FlagWord::None: break;
  }
  return true;
}

// Sets the flag that says the record holds the field.
inline void zeb_MarkCommon(EntityRecord& r, CommonField field) {
  const CommonFieldRow& row = zeb_CommonRow(field);
  if (row.word == FlagWord::EntityFlags) r.EntityFlags = static_cast<uint16_t>(r.EntityFlags | row.bit);
  if (row.word == FlagWord::ExtraFlags) {
    r.ExtraFlags = static_cast<uint8_t>(r.ExtraFlags | row.bit);
    r.EntityFlags |= kFlagExtra;
  }
}

// The record's value of a field row.
void* zeb_EntityFieldAddress(EntityRecord* record, const EntityField* field);

// A new record: a deep copy of source, or the type's defaults from the drawing's current settings;
// with newHandle the next handle of the drawing. Null for types without records or without memory.
EntityRecord* zeb_NewEntityRecord(int type, const EntityRecord* source, DrawingDatabase* database, bool newHandle);
// Frees the record's owned data and the record.
void zeb_FreeEntityRecord(int type, EntityRecord* record);

void zeb_EntityDefaults(int type, EntityRecord* record);
void zeb_SetCommonDefaults(EntityRecord* record, DrawingDatabase* database, bool newHandle);
// Common fields from the given settings (none: by layer, continuous, the rest 0).
void zeb_ApplyEntitySettings(EntityRecord* record, const EntitySettings* settings);

// Handles. zeb_AssignHandle takes the next handle from $HANDSEED (nothing when $HANDLING is 0).
void zeb_AssignHandle(EntityRecord* record, DrawingDatabase* database);
void zeb_SetHandleBytes(EntityRecord* record, const uint8_t handle[8]);
// The seed as an 8-byte big-endian number, plus one; all bytes 255 wrap to 0.
void zeb_IncrementHandleSeed(uint8_t seed[8]);

// Frees the record's texts and extended data and forgets them.
void zeb_FreeEntityRecordData(int type, EntityRecord* record);
// Gives the record its own copies of the texts and extended data it shares with a copy source;
// false (with every text pointer of the record cleared) when memory runs out.
bool zeb_OwnEntityRecordData(int type, EntityRecord* record);

// Recomputes EntityFlags, OptionalBits and ExtraFlags for a release. handling is $HANDLING;
// inBlock tells whether the record is written inside a block definition. 0 for types without rules.
int zeb_ApplyPresenceRules(int type, EntityRecord* record, int release, int handling, bool inBlock);
// The same for a record of the drawing, in its release and by its $HANDLING, which is looked up only
// for a record that holds a handle. 0 without a record or a drawing.
int zeb_ApplyDrawingPresenceRules(int type, EntityRecord* record, DrawingDatabase* database, bool inBlock);

// The process-wide record every cursor reads into, and the type last read into it.
EntityRecord* zeb_ScratchRecord();
int& zeb_ScratchType();
