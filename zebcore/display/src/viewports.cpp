// Paperspace viewports: when a drawing is shown in paperspace, the views its VIEWPORT entities set up,
// the layers frozen in each, and the viewport pass's output into each visible viewport.
#include "viewports.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "engine_memory.h"
#include "errors.h"
#include "settings.h"
#include "table_fields.h"
#include "value_kinds.h"
#include "xdata.h"

namespace {

// Viewport numbers are 16-bit: no set holds more.
constexpr int32_t kMostViewports = 32767;

// VPENT entries, read once the table is in memory (its count then says what it holds).
int32_t vpentCount(DrawingDatabase* db) {
  // The byte is thrown away. The read is there to bring the table in, so the count is asked for
  // again below and may differ from the one tested here.
  if (zeb_TableCount(db, kVpentTable) > 0) zebv_TableByte(db, tf::VpentFlags, 0);
  return zeb_TableCount(db, kVpentTable);
}

bool hasView(const ViewportSet* set, int32_t n) {
  return zebv_ViewportSetValid(set) && n >= 0 && n < set->ViewCount;
}

ViewportSet* setOf(DisplayContext* c) { return static_cast<ViewportSet*>(c->Viewports); }

// Room in a growable set for viewport n; false when there is none.
bool makeRoom(ViewportSet* set, int32_t n) {
  // Settles two cases at once: an invalid set gives false, and a number below ViewCount gives true
  // unless it is negative. ViewCount is read only after the set has proved valid.
  if (!zebv_ViewportSetValid(set) || n < set->ViewCount) return zebv_ViewportSetValid(set) && n >= 0;
  // Numbers stop at 32766, so ViewCount never grows past 32767 and n + 1 cannot overflow.
  if (!set->Growable || n < 0 || n >= kMostViewports) return false;
  const std::size_t old = static_cast<std::size_t>(set->ViewCount), count = static_cast<std::size_t>(n) + 1;
  // All three arrays are obtained before the set is touched, so a failure leaves it as it was.
  // Numbers skipped by the growth stay zero: growing from 0 for viewport 5 makes six slots, and
  // slots 0 to 4 are off until they register.
  auto* views = static_cast<ViewRecord*>(zeb_Calloc(count * sizeof(ViewRecord)));
  auto* layers = static_cast<uint8_t**>(zeb_Calloc(count * sizeof(uint8_t*)));
  auto* counters = static_cast<int32_t*>(zeb_Calloc(count * sizeof(int32_t)));
  if (!views || !layers || !counters) {
    zeb_Free(views);
    zeb_Free(layers);
    zeb_Free(counters);
    return false;
  }
  // The copy is shallow: transforms and layer arrays now belong to the new arrays, so only the
  // outer blocks are freed below. A ViewRecord pointer taken before the growth no longer points
  // into the set.
  if (old > 0) {
    std::memcpy(views, set->ViewportViews, old * sizeof(ViewRecord));
    std::memcpy(layers, set->ViewportLayers, old * sizeof(uint8_t*));
    std::memcpy(counters, set->ViewportCounters, old * sizeof(int32_t));
  }
  zeb_Free(set->ViewportViews);
  zeb_Free(set->ViewportLayers);
  zeb_Free(set->ViewportCounters);
  set->ViewportViews = views;
  set->ViewportLayers = layers;
  set->ViewportCounters = counters;
  set->ViewCount = n + 1;
  return true;
}

// A viewport's layer array grown to `layers` bytes, the new ones 1 (drawn). Without memory the
// viewport loses its array: no layer is frozen in it, and nothing is read beyond what it holds.
bool growLayers(uint8_t*& array, int32_t held, int32_t layers) {
  auto* grown = static_cast<uint8_t*>(zeb_Alloc(static_cast<std::size_t>(std::max(layers, 1))));
  if (grown == nullptr) {
    zeb_Free(array);
    array = nullptr;
    return false;
  }
  // Everything starts as drawn, then the held bytes go over it. Growing from 3 to 5 layers keeps
  // bytes 0 to 2 and leaves 3 and 4 at 1.
  std::memset(grown, 1, static_cast<std::size_t>(std::max(layers, 1)));
  if (array && held > 0) std::memcpy(grown, array, static_cast<std::size_t>(std::min(held, layers)));
  zeb_Free(array);
  array = grown;
  return true;
}

}  // namespace

// The tests run from veto to evidence: an old release or a setting other than 1 refuses, then the
// drawing's own flag accepts without looking at the tables. Null settings skip the setting test.
int32_t zebv_CanShowPaperspace(DrawingDatabase* db, EngineSettings* settings) {
  if (db == nullptr || db->release <= 10) return 0;
  if (settings != nullptr && zeb_Settings(settings)->Paperspace != 1) return 0;
  if (db->paperspaceCapable) return 1;
  const int32_t n = vpentCount(db);
  if (n < 1) return 0;
  if (zebv_HeaderShort(db, hv::Tilemode, 1) == 0) return 1;
  // Entries 0 and 1 do not count. Number 1 is the paper view itself, so only an entry from 2 on
  // shows that a viewport is in use.
  for (int32_t i = 2; i < n; ++i)
    if (zebv_TableByte(db, tf::VpentFlags, i) != 0) return 1;
  return 0;
}

int32_t zebv_PaperspaceApplies(DisplayContext* c, DrawingDatabase* db) { return zebv_CanShowPaperspace(db, c->Settings); }

ViewportSet* zebv_NewViewportSet(int32_t layers, int32_t viewports) {
  layers = std::max(layers, 0);
  viewports = std::clamp(viewports, 0, kMostViewports);
  auto* set = static_cast<ViewportSet*>(zeb_Calloc(sizeof(ViewportSet)));
  if (set == nullptr) return nullptr;
  // At least one slot is allocated even for no viewports, but ViewCount stays 0 then, so hasView
  // refuses it.
  const std::size_t n = static_cast<std::size_t>(std::max(viewports, 1));
  set->ViewportViews = static_cast<ViewRecord*>(zeb_Calloc(n * sizeof(ViewRecord)));
  set->ViewportLayers = static_cast<uint8_t**>(zeb_Calloc(n * sizeof(uint8_t*)));
  set->ViewportCounters = static_cast<int32_t*>(zeb_Calloc(n * sizeof(int32_t)));
  if (!set->ViewportViews || !set->ViewportLayers || !set->ViewportCounters) {
    zeb_Free(set->ViewportViews);
    zeb_Free(set->ViewportLayers);
    zeb_Free(set->ViewportCounters);
    zeb_Free(set);
    return nullptr;
  }
  set->ViewCount = viewports;
  set->LayerCount = layers;
  // Signed last, when all arrays exist, so a set that tests valid is a complete one. The layer
  // arrays stay null until viewports register.
  set->Signature = kViewportSetSignature;
  return set;
}

ViewportSet* zebv_ViewportSetOfDrawing(DrawingDatabase* db) {
  if (db == nullptr || db->release < 11) return nullptr;
  const int32_t viewports = vpentCount(db);
  ViewportSet* set = zebv_NewViewportSet(zeb_TableCount(db, kLayerTable), viewports);
  // Only a set that starts empty may grow; otherwise the VPENT count fixes which numbers exist.
  if (set) set->Growable = viewports < 1;
  return set;
}

void zebv_FreeViewportSet(ViewportSet* set) {
  if (!zebv_ViewportSetValid(set)) return;
  set->Signature = 0;
  // The set owns each view's transform and each layer array. They are reachable only through the
  // outer arrays, so they go first.
  for (int32_t i = 0; i < set->ViewCount; ++i) {
    zeb_Free(set->ViewportViews[i].Transform);
    zeb_Free(set->ViewportLayers[i]);
  }
  zeb_Free(set->ViewportViews);
  zeb_Free(set->ViewportLayers);
  zeb_Free(set->ViewportCounters);
  zeb_Free(set);
}

int32_t zebv_ViewportSetValid(const ViewportSet* set) {
  return set != nullptr && set->Signature == kViewportSetSignature;
}

void zebv_DropViewports(DisplayContext* c) {
  zebv_FreeViewportSet(setOf(c));
  c->Viewports = nullptr;
}

void zebv_ReplaceViewportSet(DisplayContext* c, DrawingDatabase* db) {
  zebv_DropViewports(c);
  // The result may be null, for a release before 11 or without memory. The per-viewport functions
  // take a null set as having no viewports.
  c->Viewports = zebv_ViewportSetOfDrawing(db);
}

int32_t zebv_ViewportLayerFrozen(const ViewportSet* set, int32_t n, int32_t layer) {
  // While an external drawing is being read no layer counts as frozen, whatever the arrays hold. A
  // viewport without an array freezes nothing either.
  if (!hasView(set, n) || set->XrefNesting >= 1 || set->ViewportLayers[n] == nullptr) return 0;
  return layer >= 0 && layer < set->LayerCount && set->ViewportLayers[n][layer] == 0;
}

int32_t zebv_ViewportVisible(const ViewportSet* set, int32_t n) {
  // The flag must be exactly 1, and a single open bracket on a frozen layer is enough to hide the
  // viewport.
  return hasView(set, n) && set->ViewportViews[n].ViewportOn == 1 && set->ViewportCounters[n] == 0;
}

ViewRecord* zebv_ViewportView(ViewportSet* set, int32_t n) { return hasView(set, n) ? &set->ViewportViews[n] : nullptr; }

void zebv_ClearViewportCounters(ViewportSet* set) {
  if (!zebv_ViewportSetValid(set)) return;
  std::fill(set->ViewportCounters, set->ViewportCounters + set->ViewCount, 0);
}

void zebv_RaiseViewportCounter(ViewportSet* set, int32_t n) {
  // A count rather than a flag, because brackets nest: after two begins, one end must not make the
  // viewport visible again.
  if (hasView(set, n)) ++set->ViewportCounters[n];
}

void zebv_LowerViewportCounter(ViewportSet* set, int32_t n) {
  // Stops at zero. A negative count would fail the == 0 test in zebv_ViewportVisible and hide the
  // viewport.
  if (hasView(set, n) && set->ViewportCounters[n] > 0) --set->ViewportCounters[n];
}

void zebv_RaiseXrefNesting(ViewportSet* set) {
  if (zebv_ViewportSetValid(set)) ++set->XrefNesting;
}

void zebv_LowerXrefNesting(ViewportSet* set) {
  if (zebv_ViewportSetValid(set) && set->XrefNesting > 0) --set->XrefNesting;
}

// ---- Setting up the views ----

void zebv_SetupPaperView(DrawingDatabase* db, DisplayContext* c, const ViewSpec* spec) {
  ViewRecord* v = c->View;
  // With a count of 1 the loops that start at viewport 2 find nothing until zebv_RegisterViewport
  // raises it.
  v->ViewportCount = 1;
  // Viewports registered earlier are lost here, so the paper view has to be set up before the
  // others register.
  zebv_ReplaceViewportSet(c, db);
  // The paper transform is built only while PaperView is 0. A later call with it still set renews
  // the set and keeps the transform.
  if (c->Viewports != nullptr && v->PaperView == 0) {
    v->PaperView = 1;
    zebv_BuildViewTransform(v->Transform, spec, 1.0);
  }
}

void zebv_RegisterViewport(DisplayContext* c, EntityCursor* cursor, int32_t n, ViewSpec* spec,
                           const EntityRecord* record, int16_t* layers) {
  ViewportSet* set = setOf(c);
  const ViewportBody& vp = record->body.Viewport;
  // A number outside the set names no viewport; a viewport without size shows nothing.
  if (!makeRoom(set, n) || !(vp.Height != 0) || !(vp.Width != 0) || !std::isfinite(vp.Width / vp.Height)) {
    zeb_Free(layers);
    return;
  }
  // The cast loses nothing: a number that passed makeRoom is below 32767.
  c->View->ViewportCount = static_cast<int16_t>(n);
  // Opposite corners of the paper rectangle: centre (5, 4), width 6 and height 2 give (2, 3) and
  // (8, 5). They then go through the block nesting and the paper view to the screen.
  double low[3] = {vp.Center.x - vp.Width / 2, vp.Center.y - vp.Height / 2, 0};
  double high[3] = {vp.Center.x + vp.Width / 2, vp.Center.y + vp.Height / 2, 0};
  for (double* corner : {low, high}) {
    zebv_NestingTransform(cursor, corner);
    zebv_PointToScreen(c, corner);
  }
  // Taken only after makeRoom, which may have moved the array. A viewport that registers again
  // reuses its transform.
  ViewRecord* view = &set->ViewportViews[n];
  if (view->Transform == nullptr) view->Transform = static_cast<TransformRecord*>(zeb_Alloc(sizeof(TransformRecord)));
  if (view->Transform == nullptr) {
    zeb_Free(layers);
    return;
  }
  DrawingDatabase* db = cursor->database;
  // Without VPENT entries the viewport's own record carries the flag its entry would hold.
  view->ViewportOn = static_cast<int16_t>(set->Growable ? static_cast<int8_t>(vp.VpentFlags)
                                                        : zebv_TableByte(db, tf::VpentFlags, n));
  // A turned paperspace view may swap the corners: the window keeps its lower corner first.
  zebv_SetViewWindow(view, std::fmin(low[0], high[0]), std::fmin(low[1], high[1]), std::fmax(low[0], high[0]),
                     std::fmax(low[1], high[1]));
  zebv_InitTransform(view->Transform);
  // The largest scale that fits the window both ways. With an aspect ratio of 1.5 and a window of
  // 300 by 400, s is min(200, 400) = 200, so XScale is 300 and YScale 200.
  const double s = std::fmin(view->Width / c->AspectRatio, view->Height);
  view->XScale = c->AspectRatio * s;
  view->YScale = s;
  view->ViewFlags |= kViewActive;
  view->Transform->Flags |= kTranslation;
  // The view's width follows from its height and the shape of the paper rectangle: a 6 by 2
  // viewport showing a height of 10 shows a width of 30. The transform built at the end uses the
  // changed spec.
  spec->Width = vp.Width / vp.Height * spec->Height;
  const int32_t layerCount = zeb_TableCount(db, kLayerTable);
  // The layer table may have grown since the set was made. Each existing array is enlarged before
  // LayerCount rises, because zebv_ViewportLayerFrozen checks its index against LayerCount alone.
  if (layerCount > set->LayerCount) {
    for (int32_t i = 0; i < set->ViewCount; ++i)
      if (set->ViewportLayers[i]) growLayers(set->ViewportLayers[i], set->LayerCount, layerCount);
    set->LayerCount = layerCount;
  }
  // Passing 0 as the held size drops the flags of an earlier registration. The caller's array must
  // have an entry for each layer now in the table.
  if (growLayers(set->ViewportLayers[n], 0, set->LayerCount) && layers != nullptr)
    for (int32_t i = 0; i < set->LayerCount && i < layerCount; ++i)
      set->ViewportLayers[n][i] = static_cast<uint8_t>(layers[i] & 0xFF);
  zeb_Free(layers);
  zebv_BuildViewTransform(view->Transform, spec, vp.Height / vp.Width + 0.001);
}

// ---- The viewport pass's output ----

int32_t zebv_ViewportsToDraw(DisplayContext* c) {
  const ViewportSet* set = setOf(c);
  for (int32_t n = 2; n <= c->View->ViewportCount; ++n)
    if (zebv_ViewportVisible(set, n)) return 1;
  return 0;
}

void zebv_EmitViewportLine(DisplayContext* c, const double* from, const double* to) {
  ViewportSet* set = setOf(c);
  for (int32_t n = 2; n <= c->View->ViewportCount; ++n) {
    if (!zebv_ViewportVisible(set, n)) continue;
    const ViewRecord* view = &set->ViewportViews[n];
    // Each viewport works on fresh copies, since the conversion to screen overwrites the points.
    double a[3], b[3];
    std::memcpy(a, from, sizeof a);
    std::memcpy(b, to, sizeof b);
    zebv_ViewToScreen(view, a);
    zebv_ViewToScreen(view, b);
    // Clipped twice, first to the viewport's own box and then to the screen. A line lost in either
    // step is not sent out.
    if (zebv_ClipLine(a, b, view->ClipMin, view->ClipMax) && zebv_ClipScreenLine(c, a, b)) c->LineOut(c, a, b);
  }
}

void zebv_EmitViewportQuad(DisplayContext* c, const double* const* corners, bool drawing) {
  ViewportSet* set = setOf(c);
  for (int32_t n = 2; n <= c->View->ViewportCount; ++n) {
    if (!zebv_ViewportVisible(set, n)) continue;
    const ViewRecord* view = &set->ViewportViews[n];
    // Clipping a convex quad to a box adds at most one corner per side, 8 in all, so ten points
    // are enough.
    double in[4 * 3], out[10 * 3];
    for (int i = 0; i < 4; ++i) {
      std::memcpy(in + 3 * i, corners[i], 3 * sizeof(double));
      // Must come before the conversion below, which overwrites the corner in place; the extents
      // are meant to take the point as it came in.
      if (drawing && c->CalcExtents) zebv_WidenExtents(c, in + 3 * i);
      zebv_ViewToScreen(view, in + 3 * i);
    }
    int32_t count = 4;
    zebv_ClipPolygon(in, out, &count, view->ClipMin, view->ClipMax);
    if (count > 1) c->PolygonOut(c, out, count);
  }
}

// ---- Layer brackets of the viewport pass ----

namespace {

// Applies step to each viewport in which the layer is frozen. Begin and end repeat the same tests,
// so layer, cursor level and external nesting must be the same at both, or a counter stays raised.
void bracket(DisplayContext* c, EntityCursor* cursor, int32_t layer, void (*step)(ViewportSet*, int32_t)) {
  if (c->PassMode != kViewportPass) return;
  if (cursor && layer == cursor->database->layer0 && zebv_InnermostLevel(cursor)) return;
  ViewportSet* set = setOf(c);
  for (int32_t n = 2; n <= c->View->ViewportCount; ++n)
    if (zebv_ViewportLayerFrozen(set, n, layer)) step(set, n);
}

}  // namespace

void zebv_LayerBracketBegin(DisplayContext* c, EntityCursor* cursor, int32_t layer) {
  // With a layer frozen only in viewport 3, its counter goes from 0 to 1 and output up to the
  // matching end reaches the other visible viewports only.
  bracket(c, cursor, layer, zebv_RaiseViewportCounter);
}

void zebv_LayerBracketEnd(DisplayContext* c, EntityCursor* cursor, int32_t layer) {
  bracket(c, cursor, layer, zebv_LowerViewportCounter);
}

// ---- VIEWPORT entities ----

namespace {

constexpr int16_t kFailed = 0, kDrawn = 1, kSkipped = 2;

// Steps to the next item; false at the end (the walk never starts over).
bool step(XdataBuffer* x) { return !zeb_IsXdataEnd(x) && zeb_NextXdata(x) == 1; }

// Setting bit 0x20 makes letters compare without case: 'A' (0x41) and 'a' (0x61) both give 0x61.
// Text that ends before the prefix does not match, while longer text does.
bool startsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text == '\0' || (*text | 0x20) != (*prefix | 0x20)) return false;
  return true;
}

// The view a viewport shows, from the "MVIEW" data that follow its "ACAD" application name; the
// layers named after them are frozen in it. 0 when the data are not there.
int32_t readViewportData(const EntityRecord* r, DrawingDatabase* db, ViewSpec* spec, int16_t* layers,
                         int32_t layerCount) {
  XdataBuffer* x = r->Xdata;
  if (x == nullptr || x->used == 0) return 0;
  zeb_RewindXdata(x);
  char text[kXdataMaxValue + 2];
  bool found = false;
  while (!found) {
    if (zeb_GetXdataGroup(x) == 1001 && zeb_GetXdataString(x, text, db) >= 0 && startsWith(text, "ACAD")) {
      if (!step(x)) return 0;
      if (zeb_GetXdataGroup(x) == 1000 && zeb_GetXdataString(x, text, db) >= 0 && startsWith(text, "MVIEW")) {
        found = true;
        step(x);
        continue;
      }
      // Goes round without stepping, so the item just reached is itself tested as a possible
      // application name.
      continue;
    }
    if (!step(x)) return 0;
  }
  // These two steps pass what lies between the "MVIEW" name and the target point. The group test
  // that follows rejects data laid out otherwise.
  step(x);
  step(x);
  if (zeb_GetXdataGroup(x) != 1010) return 0;
  zeb_GetXdataPoint(x, spec->Target);
  step(x);
  if (zeb_GetXdataGroup(x) != 1010) return 0;
  zeb_GetXdataPoint(x, spec->Direction);
  double lens = 0, front = 0, back = 0;
  // The values are known by position alone, so the order of this list must match the data. The
  // last three are read only to move past them.
  double* reals[] = {&spec->Twist, &spec->Height, &spec->CentreX, &spec->CentreY, &lens, &front, &back};
  for (double* value : reals) {
    step(x);
    *value = zeb_GetXdataReal(x);
  }
  step(x);
  zeb_GetXdataShort(x);  // view mode
  // Sixteen items separate the view mode from the layer names, and the seventeenth step lands on
  // the first name. If the data end early, step stays where it is.
  for (int i = 0; i < 17; ++i) step(x);
  if (layers != nullptr)
    while (zeb_GetXdataGroup(x) == 1003) {
      const int32_t layer = zeb_GetXdataLayer(x);
      if (layer >= 0 && layer < layerCount) layers[layer] = 0;
      // At the end the current item stays the last layer name, so without this break the loop
      // would not finish.
      if (!step(x)) break;
    }
  return 1;
}

}  // namespace

int16_t zebv_DrawViewport(DisplayContext* c, EntityCursor* k, const EntityRecord* r) {
  if (r == nullptr) return kFailed;
  if (!zebv_SpaceTest(c, k, r->Space)) return kSkipped;
  DrawingDatabase* db = k->database;
  const ViewportBody& vp = r->body.Viewport;
  // Number 1 is the sheet itself: a view straight down the z axis with the entity's own centre and
  // size. It gets no border and no layer list.
  if (vp.Number == 1) {
    ViewSpec spec{};
    spec.Height = vp.Height;
    spec.CentreX = vp.Center.x;
    spec.CentreY = vp.Center.y;
    spec.Width = vp.Width;
    spec.Direction[2] = 1;
    zebv_SetupPaperView(db, c, &spec);
    zebv_ClearViewportCounters(setOf(c));
    return kDrawn;
  }
  const int32_t layerCount = std::max(zeb_TableCount(db, kLayerTable), 0);
  auto* layers = static_cast<int16_t*>(zeb_Alloc(static_cast<std::size_t>(std::max(layerCount, 1)) * sizeof(int16_t)));
  if (layers == nullptr) return kFailed;
  // All layers start as drawn; readViewportData sets those named in the viewport's data to 0.
  std::fill(layers, layers + std::max(layerCount, 1), int16_t{1});
  if (!(c->ExternalFlags & 2)) {
    ViewSpec spec{};
    if (!readViewportData(r, db, &spec, layers, layerCount)) {
      zeb_Free(layers);
      zeb_SetGlobalError(kErrViewportXdata);
      return kFailed;
    }
    // The layer array belongs to zebv_RegisterViewport from here on, which is why only the other
    // branches free it.
    zebv_RegisterViewport(c, k, vp.Number, &spec, r, layers);
  } else {
    zeb_Free(layers);
  }
  // The frozen-layer bracket around the border is the dispatcher's.
  if (!zebv_SelectColor(c, k, r->Layer, static_cast<int16_t>(r->Color))) return kSkipped;
  const double cx = vp.Center.x, cy = vp.Center.y, cz = vp.Center.z, hw = vp.Width / 2, hh = vp.Height / 2;
  // The corners run round the rectangle, so joining each to the next, and the last to the first by
  // % 4, gives the closed border.
  double p[4][3] = {{cx - hw, cy - hh, cz}, {cx - hw, cy + hh, cz}, {cx + hw, cy + hh, cz}, {cx + hw, cy - hh, cz}};
  for (auto& corner : p) {
    zebv_NestingTransform(k, corner);
    zebv_PointToScreen(c, corner);
  }
  for (int i = 0; i < 4; ++i) zebv_EmitScreenLine(c, p[i], p[(i + 1) % 4]);
  return kDrawn;
}

// ---- Exports ----

ZEB_API int32_t ZEBV_CanDisplayPaperspace(Grip* grip) {
  DrawingDatabase* db = zebv_DrawingOfGrip(grip);
  // Null settings leave the Paperspace setting out, so the answer depends on the drawing alone.
  return db ? zebv_CanShowPaperspace(db, nullptr) : 0;
}

ZEB_API int32_t ZEBV_SetPaperspaceCapable(Grip* grip, int32_t capable) {
  DrawingDatabase* db = zebv_DrawingOfGrip(grip);
  if (db == nullptr) return 0;
  // A nonzero value makes zebv_CanShowPaperspace accept the drawing without looking at its VPENT
  // entries, but not one of release 10 or earlier.
  db->paperspaceCapable = static_cast<int16_t>(capable);
  return 1;
}
