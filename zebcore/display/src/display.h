// The display: its object and pipeline state, the view records, the nesting levels kept on the
// cursors it reads through, and the internal operations its files share.
#pragma once

#include <cmath>
#include <cstdint>

#include "display_objects.h"
#include "entity_record.h"
#include "zebview.h"

struct DrawingDatabase;
struct EngineSettings;
struct EntityCursor;
struct Grip;

// TransformRecord flags.
inline constexpr uint16_t kScaleX = 1, kScaleY = 2, kScaleZ = 4, kRotation = 16, kTranslation = 32;
inline constexpr uint16_t kViewActive = 64;  // ViewRecord ViewFlags

struct ViewRecord {
  double Width, Height;
  double XScale, YScale;
  uint16_t ViewFlags;
  TransformRecord* Transform;
  double X2, Y2, Z2, X1, Y1, Z1;
  double ClipMax[3], ClipMin[3];
  int16_t PaperView, ViewportCount, ViewportOn;
};

struct ViewSpec {
  double Height, CentreX, CentreY, Width;
  double Direction[3], Target[3];
  double Twist;
};

enum PassMode : int32_t { kModelPass = 0, kPaperPass = 1, kViewportPass = 2 };

struct DisplayContext;
using LineOutOp = void (*)(DisplayContext*, double* from, double* to);
using ColorOutOp = void (*)(DisplayContext*, int16_t color);
using PolygonOutOp = void (*)(DisplayContext*, double* points, int32_t count);
using EventCheckOp = int16_t (*)(DisplayContext*);
using ProgressOp = void (*)(DisplayContext*, int32_t step);

struct DisplayContext {
  int32_t Abort;
  double UnitsPerPixel;
  double AspectRatio;
  uint8_t PreserveEntireView;
  double PreservedRatio;
  int32_t PassMode;
  EngineSettings* Settings;
  int32_t ProgressInterval;
  int32_t ExternalFlags;
  void* Viewports;  // ViewportSet of a paperspace drawing, owned, or none (viewports.h)
  ViewRecord* View;
  Grip* Owner;
  int32_t CalcExtents, ExtentsStarted, ExtentsValid;
  double ExtentsMin[3], ExtentsMax[3];
  uint16_t TransformOn;
  LineOutOp LineOut;
  ColorOutOp ColorOut;
  EventCheckOp EventCheck;
  PolygonOutOp PolygonOut;
  ProgressOp Progress;
  bool BuiltInClip;  // LineClip / PolygonClip: the built-in clip (ZEBV_SetWindow) or pass-through
  int64_t CellBudget;  // INSERT cells this drawing call may still expand (zebv_StartBudget)
};

struct ZebvDisplay {
  DisplayContext* Context;
  EntityCursor* Cursor;
  EntityCursor* IncrementalCursor;
  Grip* IncrementalIterator;
  void* UserInfo;
  int32_t BlockIndex;
  uint8_t PortOrigin;
  uint8_t WindowFlag;
  uint8_t DisplaySpace;
  LineOutputProc LineCallback;
  PolygonOutputProc PolygonCallback;
  ColorOutputProc ColorCallback;
  EventHandlerProc EventCallback;
  ProgressProc ProgressCallback;
  DrawingDatabase* EmptyDrawing;  // made when the display is opened or attached without a drawing
  unsigned char* PreviousLayerFlags;  // what zebv_SetLayerSettings answered last, owned
};

// Deepest INSERT nesting: a block that inserts itself stops there instead of growing without end.
inline constexpr int32_t kMaxNesting = 32;
inline constexpr int16_t kNoBlock = -12345;

// ---- Bounds on the work of one drawing call ----
// The display's work is bounded by what it can show, never by numbers from the file.
// Drawing coordinates beyond this are no picture: they are dropped before they reach a loop.
inline constexpr double kCoordinateLimit = 1e18;
inline bool zebv_Usable(double v) { return std::fabs(v) <= kCoordinateLimit; }  // false for NaN too
inline bool zebv_UsablePoint(const double* p) { return zebv_Usable(p[0]) && zebv_Usable(p[1]) && zebv_Usable(p[2]); }
// INSERT cells (array cells and nested references) one drawing call expands; past it, and for
// arrays whose cells fall below a pixel, cells are drawn as the outlines of their extents, at most
// kMaxCellBoxes of them per array.
inline constexpr int64_t kCellBudget = 1 << 16;
inline constexpr int64_t kMaxCellBoxes = 4096;
// Pieces (dashes, gaps, dots) a linetype splits one segment or arc into at most; beyond it the
// segment is drawn plain.
inline constexpr double kMaxPieces = 1 << 16;
inline void zebv_StartBudget(DisplayContext* c) { c->CellBudget = kCellBudget; }
// The length below which a piece of a pattern cannot be seen: a pixel of the view, or without a
// view transformation the linetype threshold.
double zebv_PixelLength(DisplayContext* c);

// ---- Vectors, matrices, transformations (pipeline.cpp) ----
double zebv_VectorLength(const double* v);
void zebv_Normalize(double* v);
void zebv_CrossProduct(double* out, const double* a, const double* b);
int32_t zebv_PointsEqual(const double* a, const double* b);
void zebv_TransposeMatrix3(const double* m, double* out);
void zebv_MultiplyMatrix3(const double* a, const double* b, double* out);
void zebv_ApplyMatrix3(double* p, const double* m);
void zebv_RotateMatrixZ(double* m, double angle);
void zebv_Rotate2D(double* p, double angle);
void zebv_ArbitraryAxis(double* m, const double* normal);
void zebv_EntityToWorld(double* p, const double* normal);
void zebv_WorldToEntity(double* p, const double* normal);
void zebv_InitTransform(TransformRecord* t);
void zebv_ApplyTransform(double* p, const TransformRecord* t);
void zebv_UnapplyTransform(double* p, const TransformRecord* t);
void zebv_ApplyViewTransform(double* p, const TransformRecord* t);
void zebv_ApplyFrame(double* p, const TransformRecord* t);
void zebv_UnapplyFrame(double* p, const TransformRecord* t);
void zebv_ViewToScreen(const ViewRecord* view, double* p);

// ---- Views ----
ViewRecord* zebv_NewView();
void zebv_FreeView(ViewRecord* view);
void zebv_SetViewWindow(ViewRecord* view, double x1, double y1, double x2, double y2);
void zebv_FitView(DisplayContext* c, double sx, double sy, double tx, double ty);
void zebv_FitViewToWindow(DisplayContext* c);
double zebv_UnitsPerPixel(DisplayContext* c);
int32_t zebv_ViewRotated(DisplayContext* c);
int32_t zebv_BuildViewTransform(TransformRecord* t, const ViewSpec* s, double ratio);
double zebv_WindowRatio(DisplayContext* c);
void zebv_LoadViewExtents(ZebvDisplay* d, DrawingDatabase* db);
void zebv_SetViewSpec(DisplayContext* c, const ViewSpec* s);
int32_t zebv_FitExtents(ZebvDisplay* d, DrawingDatabase* db);
// The drawing's saved view: its "*ACTIVE" viewport, else the view of its header.
int32_t zebv_SetSavedView(ZebvDisplay* d, DrawingDatabase* db);

// ---- Clipping and output ----
int32_t zebv_ClipLine(double* p1, double* p2, const double* min, const double* max);
void zebv_ClipPolygon(const double* in, double* out, int32_t* count, const double* min, const double* max);
void zebv_EmitLine(DisplayContext* c, double* from, double* to);
void zebv_PointToScreen(DisplayContext* c, double* p);
void zebv_EmitScreenLine(DisplayContext* c, double* from, double* to);
void zebv_EmitQuad(DisplayContext* c, const double* p1, const double* p2, const double* p3, const double* p4);
void zebv_EmitScreenQuad(DisplayContext* c, const double* p1, const double* p2, const double* p3,
                         const double* p4);
int32_t zebv_LineToScreen(DisplayContext* c, double* from, double* to);
// The display view's clip (pass-through while the output is untransformed); 1 when visible.
int32_t zebv_ClipScreenLine(DisplayContext* c, double* from, double* to);
void zebv_OutColor(DisplayContext* c, int16_t color);
void zebv_WidenExtents(DisplayContext* c, const double* p);

// ---- Cursors, nesting and the per-entity rules (passes.cpp) ----
// A cursor the display reads through: it owns a glyph map and a polyline state, and its levels free
// their big font and close their external drawing when they go. Null when memory ran out.
EntityCursor* zebv_NewCursor();
// The display's state of a cursor (kept in the cursor's MinsertState).
MinsertState* zebv_CursorState(EntityCursor* cursor);
EntityCursor* zebv_Innermost(EntityCursor* cursor);
int32_t zebv_Depth(EntityCursor* cursor);
const NestingLevel* zebv_InnermostLevel(EntityCursor* cursor);
void zebv_NestingTransform(EntityCursor* cursor, double* p);
double zebv_NestingScale(EntityCursor* cursor, double v);
int32_t zebv_SpaceTest(DisplayContext* c, EntityCursor* cursor, int32_t space);
int32_t zebv_SelectColor(DisplayContext* c, EntityCursor* cursor, int32_t layer, int32_t color);
int32_t zebv_ResolveLinetype(EntityCursor* cursor, int32_t layer, int32_t linetype);
int32_t zebv_LayerShownAt(EntityCursor* cursor, int32_t layer);
int32_t zebv_LayerHidden(DrawingDatabase* db, int32_t layer);
int32_t zebv_LayerFrozen(DrawingDatabase* db, int32_t layer);
int32_t zebv_LayerColor(DrawingDatabase* db, int32_t layer);
int32_t zebv_LayerLinetype(DrawingDatabase* db, int32_t layer);
// LAYER and BLOCK counts and values, read once per drawing call; the facts are forgotten at the
// start of every call that draws.
void zebv_ForgetTableFacts();
int32_t zebv_TableEntries(DrawingDatabase* db, int32_t table);
int32_t zebv_BlockFlags(DrawingDatabase* db, int32_t block);
int32_t zebv_BlockRange(DrawingDatabase* db, int32_t block, int32_t* start, int32_t* end);
int32_t zebv_SetBlockShown(DrawingDatabase* db, int32_t block, int32_t value);
void zebv_ToggleLayerShown(DrawingDatabase* db, int32_t layer);
int32_t zebv_EnterInsert(DisplayContext* c, EntityCursor* cursor, const EntityRecord* insert);
int32_t zebv_NextInsertCell(DisplayContext* c, EntityCursor* cursor);
EntityCursor* zebv_EnterBlock(EntityCursor* cursor, int32_t block);
EntityCursor* zebv_EndPassLevel(DisplayContext* c, EntityCursor* cursor);
EntityCursor* zebv_EndNestedLevel(DisplayContext* c, EntityCursor* cursor);
int32_t zebv_DisplayPass(DisplayContext* c, DrawingDatabase* db, int32_t start, int32_t end, int32_t block);
int32_t zebv_DisplaySome(DisplayContext* c, EntityCursor* cursor, int32_t n);
// Paperspace applies to the drawing with the display's settings (viewports.cpp).
int32_t zebv_PaperspaceApplies(DisplayContext* c, DrawingDatabase* db);
// Frozen-layer brackets of the viewport pass, around every drawn entity and INSERT cell.
void zebv_LayerBracketBegin(DisplayContext* c, EntityCursor* cursor, int32_t layer);
void zebv_LayerBracketEnd(DisplayContext* c, EntityCursor* cursor, int32_t layer);

// Header and table values the display reads.
int32_t zebv_HeaderShort(DrawingDatabase* db, int32_t id, int32_t fallback);
double zebv_HeaderReal(DrawingDatabase* db, int32_t id, double fallback);
int32_t zebv_TableShort(DrawingDatabase* db, int32_t field, int32_t index, int32_t fallback);
double zebv_TableReal(DrawingDatabase* db, int32_t field, int32_t index, double fallback);
int32_t zebv_TableByte(DrawingDatabase* db, int32_t field, int32_t index);

// ---- Curves and linetypes (curves.cpp) ----
int32_t zebv_CurveSegmentCount(DisplayContext* c, EntityCursor* cursor, double size, double factor);
// What the curve routines need of a circle or arc record.
struct ArcShape {
  double center[3];  // in the entity's own coordinate system
  double normal[3];
  double radius;
  double thickness;
  uint16_t optionalBits;  // 0x0001: the normal is not the default
};
void zebv_DrawArcChords(DisplayContext* c, EntityCursor* cursor, double step, const ArcShape* arc, int32_t n,
                        double* start);
void zebv_DrawThickLine(DisplayContext* c, EntityCursor* cursor, const double* start, const double* end,
                        const double* normal, double thickness);
int32_t zebv_LinetypeIsContinuous(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* a,
                                  const double* b);
// The plain form of a dash pattern along a straight segment (world points before nesting).
int32_t zebv_LinetypeSegment(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* start,
                             const double* end, const double* normal, double thickness);
// The wide form: the pattern laid from one section of a wide segment to the other, each section
// display points (edge 1, edge 2, and with a thickness edge 1 raised, edge 2 raised); widthScale
// takes drawing units to display units; wide dashes are filled when fill is set. 1 drawn, 0 when
// the caller draws the segment plain.
int32_t zebv_LinetypeWideSegment(DisplayContext* c, EntityCursor* cursor, int32_t linetype, const double* normal,
                                 double thickness, double widthScale, const double (*start)[3],
                                 const double (*end)[3], bool fill);
int32_t zebv_LinetypeArc(DisplayContext* c, EntityCursor* cursor, int32_t linetype, double sweep,
                         const ArcShape* arc, double* start);

// ---- Entity renderer (render.cpp) ----
int16_t zebv_DrawEntity(DisplayContext* c, EntityCursor* cursor);
int16_t zebv_DrawEntityPartial(DisplayContext* c, EntityCursor* cursor, int32_t part);
int16_t zebv_DrawViewport(DisplayContext* c, EntityCursor* cursor, const EntityRecord* record);

// ---- External references (xrefs.cpp) ----
// 1 opened into the cursor, 2 the file was not found, 0 it cannot be opened as a drawing.
int16_t zebv_OpenXrefBlock(EntityCursor* cursor, const EntityRecord* block);
// The cursor reads the external drawing's entities (taken over; freed on failure); 1/0.
int32_t zebv_OpenXref(EntityCursor* cursor, DrawingDatabase* external);
// Closes the external drawing a cursor level reads, giving the level back its host's streams.
void zebv_CloseXref(EntityCursor* cursor);
int32_t zebv_MergeXrefTables(DrawingDatabase* host, DrawingDatabase* external, const char* name);
int32_t zebv_CopyLayerEntry(DrawingDatabase* source, int32_t si, DrawingDatabase* target, int32_t* ti,
                            const char* key, int32_t linetype);
int32_t zebv_CopyLinetypeEntry(DrawingDatabase* source, int32_t si, DrawingDatabase* target, int32_t* ti,
                               const char* key);
void zebv_ShareHostLayer(DrawingDatabase* host, DrawingDatabase* external, const char* layer);
void zebv_ShareStandardEntries(DrawingDatabase* host, DrawingDatabase* external);
void zebv_ImportXrefLayers(DrawingDatabase* host, DrawingDatabase* external, const char* prefix);
void zebv_RetainXrefLayers(DrawingDatabase* host, DrawingDatabase* external, const char* prefix);

// ---- View operations (view_ops.cpp) ----
void zebv_ResetViewTransform(DisplayContext* c);
void zebv_ScreenToDrawing(DisplayContext* c, double x, double y, double* out);
void zebv_GetViewTransform(DisplayContext* c, double* translation, double* scales, double* rotation);
// Parts given as null are left alone; with a drawing whose paperspace applies, a fresh viewport set.
void zebv_SetViewTransform(ZebvDisplay* d, DrawingDatabase* db, const double* translation, const double* scales,
                           const double* rotation);
// Screen y as the output is flipped for a top-left origin.
double zebv_FlipY(ZebvDisplay* d, double y);

// ---- Display objects (interface.cpp) ----
ZebvDisplay* zebv_DisplayOfGrip(Grip* grip);
// The display with its cursor (error 15 without it).
ZebvDisplay* zebv_DisplayWithCursor(Grip* grip);
// The drawing of a display grip or a drawing grip itself, with the errors of the drawing exports.
DrawingDatabase* zebv_DrawingOfGrip(Grip* grip);
// The output operations of a display without output.
void zebv_NoLine(DisplayContext* c, double* from, double* to);
void zebv_NoColor(DisplayContext* c, int16_t color);
void zebv_NoPolygon(DisplayContext* c, double* points, int32_t count);
