// The view pipeline: entity coordinate systems, view transformations, clipping and the window.
#include <gtest/gtest.h>

#include <cmath>

#include "display_fixture.h"
#include "errors.h"

using namespace dtest;

// The x axis is the chosen world axis crossed with the normal, then made unit length. For (0.01,
// 0.01, 1), world Y gives (1, 0, -0.01), whose length is n. For (0.02, 0, 1), world Z gives (0,
// 0.02, 0), which becomes (0, 1, 0).
TEST(Pipeline, ArbitraryAxisTakesItsBaseFromTheWorldYOnlyForNearlyVerticalNormals) {
  struct Case {
    double normal[3];
    double x[3];  // expected first column
  };
  const double n = std::sqrt(1 + 0.0001);
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{0.01, 0.01, 1}, {1 / n, 0, -0.01 / n}},  // both below 1/64: world Y
      {{0.02, 0, 1}, {0, 1, 0}},                 // x not below 1/64: world Z
      {{0, 0, -1}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    double m[9];
    zebv_ArbitraryAxis(m, c.normal);
    // The matrix is stored row by row, so a step of 3 walks down its first column.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(m[i * 3], c.x[i], 1e-4) << c.normal[0] << "," << c.normal[1] << " row " << i;
    // Transforming the unit x vector gives that same first column, so both ways can be checked
    // against one expected value.
    double p[3] = {1, 0, 0};
    zebv_EntityToWorld(p, c.normal);  // the cached path answers the same
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.x[i], 1e-4);
  }
}

TEST(Pipeline, LinesAreClippedToTheBox) {
  struct Case {
    double a[2], b[2];
    int visible;
    double ca[2], cb[2];
  };
  // The line from (-5, 8) to (3, 20) needs real clipping to be rejected, because its ends lie on
  // different sides, one left and one above. It climbs 1.5 per unit and is already at y 15.5 where
  // it reaches x 0, above the box.
  const Case cases[] = {
      {{-5, 5}, {15, 5}, 1, {0, 5}, {10, 5}},
      {{2, 3}, {4, 5}, 1, {2, 3}, {4, 5}},
      {{-5, -5}, {15, 15}, 1, {0, 0}, {10, 10}},
      {{-5, 1}, {-1, 8}, 0, {}, {}},     // both left
      {{12, -5}, {12, 15}, 0, {}, {}},   // vertical, outside in x
      {{-5, 8}, {3, 20}, 0, {}, {}},     // passes the corner
      {{5, -3}, {5, 13}, 1, {5, 0}, {5, 10}},
  };
  // The box has no height in z while the lines lie at z 7, so a clip that looked at z would lose
  // them all.
  const double min[3] = {0, 0, 0}, max[3] = {10, 10, 0};
  for (const Case& c : cases) {
    double a[3] = {c.a[0], c.a[1], 7}, b[3] = {c.b[0], c.b[1], 7};
    ASSERT_EQ(zebv_ClipLine(a, b, min, max), c.visible) << c.a[0] << "," << c.a[1];
    // A rejected line has no expected end points, and what is left in a and b is not checked.
    if (!c.visible) continue;
    EXPECT_DOUBLE_EQ(a[0], c.ca[0]);
    EXPECT_DOUBLE_EQ(a[1], c.ca[1]);
    EXPECT_DOUBLE_EQ(b[0], c.cb[0]);
    EXPECT_DOUBLE_EQ(b[1], c.cb[1]);
    EXPECT_EQ(a[2], 7);  // z is not touched
  }
}

TEST(Pipeline, QuadsCrossingACornerGainPointsAndQuadsOutsideVanish) {
  struct Case {
    double p[4][2];
    int count;
  };
  // The first diamond becomes (8, 5), (10, 6.2), (10, 10), (5, 10), (3, 8): the corner (13, 8)
  // gives way to a crossing on the right edge, the box's own corner joins in, and (8, 13) gives
  // way to a crossing on the top edge. The second diamond loses its four tips and gains two
  // crossings at each, which makes 8.
  const Case cases[] = {
      {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}, 4},
      {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, 4},      // clipped to the corner square
      {{{8, 5}, {13, 8}, {8, 13}, {3, 8}}, 5},        // a diamond over the top edge and corner
      {{{-2, 5}, {5, -2}, {12, 5}, {5, 12}}, 8},      // a diamond over all four edges
      {{{20, 20}, {30, 20}, {30, 30}, {20, 30}}, 0},
  };
  const double min[3] = {0, 0, 0}, max[3] = {10, 10, 0};
  for (const Case& c : cases) {
    double in[12], out[30];
    for (int i = 0; i < 4; ++i) in[3 * i] = c.p[i][0], in[3 * i + 1] = c.p[i][1], in[3 * i + 2] = 0;
    // Goes in as the number of corners and comes back as the number of points written to out. Each
    // of the four edges can add at most one point to a convex quad, so 8 fit easily in the room
    // for 10.
    int32_t n = 4;
    zebv_ClipPolygon(in, out, &n, min, max);
    EXPECT_EQ(n, c.count) << c.p[0][0] << "," << c.p[0][1];
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(out[3 * i], 0);
      EXPECT_LE(out[3 * i], 10);
      EXPECT_GE(out[3 * i + 1], 0);
      EXPECT_LE(out[3 * i + 1], 10);
    }
  }
}

TEST(Pipeline, ViewTransformFitsTheViewRectangleIntoTheWindowRatio) {
  struct Case {
    double height, width, ratio, k;
  };
  // The window's shorter side counts as 1: it is 1/r wide and 1 high for r up to 1, otherwise 1
  // wide and r high. The scale is the smaller of the two fits. For 50 x 100 at 0.75 the width
  // gives 1.333 / 100 and the height 1 / 50, so the width decides with 1 / 75. For 20 x 10 at 1.5
  // the height decides with 1.5 / 20 = 0.075.
  const Case cases[] = {
      {10, 10, 0.5, 0.1},        // wider window than view: height decides
      {50, 100, 0.75, 1 / 75.0}, // r between q and 1: the width fills 1/r
      {20, 10, 1.5, 0.075},      // r between 1 and q
      {20, 10, 3, 0.1},
      {10, 0, 1, 1 / 18.0},      // no width: 1.8 times the height
  };
  for (const Case& c : cases) {
    TransformRecord t;
    ViewSpec s{};
    s.Height = c.height;
    s.Width = c.width;
    // The centre is half the size, which is what leaves the translation flag unset below. With no
    // width it has to come from the width used instead, here 18 / 2 = 9.
    s.CentreX = (c.width == 0 ? c.height * 1.8 : c.width) / 2;
    s.CentreY = c.height / 2;
    ASSERT_EQ(zebv_BuildViewTransform(&t, &s, c.ratio), 1);
    EXPECT_NEAR(t.Scales[0], c.k, 1e-12) << c.height << " x " << c.width;
    EXPECT_EQ(t.Flags, kScaleX | kScaleY | kScaleZ);  // centred: no translation
  }
  // Twist and target: the target goes to the centre of the normalised view.
  TransformRecord t;
  ViewSpec s{};
  // A 1 x 1 view in a square window has scale 1, so no scale flags are expected, only the rotation
  // and the translation.
  s.Height = s.Width = 1;
  s.Target[0] = 5;
  s.Twist = 1.57079632679;
  ASSERT_EQ(zebv_BuildViewTransform(&t, &s, 1.0), 1);
  EXPECT_EQ(t.Flags, kRotation | kTranslation);
  double p[3] = {5, 0, 0};
  zebv_ApplyViewTransform(p, &t);
  EXPECT_NEAR(p[0], 0.5, 1e-9);
  EXPECT_NEAR(p[1], 0.5, 1e-9);
}

TEST(Pipeline, AnEmptyViewIsRefusedAndLeavesTheTransformation) {
  TransformRecord t;
  zebv_InitTransform(&t);
  // A mark set by hand: if the refused call rebuilt or reset the transformation, the flag would be
  // gone.
  t.Flags = kTranslation;
  ViewSpec s{};
  ZEB_ClearError(nullptr);
  EXPECT_EQ(zebv_BuildViewTransform(&t, &s, 1.0), 0);
  EXPECT_EQ(ZEB_GetError(nullptr), kErrEmptyView);
  EXPECT_EQ(t.Flags, kTranslation);
}

TEST(Pipeline, SetWindowWidensAnEmptyWindowAndFlipsOutputForATopLeftOrigin) {
  Drawing drawing({});
  Display d(drawing);
  ASSERT_EQ(ZEBV_SetWindow(d.grip(), 0, 0, 0, 0), 1);
  int32_t x1, y1, x2, y2;
  ZEBV_GetWindow(d.grip(), &x1, &y1, &x2, &y2);
  EXPECT_EQ(x2, 1);
  EXPECT_EQ(y2, 1);
  EXPECT_EQ(d.object()->WindowFlag, 1);
  // An empty window must not lead to a division by zero; the clip limits would then no longer be
  // finite.
  EXPECT_TRUE(std::isfinite(d.context()->View->ClipMax[0]));

  struct Case {
    int32_t y1, y2, origin;
    double expected;  // output y of a point the window maps to pixel y 100
  };
  // With origin 1 the output is y2 minus the pixel: 480 - 100 = 380, and 0 - 100 = -100 for the
  // window given upside down. With origin 0 pixel 100 stays 100.
  const Case cases[] = {{0, 480, 1, 380}, {0, 480, 0, 100}, {100, 0, 1, -100}};
  for (const Case& c : cases) {
    ASSERT_EQ(ZEBV_SetWindow(d.grip(), 0, c.y1, 640, c.y2), 1);
    ASSERT_EQ(ZEBV_SetPortOrigin(d.grip(), c.origin), 1);
    const ViewRecord* v = d.context()->View;
    // Turns the window mapping round to find the drawing y that lands on pixel 100, so the cases
    // don't depend on the scale each window gets.
    double drawingY = (100 - v->Y1) / v->YScale;
    double out[3], in[3] = {0, drawingY, 0};
    ASSERT_EQ(ZEBV_DrawingToScreen(d.grip(), out, in), 1);
    EXPECT_NEAR(out[1], c.expected, 1e-9) << c.y1 << " " << c.y2 << " " << c.origin;
  }
  EXPECT_EQ(ZEBV_SetPortOrigin(d.grip(), 2), 0);
  EXPECT_EQ(ZEB_GetError(d.grip()), kErrBadValue);
  // The refused value 2 leaves the origin of the last case in place.
  EXPECT_EQ(ZEBV_GetPortOrigin(d.grip()), 1);
}

TEST(Pipeline, AnEmptyDrawingIsFittedAsTenUnitsSquare) {
  Drawing drawing({});
  Display d(drawing);
  ZEBV_SetWindow(d.grip(), 0, 0, 100, 100);
  ASSERT_EQ(ZEBV_SetExtents(d.grip()), 1);
  // The far corner of the assumed 10 x 10 square has to land on the far corner of the 100 x 100
  // window, a scale of 10.
  double out[3], corner[3] = {10, 10, 0};
  ZEBV_DrawingToScreen(d.grip(), out, corner);
  EXPECT_NEAR(out[0], 100, 1e-6);
  EXPECT_NEAR(out[1], 100, 1e-6);
}

TEST(Pipeline, ExtentsAccumulateInDrawingCoordinates) {
  Drawing drawing({Line(1, 2, 3, -4), Line(-1, 5, 0, 0)});
  Display d(drawing);
  // Nothing has been gathered yet, so the answer is 0.
  EXPECT_EQ(ZEBV_GetCalcedExtents(d.grip(), nullptr, nullptr), 0);
  // Gathering has to be switched on before the pass, as the limits are collected while the
  // entities are drawn.
  ZEBV_CalcExtents(d.grip(), 1);
  ZEBV_SetWindow(d.grip(), 0, 0, 10, 10);
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  double min[3], max[3];
  ASSERT_EQ(ZEBV_GetCalcedExtents(d.grip(), min, max), 1);
  // The limits come from both lines: x from -1 in the second to 3 in the first, y from -4 in the
  // first to 5 in the second. They stay in drawing units although a window is set.
  EXPECT_EQ(min[0], -1);
  EXPECT_EQ(min[1], -4);
  EXPECT_EQ(max[0], 3);
  EXPECT_EQ(max[1], 5);
}
