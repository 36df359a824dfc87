/*
 * Checks 4x4 transforms and 3D vectors with points worked out by hand. Builder calls accumulate in
 * one matrix, and the call made last acts on a point first. Inputs too small to give a direction
 * or a factor are expected to leave the object as it was. Results are compared within 1e-9 where
 * rotations and square roots round.
 */
#include <cmath>
#include <functional>

#include "pool_check.h"
#include "utx_matrix.h"

using Geometry = PoolCheck;

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectPoint(const double* got, double x, double y, double z, const char* what) {
  EXPECT_NEAR(got[0], x, 1e-9) << what;
  EXPECT_NEAR(got[1], y, 1e-9) << what;
  EXPECT_NEAR(got[2], z, 1e-9) << what;
}

}  // namespace

TEST_F(Geometry, BuildersMapPointsAsListed) {
  // Scale treats a factor of 0 as 1: about (1, 1, 1), x = 2 becomes 1 + 2 * (2 - 1) = 3, while y
  // stays 2 and does not collapse to 1. The mirror on x = 1 takes 3 to 2 * 1 - 3 = -1. In the last
  // row (1, 1, 1) is scaled to (2, 2, 2) and only then moved to (3, 2, 2).
  struct Case {
    const char* what;
    std::function<void(MATRIX44&)> build;
    double in[3];
    double out[3];
  } cases[] = {
      {"identity", [](MATRIX44&) {}, {1, 2, 3}, {1, 2, 3}},
      {"translation", [](MATRIX44& m) { m.Translation(10, 0, 0); }, {1, 2, 3}, {11, 2, 3}},
      {"rotation about a centre", [](MATRIX44& m) { double c[3] = {1, 1, 0}; m.Rotation(kPi / 2, c, nullptr); }, {2, 1, 0}, {1, 2, 0}},
      {"tiny rotation is nothing", [](MATRIX44& m) { m.Rotation(1e-13, nullptr, nullptr); }, {2, 1, 0}, {2, 1, 0}},
      {"+Z normal is nothing", [](MATRIX44& m) { double n[3] = {0, 0, 1}; m.Normal(n); }, {1, 2, 3}, {1, 2, 3}},
      {"-Z normal", [](MATRIX44& m) { double n[3] = {0, 0, -1}; m.Normal(n); }, {1, 0, 0}, {-1, 0, 0}},
      {"+X normal", [](MATRIX44& m) { double n[3] = {2, 0, 0}; m.Normal(n); }, {0, 0, 1}, {1, 0, 0}},
      {"scale with a zero factor", [](MATRIX44& m) { double f[3] = {2, 0, 1}, c[3] = {1, 1, 1}; m.Scale(f, c, nullptr); }, {2, 2, 2}, {3, 2, 2}},
      {"mirror on the diagonal", [](MATRIX44& m) { double a[3] = {0, 0, 0}, b[3] = {1, 1, 0}; m.Mirror(a, b, nullptr); }, {1, 0, 0}, {0, 1, 0}},
      {"mirror on x = 1", [](MATRIX44& m) { double a[3] = {1, 0, 0}, b[3] = {1, 5, 0}; m.Mirror(a, b, nullptr); }, {3, 2, 0}, {-1, 2, 0}},
      {"builders act right to left", [](MATRIX44& m) { m.Translation(1, 0, 0); double f[3] = {2, 2, 2}; m.Scale(f, nullptr, nullptr); }, {1, 1, 1}, {3, 2, 2}},
  };
  for (const Case& c : cases) {
    MATRIX44 m;
    c.build(m);
    double p[3];
    m.Transform(p, c.in);
    expectPoint(p, c.out[0], c.out[1], c.out[2], c.what);
    // The bottom row must stay 0, 0, 0, 1 for a point to need no division; its two end values are
    // checked here.
    EXPECT_EQ(m(3, 0), 0.0);
    EXPECT_EQ(m(3, 3), 1.0);
  }
}

TEST_F(Geometry, TransformsUndoEachOther) {
  // None of the last three has length 1, and the fourth lies close to the Z axis without being on
  // it.
  double normals[][3] = {{0, 0, 1}, {0, 0, -1}, {1, 2, 3}, {0.01, 0.001, 1}, {-4, 0.5, -0.2}};
  double centre[3] = {3, -2, 7};
  const double point[3] = {1.5, -0.25, 4};
  for (double* n : normals) {
    MATRIX44 m;
    m.Normal(n);
    m.UnNormal(n);
    double a, b;
    m.Rotation(0.7, centre, n);
    m.Rotation(-0.7, centre, n);
    double p1[3] = {0, 0, 0}, p2[3] = {1, 3, 0};
    // A mirror is its own inverse, so the same call twice cancels out.
    m.Mirror(p1, p2, n);
    m.Mirror(p1, p2, n);
    double p[3] = {point[0], point[1], point[2]};
    m.Transform(p);
    expectPoint(p, point[0], point[1], point[2], "normal, rotation and mirror undone");
    // the normal's system is orthonormal: lengths are kept
    MATRIX44 t(n);
    double q[3];
    t.Transform(q, point);
    a = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    b = std::sqrt(point[0] * point[0] + point[1] * point[1] + point[2] * point[2]);
    EXPECT_NEAR(a, b, 1e-9);
  }
}

TEST_F(Geometry, VectorArithmetic) {
  cVector v(3, 4, 0);
  EXPECT_DOUBLE_EQ(v.Length(), 5);
  v.Normalize();
  EXPECT_TRUE(std::fabs(v(0) - 0.6) < 1e-15 && std::fabs(v(1) - 0.8) < 1e-15);
  cVector tiny(1e-13, 0, 0);
  tiny.Normalize();
  EXPECT_EQ(tiny(0), 1e-13);
  cVector u(1, 2, 3);
  // Division by zero leaves the vector unchanged instead of filling it with infinities.
  u /= 0.0;
  EXPECT_TRUE(u == cVector(1, 2, 3));
  u /= 2.0;
  EXPECT_TRUE(u == cVector(0.5, 1, 1.5));
  cVector x(1, 0, 0), y(0, 1, 0), z;
  z.CrossProductOf(x, y);
  EXPECT_TRUE(z == cVector(0, 0, 1));
  EXPECT_EQ(z.NormalNormal(), 1);
  EXPECT_EQ(x.NormalNormal(), 0);
  EXPECT_EQ(x.DotProduct(y), 0);
  cVector m;
  m.MidpointOf(x, y);
  EXPECT_TRUE(m == cVector(0.5, 0.5, 0));
  m.SumOf(x, y, z);
  EXPECT_TRUE(m == cVector(1, 1, 1));
  // Both x and y have length 1, so <= and >= hold although the vectors differ; the order does not
  // go by components.
  EXPECT_TRUE(x < m && m > x && x <= y && x >= y && x != y);
  // This is the squared distance, 1 + 1 = 2, without the root.
  EXPECT_DOUBLE_EQ(x.DistanceTo2(y), 2);
  // The pointer leads into the vector's own storage, so writing through it changes m.
  double* raw = m;
  raw[2] = 9;
  EXPECT_EQ(m[2], 9);
}
