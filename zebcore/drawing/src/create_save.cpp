// Creating drawings for writing, writing entities and block definitions into their spools, copying
// header, tables and blocks from another drawing, and the drawing's finish at close.
#include <cstring>

#include "create_save.h"
#include "cursor.h"
#include "database.h"
#include "dwg_writer.h"
#include "dxf_writer.h"
#include "entity_drawing.h"
#include "entity_record.h"
#include "errors.h"
#include "filename.h"
#include "grip.h"
#include "iterator.h"
#include "open_close.h"
#include "settings.h"
#include "spool.h"
#include "stream.h"
#include "table_fields.h"
#include "xdata.h"

namespace {

constexpr int32_t kBlockAddressBit = 0x40000000;  // an address into the block section
constexpr int32_t kBlockNameCapacity = 32;

int32_t finishOutput(DrawingDatabase* db, OutputSpool* spool, bool dwg) { return zeb_FinishOutput(db, spool, dwg); }

void installWriter() {
  static bool installed = false;
  if (installed) return;
  zeb_SetDrawingObjectReleases(nullptr, zeb_FreeOutputSpool);
  zeb_InstallDrawingRelease();
  zeb_SetOutputAssembly(finishOutput);
  zeb_SetDwgWriter(zeb_DwgWriterHooks());
  installed = true;
}

bool isWriteKind(int32_t kind) { return kind >= kGripDxfWrite && kind <= kGripDwgWrite; }

OutputSpool* spoolOf(Grip* grip) {
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  return object && zeb_IsOutputSpool(object->spool) ? object->spool : nullptr;
}

// Makes the entity the cursor's current record for one write, and lets it go again afterwards.
void lendRecord(EntityCursor* cursor, EntityWrapper* entity, DrawingDatabase* db, int16_t mode) {
  zeb_BorrowCursorRecord(cursor, entity->type, entity->record);
  cursor->database = db;
  // A negative mode marks a polyface mesh whose records the release cannot hold: it lasts from the
  // POLYLINE to its SEQEND, across calls.
  cursor->mode = cursor->mode < 0 ? static_cast<int16_t>(-mode) : mode;
}

void takeRecordBack(EntityCursor* cursor) {
  cursor->record = nullptr;
  cursor->borrowed = false;
  cursor->type = kEntityNone;
}

int32_t report(Grip* grip, DxfEntityResult result) {
  if (!result.ok && result.error) zeb_SetError(grip, result.error);
  return result.ok;
}

// A DWG writer entry, or failure while none is installed; running out of memory is reported.
int32_t dwgResult(Grip* grip, int32_t written) {
  if (written == kDwgNoMemory) {
    zeb_SetError(grip, kErrNoMemory);
    return 0;
  }
  return written ? 1 : 0;
}

// A DWG entity record's result as the call's answer: records the writer refuses are reported, as the
// DXF writer reports them, never dropped silently; stream failures surface when the drawing is closed.
int32_t dwgEntityResult(Grip* target, int32_t result) {
  switch (result) {
    case kDwgWritten:
    case kDwgPassedOver: return 1;
    case kDwgNoSuchBlock: zeb_SetError(target, kErrNoSuchEntry); return 0;
    case kDwgNoShapeNumber: zeb_SetError(target, kErrShapeName); return 0;
    case kDwgBadLength: zeb_SetError(target, kErrBadValue); return 0;
    case kDwgNoMemory: zeb_SetError(target, kErrNoMemory); return 0;
    default: return 0;
  }
}

int32_t writeRecordAsItIs(Grip* target, int32_t kind, EntityCursor* cursor, BinaryStream* stream) {
  if (kind == kGripDwgWrite) {
    const DwgWriterHooks* dwg = zeb_DwgWriter();
    return dwg && dwg->writeEntity ? dwgEntityResult(target, dwg->writeEntity(cursor, stream)) : 0;
  }
  return report(target, zeb_WriteDxfEntity(cursor, stream, kind == kGripBinaryDxfWrite));
}

// The ACAD application's MVIEW list of a viewport, made from the viewport's own fields: the view looks
// straight down on the viewport's centre, as high as the viewport, with the usual settings.
XdataBuffer* viewportView(const ViewportBody& vp, DrawingDatabase* db) {
  // The list fits the buffer as made; only registering the application can fail.
  if (zeb_AppidIndex(db, "ACAD", true) < 0) return nullptr;
  XdataBuffer* x = zeb_NewXdataBuffer(256);
  if (!x) return nullptr;
  constexpr int kAdd = kXdataAppend;
  zeb_PutXdataString(x, "ACAD", 1001, kAdd, db);
  zeb_PutXdataString(x, "MVIEW", 1000, kAdd, db);
  zeb_PutXdataControl(x, '{', 1002, kAdd);
  zeb_PutXdataShort(x, 16, 1070, kAdd);  // the list's version
  const double target[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
  zeb_PutXdataPoint(x, target, 1010, kAdd);
  zeb_PutXdataPoint(x, direction, 1010, kAdd);
  // Twist, view height, view centre x and y, lens length, front and back clip.
  for (double v : {0.0, vp.Height, vp.Center.x, vp.Center.y, 50.0, 0.0, 0.0}) zeb_PutXdataReal(x, v, 1040, kAdd);
  // View mode, circle zoom, fast zoom, UCS icon, snap, grid, snap style, snap isopair.
  for (int16_t v : {0, 100, 1, 3, 0, 0, 0, 0}) zeb_PutXdataShort(x, v, 1070, kAdd);
  // Snap angle, snap base x and y, snap spacing x and y, grid spacing x and y.
  for (double v : {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0}) zeb_PutXdataReal(x, v, 1040, kAdd);
  zeb_PutXdataShort(x, 0, 1070, kAdd);  // hidden lines shown when plotted
  zeb_PutXdataControl(x, '{', 1002, kAdd);  // no layer frozen in the viewport
  zeb_PutXdataControl(x, '}', 1002, kAdd);
  zeb_PutXdataControl(x, '}', 1002, kAdd);
  return x;
}

// Releases 11 and 12 need that list on every viewport: one that comes without any extended data (made
// here, or read from a later release, which keeps the view in groups of its own) is written with one
// made for it; the caller's record is left as it was.
int32_t writeRecord(Grip* target, int32_t kind, EntityCursor* cursor, BinaryStream* stream) {
  EntityRecord* r = cursor->record;
  DrawingDatabase* db = cursor->database;
  if (cursor->type != kEntityViewport || !r || !db || db->release < 11 || db->release > 12 ||
      zeb_GetXdataSize(r->Xdata) > 0)
    return writeRecordAsItIs(target, kind, cursor, stream);
  XdataBuffer* view = viewportView(r->body.Viewport, db);
  if (!view) {
    zeb_SetError(target, kErrNoMemory);
    return 0;
  }
  XdataBuffer* held = r->Xdata;
  const uint16_t entityFlags = r->EntityFlags;
  const uint8_t extraFlags = r->ExtraFlags;
  r->Xdata = view;
  const int32_t written = writeRecordAsItIs(target, kind, cursor, stream);
  r->Xdata = held;
  r->EntityFlags = entityFlags;
  r->ExtraFlags = extraFlags;
  zeb_FreeXdataBuffer(view);
  return written;
}

// Both grips lead to drawings, else error 3 with no grip.
bool twoDrawings(Grip* source, Grip* destination, DrawingObject** from, DrawingObject** to) {
  *from = zeb_IsDrawingGrip(source) || zeb_IsIteratorGrip(source) ? zeb_DrawingOfGrip(source) : nullptr;
  *to = zeb_IsDrawingGrip(destination) || zeb_IsIteratorGrip(destination) ? zeb_DrawingOfGrip(destination) : nullptr;
  if (*from && *to) return true;
  zeb_SetGlobalError(kErrBadGrip);
  return false;
}

}  // namespace

Grip* zeb_CreateOutputDrawing(const char* path, int32_t release, int32_t kind, const char* spoolPlace,
                              const char* pattern) {
  installWriter();
  if (release < 7 || release > 12) {
    zeb_SetGlobalError(kErrBadValue);
    return nullptr;
  }
  DrawingObject* object = zeb_NewDrawingObject();
  if (!object) {
    zeb_SetGlobalError(kErrNoMemory);
    return nullptr;
  }
  FileName* target = path ? zeb_MakeFileName(path) : nullptr;
  DrawingDatabase* db = &object->db;
  // The finished file is renamed onto the target: a directory or a device there is refused now,
  // before anything is made.
  if (!target || !zeb_CanHoldFile(target) || !zeb_NewDrawingInMemory(db, release)) {
    zeb_FreeFileName(target);
    zeb_FreeDrawingObject(object);
    zeb_SetGlobalError(kErrOpenFile);
    return nullptr;
  }
  db->fileName = target;
  db->beingWritten = true;
  object->spool = zeb_CreateOutputSpool(db);
  object->cursor = object->spool ? zeb_NewCursor() : nullptr;
  Grip* grip = object->cursor ? zeb_NewGrip() : nullptr;
  if (!grip) {
    zeb_FreeDrawingObject(object);
    zeb_SetGlobalError(kErrNoMemory);
    return nullptr;
  }
  object->cursor->database = db;
  object->cursor->mode = kCursorEntities;
  zeb_SetSpoolBinary(object->spool, kind != kGripDxfWrite);
  db->format = kind == kGripDxfWrite ? kAsciiDxfFormat : kind == kGripBinaryDxfWrite ? kBinaryDxfFormat : kDwgFormat;
  db->binaryDxf = kind == kGripBinaryDxfWrite ? 1 : 0;
  zeb_SetGripKind(grip, kind);
  // The target itself is not touched before the assembly; the new output file beside it is made now.
  if (!zeb_OpenSpoolOutput(object->spool, target)) {
    zeb_FreeDrawingObject(object);
    zeb_FreeGrip(grip);
    zeb_SetGlobalError(kErrOpenFile);
    return nullptr;
  }
  FileName* place = spoolPlace ? zeb_MakeFileName(spoolPlace) : nullptr;
  const bool spooled = (place || !spoolPlace) && zeb_OpenSpools(object->spool, place ? place : target, pattern, kind == kGripDwgWrite);
  zeb_FreeFileName(place);
  if (!spooled) {
    zeb_FreeDrawingObject(object);
    zeb_FreeGrip(grip);
    zeb_SetGlobalError(kErrCreateOutput);
    return nullptr;
  }
  grip->error = 0;
  grip->object = object;
  return grip;
}

ZEB_API Grip* ZEB_CreateDXFDrawing(const char* path, int32_t release) {
  return zeb_CreateOutputDrawing(path, release, kGripDxfWrite, nullptr, nullptr);
}

ZEB_API Grip* ZEB_CreateBinaryDXFDrawing(const char* path, int32_t release) {
  return zeb_CreateOutputDrawing(path, release, kGripBinaryDxfWrite, nullptr, nullptr);
}

ZEB_API Grip* ZEB_CreateDWGDrawing(const char* path, int32_t release) {
  return zeb_CreateOutputDrawing(path, release, kGripDwgWrite, nullptr, nullptr);
}

ZEB_API Grip* ZEB_CreateDrawing(const char* path, int32_t release, int32_t format, const char* spoolPlace,
                                const char* pattern) {
  int32_t kind = kGripDwgWrite;
  if (format == 2 || format == 17) kind = kGripDxfWrite;
  if (format == 18 || format == 21) kind = kGripBinaryDxfWrite;
  return zeb_CreateOutputDrawing(path, release, kind, spoolPlace, pattern);
}

ZEB_API void ZEB_SetDXFPrecision(Grip* grip, int32_t decimals) {
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  if (!object || decimals < 2 || decimals > 16) return;
  zeb_SetDxfPrecision(zeb_Settings(object->db.settings), decimals);
}

ZEB_API Grip* ZEB_NewEntity(Grip* grip, int32_t type) {
  Grip* entity = zeb_NewEntityGrip(grip, type, nullptr);
  if (!entity && zeb_DrawingOfGrip(grip)) zeb_SetError(grip, kErrNoMemory);
  return entity;
}

ZEB_API int32_t ZEB_WriteEntity(Grip* target, Grip* entityGrip) {
  EntityWrapper* entity = zeb_EntityOfGrip(entityGrip);
  if (!entity || !entity->record) {
    zeb_SetGlobalError(kErrNotEntity);
    return 0;
  }
  DrawingObject* object = zeb_DrawingOfGrip(target);
  OutputSpool* spool = object && zeb_IsOutputSpool(object->spool) ? object->spool : nullptr;
  if (!spool) return 0;
  const int32_t kind = zeb_DrawingKindOfGrip(target);
  EntityCursor* cursor = nullptr;
  BinaryStream* stream = nullptr;
  // The target is a live grip of an output drawing: its own kind says what it is.
  if (zeb_ClassOfKind(target->kind) == GripClass::Iterator) {
    EntityIterator* it = zeb_IteratorOfGrip(target);
    cursor = it ? it->cursor : nullptr;
    stream = target->kind == kGripBlockIterator ? zeb_BlockSpoolStream(spool) : zeb_EntitySpoolStream(spool);
  } else {
    if (!isWriteKind(target->kind)) {
      zeb_SetError(target, kErrBadGrip);
      return 0;
    }
    // The drawing's own cursor, so that what one record leaves for the next (the polyface mark) is
    // the same whether records come through the drawing or through an iterator of it.
    cursor = object->cursor;
    stream = zeb_EntitySpoolStream(spool);
  }
  if (!cursor || !stream) {
    zeb_SetError(target, kErrBadGrip);
    return 0;
  }
  lendRecord(cursor, entity, spool->drawing, target->kind == kGripBlockIterator ? kCursorBlock : kCursorEntities);
  const int32_t written = writeRecord(target, kind, cursor, stream);
  takeRecordBack(cursor);
  return written;
}

ZEB_API Grip* ZEB_StartBlockSection(Grip* grip) {
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  if (!object) {
    zeb_SetGlobalError(kErrBadGrip);
    return nullptr;
  }
  if (!zeb_IsOutputSpool(object->spool)) {
    zeb_SetError(grip, kErrWrongKind);
    return nullptr;
  }
  if (!zeb_BlockSpoolStream(object->spool)) {
    zeb_SetError(grip, kErrBadGrip);
    return nullptr;
  }
  if (!isWriteKind(grip->kind)) return nullptr;
  return zeb_OpenIterator(grip, kGripBlockIterator, -1);
}

int32_t zeb_WriteBlockStart(Grip* blockGrip, Grip* blockEntity, int32_t index) {
  EntityWrapper* entity = zeb_EntityOfGrip(blockEntity);
  if (!entity || !entity->record) {
    zeb_SetError(blockGrip, kErrWrongKind);
    return 0;
  }
  EntityIterator* it = zeb_IteratorOfGrip(blockGrip);
  OutputSpool* spool = it ? spoolOf(blockGrip) : nullptr;
  if (!spool) return 0;
  BinaryStream* stream = zeb_BlockSpoolStream(spool);
  if (!stream) {
    zeb_SetError(blockGrip, kErrBadGrip);
    return 0;
  }
  DrawingDatabase* db = spool->drawing;
  if (index < 0 || index >= zeb_TableCount(db, kBlockTable)) {
    zeb_SetError(blockGrip, kErrNoSuchEntry);
    return 0;
  }
  int32_t address = zeb_TellStream(stream) + kBlockAddressBit;
  zeb_AccessTableLong(kWrite, db, tf::BlockAddress, index, &address);
  lendRecord(it->cursor, entity, db, kCursorBlock);
  const int32_t kind = zeb_DrawingKindOfGrip(blockGrip);
  int32_t written = 0;
  if (kind == kGripDwgWrite) {
    const DwgWriterHooks* dwg = zeb_DwgWriter();
    written = dwg && dwg->writeBlockStart ? dwgResult(blockGrip, dwg->writeBlockStart(it->cursor, stream, index)) : 0;
  } else {
    written = report(blockGrip, zeb_WriteDxfBlock(it->cursor, stream, kind == kGripBinaryDxfWrite, index));
  }
  takeRecordBack(it->cursor);
  return written;
}

ZEB_API int32_t ZEB_StartBlock(Grip* blockGrip, Grip* blockEntity, const char* name) {
  if (!name) {
    zeb_SetGlobalError(kErrNullArgument);
    return 0;
  }
  if (!zeb_FindGrip(blockGrip) || blockGrip->kind != kGripBlockIterator) {
    zeb_SetGlobalError(kErrWrongKind);
    return 0;
  }
  DrawingObject* object = zeb_DrawingOfGrip(blockGrip);
  if (!object) {
    zeb_SetGlobalError(kErrBadGrip);
    return 0;
  }
  DrawingDatabase* db = &object->db;
  int32_t index = zeb_FindTableName(db, name, hv::BlockCount, tf::BlockName);
  if (index < 0) {
    index = zeb_TableCount(db, kBlockTable);
    Grip* table = ZEB_GetTable(blockGrip->parent, kGripBlockTable);
    const int32_t added = table ? ZEB_AddToTable(table, 1) : 0;
    ZEB_ReleaseGrip(table);
    if (!added) return 0;
    char stored[kBlockNameCapacity + 1];
    std::strncpy(stored, name, kBlockNameCapacity);
    stored[kBlockNameCapacity] = '\0';
    if (stored[0] == '*') {
      // An anonymous block is numbered by its own index.
      zeb_AnonymousBlockNumber(stored);
      zeb_RenumberAnonymousBlock(stored, sizeof stored, index);
      if (std::strcmp(stored, name) != 0) zeb_SetError(blockGrip, kErrBadValue);
      int8_t flags = 0;
      zeb_AccessTableByte(kRead, db, tf::BlockFlags, index, &flags);
      flags = static_cast<int8_t>(flags | 0x01);
      zeb_AccessTableByte(kWrite, db, tf::BlockFlags, index, &flags);
    }
    zeb_AccessTableString(kWrite, db, tf::BlockName, index, stored, sizeof stored);
  }
  return zeb_WriteBlockStart(blockGrip, blockEntity, index);
}

ZEB_API int32_t ZEB_EndBlock(Grip* blockGrip, Grip* entityGrip) {
  if (!zeb_FindGrip(blockGrip) || blockGrip->kind != kGripBlockIterator) {
    zeb_SetGlobalError(kErrWrongKind);
    return 0;
  }
  EntityIterator* it = zeb_IteratorOfGrip(blockGrip);
  OutputSpool* spool = it ? spoolOf(blockGrip) : nullptr;
  if (!spool) {
    zeb_SetError(blockGrip, kErrWrongKind);
    return 0;
  }
  BinaryStream* stream = zeb_BlockSpoolStream(spool);
  if (!stream) {
    zeb_SetError(blockGrip, kErrBadGrip);
    return 0;
  }
  EntityWrapper* given = zeb_EntityOfGrip(entityGrip);
  if (!given || !given->record) return 0;
  Grip* made = nullptr;
  EntityWrapper* endblk = given;
  if (given->type != kEntityEndblk) {
    made = zeb_NewEntityGrip(blockGrip->parent, kEntityEndblk, given->record);
    endblk = made ? zeb_EntityOfGrip(made) : nullptr;
    if (!endblk) return 0;
  }
  lendRecord(it->cursor, endblk, spool->drawing, kCursorBlock);
  const int32_t kind = zeb_DrawingKindOfGrip(blockGrip);
  int32_t written = 0;
  if (kind == kGripDwgWrite) {
    const DwgWriterHooks* dwg = zeb_DwgWriter();
    written = dwg && dwg->writeEndblk ? dwgResult(blockGrip, dwg->writeEndblk(it->cursor, stream)) : 0;
  } else {
    written = report(blockGrip, zeb_WriteDxfEndblk(it->cursor, stream, kind == kGripBinaryDxfWrite));
  }
  takeRecordBack(it->cursor);
  if (made) ZEB_ReleaseGrip(made);
  return written;
}

ZEB_API void ZEB_CopyHeader(Grip* source, Grip* destination) {
  DrawingObject *from = nullptr, *to = nullptr;
  if (!twoDrawings(source, destination, &from, &to) || !from->db.header || !to->db.header || from == to) return;
  // The destination keeps its own record sizes, counts and addresses of the tables that live in the
  // header record, and its own CRC state: a mismatch found in the source's file is not the copy's.
  static constexpr int32_t kKept[] = {
      hv::UcsRecordSize, hv::VportRecordSize, hv::DimstyleRecordSize, hv::AppidRecordSize, hv::VpentRecordSize,
      hv::UcsCount,      hv::VportCount,      hv::DimstyleCount,      hv::AppidCount,      hv::VpentCount,
      hv::UcsAddress,    hv::VportAddress,    hv::DimstyleAddress,    hv::AppidAddress,    hv::VpentAddress};
  HeaderRecord* header = to->db.header;
  unsigned char kept[sizeof kKept / sizeof kKept[0]][8];
  for (std::size_t i = 0; i < std::size(kKept); ++i)
    std::memcpy(kept[i], header->data + zeb_HeaderVarOffset(kKept[i]),
                static_cast<std::size_t>(zeb_StoredSize(zeb_HeaderVarDef(kKept[i])->kind, 0)));
  std::memcpy(header->data, from->db.header->data, sizeof header->data);
  for (std::size_t i = 0; i < std::size(kKept); ++i)
    std::memcpy(header->data + zeb_HeaderVarOffset(kKept[i]), kept[i],
                static_cast<std::size_t>(zeb_StoredSize(zeb_HeaderVarDef(kKept[i])->kind, 0)));
}

ZEB_API void ZEB_CopyTables(Grip* source, Grip* destination) {
  DrawingObject *from = nullptr, *to = nullptr;
  if (!twoDrawings(source, destination, &from, &to) || from == to) return;
  bool noMemory = false;
  for (int32_t tableId = 1; tableId <= kTableCount; ++tableId)
    noMemory |= zeb_CopyTable(&from->db, tableId, &to->db) == -2;
  if (noMemory) {
    // A table left out would be written as missing: the output must not replace the old file.
    zeb_FailOutput(to->spool);
    zeb_SetError(destination, kErrNoMemory);
  }
  // Block addresses point into the source's file; the destination's come from its own block spool.
  for (int32_t i = 0, n = zeb_TableCount(&to->db, kBlockTable); i < n; ++i) {
    int32_t none = -1, zero = 0;
    zeb_AccessTableLong(kWrite, &to->db, tf::BlockAddress, i, &none);
    if (to->db.release >= 11) zeb_AccessTableLong(kWrite, &to->db, tf::BlockAddress2, i, &zero);
  }
  Grip* drawing = zeb_DrawingGripOf(destination);
  static constexpr struct {
    int32_t kind;
    const char* name;
  } kRequired[] = {{kGripLayerTable, "0"}, {kGripLtypeTable, "CONTINUOUS"}, {kGripStyleTable, "STANDARD"}};
  for (const auto& required : kRequired) {
    Grip* table = ZEB_GetTable(drawing, required.kind);
    if (table) ZEB_AddTableEntry(table, required.name);
    ZEB_ReleaseGrip(table);
  }
}

ZEB_API void ZEB_CopyBlocks(Grip* source, Grip* destination) {
  if (!zeb_IsDrawingGrip(source) || !zeb_IsDrawingGrip(destination)) {
    zeb_SetGlobalError(kErrBadGrip);
    return;
  }
  DrawingObject* from = zeb_DrawingOfGrip(source);
  const int32_t count = from ? zeb_TableCount(&from->db, kBlockTable) : 0;
  if (count < 1) return;
  Grip* blocks = ZEB_StartBlockSection(destination);
  if (!blocks) return;
  for (int32_t index = 0; index < count; ++index) {
    Grip* it = ZEB_OpenBlock(source, index);
    if (!it) continue;
    bool noMemory = false;
    while (Grip* entity = ZEB_GetNextEntity(it)) {
      const int32_t type = ZEB_GetEntityType(entity);
      int32_t written = 0;
      if (type == kEntityBlock) written = zeb_WriteBlockStart(blocks, entity, index);
      else if (type == kEntityEndblk) written = ZEB_EndBlock(blocks, entity);
      else written = ZEB_WriteEntity(blocks, entity);
      noMemory |= !written && ZEB_GetError(blocks) == kErrNoMemory;
      ZEB_ReleaseGrip(entity);
    }
    // A source that fails part way, or a record left out for want of memory, leaves a partial copy:
    // the drawing being written must not replace the old file with it.
    if (ZEB_GetError(it) != 0 || noMemory) zeb_FailOutput(zeb_DrawingOfGrip(destination)->spool);
    if (noMemory) zeb_SetError(destination, kErrNoMemory);
    ZEB_ReleaseGrip(it);
  }
  ZEB_ReleaseGrip(blocks);
}

ZEB_API int32_t ZEB_GetProgressPercent(Grip* iterator) {
  EntityIterator* it = zeb_IsIteratorGrip(iterator) ? zeb_IteratorOfGrip(iterator) : nullptr;
  return it ? zeb_ProgressPercent(it->cursor) : 0;
}

ZEB_API void* ZEB_GetPrivatePointer(Grip* grip) {
  switch (zeb_GripClass(grip)) {
    case GripClass::Drawing: {
      DrawingObject* object = zeb_DrawingOfGrip(grip);
      return object ? object->cursor : nullptr;
    }
    case GripClass::Iterator: {
      EntityIterator* it = zeb_IteratorOfGrip(grip);
      return it ? it->cursor : nullptr;
    }
    case GripClass::Entity: return zeb_EntityRecordOfGrip(grip);
    default: return nullptr;
  }
}
