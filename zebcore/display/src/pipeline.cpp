// The road of every point: entity coordinates to drawing coordinates, through the view transformation
// and the window's pixel scales to the screen, then clipped and handed to the output operations.
#include <cmath>
#include <cstring>

#include "database.h"
#include "display.h"
#include "engine_memory.h"
#include "errors.h"
#include "viewports.h"

// ---- Vectors and matrices ----

double zebv_VectorLength(const double* v) {
  double sum = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  return sum < 0 ? 0 : std::sqrt(sum);
}

// A zero vector stays zero instead of being divided by zero, so callers that need a direction must
// test for it themselves.
void zebv_Normalize(double* v) {
  double length = zebv_VectorLength(v);
  if (length == 0) return;
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

void zebv_CrossProduct(double* out, const double* a, const double* b) {
  // The result is built in r first, so out may be the same array as a or b.
  double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(out, r, sizeof r);
}

int32_t zebv_PointsEqual(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

void zebv_TransposeMatrix3(const double* m, double* out) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = m[j * 3 + i];
  std::memcpy(out, r, sizeof r);
}

void zebv_MultiplyMatrix3(const double* a, const double* b, double* out) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  std::memcpy(out, r, sizeof r);
}

void zebv_ApplyMatrix3(double* p, const double* m) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i * 3] * p[0] + m[i * 3 + 1] * p[1] + m[i * 3 + 2] * p[2];
  std::memcpy(p, r, sizeof r);
}

// Multiplies m from the left by a turn about z. Rows 0 and 1 mix and row 2 stays; both old values
// are read before either row is written.
void zebv_RotateMatrixZ(double* m, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  for (int j = 0; j < 3; ++j) {
    double row0 = m[j], row1 = m[3 + j];
    m[j] = c * row0 - s * row1;
    m[3 + j] = c * row1 + s * row0;
  }
}

void zebv_Rotate2D(double* p, double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  double x = p[0] * c - p[1] * s, y = p[0] * s + p[1] * c;
  p[0] = x;
  p[1] = y;
}

// Fills the columns of m with the entity's x, y and z axes in world coordinates. The normal
// (0,0,1) gives x = (1,0,0), y = (0,1,0), the identity. A zero normal gives an all-zero matrix
// that sends every point to the origin.
void zebv_ArbitraryAxis(double* m, const double* normal) {
  double n[3] = {normal[0], normal[1], normal[2]};
  zebv_Normalize(n);
  constexpr double kLimit = 1.0 / 64.0;
  double base[3] = {0, 0, 1};
  // Close to the world z axis the cross product with z would shrink towards zero and lose its
  // direction, so world y serves as the base there.
  if (std::fabs(n[0]) < kLimit && std::fabs(n[1]) < kLimit) base[1] = 1, base[2] = 0;
  double x[3], y[3];
  zebv_CrossProduct(x, base, n);
  zebv_Normalize(x);
  zebv_CrossProduct(y, n, x);
  zebv_Normalize(y);
  for (int i = 0; i < 3; ++i) {
    m[i * 3] = x[i];
    m[i * 3 + 1] = y[i];
    m[i * 3 + 2] = n[i];
  }
}

namespace {
// Consecutive entities usually share one extrusion: its matrix is kept.
double g_cachedNormal[3] = {0, 0, 0};
double g_cachedMatrix[9];
bool g_cacheValid = false;
}  // namespace

void zebv_EntityToWorld(double* p, const double* normal) {
  // The flag is needed besides the comparison: the kept normal starts as zeros and would match a
  // zero normal before any matrix was computed. The match is exact, so the slightest difference
  // recomputes the matrix.
  if (!g_cacheValid || !zebv_PointsEqual(normal, g_cachedNormal)) {
    zebv_ArbitraryAxis(g_cachedMatrix, normal);
    std::memcpy(g_cachedNormal, normal, sizeof g_cachedNormal);
    g_cacheValid = true;
  }
  zebv_ApplyMatrix3(p, g_cachedMatrix);
}

void zebv_WorldToEntity(double* p, const double* normal) {
  double m[9], t[9];
  zebv_ArbitraryAxis(m, normal);
  // The axes are perpendicular unit vectors, so the transpose is the inverse of the matrix that
  // zebv_EntityToWorld uses.
  zebv_TransposeMatrix3(m, t);
  zebv_ApplyMatrix3(p, t);
}

// ---- Transformation records ----

void zebv_InitTransform(TransformRecord* t) {
  std::memset(t, 0, sizeof *t);
  t->Scales[0] = t->Scales[1] = t->Scales[2] = 1.0;
  t->Rotation[0] = t->Rotation[4] = t->Rotation[8] = 1.0;
}

// The order is translate, rotate, scale, so the translation is in units of the incoming point. It
// is added whatever the flags say; rotation and scales count only when flagged.
void zebv_ApplyTransform(double* p, const TransformRecord* t) {
  for (int i = 0; i < 3; ++i) p[i] += t->Translation[i];
  if (t->Flags & kRotation) zebv_ApplyMatrix3(p, t->Rotation);
  if (t->Flags & kScaleX) p[0] *= t->Scales[0];
  if (t->Flags & kScaleY) p[1] *= t->Scales[1];
  if (t->Flags & kScaleZ) p[2] *= t->Scales[2];
}

// Undoes zebv_ApplyTransform step by step in reverse order. Flagged scales must not be zero, and
// the rotation must be a pure one, because its transpose stands in for the inverse.
void zebv_UnapplyTransform(double* p, const TransformRecord* t) {
  if (t->Flags & kScaleX) p[0] /= t->Scales[0];
  if (t->Flags & kScaleY) p[1] /= t->Scales[1];
  if (t->Flags & kScaleZ) p[2] /= t->Scales[2];
  if (t->Flags & kRotation) {
    double transposed[9];
    zebv_TransposeMatrix3(t->Rotation, transposed);
    zebv_ApplyMatrix3(p, transposed);
  }
  for (int i = 0; i < 3; ++i) p[i] -= t->Translation[i];
}

// Like zebv_ApplyTransform, but z is left unscaled even when kScaleZ is set.
void zebv_ApplyViewTransform(double* p, const TransformRecord* t) {
  for (int i = 0; i < 3; ++i) p[i] += t->Translation[i];
  if (t->Flags & kRotation) zebv_ApplyMatrix3(p, t->Rotation);
  if (t->Flags & kScaleX) p[0] *= t->Scales[0];
  if (t->Flags & kScaleY) p[1] *= t->Scales[1];
}

void zebv_ApplyFrame(double* p, const TransformRecord* t) {
  for (int i = 0; i < 3; ++i) p[i] += t->Translation[i];
  if (t->Flags & kRotation) {
    zebv_ApplyMatrix3(p, t->Rotation);  // the rotation of a level already holds its scales
    return;
  }
  for (int i = 0; i < 3; ++i)
    if (t->Flags & (1 << i)) p[i] *= t->Scales[i];
}

void zebv_ViewToScreen(const ViewRecord* view, double* p) {
  if (view->ViewFlags & kViewActive) zebv_ApplyViewTransform(p, view->Transform);
  // The pixel scales apply even when the view transformation is inactive. With XScale 2 and X1
  // 100, x = 10 lands at 120. z gets no pixel scale.
  p[0] = view->XScale * p[0] + view->X1;
  p[1] = view->YScale * p[1] + view->Y1;
}

// ---- Views ----

ViewRecord* zebv_NewView() {
  auto* view = static_cast<ViewRecord*>(zeb_Calloc(sizeof(ViewRecord)));
  auto* t = static_cast<TransformRecord*>(zeb_Alloc(sizeof(TransformRecord)));
  // Both allocations are tried before the test, so either pointer may be the null one when both
  // are released.
  if (view == nullptr || t == nullptr) {
    zeb_Free(view);
    zeb_Free(t);
    return nullptr;
  }
  zebv_InitTransform(t);
  view->Transform = t;
  view->Width = view->Height = 10.0;
  return view;
}

void zebv_FreeView(ViewRecord* view) {
  if (view == nullptr) return;
  zeb_Free(view->Transform);
  zeb_Free(view);
}

// XScale and YScale are not touched here; a new window size reaches them only through
// zebv_FitView.
void zebv_SetViewWindow(ViewRecord* v, double x1, double y1, double x2, double y2) {
  v->X1 = x1, v->Y1 = y1, v->X2 = x2, v->Y2 = y2, v->Z1 = v->Z2 = 0;
  v->Width = x2 - x1;
  v->Height = y2 - y1;
  // The margin keeps points that rounding pushes just past the border from being clipped. A window
  // 1000 wide gets 0.00000001 on each side.
  double e = 0.00001 / v->Width;
  v->ClipMin[0] = x1 - e, v->ClipMin[1] = y1 - e, v->ClipMin[2] = 0;
  v->ClipMax[0] = x2 + e, v->ClipMax[1] = y2 + e, v->ClipMax[2] = 0;
}

void zebv_FitView(DisplayContext* c, double sx, double sy, double tx, double ty) {
  ViewRecord* v = c->View;
  if (sx == 0) sx = 1.0;
  if (sy == 0) sy = sx;
  auto scale = [&] {
    // The tighter direction decides, so the whole sx by sy area fits. A window of 800 by 600 with
    // aspect ratio 1 and an area of 100 by 100 gives min(8, 6) = 6 pixels per unit.
    double s = std::fmin(v->Width / sx / c->AspectRatio, v->Height / sy);
    v->XScale = c->AspectRatio * s;
    v->YScale = s;
    c->UnitsPerPixel = 1 / s;
  };
  // Only a view without flags is moved and rescaled. Once the view is active, its translation and
  // any non-zero scales are kept, so zebv_LoadViewExtents clears the flags before fitting.
  if (v->ViewFlags == 0) {
    v->Transform->Translation[0] = -tx;
    v->Transform->Translation[1] = -ty;
    v->Transform->Translation[2] = 0;
    scale();
  }
  if (v->XScale == 0) scale();
  if (v->XScale != 0) c->UnitsPerPixel = 1 / v->YScale;
  if (tx != 0 || ty != 0) {
    v->ViewFlags |= kViewActive;
    v->Transform->Flags |= kTranslation;
  }
}

void zebv_FitViewToWindow(DisplayContext* c) {
  // The area is one unit high because zebv_BuildViewTransform scales a view to about unit size;
  // the two must stay matched.
  zebv_FitView(c, c->PreserveEntireView ? c->PreservedRatio : 1.0, 1.0, 0, 0);
}

double zebv_UnitsPerPixel(DisplayContext* c) {
  const TransformRecord* t = c->View->Transform;
  // The view scale enlarges before the pixel scale does, so it is divided out. At 1/600 unit per
  // pixel and a view scale of 0.01, one pixel covers 1/6 drawing unit.
  return (t->Flags & kScaleX) ? c->UnitsPerPixel / t->Scales[0] : c->UnitsPerPixel;
}

int32_t zebv_ViewRotated(DisplayContext* c) {
  // The viewport pass counts as rotated whatever the view holds, which also turns off the solid
  // fill of wide polylines.
  if (c->PassMode == kViewportPass) return 1;
  return c->View->ViewFlags != 0 && (c->View->Transform->Flags & kRotation) ? 1 : 0;
}

int32_t zebv_BuildViewTransform(TransformRecord* t, const ViewSpec* given, double r) {
  ViewSpec s = *given;
  // A missing width is made up from the height: 100 high becomes 180 wide. Only a view without
  // both sides is then refused.
  if (s.Width == 0) s.Width = s.Height * 1.8;
  if (s.Height == 0 && s.Width == 0) {
    zeb_SetGlobalError(kErrEmptyView);
    return 0;
  }
  // For a view with width but no height q is 0, and with a positive r the choice below then uses
  // b, never the infinite a.
  double a = 1 / s.Height, b = 1 / s.Width, q = s.Height / s.Width;
  // k makes the view fill the window once zebv_FitView has scaled a unit square to it. In a window
  // of 1000 by 600, r is 0.6; a view of 100 by 50 has q = 0.5, so k = 0.01 / 0.6. Its width
  // becomes 1.667 units, which at 600 pixels per unit is the full 1000.
  double k;
  // A view of the window's own shape (r == q) fills the window like its neighbours do.
  if (r < 1 && r >= q) k = b / r;
  else if (r > 1 && r <= q) k = a * r;
  else k = r < q ? a : b;
  zebv_InitTransform(t);
  t->Scales[0] = t->Scales[1] = t->Scales[2] = k;
  // A scale within two percent of 1 is stored but not flagged, so points pass through unscaled.
  t->Flags = (k > 1.02 || k < 0.98) ? (kScaleX | kScaleY | kScaleZ) : 0;
  static const double kUp[3] = {0, 0, 1}, kZero[3] = {0, 0, 0};
  double m[9];
  bool turned = !zebv_PointsEqual(s.Direction, kUp) && !zebv_PointsEqual(s.Direction, kZero);
  if (turned) {
    zebv_ArbitraryAxis(m, s.Direction);
    // The axis matrix leads from view to world; viewing needs the way back, its transpose. m
    // itself is kept for the translation below.
    zebv_TransposeMatrix3(m, t->Rotation);
    t->Flags |= kRotation;
  }
  // This offset brings the lower left corner of the view to the origin, still measured in the
  // plane of the view. A centre of (50, 25) in a view of 100 by 50 gives no offset.
  double v[3] = {s.Width * 0.5 - s.CentreX, s.Height * 0.5 - s.CentreY, 0};
  if (s.Twist != 0) {
    t->Flags |= kRotation;
    zebv_RotateMatrixZ(t->Rotation, s.Twist);
    // The translation is added before the rotation, so the offset must be turned back out of the
    // twist here and out of the view direction by m below. Only then is it in world coordinates,
    // where the target can be subtracted.
    zebv_Rotate2D(v, -s.Twist);
  }
  std::memcpy(t->Translation, v, sizeof v);
  if (turned) zebv_ApplyMatrix3(t->Translation, m);
  for (int i = 0; i < 3; ++i) t->Translation[i] -= s.Target[i];
  if (zebv_VectorLength(t->Translation) > 0) t->Flags |= kTranslation;
  return 1;
}

double zebv_WindowRatio(DisplayContext* c) {
  if (c == nullptr || c->View->Width == 0) return 1.0;
  return c->View->Height / c->View->Width;
}

void zebv_LoadViewExtents(ZebvDisplay* d, DrawingDatabase* db) {
  ViewRecord* v = d->Context->View;
  v->ViewFlags = 0;
  v->Transform->Flags = 0;
  v->PaperView = 0;
  v->ViewportCount = 0;
  if (db != nullptr && db->header != nullptr) zeb_LoadDrawingExtents(db);
  zebv_FitViewToWindow(d->Context);
}

void zebv_SetViewSpec(DisplayContext* c, const ViewSpec* s) {
  // An empty view is refused before the transformation is touched, so on failure the earlier one
  // stays in place with its flags.
  if (zebv_BuildViewTransform(c->View->Transform, s, zebv_WindowRatio(c))) c->View->ViewFlags = kViewActive;
}

int32_t zebv_FitExtents(ZebvDisplay* d, DrawingDatabase* db) {
  DisplayContext* c = d->Context;
  double min[3], max[3];
  // Extents gathered while drawing take precedence over those in the header.
  if (c->ExtentsValid) {
    std::memcpy(min, c->ExtentsMin, sizeof min);
    std::memcpy(max, c->ExtentsMax, sizeof max);
  } else {
    const bool paper = zebv_PaperspaceApplies(c, db);
    if (db == nullptr || db->header == nullptr ||
        zeb_AccessHeaderPoint3(1, db, paper ? hv::Pextmin : hv::Extmin, min) > 0 ||
        zeb_AccessHeaderPoint3(1, db, paper ? hv::Pextmax : hv::Extmax, max) > 0)
      return 0;
    // An empty drawing keeps its extents at the far ends of the number range.
    bool empty = min[0] == 1e20 && min[1] == 1e20 && min[2] == 1e20 && max[0] == -1e20 && max[1] == -1e20 &&
                 max[2] == -1e20;
    // The empty box would give negative sizes, so a box from 0 to 10 replaces it.
    if (empty) {
      min[0] = min[1] = min[2] = 0;
      max[0] = max[1] = max[2] = 10;
    }
  }
  // Called without a database, this only resets the view. It must come before zebv_SetViewSpec,
  // because the pixel scales are recomputed only while the view is inactive.
  zebv_LoadViewExtents(d, nullptr);
  ViewSpec s{};
  s.CentreX = min[0] + 0.5 * (max[0] - min[0]);
  s.CentreY = min[1] + 0.5 * (max[1] - min[1]);
  s.Width = max[0] - min[0];
  s.Height = max[1] - min[1];
  s.Direction[2] = 1;
  zebv_SetViewSpec(c, &s);
  return 1;
}

// ---- Clipping ----

namespace {

// Bits 1 and 2 mean left and right, 4 and 8 below and above. A point exactly on the border counts
// as inside, and z is ignored.
int outcode(const double* p, const double* min, const double* max) {
  int code = p[0] < min[0] ? 1 : p[0] > max[0] ? 2 : 0;
  code |= p[1] < min[1] ? 4 : p[1] > max[1] ? 8 : 0;
  return code;
}

// One Sutherland-Hodgman step: keeps the side of an edge (axis, value, keep above or below).
void clipEdge(const double* in, int32_t n, double* out, int32_t* m, int axis, double edge, bool above) {
  auto inside = [&](const double* p) { return above ? p[axis] >= edge : p[axis] <= edge; };
  auto cross = [&](const double* a, const double* b, double* r) {
    int other = 1 - axis;
    r[axis] = edge;
    // Called only for two points on opposite sides of the edge, so the divisor is never zero.
    r[other] = a[other] + (b[other] - a[other]) * (edge - a[axis]) / (b[axis] - a[axis]);
    r[2] = 0;
  };
  int32_t k = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double* p = in + 3 * i;
    // The crossing is written before the point itself, which keeps the output in order around the
    // polygon.
    if (i > 0 && inside(p) != inside(p - 3)) cross(p, p - 3, out + 3 * k++);
    if (inside(p)) {
      std::memcpy(out + 3 * k, p, 3 * sizeof(double));
      ++k;
    }
  }
  // The edge from the last point back to the first is handled here, since the loop skips it.
  if (n > 0 && inside(in) != inside(in + 3 * (n - 1))) cross(in, in + 3 * (n - 1), out + 3 * k++);
  *m = k;
}

}  // namespace

// Shortens the line in place and answers 1 if something is left to draw. In a box from 0 to 10,
// the line from (-5, 0) to (5, 10) has its first end moved to (0, 5).
int32_t zebv_ClipLine(double* p1, double* p2, const double* min, const double* max) {
  int c1 = outcode(p1, min, max), c2 = outcode(p2, min, max);
  for (int round = 0;; ++round) {
    if (c1 == 0 && c2 == 0) return 1;
    int c = c1 != 0 ? c1 : c2;
    // Both ends lie beyond the same side, so no part can be visible. This also keeps horizontal
    // lines away from the divisions by the y difference below.
    if (c1 & c2) return 0;
    if (p2[0] == p1[0] && (c & 3)) return 0;
    // Rounding may leave a moved end just outside again; the limit ends the loop and accepts the
    // line as it stands.
    if (round == 20) return 1;
    double x, y;
    if (c & 1) {
      x = min[0];
      y = p1[1] + (p2[1] - p1[1]) / (p2[0] - p1[0]) * (min[0] - p1[0]);
    } else if (c & 2) {
      x = max[0];
      y = p1[1] + (p2[1] - p1[1]) / (p2[0] - p1[0]) * (max[0] - p1[0]);
    } else if (c & 4) {
      y = min[1];
      x = p1[0] + (p2[0] - p1[0]) / (p2[1] - p1[1]) * (min[1] - p1[1]);
    } else {
      y = max[1];
      x = p1[0] + (p2[0] - p1[0]) / (p2[1] - p1[1]) * (max[1] - p1[1]);
    }
    if (c == c1) {
      p1[0] = x, p1[1] = y;
      c1 = outcode(p1, min, max);
    } else {
      p2[0] = x, p2[1] = y;
      c2 = outcode(p2, min, max);
    }
  }
}

void zebv_ClipPolygon(const double* in, double* out, int32_t* count, const double* min, const double* max) {
  // The two buffers take turns as input and output, so out needs room for ten points as well. Each
  // edge adds at most one point to a convex quad, which makes eight at most.
  double scratch[10 * 3];
  int32_t n = *count, m = 0;
  clipEdge(in, n, scratch, &m, 0, min[0], true);
  clipEdge(scratch, m, out, &n, 1, min[1], true);
  clipEdge(out, n, scratch, &m, 0, max[0], false);
  clipEdge(scratch, m, out, &n, 1, max[1], false);
  *count = n;
}

// ---- Output ----

void zebv_WidenExtents(DisplayContext* c, const double* p) {
  if (!zebv_UsablePoint(p)) return;
  if (!c->ExtentsStarted) {
    std::memcpy(c->ExtentsMin, p, 3 * sizeof(double));
    std::memcpy(c->ExtentsMax, p, 3 * sizeof(double));
    // Setting ExtentsValid makes zebv_FitExtents use this box instead of the header.
    c->ExtentsStarted = c->ExtentsValid = 1;
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (p[i] < c->ExtentsMin[i]) c->ExtentsMin[i] = p[i];
    if (p[i] > c->ExtentsMax[i]) c->ExtentsMax[i] = p[i];
  }
}

namespace {

void clipScreenPolygon(DisplayContext* c, const double* in, double* out, int32_t* count) {
  if (c->BuiltInClip) zebv_ClipPolygon(in, out, count, c->View->ClipMin, c->View->ClipMax);
  else std::memcpy(out, in, static_cast<std::size_t>(*count) * 3 * sizeof(double));
}

void emitQuad(DisplayContext* c, const double* const* corners, bool drawing) {
  // One bad corner drops the whole quad. Screen points are tested only for finite x and y.
  for (int i = 0; i < 4; ++i)
    if (drawing ? !zebv_UsablePoint(corners[i]) : !std::isfinite(corners[i][0]) || !std::isfinite(corners[i][1])) return;
  if (c->PassMode == kViewportPass) {
    zebv_EmitViewportQuad(c, corners, drawing);
    return;
  }
  double in[4 * 3], out[10 * 3];
  for (int i = 0; i < 4; ++i) {
    std::memcpy(in + 3 * i, corners[i], 3 * sizeof(double));
    // The extents are in drawing coordinates, so they must be widened before the point goes to the
    // screen.
    if (drawing && c->CalcExtents) zebv_WidenExtents(c, in + 3 * i);
    if (drawing && c->TransformOn) zebv_ViewToScreen(c->View, in + 3 * i);
  }
  int32_t n = 4;
  clipScreenPolygon(c, in, out, &n);
  if (n > 1) c->PolygonOut(c, out, n);
}

}  // namespace

int32_t zebv_ClipScreenLine(DisplayContext* c, double* from, double* to) {
  // A point that became infinite on the way to the screen has no place on it.
  for (int i = 0; i < 2; ++i)
    if (!std::isfinite(from[i]) || !std::isfinite(to[i])) return 0;
  return c->BuiltInClip ? zebv_ClipLine(from, to, c->View->ClipMin, c->View->ClipMax) : 1;
}

int32_t zebv_LineToScreen(DisplayContext* c, double* from, double* to) {
  // The points stay in drawing coordinates here, and the viewport code takes over from them.
  if (c->PassMode == kViewportPass) return 1;
  if (!zebv_UsablePoint(from) || !zebv_UsablePoint(to)) return 0;
  if (c->CalcExtents) {
    zebv_WidenExtents(c, from);
    zebv_WidenExtents(c, to);
  }
  if (!c->TransformOn) return 1;
  zebv_ViewToScreen(c->View, from);
  zebv_ViewToScreen(c->View, to);
  return zebv_ClipScreenLine(c, from, to);
}

void zebv_EmitLine(DisplayContext* c, double* from, double* to) {
  if (!zebv_UsablePoint(from) || !zebv_UsablePoint(to)) return;
  if (c->PassMode == kViewportPass) {
    zebv_EmitViewportLine(c, from, to);
    return;
  }
  // Copies are needed because the points are transformed and clipped in place.
  double a[3], b[3];
  std::memcpy(a, from, sizeof a);
  std::memcpy(b, to, sizeof b);
  if (zebv_LineToScreen(c, a, b)) c->LineOut(c, a, b);
}

// Moves a point without clipping it, for callers that join points on the screen and pass them to
// zebv_EmitScreenLine or zebv_EmitScreenQuad.
void zebv_PointToScreen(DisplayContext* c, double* p) {
  if (c->PassMode == kViewportPass) return;
  if (c->CalcExtents) zebv_WidenExtents(c, p);
  if (c->TransformOn) zebv_ViewToScreen(c->View, p);
}

void zebv_EmitScreenLine(DisplayContext* c, double* from, double* to) {
  // In the viewport pass the points were left in drawing coordinates.
  if (c->PassMode == kViewportPass) {
    zebv_EmitViewportLine(c, from, to);
    return;
  }
  // Clipping works on copies, so a corner shared with the next polyline segment keeps its true
  // place.
  double a[3], b[3];
  std::memcpy(a, from, sizeof a);
  std::memcpy(b, to, sizeof b);
  if (zebv_ClipScreenLine(c, a, b)) c->LineOut(c, a, b);
}

void zebv_EmitQuad(DisplayContext* c, const double* p1, const double* p2, const double* p3, const double* p4) {
  const double* corners[4] = {p1, p2, p3, p4};
  emitQuad(c, corners, true);
}

void zebv_EmitScreenQuad(DisplayContext* c, const double* p1, const double* p2, const double* p3,
                         const double* p4) {
  const double* corners[4] = {p1, p2, p3, p4};
  // The corners have already been through zebv_PointToScreen, so extents and transformation are
  // skipped; otherwise both would be applied twice.
  emitQuad(c, corners, false);
}

void zebv_OutColor(DisplayContext* c, int16_t color) { c->ColorOut(c, color); }
