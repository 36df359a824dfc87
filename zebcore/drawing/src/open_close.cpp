#include "open_close.h"

#include "database.h"
#include "dwg_reader.h"
#include "dxf_reader.h"
#include "errors.h"
#include "filename.h"
#include "grip.h"

namespace {

DrawingOpen g_dwgOpen = zeb_OpenDwgChecked;
OutputAssembly g_assemble = nullptr;

// Causes the readers leave for a file they reject; any other failure is reported as error 4.
bool isReaderCause(int32_t code) {
  return code == kErrNotDrawing || code == kErrUnknownVersion || code == kErrVersion12 || code == kErrVersion13 ||
         code == kErrTruncated || code == kErrDxfStructure;
}

int32_t drawingLine(Grip* drawing) {
  auto* object = static_cast<DrawingObject*>(drawing->object);
  return object ? object->db.dxfLine : 0;
}

// A drawing read is closed; a drawing being written is abandoned: nothing is assembled, the old
// file stays, the spool files go and every descriptor is closed.
void releaseDrawing(Grip* grip) {
  if (grip->kind >= kGripDxfWrite && grip->kind <= kGripDwgWrite) {
    zeb_FreeDrawingObject(zeb_DrawingOfGrip(grip));
    grip->object = nullptr;
    zeb_FreeGrip(grip);
    return;
  }
  ZEB_CloseDrawing(grip);
}

// The engine frees nothing at load time, so the drawing's release and line source are installed by
// the first open.
void installDrawingHooks() {
  static bool installed = false;
  if (installed) return;
  zeb_InstallDrawingRelease();
  zeb_SetDxfLineSource(drawingLine);
  installed = true;
}

// Checks the grip and finishes the output of a drawing being written. False when the grip is no
// drawing grip (error 1 raised on it) or its drawing cannot be found.
bool finishDrawing(Grip* grip, DrawingObject** out) {
  *out = nullptr;
  if (!zeb_IsDrawingGrip(grip)) {
    zeb_SetError(grip, kErrWrongKind);
    return false;
  }
  const int32_t kind = grip->kind;
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  if (!object) return false;
  if (kind >= kGripDxfWrite && kind <= kGripDwgWrite) {
    const bool assembled = object->spool && g_assemble && g_assemble(&object->db, object->spool, kind == kGripDwgWrite);
    if (!assembled) zeb_SetError(grip, kErrFinishOutput);
  }
  *out = object;
  return true;
}

}  // namespace

void zeb_InstallDrawingRelease() { zeb_SetGripRelease(GripClass::Drawing, releaseDrawing); }

void zeb_SetDwgOpen(DrawingOpen open) { g_dwgOpen = open; }
void zeb_SetOutputAssembly(OutputAssembly assemble) { g_assemble = assemble; }

ZEB_API Grip* ZEB_OpenDrawing(const char* path) {
  installDrawingHooks();
  // The cause of a failure must be this open's, never a code left by an earlier call.
  zeb_SetGlobalError(kErrNone);
  DrawingObject* object = zeb_NewDrawingObject();
  if (!object) {
    zeb_SetGlobalError(kErrNoMemory);
    return nullptr;
  }
  FileName* name = path ? zeb_MakeFileName(path) : nullptr;
  if (!name) {
    zeb_FreeDrawingObject(object);
    zeb_SetGlobalError(kErrOpenFile);
    return nullptr;
  }
  // The contents decide the type, whatever the extension says.
  zeb_DetectFileType(name);
  DrawingDatabase* db = nullptr;
  int32_t kind = kGripDwgRead;
  if (zeb_IsFileType(name, kFileTypeDwg) || zeb_IsFileType(name, kFileTypeBak)) {
    db = g_dwgOpen ? g_dwgOpen(name, &object->db) : nullptr;
  } else {
    db = zeb_OpenDxf(name, &object->db);
    kind = object->db.binaryDxf ? kGripBinaryDxfRead : kGripDxfRead;
  }
  zeb_FreeFileName(name);
  if (!db) {
    zeb_FreeDrawingObject(object);
    if (!isReaderCause(zeb_GetGlobalError())) zeb_SetGlobalError(kErrOpenFile);
    return nullptr;
  }
  Grip* grip = zeb_NewGrip();
  if (!grip) {
    zeb_FreeDrawingObject(object);
    return nullptr;
  }
  zeb_SetGripKind(grip, kind);
  grip->error = 0;
  grip->object = object;
  return grip;
}

ZEB_API void ZEB_CloseDrawing(Grip* grip) {
  DrawingObject* object = nullptr;
  if (!finishDrawing(grip, &object)) return;
  zeb_FreeDrawingObject(object);
  grip->object = nullptr;
  zeb_FreeGrip(grip);
}

ZEB_API int32_t zeb_ChangeDrawingRelease(Grip* grip, int32_t release) {
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  if (!object) return 0;
  DrawingDatabase* db = &object->db;
  const int32_t old = db->release;
  if (old >= release) return 1;  // the release is only ever raised
  if (old <= 9 && release >= 10) {
    zeb_TableDescriptorOf(db, kUcsTable)->state = kTableResident;
    zeb_TableDescriptorOf(db, kVportTable)->state = kTableResident;
  }
  if (old <= 10 && release >= 11) {
    zeb_TableDescriptorOf(db, kAppidTable)->state = kTableResident;
    zeb_TableDescriptorOf(db, kDimstyleTable)->state = kTableResident;
    zeb_TableDescriptorOf(db, kVpentTable)->state = kTableResident;
  }
  db->release = static_cast<int16_t>(release);
  return 1;
}

ZEB_API void zeb_CloseDrawingsFileHandle(Grip* grip) {
  DrawingObject* object = nullptr;
  if (!finishDrawing(grip, &object)) return;
  zeb_CloseDrawingStream(&object->db);
}

ZEB_API void zeb_OpenDrawingsFileHandle(Grip* grip) {
  if (!zeb_IsDrawingGrip(grip)) {
    zeb_SetError(grip, kErrWrongKind);
    return;
  }
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  if (object && !object->db.stream) zeb_ReopenDrawingStream(&object->db);
}
