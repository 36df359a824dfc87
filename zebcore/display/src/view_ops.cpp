// The view operations a client steers a display with: a view by centre and size, a view direction,
// zooms and pans, transformations composed before or after the view's, and conversions between
// screen and drawing. Screen points are taken as given, relative to the window's own origin.
#include <cmath>
#include <cstring>
#include <utility>

#include "cursor.h"
#include "display.h"
#include "viewports.h"

namespace {

// Multiplies v by the transpose of the view's rotation when it has one.
void unrotate(const TransformRecord* t, double* v) {
  // Without the flag the vector stays as it is. With it, the transpose serves as the inverse,
  // which holds for a matrix of pure rotation.
  if (!(t->Flags & kRotation)) return;
  double transposed[9];
  zebv_TransposeMatrix3(t->Rotation, transposed);
  zebv_ApplyMatrix3(v, transposed);
}

// The flag decides whether the transformation is applied at all: while it is off,
// ZEBV_TransformVector returns its input unchanged.
void activate(ViewRecord* v) { v->ViewFlags |= kViewActive; }

constexpr uint16_t kAllScales = kScaleX | kScaleY | kScaleZ;

DisplayContext* contextOf(Grip* grip) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  return d ? d->Context : nullptr;
}

// The view transformation of a display, its view switched on, for an operation that changes it.
TransformRecord* activeTransform(Grip* grip) {
  // Switches the view on as a side effect, so callers check their own arguments first and a
  // refused call changes nothing.
  DisplayContext* c = contextOf(grip);
  if (c == nullptr) return nullptr;
  activate(c->View);
  return c->View->Transform;
}

DrawingDatabase* drawingOfDisplay(ZebvDisplay* d) { return d && d->Cursor ? d->Cursor->database : nullptr; }

// Undoes the view, which adds the translation, then rotates, then scales; hence scale first,
// rotation next and translation last. With 0.5 units per pixel, aspect 1, no rotation and
// translation (5, 0, 0), pixel (20, 10) becomes (10, 5) and then (5, 5).
void screenToDrawing(DisplayContext* c, double x, double y, double* out) {
  const double u = zebv_UnitsPerPixel(c);
  const TransformRecord* t = c->View->Transform;
  out[0] = u * x / c->AspectRatio;
  out[1] = u * y;
  out[2] = 0;
  unrotate(t, out);
  for (int i = 0; i < 3; ++i) out[i] -= t->Translation[i];
}

// Rx(ax) x Ry(ay) x Rz(az), each by the right-hand rule.
void rotationFromAngles(double ax, double ay, double az, double* m) {
  // The matrices are stored by rows and act on column vectors, so the product turns a vector about
  // z first and about x last.
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay), cz = std::cos(az),
               sz = std::sin(az);
  const double rx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
  const double ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  const double rz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
  double xy[9];
  zebv_MultiplyMatrix3(rx, ry, xy);
  zebv_MultiplyMatrix3(xy, rz, m);
}

// diag(left) x m x diag(right), in place.
void scaleRowsAndColumns(double* m, const double* left, const double* right) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 3 + j] *= left[i] * right[j];
}

// Factors of a scale operation: a zero reads as 1.
void factorsOf(const double* v, double* f) {
  // Keeps a zero from flattening the drawing, and from being divided by in ZEBV_SetPreScale.
  for (int i = 0; i < 3; ++i) f[i] = v[i] == 0 ? 1.0 : v[i];
}

// Half the window in whole pixels, halved towards 0.
int32_t halfOf(double extent) { return static_cast<int32_t>(extent) / 2; }

}  // namespace

// The transformation is reset only when the view is active; the paper view mark and the viewport
// count are cleared in either case.
void zebv_ResetViewTransform(DisplayContext* c) {
  ViewRecord* v = c->View;
  if (v->ViewFlags & kViewActive) {
    zebv_InitTransform(v->Transform);
    v->ViewFlags = 0;
  }
  v->PaperView = 0;
  v->ViewportCount = 0;
}

void zebv_ScreenToDrawing(DisplayContext* c, double x, double y, double* out) { screenToDrawing(c, x, y, out); }

void zebv_GetViewTransform(DisplayContext* c, double* translation, double* scales, double* rotation) {
  // Supplies the parts whose flag is off, whatever numbers the record still holds for them.
  TransformRecord identity;
  zebv_InitTransform(&identity);
  const TransformRecord* t = c->View->Transform;
  if (translation) std::memcpy(translation, (t->Flags & kTranslation) ? t->Translation : identity.Translation, 3 * sizeof(double));
  // Tests bit i for axis i, which relies on the flags for X, Y and Z being the three lowest bits
  // in that order.
  if (scales)
    for (int i = 0; i < 3; ++i) scales[i] = (t->Flags & (1 << i)) ? t->Scales[i] : 1.0;
  if (rotation) std::memcpy(rotation, (t->Flags & kRotation) ? t->Rotation : identity.Rotation, 9 * sizeof(double));
}

// Replaces the given parts and leaves those passed as null alone, keeping each part's flag in step
// with its value.
void zebv_SetViewTransform(ZebvDisplay* d, DrawingDatabase* db, const double* translation, const double* scales,
                           const double* rotation) {
  DisplayContext* c = d->Context;
  ViewRecord* v = c->View;
  TransformRecord* t = v->Transform;
  if (translation) {
    std::memcpy(t->Translation, translation, sizeof t->Translation);
    // A zero translation switches the whole view off. It has to be handled first, so that a
    // rotation or scales that do something can switch the view on again below.
    if (translation[0] == 0 && translation[1] == 0 && translation[2] == 0) {
      v->ViewFlags &= static_cast<uint16_t>(~kViewActive);
      t->Flags &= static_cast<uint16_t>(~kTranslation);
    } else {
      activate(v);
      t->Flags |= kTranslation;
    }
  }
  if (rotation) {
    std::memcpy(t->Rotation, rotation, sizeof t->Rotation);
    t->Flags &= static_cast<uint16_t>(~kRotation);
    // Compared exactly with the identity: any difference at all counts as a rotation.
    bool turned = false;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) turned |= rotation[i * 3 + j] != (i == j ? 1.0 : 0.0);
    if (turned) {
      t->Flags |= kRotation;
      activate(v);
    }
  }
  if (scales) {
    std::memcpy(t->Scales, scales, sizeof t->Scales);
    if (scales[0] == 1.0 && scales[1] == 1.0 && scales[2] == 1.0) {
      t->Flags &= static_cast<uint16_t>(~kAllScales);
    } else {
      activate(v);
      t->Flags |= kAllScales;
    }
  }
  // Comes last, so that the viewport set is replaced with the new transformation already in place.
  // A null db leaves the viewports alone.
  if (db != nullptr && zebv_PaperspaceApplies(c, db)) {
    v->PaperView = 1;
    zebv_ReplaceViewportSet(c, db);
  }
}

// ---- Exports ----

ZEB_API int32_t ZEBV_SetViewSettings(Grip* grip, double cx, double cy, double width, double height,
                                     const double* direction, const double* target, double twist) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  DrawingDatabase* db = drawingOfDisplay(d);
  if (db == nullptr) return 0;
  DisplayContext* c = d->Context;
  // The previous view is dropped before the extents are loaded and the new one is set, so the call
  // replaces the view and does not add to it.
  zebv_ResetViewTransform(c);
  zebv_LoadViewExtents(d, db);
  // A height of 0 asks for a square view.
  if (height == 0) height = width;
  ViewSpec s{};
  s.CentreX = cx;
  s.CentreY = cy;
  s.Width = width;
  s.Height = height;
  // Plan view, straight down the z axis, unless a direction is given; the target is then the
  // origin by default.
  s.Direction[2] = 1;
  if (direction) std::memcpy(s.Direction, direction, sizeof s.Direction);
  if (target) std::memcpy(s.Target, target, sizeof s.Target);
  s.Twist = twist;
  zebv_SetViewSpec(c, &s);
  return 1;
}

// Turns the view while keeping its centre and size: the drawing point now at the middle of the
// window becomes the target. Everything is read from the old view before zebv_SetViewSpec replaces
// it.
ZEB_API int32_t ZEBV_SetViewPoint(Grip* grip, const double* direction) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr || direction == nullptr) return 0;
  const ViewRecord* v = c->View;
  const int32_t hw = halfOf(v->X2 - v->X1), hh = halfOf(v->Y2 - v->Y1);
  const double u = zebv_UnitsPerPixel(c);
  ViewSpec s{};
  screenToDrawing(c, hw, hh, s.Target);
  // Built from the halved whole pixels: a window 601 high gives 300, and at 0.1 units per pixel a
  // height of 60.
  s.Height = u * hh * 2.0;
  s.Width = u / c->AspectRatio * hw * 2.0;
  std::memcpy(s.Direction, direction, sizeof s.Direction);
  zebv_SetViewSpec(c, &s);
  return 1;
}

ZEB_API int32_t ZEBV_SetZoomFactor(Grip* grip, double factor) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr) return 0;
  ViewRecord* v = c->View;
  TransformRecord* t = v->Transform;
  const int32_t hw = halfOf(v->Width), hh = halfOf(v->Height);
  // The translation makes up for the new scale so that the window's centre stays put. With factor
  // 2, k is -0.5; a half width of 400 pixels at 0.1 units shifts by -20, and the centre reads 20 +
  // 20 = 40 as before. The units per pixel must be taken before the scales change.
  const double u = zebv_UnitsPerPixel(c), k = 1 / factor - 1;
  double shift[3] = {hw / c->AspectRatio * u * k, u * hh * k, 0};
  unrotate(t, shift);
  for (int i = 0; i < 3; ++i) t->Translation[i] += shift[i];
  activate(v);
  t->Flags |= kTranslation | kAllScales;
  for (double& s : t->Scales) s *= factor;
  return 1;
}

namespace {

// Screen y of a client rectangle as the output is flipped.
void flipY(ZebvDisplay* d, int32_t* y1, int32_t* y2) {
  if (d->PortOrigin != 1) return;
  *y1 = static_cast<int32_t>(zebv_FlipY(d, *y1));
  *y2 = static_cast<int32_t>(zebv_FlipY(d, *y2));
}

}  // namespace

ZEB_API int32_t ZEBV_SetZoomWindow(Grip* grip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr) return 0;
  DisplayContext* c = d->Context;
  flipY(d, &y1, &y2);
  // Corners may come in any order, and flipping reverses the y pair, so sorting has to follow
  // flipY.
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  ViewRecord* v = c->View;
  TransformRecord* t = v->Transform;
  // At least one pixel each way, so a window without extent does not divide by zero below. The
  // subtraction is done in double because it could overflow an int32_t.
  const double w = std::fmax(std::fabs(double(x2) - x1), 1), h = std::fmax(std::fabs(double(y2) - y1), 1);
  const double u = zebv_UnitsPerPixel(c);
  activate(v);
  // Moves the corner with the smaller coordinates to the screen origin, where the scaling below
  // leaves it. Needs the units per pixel from before that scaling.
  double corner[3] = {x1 * u / c->AspectRatio, y1 * u, 0};
  unrotate(t, corner);
  for (int i = 0; i < 3; ++i) t->Translation[i] -= corner[i];
  t->Flags |= kTranslation | kAllScales;
  // The smaller ratio keeps the whole window visible: 200 x 100 in a view of 800 x 600 gives
  // min(4, 6) = 4.
  const double k = std::fmin(v->Width / w, v->Height / h);
  for (double& s : t->Scales) s *= k;
  return 1;
}

ZEB_API int32_t ZEBV_SetPanWindow(Grip* grip, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr) return 0;
  DisplayContext* c = d->Context;
  flipY(d, &y1, &y2);
  ViewRecord* v = c->View;
  TransformRecord* t = v->Transform;
  const double u = zebv_UnitsPerPixel(c);
  activate(v);
  // Carries the drawing from the first point to the second: 50 pixels to the right at 0.1 units
  // and aspect 1 add 5 to x. The points give a direction here, so they are not sorted as for a
  // zoom.
  double shift[3] = {(double(x2) - x1) * u / c->AspectRatio, (double(y2) - y1) * u, 0};
  unrotate(t, shift);
  for (int i = 0; i < 3; ++i) t->Translation[i] += shift[i];
  if (zebv_VectorLength(t->Translation) > 0.1) t->Flags |= kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_SetPreTranslate(Grip* grip, const double* vector) {
  TransformRecord* t = vector ? activeTransform(grip) : nullptr;
  if (t == nullptr) return 0;
  // The view adds its translation before rotating and scaling, so a shift in drawing coordinates
  // is simply added.
  for (int i = 0; i < 3; ++i) t->Translation[i] += vector[i];
  t->Flags |= kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_SetPostTranslate(Grip* grip, const double* vector) {
  TransformRecord* t = vector ? activeTransform(grip) : nullptr;
  if (t == nullptr) return 0;
  double shift[3];
  // This shift applies after scaling and rotation, so it is taken back through both before joining
  // the translation. With scale 2 and no rotation, 10 becomes 5, which the view doubles again.
  for (int i = 0; i < 3; ++i) shift[i] = vector[i] / t->Scales[i];
  double transposed[9];
  zebv_TransposeMatrix3(t->Rotation, transposed);
  zebv_ApplyMatrix3(shift, transposed);
  for (int i = 0; i < 3; ++i) t->Translation[i] += shift[i];
  t->Flags |= kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_SetPostScale(Grip* grip, const double* factors) {
  TransformRecord* t = factors ? activeTransform(grip) : nullptr;
  if (t == nullptr) return 0;
  double f[3];
  factorsOf(factors, f);
  // The scales are the last step of the view, so nothing else has to change.
  for (int i = 0; i < 3; ++i) t->Scales[i] *= f[i];
  t->Flags |= kAllScales;
  return 1;
}

ZEB_API int32_t ZEBV_SetPreScale(Grip* grip, const double* factors) {
  TransformRecord* t = factors ? activeTransform(grip) : nullptr;
  if (t == nullptr) return 0;
  double f[3], inverse[3];
  factorsOf(factors, f);
  for (int i = 0; i < 3; ++i) {
    t->Scales[i] *= f[i];
    t->Translation[i] *= f[i];
    inverse[i] = 1 / f[i];
  }
  // Turns R into F^-1 x R x F. The F just multiplied into the scales cancels the inverse on the
  // left, which leaves the factors acting before the rotation.
  scaleRowsAndColumns(t->Rotation, inverse, f);
  t->Flags |= kAllScales | kRotation | kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_SetPostRotate(Grip* grip, double ax, double ay, double az) {
  TransformRecord* t = activeTransform(grip);
  if (t == nullptr) return 0;
  double rot[9], inverse[3];
  rotationFromAngles(ax, ay, az, rot);
  // The new rotation has to act after the scales, but the record rotates before scaling. Storing
  // S^-1 x Q x S gives S x S^-1 x Q x S x R = Q x S x R. With equal scales the factors cancel and
  // Q is stored as it is.
  for (int i = 0; i < 3; ++i) inverse[i] = 1 / t->Scales[i];
  scaleRowsAndColumns(rot, inverse, t->Scales);
  // The result overwrites an operand, so zebv_MultiplyMatrix3 has to allow that.
  zebv_MultiplyMatrix3(rot, t->Rotation, t->Rotation);
  t->Flags |= kRotation;
  return 1;
}

ZEB_API int32_t ZEBV_SetPreRotate(Grip* grip, double ax, double ay, double az) {
  TransformRecord* t = activeTransform(grip);
  if (t == nullptr) return 0;
  double rot[9], transposed[9];
  rotationFromAngles(ax, ay, az, rot);
  // Rotates the drawing ahead of everything else: R becomes R x Q, and the translation is turned
  // back by the transpose of Q so that R x Q x (p + Q^T x T) equals R x (Q x p + T).
  zebv_MultiplyMatrix3(t->Rotation, rot, t->Rotation);
  zebv_TransposeMatrix3(rot, transposed);
  zebv_ApplyMatrix3(t->Translation, transposed);
  t->Flags |= kRotation | kTranslation;
  return 1;
}

ZEB_API int32_t ZEBV_GetTrans(Grip* grip, double* translation, double* scales, double* rotation) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr) return 0;
  zebv_GetViewTransform(c, translation, scales, rotation);
  return 1;
}

ZEB_API int32_t ZEBV_SetTrans(Grip* grip, const double* translation, const double* scales, const double* rotation) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  // Needs the cursor's database, unlike the relative operations, because the viewport set may have
  // to be replaced.
  DrawingDatabase* db = drawingOfDisplay(d);
  if (db == nullptr) return 0;
  zebv_SetViewTransform(d, db, translation, scales, rotation);
  return 1;
}

ZEB_API int32_t ZEBV_GetNormal(Grip* grip, double* out) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr || out == nullptr) return 0;
  // The view's own z axis, taken back into the drawing.
  out[0] = 0, out[1] = 0, out[2] = 1;
  unrotate(c->View->Transform, out);
  return 1;
}

ZEB_API double ZEBV_GetTwist(Grip* grip) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr) return 0.0;
  const TransformRecord* t = c->View->Transform;
  // Takes the x axis of the coordinate system that belongs to the view direction, brings it into
  // the view and measures its angle from the screen's x axis.
  double n[3] = {0, 0, 1};
  unrotate(t, n);
  double axis[3] = {1, 0, 0};
  zebv_EntityToWorld(axis, n);
  if (t->Flags & kRotation) zebv_ApplyMatrix3(axis, t->Rotation);
  zebv_Normalize(axis);
  // Rounding can push a unit vector's component just past 1, for which acos gives NaN.
  const double x = std::fmax(-1.0, std::fmin(1.0, axis[0]));
  // The sign comes from y, since acos alone covers only half a turn. An axis of (0, 1) gives -pi/2
  // here and, negated, pi/2 as the answer.
  const double twist = axis[1] >= 0 ? -std::acos(x) : std::acos(x);
  return -twist;
}

ZEB_API int32_t ZEBV_ScreenToDrawing(Grip* grip, double* out, double* screen) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr || out == nullptr || screen == nullptr) return 0;
  // The flipped y is written back, so the caller's screen array changes when PortOrigin is 1.
  if (d->PortOrigin == 1) screen[1] = zebv_FlipY(d, screen[1]);
  screenToDrawing(d->Context, screen[0], screen[1], out);
  return 1;
}

ZEB_API double ZEBV_ScreenDistanceToDrawing(Grip* grip, double distance) {
  DisplayContext* c = contextOf(grip);
  return c ? distance * zebv_UnitsPerPixel(c) : 0.0;
}

ZEB_API double ZEBV_DrawingDistanceToScreen(Grip* grip, double distance) {
  DisplayContext* c = contextOf(grip);
  // Inverse of ZEBV_ScreenDistanceToDrawing; without a display both answer 0.
  return c ? distance / zebv_UnitsPerPixel(c) : 0.0;
}

ZEB_API int32_t ZEBV_TransformVector(Grip* grip, double* out, const double* in) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr || out == nullptr || in == nullptr) return 0;
  // memmove, so out and in may be the same array or overlap.
  std::memmove(out, in, 3 * sizeof(double));
  if (c->View->ViewFlags & kViewActive) zebv_ApplyTransform(out, c->View->Transform);
  return 1;
}

ZEB_API int32_t ZEBV_UnTransformVector(Grip* grip, double* out, const double* in) {
  DisplayContext* c = contextOf(grip);
  if (c == nullptr || out == nullptr || in == nullptr) return 0;
  std::memmove(out, in, 3 * sizeof(double));
  // With the view inactive the point comes back unchanged, matching ZEBV_TransformVector, so the
  // two undo each other in that state too.
  if (c->View->ViewFlags & kViewActive) zebv_UnapplyTransform(out, c->View->Transform);
  return 1;
}
