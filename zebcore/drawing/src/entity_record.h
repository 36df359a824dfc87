// Entity records: the common header every entity carries, followed by the body of its type
// (entity_layouts.h). Records own their texts and their extended data.
#pragma once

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

// The process-wide record every cursor reads into, and the type last read into it.
EntityRecord* zeb_ScratchRecord();
int& zeb_ScratchType();
