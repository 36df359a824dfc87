// The INSERT levels now entered, seen from outside: their transformations read, replaced and undone.
#include <cmath>
#include <cstring>

#include "cursor.h"
#include "display.h"

namespace {

// The cursor whose own level has that index, none outside 0 to the current depth.
EntityCursor* levelCursor(Grip* grip, int32_t level) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr || d->Cursor == nullptr) return nullptr;
  // Walks from the innermost cursor outwards and passes over cursors that hold no level.
  for (EntityCursor* k = zebv_Innermost(d->Cursor); k != nullptr; k = k->parent)
    if (k->minsert && k->minsert->hasLevel && k->minsert->depth == level) return k;
  return nullptr;
}

// Expands a 3 by 3 matrix, stored row by row, along its first row.
double determinant(const double* m) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) + m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Gives the inverse multiplied by the determinant, without dividing: a diagonal of 2, 3, 4 becomes
// 12, 8, 6.
void adjugate(const double* m, double* a) {
  a[0] = m[4] * m[8] - m[5] * m[7], a[1] = m[2] * m[7] - m[1] * m[8], a[2] = m[1] * m[5] - m[2] * m[4];
  a[3] = m[5] * m[6] - m[3] * m[8], a[4] = m[0] * m[8] - m[2] * m[6], a[5] = m[2] * m[3] - m[0] * m[5];
  a[6] = m[3] * m[7] - m[4] * m[6], a[7] = m[1] * m[6] - m[0] * m[7], a[8] = m[0] * m[4] - m[1] * m[3];
}

}  // namespace

// Undoes one level in place, translation last. Without rotation, 14 with scale 2 and translation 4
// gives 14 / 2 - 4 = 3. An axis with scale 0 is not divided.
void zebv_UnapplyFrame(double* p, const TransformRecord* t) {
  if (!(t->Flags & kRotation)) {
    for (int i = 0; i < 3; ++i)
      if ((t->Flags & (1 << i)) && t->Scales[i] != 0) p[i] /= t->Scales[i];
  } else {
    double a[9];
    adjugate(t->Rotation, a);
    // This is the determinant of the adjugate, the square of the rotation matrix's own: for a
    // diagonal of 2, 3, 4 it is 576, not 24.
    const double d = determinant(a);
    // A singular level cannot be undone: its rotation step is left out.
    if (std::fabs(d) >= 1e-10) {
      int negatives = 0;
      for (int i = 0; i < 3; ++i) negatives += t->Scales[i] < 0;
      // The root gives the size of the matrix's determinant but loses its sign, which an odd
      // number of negative scales restores. In the example, 12 / 24 gives 1/2, the inverse of 2.
      double k = 1 / std::sqrt(d) * (negatives % 2 ? -1 : 1);
      for (double& v : a) v *= k;
      zebv_ApplyMatrix3(p, a);
    }
  }
  for (int i = 0; i < 3; ++i) p[i] -= t->Translation[i];
}

ZEB_API int32_t ZEBV_InsertUnTrans(Grip* grip, double* out, const double* in) {
  ZebvDisplay* d = zebv_DisplayOfGrip(grip);
  if (d == nullptr || d->Cursor == nullptr) return 0;
  std::memcpy(out, in, 3 * sizeof(double));
  EntityCursor* inner = zebv_Innermost(d->Cursor);
  // Level 0 is undone first and the deepest last; an index without a level is skipped.
  for (int32_t level = 0; level <= zebv_Depth(inner); ++level)
    if (EntityCursor* k = levelCursor(grip, level)) zebv_UnapplyFrame(out, &k->minsert->level.t);
  return 1;
}

ZEB_API int32_t ZEBV_GetInsertTrans(Grip* grip, int32_t level, double* translation, double* scales, double* rotation) {
  TransformRecord identity;
  zebv_InitTransform(&identity);
  // The identity is written first, so the outputs hold usable values even when the level does not
  // exist and the answer is 0.
  if (translation) std::memcpy(translation, identity.Translation, sizeof identity.Translation);
  if (scales) std::memcpy(scales, identity.Scales, sizeof identity.Scales);
  if (rotation) std::memcpy(rotation, identity.Rotation, sizeof identity.Rotation);
  EntityCursor* k = levelCursor(grip, level);
  if (k == nullptr) return 0;
  const TransformRecord& t = k->minsert->level.t;
  if (translation) std::memcpy(translation, t.Translation, sizeof t.Translation);
  if (rotation && (t.Flags & kRotation)) std::memcpy(rotation, t.Rotation, sizeof t.Rotation);
  // Bit i of Flags marks a scale on axis i; an unmarked axis keeps the identity's value.
  for (int i = 0; i < 3; ++i)
    if (scales && (t.Flags & (1 << i))) scales[i] = t.Scales[i];
  return 1;
}

ZEB_API int32_t ZEBV_SetInsertTrans(Grip* grip, int32_t level, const double* translation, const double* scales,
                                    const double* rotation) {
  EntityCursor* k = levelCursor(grip, level);
  if (k == nullptr) return 0;
  TransformRecord& t = k->minsert->level.t;
  if (translation) std::memcpy(t.Translation, translation, sizeof t.Translation);
  // Flags are not changed here: a rotation or an axis scale that the level does not already use is
  // ignored, and the call still answers 1.
  if (rotation && (t.Flags & kRotation)) std::memcpy(t.Rotation, rotation, sizeof t.Rotation);
  for (int i = 0; i < 3; ++i)
    if (scales && (t.Flags & (1 << i))) t.Scales[i] = scales[i];
  return 1;
}
