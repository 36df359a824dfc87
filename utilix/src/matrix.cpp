/*
 * Provides three-component vectors and 4x4 transformation matrices for points. The matrix is
 * stored row by row and works on column vectors, with the translation in the last column.
 * Translation, rotation, scale and mirror each multiply on the right, so the step added last acts
 * on a point first. Operations about a center or a tilted normal are chains of such steps placed
 * around the basic one.
 */
#include "utx_matrix.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kTol = 1e-12;
constexpr double kArbitraryAxis = 1.0 / 64.0;

void normalize(double* v) {
  double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A vector shorter than kTol is left as it is, since dividing by a length near zero would blow
  // it up.
  if (len >= kTol)
    for (int i = 0; i < 3; ++i) v[i] /= len;
}

void cross(const double* a, const double* b, double* out) {
  // The result goes through r, so out may be a or b.
  double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  std::memcpy(out, r, sizeof r);
}

// A null normal means +Z. Testing z alone is enough for a unit vector, where z = 1 leaves nothing
// for x and y.
bool isPlusZ(const double* n) { return n == nullptr || std::fabs(n[2] - 1.0) < kTol; }

// The coordinate system of a normal (arbitrary-axis rule): columns Ax, Ay, n.
void normalSystem(const double* given, double* t) {
  double n[3] = {given[0], given[1], given[2]};
  normalize(n);
  double ax[3];
  // Close to the Z axis, the cross product with Z would nearly vanish, so Y is used instead. For
  // (0,0,-1) this gives Ax (-1,0,0) and Ay (0,1,0).
  if (std::fabs(n[0]) < kArbitraryAxis && std::fabs(n[1]) < kArbitraryAxis) {
    const double wy[3] = {0, 1, 0};
    cross(wy, n, ax);
  } else {
    const double wz[3] = {0, 0, 1};
    cross(wz, n, ax);
  }
  normalize(ax);
  double ay[3];
  cross(n, ax, ay);
  normalize(ay);
  for (int i = 0; i < 16; ++i) t[i] = (i % 5 == 0) ? 1.0 : 0.0;
  for (int r = 0; r < 3; ++r) {
    t[r * 4 + 0] = ax[r];
    t[r * 4 + 1] = ay[r];
    t[r * 4 + 2] = n[r];
  }
}

}  // namespace

// ---- cVector ----

cVector::cVector() : v_{0, 0, 0} {}
cVector::cVector(double x, double y, double z) : v_{x, y, z} {}
cVector::cVector(const cVector& other) = default;
cVector::cVector(const double* p) : v_{p[0], p[1], p[2]} {}
void cVector::Set(double x, double y, double z) {
  v_[0] = x;
  v_[1] = y;
  v_[2] = z;
}
cVector& cVector::operator=(const cVector& other) {
  if (this != &other) std::memcpy(v_, other.v_, sizeof v_);
  return *this;
}
int cVector::operator==(const cVector& v) const { return v_[0] == v.v_[0] && v_[1] == v.v_[1] && v_[2] == v.v_[2]; }
int cVector::operator!=(const cVector& v) const { return !(*this == v); }
// The ordering compares lengths while == compares components: (1,0,0) <= (0,1,0) holds both ways,
// yet the two are not equal.
int cVector::operator<(const cVector& v) const { return Length2() < v.Length2(); }
int cVector::operator<=(const cVector& v) const { return Length2() <= v.Length2(); }
int cVector::operator>(const cVector& v) const { return Length2() > v.Length2(); }
int cVector::operator>=(const cVector& v) const { return Length2() >= v.Length2(); }
double cVector::Length() const { return std::sqrt(Length2()); }
double cVector::Length2() const { return v_[0] * v_[0] + v_[1] * v_[1] + v_[2] * v_[2]; }
void cVector::Normalize() { normalize(v_); }
cVector& cVector::operator+=(const cVector& v) {
  for (int i = 0; i < 3; ++i) v_[i] += v.v_[i];
  return *this;
}
cVector& cVector::operator-=(const cVector& v) {
  for (int i = 0; i < 3; ++i) v_[i] -= v.v_[i];
  return *this;
}
cVector& cVector::operator*=(const cVector& v) {
  for (int i = 0; i < 3; ++i) v_[i] *= v.v_[i];
  return *this;
}
cVector& cVector::operator*=(double s) {
  for (double& c : v_) c *= s;
  return *this;
}
cVector& cVector::operator/=(const cVector& v) {
  for (int i = 0; i < 3; ++i) v_[i] /= v.v_[i];
  return *this;
}
cVector& cVector::operator/=(double s) {
  if (s != 0.0)
    for (double& c : v_) c /= s;
  return *this;
}
double cVector::operator()(int i) const { return v_[i]; }
double& cVector::operator[](int i) { return v_[i]; }
cVector::operator double*() { return v_; }
void cVector::SumOf(const cVector& a, const cVector& b) {
  for (int i = 0; i < 3; ++i) v_[i] = a.v_[i] + b.v_[i];
}
void cVector::SumOf(const cVector& a, const cVector& b, const cVector& c) {
  for (int i = 0; i < 3; ++i) v_[i] = a.v_[i] + b.v_[i] + c.v_[i];
}
void cVector::SumOf(const cVector& a, const cVector& b, const cVector& c, const cVector& d) {
  for (int i = 0; i < 3; ++i) v_[i] = a.v_[i] + b.v_[i] + c.v_[i] + d.v_[i];
}
void cVector::MidpointOf(const cVector& a, const cVector& b) {
  for (int i = 0; i < 3; ++i) v_[i] = (a.v_[i] + b.v_[i]) * 0.5;
}
void cVector::CrossProductOf(const cVector& a, const cVector& b) { cross(a.v_, b.v_, v_); }
double cVector::DotProduct(const cVector& v) const { return v_[0] * v.v_[0] + v_[1] * v.v_[1] + v_[2] * v.v_[2]; }
int cVector::NormalNormal() const {
  return std::fabs(v_[0]) < kTol && std::fabs(v_[1]) < kTol && std::fabs(v_[2] - 1.0) < kTol;
}
double cVector::DistanceTo(const cVector& v) const { return std::sqrt(DistanceTo2(v)); }
double cVector::DistanceTo2(const cVector& v) const {
  double dx = v_[0] - v.v_[0], dy = v_[1] - v.v_[1], dz = v_[2] - v.v_[2];
  return dx * dx + dy * dy + dz * dz;
}

// ---- MATRIX44 ----

MATRIX44::MATRIX44() { Id(); }
MATRIX44::MATRIX44(const double* normal) {
  Id();
  Normal(normal);
}
void MATRIX44::Id() {
  for (int i = 0; i < 16; ++i) m_[i] = (i % 5 == 0) ? 1.0 : 0.0;
}
double& MATRIX44::operator()(int r, int c) { return m_[r * 4 + c]; }
MATRIX44& MATRIX44::operator=(const MATRIX44& other) {
  std::memmove(m_, other.m_, sizeof m_);
  return *this;
}
// Multiplies on the right. After Translation(1,0,0) and then a quarter turn, the point (1,0,0) is
// first turned to (0,1,0) and then moved to (1,1,0).
MATRIX44& MATRIX44::operator*=(const MATRIX44& a) {
  double r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += m_[i * 4 + k] * a.m_[k * 4 + j];
      r[i * 4 + j] = s;
    }
  std::memcpy(m_, r, sizeof r);
  return *this;
}
void MATRIX44::Transform(double* out, const double* in) const {
  double r[3];
  // Treats in as a point with a fourth coordinate of 1; the bottom row is not used. The local r
  // lets out and in be the same array.
  for (int i = 0; i < 3; ++i) r[i] = m_[i * 4] * in[0] + m_[i * 4 + 1] * in[1] + m_[i * 4 + 2] * in[2] + m_[i * 4 + 3];
  std::memcpy(out, r, sizeof r);
}
void MATRIX44::Transform(double* p) const { Transform(p, p); }

void MATRIX44::Normal(const double* n) {
  if (isPlusZ(n)) return;
  MATRIX44 t;
  normalSystem(n, t.m_);
  *this *= t;
}

void MATRIX44::UnNormal(const double* n) {
  if (isPlusZ(n)) return;
  double t[16];
  normalSystem(n, t);
  MATRIX44 tt;
  // The axes are perpendicular unit vectors, so the transpose is the inverse and this undoes
  // Normal.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) tt.m_[r * 4 + c] = t[c * 4 + r];
  *this *= tt;
}

void MATRIX44::Translation(double dx, double dy, double dz) {
  MATRIX44 t;
  t.m_[3] = dx;
  t.m_[7] = dy;
  t.m_[11] = dz;
  *this *= t;
}
void MATRIX44::Translation(const double* d) { Translation(d[0], d[1], d[2]); }

void MATRIX44::Rotation(double angle, double* center, double* normal) {
  if (std::fabs(angle) < kTol) return;
  // On a point the steps run from the last to the first: center to the origin, into the normal's
  // system, turn, and back. With center (1,0,0) and a quarter turn, (2,0,0) becomes (1,1,0).
  if (center != nullptr) Translation(center);
  const bool tilted = !isPlusZ(normal);
  if (tilted) Normal(normal);
  MATRIX44 rz;
  const double c = std::cos(angle), s = std::sin(angle);
  rz.m_[0] = c;
  rz.m_[1] = -s;
  rz.m_[4] = s;
  rz.m_[5] = c;
  *this *= rz;
  if (tilted) UnNormal(normal);
  if (center != nullptr) Translation(-center[0], -center[1], -center[2]);
}

void MATRIX44::Scale(double* factors, double* center, double* normal) {
  MATRIX44 s;
  if (isPlusZ(normal)) {
    for (int i = 0; i < 3; ++i) {
      // A factor near zero counts as 1 here, so that axis is not flattened.
      double f = std::fabs(factors[i]) < kTol ? 1.0 : factors[i];
      s.m_[i * 5] = f;
      // This shift keeps the center fixed: with f 2 and center 3, x = 5 becomes 10 - 3 = 7, twice
      // as far from 3.
      if (center != nullptr) s.m_[i * 4 + 3] = (1.0 - f) * center[i];
    }
    *this *= s;
    return;
  }
  for (int i = 0; i < 3; ++i) s.m_[i * 5] = factors[i];
  if (center != nullptr) Translation(center);
  Normal(normal);
  *this *= s;
  UnNormal(normal);
  if (center != nullptr) Translation(-center[0], -center[1], -center[2]);
}

void MATRIX44::Mirror(double* p1, double* p2, double* normal) {
  const bool tilted = !isPlusZ(normal);
  // l takes points into the plane of the normal with p1 at the origin. It is built apart from this
  // matrix because the line's angle must be measured there first.
  MATRIX44 l;
  if (tilted) l.UnNormal(normal);
  l.Translation(-p1[0], -p1[1], -p1[2]);
  double q1[3], q2[3];
  l.Transform(q1, p1);
  l.Transform(q2, p2);
  const double dy = q2[1] - q1[1], dx = q2[0] - q1[0];
  // When p1 and p2 coincide in that plane, the mirror line is the local x axis.
  const double a = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
  Translation(p1);
  if (tilted) Normal(normal);
  // Turn the line onto x, flip y, turn back: across the line from (0,0,0) to (1,1,0), the point
  // (1,0,0) goes to (0,1,0).
  Rotation(a, nullptr, nullptr);
  double flip[3] = {1, -1, 1};
  Scale(flip, nullptr, nullptr);
  Rotation(-a, nullptr, nullptr);
  *this *= l;
}
