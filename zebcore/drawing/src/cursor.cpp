#include "cursor.h"

#include <cstdlib>
#include <cstring>

#include "database.h"
#include "display_objects.h"
#include "engine_memory.h"
#include "entity_drawing.h"
#include "entity_record.h"
#include "stream.h"
#include "table_fields.h"

namespace {

constexpr int32_t kEntityBuffer = 1024;
constexpr int32_t kAuxBuffer = 100;
constexpr int32_t kInitialStack = 2;
// File-header image offsets of the block section's start and of the section after it.
constexpr int32_t kBlockSectionStart = 28, kExtraSectionStart = 36;

EntityStep g_steps[4] = {};

// Frees what the cursor's record owns, unless it only borrows the record. The scratch record is
// shared by every cursor, so its data is freed by the type last read into it, and the record is then
// cleared: whatever type a later free assumes, it finds no stale pointer.
void releaseRecordData(EntityCursor* c) {
  if (c->record == nullptr || c->borrowed) return;
  if (c->record == zeb_ScratchRecord()) {
    zeb_FreeEntityRecordData(zeb_ScratchType(), c->record);
    std::memset(c->record, 0, sizeof(EntityRecord));
  } else {
    zeb_FreeEntityRecordData(c->type, c->record);
  }
}

void freeStreams(EntityCursor* c) {
  zeb_FreeStreamClone(c->entityStream);
  zeb_FreeStreamClone(c->blockStream);
  zeb_FreeStreamClone(c->auxStream);
  c->entityStream = c->blockStream = c->auxStream = c->current = nullptr;
}

}  // namespace

void zeb_SetEntityStep(int32_t format, EntityStep step) {
  if (format >= 1 && format <= 3) g_steps[format] = step;
}

EntityCursor* zeb_NewCursor(const CursorObjects* objects) {
  // A drawing that holds a cursor of its own frees it through this module.
  zeb_SetDrawingObjectReleases(zeb_FreeCursor, nullptr);
  auto* c = static_cast<EntityCursor*>(zeb_Calloc(sizeof(EntityCursor)));
  if (c == nullptr) return nullptr;
  c->depth = -1;
  c->mode = kCursorEntities;
  c->stackCapacity = kInitialStack;
  c->stack = static_cast<int32_t*>(zeb_Calloc(kInitialStack * sizeof(int32_t)));
  c->objects = objects;
  const bool made = objects == nullptr || objects->make(c) != 0;
  if (c->stack == nullptr || !made) {
    zeb_Free(c->stack);
    if (objects != nullptr) objects->release(c);
    zeb_Free(c);
    return nullptr;
  }
  return c;
}

int32_t zeb_BlockStreamBufferSize(DrawingDatabase* db) {
  if (db == nullptr) return kEntityBuffer;
  int64_t s = 0;
  if (db->format == kDwgFormat) {
    if (db->fileHeader != nullptr)
      s = int64_t{zeb_ImageLong(db->fileHeader, kExtraSectionStart)} - zeb_ImageLong(db->fileHeader, kBlockSectionStart);
  } else {
    s = int64_t{db->dxfEntityStart} - db->dxfBlocksStart;
  }
  if (s < 1024) return 1024;
  return s <= 8192 ? static_cast<int32_t>(s) : 256;
}

int32_t zeb_OpenCursorStreams(EntityCursor* c, DrawingDatabase* db) {
  if (c == nullptr) return 0;
  freeStreams(c);
  if (db == nullptr || db->stream == nullptr) return 1;  // a drawing without a file has nothing to read
  c->entityStream = zeb_CloneStreamSized(db->stream, kEntityBuffer);
  c->blockStream = zeb_CloneStreamSized(db->stream, zeb_BlockStreamBufferSize(db));
  c->auxStream = zeb_CloneStreamSized(db->stream, kAuxBuffer);
  if (c->entityStream == nullptr || c->blockStream == nullptr || c->auxStream == nullptr) {
    freeStreams(c);
    return 0;
  }
  c->current = c->entityStream;
  return 1;
}

int32_t zeb_StartCursor(EntityCursor* c, DrawingDatabase* db, int32_t start, int32_t end) {
  if (c == nullptr) return 0;
  c->record = zeb_ScratchRecord();
  c->borrowed = false;
  c->database = db;
  c->settings = db ? db->settings : nullptr;
  if (db != nullptr && db->stream == nullptr && db->fileName != nullptr) zeb_ReopenDrawingStream(db);
  if (!zeb_OpenCursorStreams(c, db)) return 0;
  c->depth = -1;
  if (c->stack) std::memset(c->stack, 0, static_cast<std::size_t>(c->stackCapacity) * sizeof(int32_t));
  c->minsert = nullptr;
  c->parent = c->child = nullptr;
  c->rangeStart = start;
  c->rangeEnd = end;
  c->dwgHeads = 0;
  if (c->current) zeb_SeekStream(c->current, start);
  return 1;
}

int32_t zeb_StartCursorOnEntities(EntityCursor* c, DrawingDatabase* db) {
  if (db == nullptr) return 0;
  int32_t start = 0, end = 0;
  zeb_GetEntityRange(db, &start, &end, -1);
  return zeb_StartCursor(c, db, start, end);
}

EntityCursor* zeb_CloneCursor(const EntityCursor* c) {
  if (c == nullptr) return nullptr;
  auto* copy = static_cast<EntityCursor*>(zeb_Alloc(sizeof(EntityCursor)));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, c, sizeof *copy);
  copy->bigFont = nullptr;  // each level holds its own
  copy->bigFontActive = false;
  copy->stackCapacity = c->stackCapacity + 1;
  copy->stack = static_cast<int32_t*>(zeb_Calloc(static_cast<std::size_t>(copy->stackCapacity) * sizeof(int32_t)));
  if (copy->stack == nullptr) {
    zeb_Free(copy);
    return nullptr;
  }
  if (c->stack) std::memcpy(copy->stack, c->stack, static_cast<std::size_t>(c->stackCapacity) * sizeof(int32_t));
  return copy;
}

int32_t zeb_ReadNextEntity(EntityCursor* c) {
  if (c == nullptr) return kStepFailed;
  if (c->borrowed) {
    // Reading never writes into a record the cursor only borrows.
    c->record = zeb_ScratchRecord();
    c->borrowed = false;
  }
  releaseRecordData(c);
  if (c->database == nullptr || c->record == nullptr) return kStepFailed;
  if (c->database->beingWritten) return kStepEnd;  // nothing of it can be read back before its close
  int format = c->database->format;
  EntityStep step = format >= 1 && format <= 3 ? g_steps[format] : nullptr;
  if (step == nullptr) return kStepFailed;
  // A step sets the cursor's type before it stores anything, so the scratch record's data is always
  // freed by the type it was read as, whatever the step answered.
  int32_t result = step(c);
  zeb_ScratchType() = c->type;
  return result;
}

int32_t zeb_ProgressPercent(const EntityCursor* c) {
  if (c == nullptr || c->rangeEnd <= c->rangeStart || c->current == nullptr) return 0;
  int64_t done = int64_t{zeb_TellStream(c->current)} - c->rangeStart;
  return static_cast<int32_t>(done * 100 / (int64_t{c->rangeEnd} - c->rangeStart));
}

void zeb_FreeCursorLevel(EntityCursor* c) {
  if (c == nullptr) return;
  if (c->objects != nullptr) c->objects->closeXref(c);
  releaseRecordData(c);
  if (c->objects != nullptr) c->objects->freeBigFont(c);
  if (c->minsert != nullptr) {
    if (c->database != nullptr) c->database->dxfLine = c->minsert->savedDxfLine;
    zeb_Free(c->minsert);
  }
  zeb_Free(c->stack);
  zeb_Free(c);
}

void zeb_FreeCursor(EntityCursor* c) {
  if (c == nullptr) return;
  freeStreams(c);
  if (c->objects != nullptr) c->objects->release(c);
  // The nested cursors below this one share its streams and display objects; each level frees only
  // its own record data, multiple-insert state and stack. The innermost go first: an external
  // drawing that a level reads outlives the levels that read inside it.
  EntityCursor* inner = c;
  while (inner->child != nullptr) inner = inner->child;
  while (inner != c && inner->parent != nullptr) {
    EntityCursor* up = inner->parent;
    up->child = nullptr;
    inner->parent = nullptr;
    zeb_FreeCursorLevel(inner);
    inner = up;
  }
  if (c->parent) c->parent->child = nullptr;
  zeb_FreeCursorLevel(c);
}

int32_t zeb_SetPresenceFlags(EntityCursor* c, int32_t release) {
  if (c == nullptr) return 0;
  bool inBlock = std::abs(c->mode) == kCursorBlock;
  return zeb_ApplyPresenceRules(c->type, c->record, release, zeb_DrawingHandling(c->database), inBlock);
}

int32_t zeb_ApplyCursorFlags(EntityCursor* c, int32_t release) {
  int32_t result = zeb_SetPresenceFlags(c, release);
  if (c != nullptr && c->record != nullptr) {
    c->flags = c->record->EntityFlags;
    c->optionalBits = c->record->OptionalBits;
    c->layer = c->record->Layer;
  }
  return result;
}

void zeb_BorrowCursorRecord(EntityCursor* c, int32_t type, EntityRecord* record) {
  if (c == nullptr || record == nullptr) return;
  c->type = static_cast<int16_t>(type);
  c->record = record;
  c->borrowed = true;
  c->flags = record->EntityFlags;
  c->optionalBits = record->OptionalBits;
  c->layer = record->Layer;
}

void zeb_ReleaseCursorRecord(EntityCursor* c) {
  if (c != nullptr) releaseRecordData(c);
}

void zeb_DetachCursor(EntityCursor* c) {
  if (c == nullptr) return;
  freeStreams(c);  // the nested levels share these
  for (; c != nullptr; c = c->child) {
    c->entityStream = c->blockStream = c->auxStream = c->current = nullptr;
    c->database = nullptr;
    c->settings = nullptr;
  }
}
