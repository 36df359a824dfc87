/*
 * Hands out grips through which a caller walks the entities of a drawing, holds single entities
 * and reaches table records. Opening an iterator points a cursor at a range of entity data; each
 * step that yields an entity copies the cursor's record into a wrapper with its own grip, so the
 * entity outlives both the step and the iterator. Live iterators and wrappers sit in two file-wide
 * lists, which zeb_ForgetDrawing walks to cut their ties to a drawing. Table grips have no object
 * of their own and work through their parent drawing.
 */
#include "iterator.h"

#include <cstring>

#include "cursor.h"
#include "database.h"
#include "engine_memory.h"
#include "entity_record.h"
#include "errors.h"
#include "grip.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

constexpr int32_t kNewEntityXdata = 128;
constexpr uint8_t kPurgedFlag = 0x80;
constexpr int32_t kMaxNameLength = 256;

// Heads of the intrusive lists. A node joins once its grip is filled in and leaves just before its
// memory is freed, so zeb_ForgetDrawing can follow every pointer it finds here.
EntityIterator* g_iterators = nullptr;
EntityWrapper* g_entities = nullptr;

template <typename T>
void link(T*& head, T* node) {
  node->prev = nullptr;
  node->next = head;
  if (head) head->prev = node;
  head = node;
}

template <typename T>
void unlink(T*& head, T* node) {
  // A node without a predecessor moves the head only if it is the head, so unlinking a node that
  // was never linked leaves the list as it was.
  if (node->prev) node->prev->next = node->next;
  else if (head == node) head = node->next;
  if (node->next) node->next->prev = node->prev;
  node->prev = node->next = nullptr;
}

// The engine frees nothing of its own at load time, so the release operations are installed by the
// first grip of their class.
void installReleases() {
  static bool installed = false;
  if (installed) return;
  zeb_SetGripRelease(GripClass::Iterator, zeb_ReleaseIteratorGrip);
  zeb_SetGripRelease(GripClass::Entity, zeb_ReleaseEntityGrip);
  installed = true;
}

void freeIterator(EntityIterator* it) {
  if (it == nullptr) return;
  it->state = kIteratorFinished;
  zeb_FreeCursor(it->cursor);
  unlink(g_iterators, it);
  zeb_Free(it);
}

void freeWrapper(EntityWrapper* w) {
  if (w == nullptr) return;
  // The record is freed by type, and both values are read from the wrapper, so this must come
  // before the wrapper itself is freed.
  zeb_FreeEntityRecord(w->type, w->record);
  unlink(g_entities, w);
  zeb_Free(w);
}

bool isPurgedBlock(DrawingDatabase* db, int32_t index) {
  int8_t flags = 0;
  // Statuses 0 and 4 both count as a usable read. With any other status the block is reported as
  // not purged, and the caller relies on its range lookup to reject a bad index.
  int32_t status = zeb_AccessTableByte(1, db, tf::BlockFlags, index, &flags);
  return (status == 0 || status == 4) && (static_cast<uint8_t>(flags) & kPurgedFlag) != 0;
}

// Table kinds that name a table with a name field: LAYER .. APPID.
bool isNamedTableKind(int32_t kind) { return kind >= kGripLayerTable && kind <= kGripAppidTable; }

// Checks the grip as an entity grip of one of two types; error 9 only when the grip carries none yet.
EntityRecord* typedRecord(Grip* grip, int32_t a, int32_t b) {
  EntityWrapper* w = zeb_EntityOfGrip(grip);
  if (w == nullptr) return nullptr;
  if (w->type == a || w->type == b) return w->record;
  if (grip->error == 0) zeb_SetError(grip, kErrEntityType);
  return nullptr;
}

}  // namespace

// Iterators and entities survive their drawing: only the back pointers are cleared. The nodes stay
// linked, so a later release of their grips still unlinks and frees them as usual.
void zeb_ForgetDrawing(DrawingObject* drawing) {
  if (drawing == nullptr) return;
  for (EntityIterator* it = g_iterators; it; it = it->next) {
    if (it->drawing != drawing) continue;
    zeb_DetachCursor(it->cursor);
    it->drawing = nullptr;
    if (it->grip) it->grip->parent = nullptr;
  }
  for (EntityWrapper* w = g_entities; w; w = w->next) {
    if (w->drawing != drawing) continue;
    w->drawing = nullptr;
    if (w->grip) w->grip->parent = nullptr;
  }
}

// ---- Iterators ----

Grip* zeb_OpenIterator(Grip* given, int32_t kind, int32_t blockIndex) {
  DrawingObject* drawing = zeb_DrawingOfGrip(given);
  if (drawing == nullptr) return nullptr;
  DrawingDatabase* db = &drawing->db;
  int32_t start = 0, end = 0;
  if (kind == kGripEntityIterator) {
    // Index -1 selects the entity section. For a block iterator on an output drawing neither
    // branch runs, so the range stays 0 to 0 and blockIndex is not checked.
    zeb_GetEntityRange(db, &start, &end, -1);
  } else if (!zeb_IsOutputDrawingGrip(zeb_DrawingGripOf(given))) {
    // Below 0 the range lookup would answer the entity section, so no block has such an index.
    if (blockIndex < 0 || isPurgedBlock(db, blockIndex) || !zeb_GetEntityRange(db, &start, &end, blockIndex)) {
      zeb_SetError(given, kErrNoSuchEntry);
      return nullptr;
    }
  }
  installReleases();
  Grip* grip = zeb_NewGrip();
  auto* it = static_cast<EntityIterator*>(zeb_Calloc(sizeof(EntityIterator)));
  // The cursor is requested only when the other two allocations succeeded, so the single null test
  // below covers all three. Nothing is linked yet, so plain frees are enough there.
  EntityCursor* cursor = grip && it ? zeb_NewCursor() : nullptr;
  if (cursor == nullptr) {
    zeb_Free(it);
    zeb_FreeGrip(grip);
    zeb_SetError(given, kErrNoMemory);
    return nullptr;
  }
  zeb_SetGripKind(grip, kind);
  grip->object = it;
  grip->parent = zeb_DrawingGripOf(given);
  it->state = kIteratorReading;
  it->cursor = cursor;
  it->drawing = drawing;
  it->grip = grip;
  link(g_iterators, it);
  // The grip now owns the iterator and its cursor, so a failure here goes through the full
  // release, which also unlinks. The error goes on the caller's grip because the new one is gone.
  if (!zeb_StartCursor(cursor, db, start, end)) {
    zeb_ReleaseIteratorGrip(grip);
    zeb_SetError(given, kErrNoMemory);
    return nullptr;
  }
  return grip;
}

EntityIterator* zeb_IteratorOfGrip(Grip* grip) {
  int32_t kind = ZEB_GetGripType(grip);  // an invalid grip has raised error 3 here
  if (kind != kGripEntityIterator && kind != kGripBlockIterator) {
    if (kind > 0) zeb_SetError(grip, kErrWrongKind);
    return nullptr;
  }
  if (grip->object == nullptr) {
    zeb_SetError(grip, kErrBadGrip);
    return nullptr;
  }
  return static_cast<EntityIterator*>(grip->object);
}

// A grip that zeb_FindGrip does not know is ignored before any of its fields are read. The
// iterator goes first, since its pointer is stored in the grip.
void zeb_ReleaseIteratorGrip(Grip* grip) {
  if (zeb_FindGrip(grip) == nullptr) return;
  freeIterator(static_cast<EntityIterator*>(grip->object));
  zeb_FreeGrip(grip);
}

ZEB_API Grip* ZEB_OpenEntitySection(Grip* drawing) { return zeb_OpenIterator(drawing, kGripEntityIterator, -1); }

ZEB_API Grip* ZEB_OpenBlock(Grip* drawing, int32_t blockIndex) {
  return zeb_OpenIterator(drawing, kGripBlockIterator, blockIndex);
}

// Null means either the end or a failure, and the error tells them apart. If the last entity comes
// with kStepLast, that call returns it, the next returns null with no error, and the one after
// raises kErrNextEntity. With kStepEnd the null comes at once, and one more quiet null follows
// before the error.
ZEB_API Grip* ZEB_GetNextEntity(Grip* grip) {
  EntityIterator* it = zeb_IteratorOfGrip(grip);
  if (it == nullptr) return nullptr;
  if (it->state == kIteratorEndSeen) {
    it->state = kIteratorFinished;
    return nullptr;
  }
  if (it->state == kIteratorFinished) {
    zeb_SetError(grip, kErrNextEntity);
    return nullptr;
  }
  EntityCursor* cursor = it->cursor;
  if (cursor == nullptr) return nullptr;
  int32_t result;
  do result = zeb_ReadNextEntity(cursor);
  while (result == kStepSkipped);
  // This relies on the order of the step codes: those that carry an entity are greater than
  // kStepSkipped, and the end and failure codes are not.
  if (result > kStepSkipped) {
    // The end is noted before the grip is built, so it holds even if that allocation fails.
    if (result == kStepLast) it->state = kIteratorEndSeen;
    Grip* entity = zeb_EntityGripFromCursor(grip, cursor);
    zeb_ReleaseCursorRecord(cursor);  // the grip holds its own copy
    if (entity != nullptr && result == kStepWarning) zeb_SetError(entity, kErrWarning);
    return entity;
  }
  if (result == kStepEnd) {
    it->state = kIteratorEndSeen;
    return nullptr;
  }
  // The cause is saved before zeb_SetError so that truncation and DXF structure errors can be put
  // back as the global error, while the grip carries kErrNextEntity. The state stays at reading,
  // so another call tries the cursor again.
  int32_t cause = zeb_GetGlobalError();
  zeb_SetError(grip, kErrNextEntity);
  if (cause == kErrTruncated || cause == kErrDxfStructure) zeb_SetGlobalError(cause);
  return nullptr;
}

// ---- Entity grips ----

Grip* zeb_MakeEntityGrip(Grip* given, int32_t type, const EntityRecord* source, DrawingDatabase* database,
                         bool newHandle) {
  Grip* parent = zeb_DrawingGripOf(given);
  if (parent == nullptr) return nullptr;
  // Only types whose layout is marked as held can live behind a grip; others are refused before
  // anything is allocated.
  const EntityLayout* layout = zeb_EntityLayout(type);
  if (layout == nullptr || !layout->held) {
    zeb_SetError(given, kErrBadValue);
    return nullptr;
  }
  installReleases();
  Grip* grip = zeb_NewGrip();
  auto* w = static_cast<EntityWrapper*>(zeb_Calloc(sizeof(EntityWrapper)));
  EntityRecord* record = grip && w ? zeb_NewEntityRecord(type, source, database, newHandle) : nullptr;
  if (record == nullptr) {
    zeb_Free(w);
    zeb_FreeGrip(grip);
    zeb_SetError(given, kErrNoMemory);
    return nullptr;
  }
  zeb_SetGripKind(grip, kGripEntity);
  grip->object = w;
  grip->parent = parent;
  // The type is narrowed to eight bits, so a value above 127 would not come back unchanged from
  // ZEB_GetEntityType.
  w->type = static_cast<int8_t>(type);
  w->record = record;
  w->drawing = static_cast<DrawingObject*>(parent->object);
  w->grip = grip;
  link(g_entities, w);
  return grip;
}

Grip* zeb_EntityGripFromCursor(Grip* iterator, EntityCursor* cursor) {
  if (cursor == nullptr) return nullptr;
  return zeb_MakeEntityGrip(iterator, cursor->type, cursor->record, cursor->database, false);
}

Grip* zeb_NewEntityGrip(Grip* drawing, int32_t type, const EntityRecord* source) {
  DrawingObject* object = zeb_DrawingOfGrip(drawing);
  if (object == nullptr) return nullptr;
  return zeb_MakeEntityGrip(drawing, type, source, &object->db, true);
}

EntityWrapper* zeb_EntityOfGrip(Grip* grip) {
  if (!zeb_IsEntityGrip(grip)) return nullptr;
  if (grip->object == nullptr) {
    zeb_SetError(grip, kErrBadGrip);
    return nullptr;
  }
  return static_cast<EntityWrapper*>(grip->object);
}

EntityRecord* zeb_EntityRecordOfGrip(Grip* grip) {
  EntityWrapper* w = zeb_EntityOfGrip(grip);
  return w ? w->record : nullptr;
}

// Returns the existing buffer if there is one. Without create, null may simply mean that the
// entity has no xdata; with create, a new buffer is stored in the record and is owned by it.
XdataBuffer* zeb_EntityXdata(Grip* grip, bool create) {
  EntityRecord* record = zeb_EntityRecordOfGrip(grip);
  if (record == nullptr) return nullptr;
  if (record->Xdata == nullptr && create) record->Xdata = zeb_NewXdataBuffer(kNewEntityXdata);
  return record->Xdata;
}

int32_t zeb_LoadCursorEntity(EntityCursor* cursor, Grip* grip) {
  EntityWrapper* w = zeb_EntityOfGrip(grip);
  if (w == nullptr) return 0;
  if (cursor == nullptr) {
    zeb_SetError(grip, kErrBadValue);
    return 0;
  }
  // The cursor gets the wrapper's own record, not a copy, so the grip must stay alive while the
  // cursor uses it.
  zeb_BorrowCursorRecord(cursor, w->type, w->record);
  return 1;
}

int32_t zeb_CheckEntityType(Grip* grip, int32_t type) { return typedRecord(grip, type, type) ? 1 : 0; }

void zeb_ReleaseEntityGrip(Grip* grip) {
  if (zeb_FindGrip(grip) == nullptr) return;
  freeWrapper(static_cast<EntityWrapper*>(grip->object));
  zeb_FreeGrip(grip);
}

// Expands to one accessor per list entry, each accepting two entity types and returning null for
// the rest through typedRecord.
#define ZEB_DEFINE_TYPED_RECORD(name, a, b) \
  EntityRecord* name(Grip* entity) { return typedRecord(entity, a, b); }
ZEB_TYPED_RECORDS(ZEB_DEFINE_TYPED_RECORD)
#undef ZEB_DEFINE_TYPED_RECORD

EntityRecord* zeb_AnyEntityRecord(Grip* entity) { return zeb_EntityRecordOfGrip(entity); }

ZEB_API int32_t ZEB_GetEntityType(Grip* grip) {
  EntityWrapper* w = zeb_EntityOfGrip(grip);
  return w ? w->type : -1;
}

ZEB_API Grip* ZEB_GetEntityDrawing(Grip* grip) { return zeb_DrawingGripOf(grip); }

ZEB_API Grip* ZEB_DuplicateEntity(Grip* entity, Grip* drawing) {
  EntityWrapper* w = zeb_EntityOfGrip(entity);
  if (w == nullptr) return nullptr;
  int32_t kind = ZEB_GetGripType(drawing);
  // The target must itself be a drawing grip; an entity or table grip that merely belongs to a
  // drawing is refused. A kind of 0 or less adds no second error.
  if (zeb_ClassOfKind(kind) != GripClass::Drawing) {
    if (kind > 0) zeb_SetError(drawing, kErrWrongKind);
    return nullptr;
  }
  DrawingObject* object = zeb_DrawingOfGrip(drawing);
  if (object == nullptr) {
    zeb_SetError(drawing, kErrBadGrip);
    return nullptr;
  }
  return zeb_MakeEntityGrip(drawing, w->type, w->record, &object->db, true);
}

// ---- Table grips ----

ZEB_API Grip* ZEB_GetTable(Grip* given, int32_t kind) {
  Grip* drawing = zeb_DrawingGripOf(given);
  if (drawing == nullptr) return nullptr;
  Grip* grip = zeb_NewGrip();
  if (grip == nullptr) {
    zeb_SetError(given, kErrNoMemory);
    return nullptr;
  }
  grip->parent = drawing;
  // Only table kinds make table grips: a grip of another class without its object would reach the
  // iterator, entity or drawing code. Any other kind leaves the grip at kind 0, which every call
  // refuses with error 3 until it is released.
  if (zeb_ClassOfKind(kind) != GripClass::Table) {
    // The caller still receives a grip that it must release, so a non-null result does not prove
    // that the table is usable.
    zeb_SetError(grip, kErrBadGrip);
    return grip;
  }
  zeb_SetGripKind(grip, kind);
  return grip;
}

ZEB_API int32_t ZEB_GetTableNumber(Grip* grip, int32_t kind, const char* name) {
  if (name == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return -1;
  }
  if (!isNamedTableKind(kind)) {
    zeb_SetGlobalError(kErrBadGrip);
    return -1;
  }
  if (kind == kGripLtypeTable) {
    // These two names are answered without a search or a drawing, and only in this exact upper
    // case. ZEB_AddTableEntry therefore returns 32767 for BYLAYER and appends nothing.
    if (std::strcmp(name, "BYBLOCK") == 0) return 32766;
    if (std::strcmp(name, "BYLAYER") == 0) return 32767;
  }
  DrawingObject* drawing = zeb_DrawingOfGrip(grip);
  if (drawing == nullptr) return -1;
  const TableKindDef* table = zeb_TableKind(zeb_TableIdOfKind(kind));
  return zeb_FindTableName(&drawing->db, name, table->countId, table->nameField);
}

// Returns 1 on success, not an index, and reports failures as the global error. Unlike
// ZEB_AddTableEntry, it does not require a table with names.
ZEB_API int32_t ZEB_AddToTable(Grip* grip, int32_t count) {
  int32_t tableId = zeb_TableIdOfKind(ZEB_GetGripType(grip));
  if (tableId == 0) {
    zeb_SetGlobalError(kErrBadGrip);
    return 0;
  }
  DrawingObject* drawing = zeb_DrawingOfGrip(grip);
  if (drawing == nullptr) return 0;
  switch (zeb_AppendTableRecords(&drawing->db, tableId, count)) {
    case 0: return 1;
    case -3: zeb_SetGlobalError(kErrBadValue); return 0;
    case -2: zeb_SetGlobalError(kErrNoMemory); return 0;
    default: zeb_SetGlobalError(kErrBadGrip); return 0;
  }
}

ZEB_API int32_t ZEB_AddTableEntry(Grip* grip, const char* name) {
  if (name == nullptr) {
    zeb_SetError(grip, kErrNullArgument);
    return -1;
  }
  // VPENT has no names and a grip without a table names none: nothing may be appended to them.
  if (!isNamedTableKind(ZEB_GetGripType(grip))) {
    zeb_SetGlobalError(kErrBadGrip);
    return -1;
  }
  int32_t found = ZEB_GetTableNumber(grip, grip->kind, name);
  if (found >= 0) return found;
  DrawingObject* drawing = zeb_DrawingOfGrip(grip);
  if (drawing == nullptr) return -1;
  int32_t tableId = zeb_TableIdOfKind(grip->kind);
  // The count before the append is the index of the new record: with 3 records, 0 to 2, the new
  // one is number 3.
  int32_t index = zeb_TableCount(&drawing->db, tableId);
  if (index < 0 || zeb_AppendTableRecords(&drawing->db, tableId, 1) != 0) {
    zeb_SetError(grip, kErrNoMemory);
    return -1;
  }
  char text[kMaxNameLength + 1];
  std::size_t length = std::strlen(name);
  // A name of 300 characters is stored as its first 256 with kErrStringCut on the grip, yet the
  // call still returns the new index. The buffer has one more byte for the terminator.
  if (length > kMaxNameLength) {
    zeb_SetError(grip, kErrStringCut);
    length = kMaxNameLength;
  }
  std::memcpy(text, name, length);
  text[length] = '\0';
  zeb_AccessTableString(2, &drawing->db, zeb_TableKind(tableId)->nameField, index, text, kMaxNameLength + 1);
  return index;
}
