// The display interface: display grips, their output callbacks, window and drawing exports.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "engine_memory.h"
#include "errors.h"
#include "fonts.h"
#include "grip.h"
#include "iterator.h"
#include "settings.h"
#include "table_fields.h"
#include "viewports.h"

namespace {


// Drives the drawing of entities from the grips that stand for displays. An opened display owns a
// context, a cursor and settings, and the exports reach them through displayOf before they touch
// any state. ZEBV_OpenDisplay needs ZEBV_SetDrawing to succeed; window, block, space and output
// settings then steer the passes. A pass runs whole in ZEBV_DisplayDrawing or in portions in
// ZEBV_DisplayEntities, which keeps its place in the display between calls. Output leaves through
// function pointers in the context, where small wrappers find the display again by the owner grip,
// flip y if asked and call the caller's functions.
ZebvDisplay* objectOf(Grip* grip) { return static_cast<ZebvDisplay*>(grip->object); }

// The display behind a display grip with its context (and cursor when asked), else the error.
ZebvDisplay* displayOf(Grip* grip, bool needCursor = false) {
  // The lookup comes first, so the kind is read only from a grip that the lookup knows.
  if (zeb_FindGrip(grip) == nullptr || grip->kind != kGripDisplay) {
    zeb_SetError(grip, kErrWrongKind);
    return nullptr;
  }
  ZebvDisplay* d = objectOf(grip);
  // Callers rely on this test and use Context without one of their own; those that read Cursor
  // must pass needCursor.
  if (d == nullptr || d->Context == nullptr || (needCursor && d->Cursor == nullptr)) {
    zeb_SetError(grip, kErrDisplayIncomplete);
    return nullptr;
  }
  return d;
}

// Exports that store or answer one value of a display (or of its pipeline state).
template <typename Owner>
Owner* ownerOf(ZebvDisplay* d) {
  // The branch must be chosen at compile time: the two returns have different pointer types, and
  // only one of them fits Owner.
  if constexpr (std::is_same_v<Owner, DisplayContext>) return d->Context;
  else return d;
}

// The class of the member pointer selects the object: &ZebvDisplay::UserInfo writes to the
// display, &DisplayContext::AspectRatio to its context. The value is stored unchecked, so an
// export with a limited range has to test it first.
template <typename Owner, typename T>
int32_t storeValue(Grip* grip, T Owner::*field, T value) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  ownerOf<Owner>(d)->*field = value;
  return 1;
}

// R is separate from T so that the fallback can lie outside the field's own range: PortOrigin is
// kept as a byte, yet a bad grip is answered with -1.
template <typename Owner, typename T, typename R>
R answerValue(Grip* grip, T Owner::*field, R fallback) {
  ZebvDisplay* d = displayOf(grip);
  return d ? static_cast<R>(ownerOf<Owner>(d)->*field) : fallback;
}

// The drawing an export works on: a display's attached drawing, or a drawing grip itself.
DrawingDatabase* drawingOf(Grip* grip) {
  if (grip == nullptr) {
    zeb_SetError(grip, kErrBadGrip);
    return nullptr;
  }
  if (zeb_FindGrip(grip) && grip->kind == kGripDisplay) {
    // The cursor is asked for because the attached drawing is recorded there, not in the display
    // itself.
    ZebvDisplay* d = displayOf(grip, true);
    if (d == nullptr) return nullptr;
    if (d->Cursor->database == nullptr) zeb_SetError(grip, kErrDisplayNoDrawing);
    return d->Cursor->database;
  }
  // A grip that is not found counts as kind 0, so its own kind field is not read.
  int32_t kind = zeb_FindGrip(grip) ? grip->kind : 0;
  if (kind != kGripDwgRead && kind != kGripDxfRead && kind != kGripBinaryDxfRead) {
    zeb_SetError(grip, kErrWrongKind);
    return nullptr;
  }
  DrawingObject* object = zeb_DrawingOfGrip(grip);
  return object ? &object->db : nullptr;
}

// ---- Default operations and the wrappers around the caller's functions ----

int16_t alwaysGoOn(DisplayContext*) { return 1; }
// Stands in while no progress function is set, so Progress can be called without a null test.
void noProgress(DisplayContext*, int32_t) {}

// Changes only y, in place; x and z stay as they are.
void flip(ZebvDisplay* d, double* p) { p[1] = zebv_FlipY(d, p[1]); }

// With port origin 1 both ends are flipped in place, so the caller of LineOut cannot count on its
// points afterwards. The ends must be two separate arrays, since one array given twice would be
// flipped back again.
void lineWrapper(DisplayContext* c, double* from, double* to) {
  ZebvDisplay* d = objectOf(c->Owner);
  if (d->PortOrigin == 1) flip(d, from), flip(d, to);
  d->LineCallback(c->Owner, from, to);
}

// The points lie one after another as x, y, z, so point i starts at index 3 * i: the third point's
// y is points[7]. They too are overwritten by the flip.
void polygonWrapper(DisplayContext* c, double* points, int32_t count) {
  ZebvDisplay* d = objectOf(c->Owner);
  if (d->PortOrigin == 1)
    for (int32_t i = 0; i < count; ++i) flip(d, points + 3 * i);
  d->PolygonCallback(c->Owner, points, count);
}

// Calls the stored function without a null test, as the line and polygon wrappers do;
// ZEBV_SetOutput installs a wrapper only together with a function.
void colorWrapper(DisplayContext* c, int16_t color) { objectOf(c->Owner)->ColorCallback(c->Owner, color); }

// An answer of 0 from the caller's handler means stop. It is recorded in Abort as well as
// returned, and stays there until ZEBV_DisplayDrawing clears it for its next run.
int16_t eventWrapper(DisplayContext* c) {
  int16_t answer = objectOf(c->Owner)->EventCallback(c->Owner);
  if (answer == 0) c->Abort = 1;
  return answer;
}

void progressWrapper(DisplayContext* c, int32_t step) { objectOf(c->Owner)->ProgressCallback(c->Owner, step); }

// Also takes a half-built display, because ZEBV_OpenDisplay calls it when an allocation failed.
// The context's parts go before the context itself, through which they are reached.
void freeDisplay(ZebvDisplay* d) {
  if (d == nullptr) return;
  if (d->IncrementalCursor) zeb_FreeCursor(d->IncrementalCursor);
  if (d->IncrementalIterator) ZEB_ReleaseGrip(d->IncrementalIterator);
  if (DisplayContext* c = d->Context) {
    zeb_FreeSettings(c->Settings);
    zebv_FreeView(c->View);
    zebv_DropViewports(c);
    zeb_Free(c);
  }
  zeb_FreeCursor(d->Cursor);
  zeb_Free(d->PreviousLayerFlags);
  // Only the empty drawing belongs to the display; a drawing attached through a grip is left open
  // here.
  if (d->EmptyDrawing) {
    zeb_CloseDrawingDatabase(d->EmptyDrawing);
    zeb_Free(d->EmptyDrawing);
  }
  zeb_Free(d);
}

// The release function registered for display grips. The object is freed first, since it is found
// through the grip.
void releaseDisplay(Grip* grip) {
  if (zeb_FindGrip(grip) == nullptr) return;
  freeDisplay(objectOf(grip));
  zeb_FreeGrip(grip);
}

// Both fields are set to null after the release: a null IncrementalCursor is how the other
// functions see that no pass is under way, and freeDisplay would otherwise release the same
// handles again.
void endIncremental(ZebvDisplay* d) {
  if (d->IncrementalIterator) ZEB_ReleaseGrip(d->IncrementalIterator);
  zeb_FreeCursor(d->IncrementalCursor);
  d->IncrementalIterator = nullptr;
  d->IncrementalCursor = nullptr;
}

// The drawing grip a display draws, none for the empty drawing.
Grip* drawingGripOf(Grip* display) { return display->parent; }

// An open stream is kept as it is; a closed one can be reopened only when the drawing has a file
// name.
bool openStream(DrawingDatabase* db) {
  if (db->stream != nullptr) return true;
  return db->fileName != nullptr && zeb_ReopenDrawingStream(db) == 1;
}

// Opens the pass that ZEBV_DisplayEntities continues. On success the iterator and cursor stay in
// the display; on failure neither does, so the next call starts afresh.
int32_t beginIncremental(Grip* grip, ZebvDisplay* d, DrawingDatabase* db, DisplayContext* c) {
  Grip* drawing = drawingGripOf(grip);
  if (drawing == nullptr) {
    zeb_SetError(grip, kErrDisplayNoDrawing);
    return 0;
  }
  if (!openStream(db)) {
    // A file that cannot be reopened is reported without a grip, a drawing without a file name on
    // the display grip.
    zeb_SetError(db->fileName ? nullptr : grip, db->fileName ? kErrOpenFile : kErrDisplayNoDrawing);
    return 0;
  }
  d->IncrementalIterator = ZEB_OpenEntitySection(drawing);
  int32_t start = 0, end = 0;
  d->IncrementalCursor = zebv_NewCursor();
  // The order of the tests matters: the range fills start and end before the cursor is started
  // with them, and a block is entered only on a started cursor. BlockIndex -1 skips that last
  // step.
  if (d->IncrementalIterator == nullptr || d->IncrementalCursor == nullptr ||
      !zeb_GetEntityRange(db, &start, &end, d->BlockIndex) || !zeb_StartCursor(d->IncrementalCursor, db, start, end) ||
      (d->BlockIndex >= 0 && !zebv_EnterBlock(d->IncrementalCursor, d->BlockIndex))) {
    endIncremental(d);
    return 0;
  }
  // The mode chosen here decides what follows the last entity: only a paperspace pass can go on
  // into the viewports.
  c->PassMode = zebv_PaperspaceApplies(c, db) ? kPaperPass : kModelPass;
  zebv_StartBudget(c);
  zebv_ForgetFonts();  // each font is read once per display of the drawing
  return 1;
}

// Draws the entity of an entity grip through the innermost cursor of the display.
int32_t displayEntity(Grip* grip, Grip* entity, int32_t part) {
  if (zeb_EntityOfGrip(entity) == nullptr) {
    zeb_SetError(entity, kErrWrongKind);
    return 0;
  }
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr) return 0;
  // Drawing through the innermost cursor places the entity inside the INSERT level entered last;
  // with no level open this is the display's own cursor.
  EntityCursor* k = zebv_Innermost(d->Cursor);
  if (!zeb_LoadCursorEntity(k, entity)) return 0;
  zebv_ForgetTableFacts();
  zebv_StartBudget(d->Context);
  // Part 0 stands for the whole entity, so ZEBV_DisplayPartialEntity with part 0 does the same as
  // ZEBV_DisplayEntity.
  int32_t result = part == 0 ? zebv_DrawEntity(d->Context, k) : zebv_DrawEntityPartial(d->Context, k, part);
  // The record stays with the entity grip.
  k->type = 0;
  // The cursor is turned away from the entity's record, which may be gone once the caller releases
  // the entity grip.
  k->record = zeb_ScratchRecord();
  k->borrowed = false;
  return result;
}

}  // namespace

ZebvDisplay* zebv_DisplayOfGrip(Grip* grip) { return displayOf(grip); }

// Mirrors y within the window, and flipping twice gives the first value back. With Y1 = 10, Y2 =
// 110.7 and WindowFlag set, y = 30 becomes 110 - 30 + 10 = 90, and 90 becomes 30 again.
double zebv_FlipY(ZebvDisplay* d, double y) {
  const ViewRecord* v = d->Context->View;
  // As ZEBV_GetWindow answers the window: in whole pixels.
  return std::trunc(v->Y2) - y + (d->WindowFlag ? std::trunc(v->Y1) : 0);
}
ZebvDisplay* zebv_DisplayWithCursor(Grip* grip) { return displayOf(grip, true); }
DrawingDatabase* zebv_DrawingOfGrip(Grip* grip) { return drawingOf(grip); }

// This and the next two drop their output. They fill the pointers while the caller has given no
// function, so drawing code can call them unconditionally.
void zebv_NoLine(DisplayContext*, double*, double*) {}
void zebv_NoColor(DisplayContext*, int16_t) {}
void zebv_NoPolygon(DisplayContext*, double*, int32_t) {}

// ---- Display objects ----

ZEB_API Grip* ZEBV_OpenDisplay(Grip* drawing) {
  // Registered before any display grip exists, so that releasing one can reach releaseDisplay.
  zeb_SetGripRelease(GripClass::Display, releaseDisplay);
  Grip* grip = zeb_NewGrip();
  if (grip == nullptr) {
    zeb_SetError(drawing, kErrNoMemory);
    return nullptr;
  }
  // The memory comes zeroed, which leaves callbacks, incremental handles and the empty drawing
  // null; freeDisplay depends on that when a later step fails.
  auto* d = static_cast<ZebvDisplay*>(zeb_Calloc(sizeof(ZebvDisplay)));
  auto* c = d ? static_cast<DisplayContext*>(zeb_Calloc(sizeof(DisplayContext))) : nullptr;
  // Attached at once, so that freeDisplay finds the context even if its view or settings cannot be
  // made.
  if (d) d->Context = c;
  if (c) {
    c->View = zebv_NewView();
    c->Settings = zeb_NewSettings();
    if (c->Settings) zebv_InitSettings(c->Settings);
  }
  if (d) d->Cursor = zebv_NewCursor();
  if (!d || !c || !c->View || !c->Settings || !d->Cursor) {
    freeDisplay(d);
    zeb_FreeGrip(grip);
    // The error goes to the drawing grip, because the caller gets no display grip to ask.
    zeb_SetError(drawing, kErrNoMemory);
    return nullptr;
  }
  c->AspectRatio = 1.0;
  c->PreservedRatio = 1.0;
  c->ProgressInterval = 10;
  // The way back from the context to the grip and its display; each output wrapper needs it.
  c->Owner = grip;
  c->LineOut = zebv_NoLine;
  c->ColorOut = zebv_NoColor;
  c->PolygonOut = zebv_NoPolygon;
  c->EventCheck = alwaysGoOn;
  c->Progress = noProgress;
  d->Cursor->settings = c->Settings;
  // -1 selects the drawing's own entities; the zero from the allocation would name the first
  // block.
  d->BlockIndex = -1;
  // Kind and object must be in place before ZEBV_SetDrawing, whose displayOf call rejects a grip
  // without them.
  zeb_SetGripKind(grip, kGripDisplay);
  grip->object = d;
  if (!ZEBV_SetDrawing(grip, drawing)) {
    releaseDisplay(grip);
    return nullptr;
  }
  return grip;
}

ZEB_API void ZEBV_CloseDisplay(Grip* display) { ZEB_ReleaseGrip(display); }

// Attaches a drawing, or a new empty one when drawing is null, and clears what the display
// remembered of the previous one: the pass under way, the block, nested levels, viewports and
// extents.
ZEB_API int32_t ZEBV_SetDrawing(Grip* grip, Grip* drawing) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr) return 0;
  DrawingDatabase* db = nullptr;
  DrawingDatabase* empty = nullptr;
  if (drawing != nullptr) {
    DrawingObject* object = zeb_DrawingOfGrip(drawing);
    db = object ? &object->db : nullptr;
  } else {
    empty = zeb_AllocDrawingDatabase();
    db = empty;
  }
  // Nothing has been changed up to here, so after a failure the display keeps its former drawing.
  if (db == nullptr) return 0;
  // A pass under way reads the former drawing and cannot be continued in the new one.
  if (d->IncrementalCursor) endIncremental(d);
  // The index counts in the former drawing's block table and means nothing in another.
  d->BlockIndex = -1;
  EntityCursor* cursor = d->Cursor;
  // Runs before cursor->settings is pointed elsewhere below, as it hands over the settings in use
  // until now.
  zeb_AdoptDrawingSettings(db, cursor->settings ? cursor->settings : d->Context->Settings);
  // The cursor reads the new drawing; nested levels of the old one go.
  while (EntityCursor* inner = zebv_Innermost(cursor)) {
    if (inner == cursor) break;
    zebv_EndNestedLevel(d->Context, inner);
  }
  cursor->database = db;
  // Starting the cursor forgets its display state; it is freed first.
  zeb_Free(cursor->minsert);
  cursor->minsert = nullptr;
  if (drawing != nullptr) zeb_StartCursorOnEntities(cursor, db);
  // A drawing's own settings take precedence; the context's serve only when it has none.
  cursor->settings = db->settings ? db->settings : d->Context->Settings;
  // The former empty drawing is closed only now, when the cursor no longer points at it.
  if (d->EmptyDrawing) {
    zeb_CloseDrawingDatabase(d->EmptyDrawing);
    zeb_Free(d->EmptyDrawing);
  }
  d->EmptyDrawing = empty;
  zebv_DropViewports(d->Context);
  // Extents measured in the former drawing no longer count, and ZEBV_GetCalcedExtents answers 0
  // until new ones are valid.
  d->Context->ExtentsValid = 0;
  // Null for the empty drawing, which is how the exports that draw a whole drawing or open a block
  // know to refuse.
  grip->parent = drawing;
  zebv_SetSavedView(d, db);
  return 1;
}

ZEB_API Grip* ZEBV_GetDrawing(Grip* grip) {
  // A drawing grip is its own answer, so callers may pass either sort of grip.
  if (zeb_FindGrip(grip) && grip->kind != kGripDisplay && zeb_ClassOfKind(grip->kind) == GripClass::Drawing)
    return grip;
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return nullptr;
  if (grip->parent == nullptr) zeb_SetError(grip, kErrDisplayNoDrawing);
  return grip->parent;
}

// ---- Output ----

ZEB_API int32_t ZEBV_SetOutput(Grip* grip, LineOutputProc line, PolygonOutputProc polygon, ColorOutputProc color) {
  // Each stored function changes together with its pointer in the context. A null function
  // silences that output alone, and a later call replaces all three.
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  DisplayContext* c = d->Context;
  d->LineCallback = line;
  d->PolygonCallback = polygon;
  d->ColorCallback = color;
  c->LineOut = line ? lineWrapper : zebv_NoLine;
  c->PolygonOut = polygon ? polygonWrapper : zebv_NoPolygon;
  c->ColorOut = color ? colorWrapper : zebv_NoColor;
  return 1;
}

// A null handler restores the default that lets drawing go on.
ZEB_API int32_t ZEBV_SetEventHandler(Grip* grip, EventHandlerProc handler) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  d->EventCallback = handler;
  d->Context->EventCheck = handler ? eventWrapper : alwaysGoOn;
  return 1;
}

ZEB_API int32_t ZEBV_SetProgressReport(Grip* grip, ProgressProc progress, int32_t steps) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  d->ProgressCallback = progress;
  d->Context->Progress = progress ? progressWrapper : noProgress;
  // The steps count only with a function; without one the interval returns to the 10 set at
  // opening.
  d->Context->ProgressInterval = progress ? steps : 10;
  return 1;
}

ZEB_API int32_t ZEBV_SetUserInfo(Grip* grip, void* info) { return storeValue(grip, &ZebvDisplay::UserInfo, info); }

ZEB_API void* ZEBV_GetUserInfo(Grip* grip) {
  return answerValue(grip, &ZebvDisplay::UserInfo, static_cast<void*>(nullptr));
}

// ---- Window and view ----

ZEB_API int32_t ZEBV_SetWindow(Grip* grip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || d->Cursor->database == nullptr) return 0;
  DisplayContext* c = d->Context;
  // A window without width or height is widened by one pixel: x1 = x2 = 100 becomes 100 to 101.
  // Only equal corners are changed; reversed ones pass as given.
  if (x2 == x1) x2 = x1 + 1;
  if (y2 == y1) y2 = y1 + 1;
  ViewRecord* v = c->View;
  // Must come before the new window is set, as it keeps the shape of the old one: 200 by 100 gives
  // 2.0. A height of 0 leaves the earlier ratio and avoids the division.
  if (c->PreserveEntireView && v->Height != 0) c->PreservedRatio = v->Width / v->Height;
  zebv_SetViewWindow(v, x1, y1, x2, y2);
  d->WindowFlag = y2 != 0;
  // Setting a window also takes back an earlier ZEBV_SetNoTransform.
  c->TransformOn = 1;
  c->BuiltInClip = true;
  // The same part of the drawing fills the new window: its transformation is kept across the refit.
  TransformRecord kept = *v->Transform;
  uint16_t keptFlags = v->ViewFlags;
  zebv_LoadViewExtents(d, d->Cursor->database);
  *v->Transform = kept;
  v->ViewFlags = keptFlags;
  return 1;
}

// The corners are cut toward zero, so 639.9 is answered as 639. Null pointers are skipped, which
// lets a caller ask for single values.
ZEB_API int32_t ZEBV_GetWindow(Grip* grip, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  const ViewRecord* v = d->Context->View;
  if (x1) *x1 = static_cast<int32_t>(v->X1);
  if (y1) *y1 = static_cast<int32_t>(v->Y1);
  if (x2) *x2 = static_cast<int32_t>(v->X2);
  if (y2) *y2 = static_cast<int32_t>(v->Y2);
  return 1;
}

ZEB_API int32_t ZEBV_SetPortOrigin(Grip* grip, int32_t origin) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  // With 1 the line and polygon wrappers and ZEBV_DrawingToScreen flip y; with 0 they pass it on.
  // Other values leave the setting unchanged.
  if (origin != 0 && origin != 1) {
    zeb_SetError(grip, kErrBadValue);
    return 0;
  }
  d->PortOrigin = static_cast<uint8_t>(origin);
  return 1;
}

ZEB_API int32_t ZEBV_GetPortOrigin(Grip* grip) { return answerValue(grip, &ZebvDisplay::PortOrigin, -1); }

// Lasts until the next ZEBV_SetWindow, which turns the transformation and the clipping on again.
ZEB_API int32_t ZEBV_SetNoTransform(Grip* grip) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  d->Context->TransformOn = 0;
  d->Context->BuiltInClip = false;
  return 1;
}

ZEB_API int32_t ZEBV_SetAspectRatio(Grip* grip, double ratio) {
  return storeValue(grip, &DisplayContext::AspectRatio, ratio);
}

ZEB_API double ZEBV_GetAspectRatio(Grip* grip) { return answerValue(grip, &DisplayContext::AspectRatio, -1.0); }

ZEB_API int32_t ZEBV_SetPreserveEntireView(Grip* grip, uint8_t preserve) {
  return storeValue(grip, &DisplayContext::PreserveEntireView, preserve);
}

ZEB_API uint8_t ZEBV_GetPreserveEntireView(Grip* grip) {
  return answerValue(grip, &DisplayContext::PreserveEntireView, uint8_t{0});
}

ZEB_API int32_t ZEBV_SetExtents(Grip* grip) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || d->Cursor->database == nullptr) return 0;
  return zebv_FitExtents(d, d->Cursor->database);
}

ZEB_API int32_t ZEBV_DrawingToScreen(Grip* grip, double* out, const double* point) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr || out == nullptr || point == nullptr) return 0;
  DisplayContext* c = d->Context;
  std::memcpy(out, point, 3 * sizeof(double));
  // Measuring is switched off for the conversion and then restored, so that asking about a point
  // does not count it in the extents.
  const int32_t calc = c->CalcExtents;
  c->CalcExtents = 0;
  zebv_PointToScreen(c, out);
  c->CalcExtents = calc;
  // Flipped like the callbacks' points, so the answer can be compared with what they receive.
  if (d->PortOrigin == 1) flip(d, out);
  return 1;
}

// ---- Drawing ----

ZEB_API int32_t ZEBV_DisplayEntity(Grip* grip, Grip* entity) { return displayEntity(grip, entity, 0); }

ZEB_API int32_t ZEBV_DisplayPartialEntity(Grip* grip, Grip* entity, int32_t part) {
  return displayEntity(grip, entity, part);
}

ZEB_API Grip* ZEBV_OpenInsert(Grip* grip, Grip* insert) {
  EntityRecord* r = zeb_InsertRecord(insert);
  if (r == nullptr) {
    zeb_SetError(insert, kErrWrongKind);
    return nullptr;
  }
  ZebvDisplay* d = displayOf(grip, true);
  // A negative block number or a display on the empty drawing gives null without an error being
  // set here. Otherwise the caller gets an iterator that it has to release.
  if (d == nullptr || r->body.Insert.BlockNumber < 0 || drawingGripOf(grip) == nullptr) return nullptr;
  return ZEB_OpenBlock(drawingGripOf(grip), r->body.Insert.BlockNumber);
}

ZEB_API Grip* ZEBV_OpenDimension(Grip* grip, Grip* dimension) {
  EntityRecord* r = zeb_DimensionRecord(dimension);
  if (r == nullptr) {
    zeb_SetError(dimension, kErrWrongKind);
    return nullptr;
  }
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || r->body.Dimension.BlockNumber < 0 || drawingGripOf(grip) == nullptr) return nullptr;
  return ZEB_OpenBlock(drawingGripOf(grip), r->body.Dimension.BlockNumber);
}

// Leaves the innermost level. The display's own cursor is not a level, so a call with nothing
// entered changes nothing and still answers 1.
ZEB_API int32_t ZEBV_EndInsert(Grip* grip) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr) return 0;
  EntityCursor* inner = zebv_Innermost(d->Cursor);
  if (inner != d->Cursor) zebv_EndNestedLevel(d->Context, inner);
  return 1;
}

ZEB_API int32_t ZEBV_EndAllInserts(Grip* grip) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr) return 0;
  // The innermost cursor is looked up again after each step, because the one just ended can no
  // longer be used to go on.
  for (EntityCursor* inner = zebv_Innermost(d->Cursor); inner != d->Cursor; inner = zebv_Innermost(d->Cursor))
    zebv_EndNestedLevel(d->Context, inner);
  return 1;
}

// Draws the INSERT cell by cell: ZEBV_DisplayEntity on the reference, then the entities of its
// block through the level now entered, then ZEBV_EndInsert. A nested INSERT is handled by a call
// to itself.
ZEB_API int32_t ZEBV_DisplayEntireInsert(Grip* grip, Grip* insert) {
  EntityRecord* r = zeb_InsertRecord(insert);
  if (r == nullptr) {
    zeb_SetError(insert, kErrWrongKind);
    return 0;
  }
  ZebvDisplay* display = displayOf(grip, true);
  if (display == nullptr) return 0;
  // The cells of the outermost call and of all the references within it share one budget (smaller
  // than a pass's: each cell here costs an iterator and a grip per entity), the nesting is as deep as
  // a pass's, and the event handler can stop them.
  static int32_t depth = 0;
  // Both counters are static, so they are common to all displays; a call that finds depth 0 is the
  // outermost and refills the budget.
  static int64_t cells = 0;
  if (depth == 0) cells = kCellBudget / 16;
  if (depth >= kMaxNesting) return 0;
  ++depth;
  InsertBody& body = r->body.Insert;
  // The record belongs to the caller's entity grip and is changed in place below, so its point and
  // counts are saved here and put back after the loops.
  const Vec3 p = body.Point;
  const int32_t columns = body.Columns, rows = body.Rows;
  const double columnSpace = body.ColumnSpace, rowSpace = body.RowSpace;
  // Each cell is drawn as an INSERT of one cell at its own place.
  body.Columns = 1;
  body.Rows = 1;
  DisplayContext* c = display->Context;
  // Cells are drawn column by column: 3 columns and 2 rows take 6 from the budget, besides what
  // nested references take.
  for (int32_t col = 0; col < columns && cells > 0; ++col)
    for (int32_t row = 0; row < rows && cells > 0; ++row) {
      --cells;
      // Emptying the shared budget ends these loops and those of the outer calls too; the cell at
      // hand is still drawn.
      if (c->EventCheck(c) == 0) cells = 0;
      body.Point = Vec3{p.x + col * columnSpace, p.y + row * rowSpace, p.z};
      // The skip also passes over ZEBV_EndInsert, which would otherwise leave a level that this
      // cell had not entered.
      if (ZEBV_DisplayEntity(grip, insert) != 1) continue;
      if (Grip* it = ZEBV_OpenInsert(grip, insert)) {
        while (Grip* e = ZEB_GetNextEntity(it)) {
          // Read now, because it is needed again after e has been released.
          int32_t type = ZEB_GetEntityType(e);
          if (type == kEntityInsert) ZEBV_DisplayEntireInsert(grip, e);
          else ZEBV_DisplayEntity(grip, e);
          ZEB_ReleaseGrip(e);
          // The end of the block is drawn like any other entity and then stops the walk.
          if (type == kEntityEndblk) break;
        }
        ZEB_ReleaseGrip(it);
      }
      ZEBV_EndInsert(grip);
    }
  body.Point = p;
  body.Columns = static_cast<int16_t>(columns);
  body.Rows = static_cast<int16_t>(rows);
  --depth;
  return 1;
}

// Draws the next portion of the drawing. The caller repeats the call until it answers 0, which
// means finished or failed; an n below 1 ends the pass without drawing.
ZEB_API int32_t ZEBV_DisplayEntities(Grip* grip, int32_t n) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || d->Cursor->database == nullptr) return 0;
  DisplayContext* c = d->Context;
  DrawingDatabase* db = d->Cursor->database;
  // Done on each call, since the caller may have changed table entries between two portions.
  zebv_ForgetTableFacts();
  if (d->IncrementalCursor == nullptr && !beginIncremental(grip, d, db, c)) return 0;
  int32_t more = n >= 1 ? zebv_DisplaySome(c, d->IncrementalCursor, n) : 0;
  if (!more && n >= 1 && c->PassMode == kPaperPass && d->DisplaySpace != 2 && zebv_ViewportsToDraw(c)) {
    // Paperspace is done: the model space follows into the viewports, in the next calls.
    int32_t start = 0, end = 0;
    // The same cursor is started over on the drawing's entities. The answer 1 keeps the caller
    // going although this call has finished paperspace; if the restart fails, the pass ends below.
    if (zeb_GetEntityRange(db, &start, &end, -1) && zeb_StartCursor(d->IncrementalCursor, db, start, end)) {
      c->PassMode = kViewportPass;
      return 1;
    }
  }
  if (!more) {
    endIncremental(d);
    // As after a full pass: later single entities are drawn in the model space again.
    if (c->PassMode == kViewportPass) c->PassMode = kModelPass;
  }
  return more;
}

ZEB_API int32_t ZEBV_DisplayDrawing(Grip* grip) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || drawingGripOf(grip) == nullptr || d->Cursor->database == nullptr) return 0;
  DisplayContext* c = d->Context;
  DrawingDatabase* db = d->Cursor->database;
  // A stop asked for during an earlier drawing must not end this one.
  c->Abort = 0;
  if (!openStream(db)) return 0;
  zebv_ForgetFonts();
  Grip* it = ZEB_OpenEntitySection(drawingGripOf(grip));
  // The iterator may exist and still carry an error, so both are tested and it is released in that
  // case.
  if (it == nullptr || ZEB_GetError(it) != 0) {
    if (it) ZEB_ReleaseGrip(it);
    return 0;
  }
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, d->BlockIndex)) {
    ZEB_ReleaseGrip(it);
    return 0;
  }
  // Only the drawing's own entities get the two passes; a chosen block is drawn once by the other
  // branch.
  if (zebv_PaperspaceApplies(c, db) && d->BlockIndex == -1) {
    c->PassMode = kPaperPass;
    const int32_t paper = zebv_DisplayPass(c, db, start, end, -1);
    if (d->DisplaySpace != 2) {
      // The model space again, once into every viewport the paperspace pass set up.
      c->PassMode = kViewportPass;
      // The paperspace setting is off only during the viewport pass and is turned on again after
      // it. PassMode, by contrast, stays at model space.
      zeb_SetPaperspace(c->Settings, 0);
      if (paper == 0 && zebv_ViewportsToDraw(c)) zebv_DisplayPass(c, db, start, end, -1);
      c->PassMode = kModelPass;
      zeb_SetPaperspace(c->Settings, 1);
    }
  } else {
    // Viewports left by an earlier paperspace pass must not take part in a single pass.
    zebv_DropViewports(c);
    c->PassMode = d->DisplaySpace == 2 ? kPaperPass : kModelPass;
    zebv_DisplayPass(c, db, start, end, -1);
  }
  ZEB_ReleaseGrip(it);
  return 1;
}

ZEB_API int32_t ZEBV_SetBlock(Grip* grip, int32_t block) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr) return 0;
  if (block >= zeb_TableCount(d->Cursor->database, kBlockTable)) {
    zeb_SetError(grip, kErrNoSuchEntry);
    return 0;
  }
  // With 5 blocks, 0 to 4 are accepted, 5 is an error and -7 is stored as -1. An incremental pass
  // under way keeps its entities, because the index is read when a pass begins.
  d->BlockIndex = block < 0 ? -1 : block;
  return 1;
}

// A bad grip gives -2, since -1 is a valid answer meaning no block.
ZEB_API int32_t ZEBV_GetBlock(Grip* grip) { return answerValue(grip, &ZebvDisplay::BlockIndex, -2); }

ZEB_API int32_t ZEBV_SetDisplaySpace(Grip* grip, int32_t space) {
  ZebvDisplay* d = displayOf(grip, true);
  if (d == nullptr || d->Cursor->database == nullptr || space < 0 || space > 2) return 0;
  DisplayContext* c = d->Context;
  d->DisplaySpace = static_cast<uint8_t>(space);
  if (space == 1) c->PassMode = kModelPass;
  if (space == 2) c->PassMode = kPaperPass;
  // Only space 1 turns the paperspace setting off; 0 and 2 turn it on. Space 0 leaves PassMode
  // alone and lets the next pass choose it.
  const int32_t paper = space == 1 ? 0 : 1;
  zeb_SetPaperspace(c->Settings, paper);
  // The cursor may use the drawing's own settings instead of the context's, so both are kept
  // equal.
  if (d->Cursor->database->settings) zeb_SetPaperspace(d->Cursor->database->settings, paper);
  return 1;
}

// A bad grip also answers 0, the same as space 0; only the error set on the grip tells them apart.
ZEB_API int32_t ZEBV_GetDisplaySpace(Grip* grip) { return answerValue(grip, &ZebvDisplay::DisplaySpace, 0); }

namespace {

// The drawing of a layer or block export when the index lies inside the table; else error 16.
DrawingDatabase* tableEntry(Grip* grip, int32_t table, int32_t index) {
  DrawingDatabase* db = drawingOf(grip);
  // Valid indexes run from 0 to one below the table's count, so an empty table accepts none. The
  // grip may be a display or a drawing.
  if (db != nullptr && (index < 0 || index >= zeb_TableCount(db, table))) {
    zeb_SetError(grip, kErrNoSuchEntry);
    return nullptr;
  }
  return db;
}

}  // namespace

ZEB_API int32_t ZEBV_GetLayerStatus(Grip* grip, int32_t layer) {
  DrawingDatabase* db = tableEntry(grip, kLayerTable, layer);
  // The stored sense is turned round, from hidden to shown. A bad grip or index answers 1, as if
  // the layer were shown.
  return db ? !zebv_LayerHidden(db, layer) : 1;
}

ZEB_API int32_t ZEBV_SetLayerStatus(Grip* grip, int32_t layer, int32_t shown) {
  DrawingDatabase* db = tableEntry(grip, kLayerTable, layer);
  return db ? zeb_SetLayerShown(db, layer, shown) : 0;
}

ZEB_API int32_t ZEBV_GetBlockStatus(Grip* grip, int32_t block) {
  DrawingDatabase* db = tableEntry(grip, kBlockTable, block);
  // Without an array of flags the answer is 0, the same as for a bad grip or index.
  return db && db->blockShown ? db->blockShown[block] : 0;
}

ZEB_API int32_t ZEBV_SetBlockStatus(Grip* grip, int32_t block, int32_t value) {
  DrawingDatabase* db = tableEntry(grip, kBlockTable, block);
  return db ? zebv_SetBlockShown(db, block, value) : 0;
}

ZEB_API int32_t ZEBV_CalcExtents(Grip* grip, int32_t on) {
  ZebvDisplay* d = displayOf(grip);
  if (d == nullptr) return 0;
  d->Context->CalcExtents = on;
  // Cleared whether measuring goes on or off, so that the next measurement starts its box anew.
  d->Context->ExtentsStarted = 0;
  return 1;
}

ZEB_API int32_t ZEBV_GetCalcedExtents(Grip* grip, double* min, double* max) {
  ZebvDisplay* d = displayOf(grip);
  // Nothing is written to min or max unless valid extents exist; either pointer may be null.
  if (d == nullptr || !d->Context->ExtentsValid) return 0;
  if (min) std::memcpy(min, d->Context->ExtentsMin, 3 * sizeof(double));
  if (max) std::memcpy(max, d->Context->ExtentsMax, 3 * sizeof(double));
  return 1;
}
