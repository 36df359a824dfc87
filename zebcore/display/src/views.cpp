// The drawing's saved view, quick output, and the exports around coordinate systems and nesting.
#include <cmath>
#include <cstring>

#include "cursor.h"
#include "database.h"
#include "display.h"
#include "errors.h"
#include "grip.h"
#include "table_fields.h"
#include "value_kinds.h"

namespace {

bool delivered(int32_t status) { return zeb_Delivered(status); }

// The view of the first "*ACTIVE" viewport record; false (nothing changed) when there is none.
bool viewFromActiveVport(DisplayContext* c, DrawingDatabase* db) {
  if (db->stream == nullptr && db->fileName != nullptr) zeb_ReopenDrawingStream(db);
  const int32_t count = zeb_TableCount(db, kVportTable);
  for (int32_t i = 0; i < count; ++i) {
    char name[64] = {};
    if (zebv_TableByte(db, tf::VportFlags, i) < 0 ||
        !delivered(zeb_AccessTableString(1, db, tf::VportName, i, name, sizeof name)) ||
        std::strcmp(name, "*ACTIVE") != 0)
      continue;
    ViewSpec s{};
    s.Height = zebv_TableReal(db, tf::VportHeight, i, 0);
    double aspect = zebv_TableReal(db, tf::VportAspect, i, 0);
    s.Width = aspect > 0 ? aspect * s.Height : s.Height * 0.8333333333333334 * 1.8;
    zeb_AccessTablePoint3(1, db, tf::VportDirection, i, s.Direction);
    zeb_AccessTablePoint3(1, db, tf::VportTarget, i, s.Target);
    s.Twist = zebv_TableReal(db, tf::VportTwist, i, 0);
    double centre[2] = {0, 0};
    zeb_AccessTablePoint2(1, db, tf::VportCentre, i, centre);
    s.CentreX = centre[0];
    s.CentreY = centre[1];
    if (zebv_BuildViewTransform(c->View->Transform, &s, zebv_WindowRatio(c))) c->View->ViewFlags = kViewActive;
    return true;
  }
  return false;
}

}  // namespace

int32_t zebv_SetSavedView(ZebvDisplay* d, DrawingDatabase* db) {
  DisplayContext* c = d->Context;
  zebv_LoadViewExtents(d, db);
  zebv_InitTransform(c->View->Transform);
  if (db == nullptr || db->header == nullptr) return 0;
  if (zebv_PaperspaceApplies(c, db)) return zebv_FitExtents(d, db);
  double centre[3] = {0, 0, 0}, direction[3] = {0, 0, 1};
  zeb_AccessHeaderPoint3(1, db, hv::Viewctr, centre);
  zeb_AccessHeaderPoint3(1, db, hv::Viewdir, direction);
  zebv_Normalize(direction);
  if (db->release >= 10) {
    if (zeb_TableCount(db, kVportTable) > 0) {
      viewFromActiveVport(c, db);
      return 1;
    }
    if (db->format != kDwgFormat) return 1;  // a DXF drawing without viewports keeps the view
  }
  const double h = zebv_HeaderReal(db, hv::Viewsize, 0);
  // A view of no size would scale by infinity: the drawing is fitted to its extents instead.
  if (!(h > 0) || !std::isfinite(h)) return zebv_FitExtents(d, db);
  ViewRecord* v = c->View;
  TransformRecord* t = v->Transform;
  v->ViewFlags = 0;
  double m[9];
  static const double kUp[3] = {0, 0, 1};
  const bool turned = !zebv_PointsEqual(direction, kUp);
  t->Flags = 0;
  if (turned) {
    zebv_ArbitraryAxis(m, direction);
    zebv_TransposeMatrix3(m, t->Rotation);
    t->Flags = kRotation;
  }
  const double aspect = zebv_HeaderReal(db, hv::Aspect, 0);
  const double halfHeight = h * 0.5;
  const double halfWidth = aspect > 0 ? halfHeight * aspect : halfHeight;
  double c3[3] = {centre[0], centre[1], 0}, half[3] = {halfWidth, halfHeight, 0};
  if (turned) {
    zebv_ApplyMatrix3(c3, m);
    zebv_ApplyMatrix3(half, m);
  }
  for (int i = 0; i < 3; ++i) {
    t->Translation[i] = half[i] - c3[i];
    t->Scales[i] = 1 / h;
  }
  if (1 / h > 1.02 || 1 / h < 0.98) t->Flags |= kScaleX | kScaleY | kScaleZ;
  const bool moved = zebv_VectorLength(t->Translation) > 0.1;
  if (t->Flags != 0 || moved) v->ViewFlags = kViewActive;
  if (moved) t->Flags |= kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_SetView(Grip* grip, int32_t index) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  DrawingDatabase* db = d && d->Cursor ? d->Cursor->database : nullptr;
  if (db == nullptr || index < 0 || index >= zeb_TableCount(db, kViewTable)) return 0;
  DisplayContext* c = d->Context;
  zebv_LoadViewExtents(d, db);
  ViewRecord* v = c->View;
  v->ViewFlags |= kViewActive;
  zebv_InitTransform(v->Transform);
  ViewSpec s{};
  s.Height = zebv_TableReal(db, tf::ViewHeight, index, 0);
  s.Width = zebv_TableReal(db, tf::ViewWidth, index, 0);
  if (s.Height > 0 && s.Width == 0) {
    // A view saved without its width gets one from the window's shape.
    s.Width = v->Height / v->Width * c->AspectRatio * s.Height * 1.8;
    zeb_AccessTableReal(2, db, tf::ViewWidth, index, &s.Width);
  }
  zeb_AccessTablePoint3(1, db, tf::ViewDirection, index, s.Direction);
  zeb_AccessTablePoint3(1, db, tf::ViewTarget, index, s.Target);
  double centre[2] = {0, 0};
  zeb_AccessTablePoint2(1, db, tf::ViewCentre, index, centre);
  s.CentreX = centre[0];
  s.CentreY = centre[1];
  s.Twist = zebv_TableReal(db, tf::ViewTwist, index, 0);
  zebv_BuildViewTransform(v->Transform, &s, zebv_WindowRatio(c));
  return 1;
}

ZEB_API int32_t ZEBV_SetLastAcadView(Grip* grip) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr || d->Cursor == nullptr || d->Cursor->database == nullptr) return 0;
  return zebv_SetSavedView(d, d->Cursor->database);
}

ZEB_API int32_t zebv_SetQuickOutput(Grip* grip, QuickLineProc line, QuickPolygonProc polygon, QuickColorProc color) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr) return 0;
  DisplayContext* c = d->Context;
  c->LineOut = line ? line : zebv_NoLine;
  c->PolygonOut = polygon ? polygon : zebv_NoPolygon;
  c->ColorOut = color ? color : zebv_NoColor;
  return 1;
}

ZEB_API int32_t ZEBV_NormalTrans(const double* normal, double* out, const double* in) {
  std::memcpy(out, in, 3 * sizeof(double));
  zebv_EntityToWorld(out, normal);
  return 1;
}

ZEB_API int32_t ZEBV_NormalUnTrans(const double* normal, double* out, const double* in) {
  std::memcpy(out, in, 3 * sizeof(double));
  zebv_WorldToEntity(out, normal);
  return 1;
}

ZEB_API int32_t ZEBV_InsertTrans(Grip* grip, double* out, const double* in) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr || d->Cursor == nullptr) return 0;
  std::memcpy(out, in, 3 * sizeof(double));
  zebv_NestingTransform(zebv_Innermost(d->Cursor), out);
  return 1;
}

ZEB_API int32_t ZEBV_GetCurrentLayerStatus(Grip* grip) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  const NestingLevel* level = d && d->Cursor ? zebv_InnermostLevel(zebv_Innermost(d->Cursor)) : nullptr;
  return level ? level->LayerHiddenByte == 0 : 1;
}

ZEB_API int32_t ZEBV_GetCurrentLayerFrozen(Grip* grip) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  const NestingLevel* level = d && d->Cursor ? zebv_InnermostLevel(zebv_Innermost(d->Cursor)) : nullptr;
  return level ? level->LayerFrozenByte : 0;
}

ZEB_API void ZEBV_SetExternalViewportsHandling(Grip* grip, int32_t on) {
  if (ZebvDisplay* d = zebv_DisplayOfGrip(grip)) d->Context->ExternalFlags = on ? (d->Context->ExternalFlags | 2) : (d->Context->ExternalFlags & ~2);
}

ZEB_API void ZEBV_SetExternalXrefsHandling(Grip* grip, int32_t on) {
  if (ZebvDisplay* d = zebv_DisplayOfGrip(grip)) d->Context->ExternalFlags = on ? (d->Context->ExternalFlags | 1) : (d->Context->ExternalFlags & ~1);
}
