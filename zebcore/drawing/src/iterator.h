// Iterator, entity and table grips: the objects behind them and the internal operations the rest of
// the engine uses to make and reach them.
#pragma once

#include <cstdint>

#include "zebcore.h"

struct DrawingDatabase;
struct DrawingObject;
struct EntityCursor;
struct EntityRecord;
struct XdataBuffer;

enum IteratorState : int8_t { kIteratorReading = 0, kIteratorEndSeen = 1, kIteratorFinished = 2 };

struct EntityIterator {
  int8_t state;
  EntityCursor* cursor;  // owned
  // Every iterator and entity wrapper of a drawing is listed, so that a drawing released first can
  // detach them and their later use or release never reaches freed memory.
  DrawingObject* drawing;
  Grip* grip;
  EntityIterator* prev;
  EntityIterator* next;
};

struct EntityWrapper {
  int8_t type;
  EntityRecord* record;  // owned
  DrawingObject* drawing;
  Grip* grip;
  EntityWrapper* prev;
  EntityWrapper* next;
};

// Called when a drawing is freed: its iterators and entities stay valid grips, but belong to no
// drawing any more (their cursors stop reading; their parent is none).
void zeb_ForgetDrawing(DrawingObject* drawing);

Grip* zeb_OpenIterator(Grip* drawing, int32_t kind, int32_t blockIndex);
EntityIterator* zeb_IteratorOfGrip(Grip* grip);
void zeb_ReleaseIteratorGrip(Grip* grip);

Grip* zeb_MakeEntityGrip(Grip* grip, int32_t type, const EntityRecord* source, DrawingDatabase* database,
                         bool newHandle);
Grip* zeb_EntityGripFromCursor(Grip* iterator, EntityCursor* cursor);
Grip* zeb_NewEntityGrip(Grip* drawing, int32_t type, const EntityRecord* source);
EntityWrapper* zeb_EntityOfGrip(Grip* grip);
EntityRecord* zeb_EntityRecordOfGrip(Grip* grip);
XdataBuffer* zeb_EntityXdata(Grip* entity, bool create);
int32_t zeb_LoadCursorEntity(EntityCursor* cursor, Grip* entity);
int32_t zeb_CheckEntityType(Grip* entity, int32_t type);
void zeb_ReleaseEntityGrip(Grip* grip);

// Typed record access: the grip's record when its type is one the family serves, else none.
#define ZEB_TYPED_RECORDS(X)                                                                            \
  X(zeb_LineRecord, 1, 21) X(zeb_PointRecord, 2, 2) X(zeb_CircleRecord, 3, 3) X(zeb_ShapeRecord, 4, 4) \
  X(zeb_TextRecord, 7, 7) X(zeb_ArcRecord, 8, 8) X(zeb_BlockRecord, 12, 12) X(zeb_TraceRecord, 9, 11)  \
  X(zeb_InsertRecord, 14, 14) X(zeb_AttdefRecord, 15, 16) X(zeb_PolylineRecord, 19, 19)                \
  X(zeb_VertexRecord, 20, 20) X(zeb_Face3dRecord, 22, 22) X(zeb_DimensionRecord, 23, 23)               \
  X(zeb_ViewportRecord, 24, 24)
#define ZEB_DECLARE_TYPED_RECORD(name, a, b) EntityRecord* name(Grip* entity);
ZEB_TYPED_RECORDS(ZEB_DECLARE_TYPED_RECORD)
#undef ZEB_DECLARE_TYPED_RECORD
EntityRecord* zeb_AnyEntityRecord(Grip* entity);
