// The entity cursor: walks the entity section or one block definition of a drawing, one record at a
// time, for the iterators, the writers and the display. It reads into the process-wide scratch record
// through the entity step of the drawing's format; the DXF and DWG readers install those steps.
#pragma once

#include <cstdint>

struct BinaryStream;
struct DrawingDatabase;
struct EngineSettings;
struct EntityRecord;
struct BigFont;
struct CursorObjects;
struct GlyphMap;
struct MinsertState;
struct PolylineState;

// Results of a step (and of zeb_ReadNextEntity).
enum EntityStepResult : int32_t {
  kStepFailed = -1,
  kStepEnd = 0,       // end of the range
  kStepSkipped = 1,   // a record passed over
  kStepInsert = 2,
  kStepBlock = 3,
  kStepLast = 4,      // ENDBLK, or the end of a nested range
  kStepWarning = 5,   // an entity whose CRC did not match
  kStepEntity = 6,
};

// Cursor modes.
inline constexpr int16_t kCursorEntities = 1;
inline constexpr int16_t kCursorBlock = 2;  // a block definition being written; negated by the DWG writer

struct EntityCursor {
  int16_t type;  // EntityType of the current record
  uint16_t flags;
  int16_t layer;
  uint16_t optionalBits;
  EntityRecord* record;  // the scratch record while reading, or an entity grip's record it borrows
  int32_t rangeStart, rangeEnd;
  DrawingDatabase* database;
  BinaryStream* current;
  BinaryStream* entityStream;  // 1024-byte buffer
  BinaryStream* blockStream;   // zeb_BlockStreamBufferSize
  BinaryStream* auxStream;     // 100-byte buffer
  MinsertState* minsert;
  EngineSettings* settings;
  int32_t depth;  // -1 at the top
  int32_t stackCapacity;
  int32_t* stack;
  GlyphMap* glyphMap;
  BigFont* bigFont;    // the big font of the text being drawn, or none
  bool bigFontActive;  // its glyphs take part in the current string
  PolylineState* polylineState;
  const CursorObjects* objects;  // makes and frees the display objects above, or none
  int16_t mode;
  int32_t positionMark;
  EntityCursor* parent;
  EntityCursor* child;
  bool borrowed;  // record belongs to an entity grip: never freed or read into by the cursor
  int32_t dwgHeads;             // DWG record heads read since the cursor's range was started
  double dwgPolylineNormal[3];  // DWG: normal of the POLYLINE read last, which its vertices take
};

// The entity step of a drawing format (1 DWG, 2 ASCII DXF, 3 binary DXF): reads the next record of
// the cursor's range into cursor->record, sets cursor->type and answers an EntityStepResult.
using EntityStep = int32_t (*)(EntityCursor* cursor);
void zeb_SetEntityStep(int32_t format, EntityStep step);

// A cursor at no drawing yet. A display hands its CursorObjects, which make the display objects the
// cursor then owns; a cursor for plain reading takes none.
EntityCursor* zeb_NewCursor(const CursorObjects* objects = nullptr);
int32_t zeb_StartCursor(EntityCursor* cursor, DrawingDatabase* database, int32_t start, int32_t end);
int32_t zeb_StartCursorOnEntities(EntityCursor* cursor, DrawingDatabase* database);
EntityCursor* zeb_CloneCursor(const EntityCursor* cursor);
int32_t zeb_ReadNextEntity(EntityCursor* cursor);
int32_t zeb_ProgressPercent(const EntityCursor* cursor);
void zeb_FreeCursor(EntityCursor* cursor);
void zeb_FreeCursorLevel(EntityCursor* cursor);
int32_t zeb_OpenCursorStreams(EntityCursor* cursor, DrawingDatabase* database);
int32_t zeb_BlockStreamBufferSize(DrawingDatabase* database);

// Presence bits of the cursor's current record for a release (0 for types without rules), and the
// same followed by copying the record's flags, optional bits and layer into the cursor.
int32_t zeb_SetPresenceFlags(EntityCursor* cursor, int32_t release);
int32_t zeb_ApplyCursorFlags(EntityCursor* cursor, int32_t release);

// Makes the cursor current on a record it does not own (an entity grip's), for writing or drawing
// that one entity.
void zeb_BorrowCursorRecord(EntityCursor* cursor, int32_t type, EntityRecord* record);
// Frees what the cursor's current record owns (nothing for a borrowed record).
void zeb_ReleaseCursorRecord(EntityCursor* cursor);
// The cursor stops using the drawing (it is being freed): its streams go, later reads fail.
void zeb_DetachCursor(EntityCursor* cursor);
