// Each entity type's output through the recording callbacks, in drawing coordinates (no window).
#include <gtest/gtest.h>

#include <cmath>

#include "display_fixture.h"
#include "iterator.h"

using namespace dtest;
using Lines = std::vector<std::string>;

namespace {

// Built from pi cut to 3.14159265358, the same value the circle and dash tests use, so expected
// ends agree with them to about ten digits.
constexpr double kDegree = 0.01745329251988889;

// Draws one record as an entity grip of the drawing; answers the renderer's result.
int32_t Draw(Drawing& drawing, Display& d, const Scripted& s) {
  // The grip lives for this one call. The callers judge the returned result, which is stored
  // before the grip is released.
  Grip* e = zeb_NewEntityGrip(drawing.grip(), s.type, &s.record);
  EXPECT_NE(e, nullptr);
  int32_t result = ZEBV_DisplayEntity(d.grip(), e);
  ZEB_ReleaseGrip(e);
  return result;
}

// Keeps the recorded order and drops the colour and polygon records, so a test of geometry doesn't
// depend on the colour set before it.
Lines LinesOnly() {
  Lines lines;
  for (const std::string& s : Output())
    if (s.rfind("line", 0) == 0) lines.push_back(s);
  return lines;
}

Scripted Point(double x, double y, int16_t layer = 0) {
  Scripted s{kEntityPoint, Common(layer), kStepEntity};
  s.record.body.Point.Point = {x, y, 0};
  s.record.body.Point.Normal = {0, 0, 1};
  return s;
}

// A 4 by 3 rectangle in stored order: the third corner lies above the first, the fourth above the
// second. The call must be qualified, because this function's name hides the one with four
// corners.
Scripted Solid() { return dtest::Solid({0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {4, 3, 0}); }

}  // namespace

TEST(Renderer, EntityTypesWithoutARoutineFailDeletedOnesAreSkipped) {
  Drawing drawing({});
  Display d(drawing);
  struct Case {
    int type;
    int16_t result;
  };
  // Type 0 answers 1 although it draws nothing, and types without a routine answer 0. The two
  // values with bit 128 set answer 2, the same result as an entity on a layer that is switched
  // off.
  const Case cases[] = {{0, 1}, {10, 0}, {18, 0}, {5, 0}, {25, 0}, {200, 2}, {128, 2}};
  EntityCursor* k = d.object()->Cursor;
  for (const Case& c : cases) {
    // The type goes straight into the display's cursor and the dispatch is called directly, so no
    // entity record has to exist for these types.
    k->type = static_cast<int16_t>(c.type);
    EXPECT_EQ(zebv_DrawEntity(d.context(), k), c.result) << c.type;
  }
  EXPECT_TRUE(Output().empty());
}

TEST(Renderer, ALineTakesItsLayerColourAndIsDrawnOnce) {
  Drawing drawing({});
  int16_t red = drawing.AddLayer("WALLS", 1);
  Display d(drawing);
  ASSERT_EQ(Draw(drawing, d, Line(0, 0, 10, 0, red)), 1);
  EXPECT_EQ(Output(), (Lines{"color 1", "line 0,0 10,0"}));
  Output().clear();
  // The entity's own colour 5 wins over colour 1 of its layer. Comparing the whole output also
  // shows that the line isn't drawn a second time.
  ASSERT_EQ(Draw(drawing, d, Line(1, 1, 2, 2, red, 5)), 1);
  EXPECT_EQ(Output(), (Lines{"color 5", "line 1,1 2,2"}));
}

TEST(Renderer, ColoursFollowTheByBlockAndByLayerRules) {
  Drawing drawing({});
  int16_t defpoints = drawing.AddLayer("DEFPOINTS", 4);
  int16_t green = drawing.AddLayer("GREEN", 3);
  int32_t layer0Color = 2;
  // Layer 0 gets a colour different from the 4 of DEFPOINTS, so "color 2" below can't have come
  // from the entity's own layer.
  zeb_AccessTableShort(2, drawing.db(), tf::LayerColor, drawing.db()->layer0, &layer0Color);
  Display d(drawing);
  struct Case {
    int16_t layer;
    uint16_t color;
    const char* expected;
  };
  const Case cases[] = {
      {green, 0, "color 7"},           // by block outside any INSERT
      {defpoints, kColorByLayer, "color 2"},  // by layer on DEFPOINTS: layer 0's colour
      {green, kColorByLayer, "color 3"},
      {green, 300, "color 300"},       // passed on as it is: the output layer bounds it
  };
  for (const Case& c : cases) {
    Output().clear();
    Draw(drawing, d, Line(0, 0, 1, 0, c.layer, c.color));
    ASSERT_FALSE(Output().empty());
    // The colour is recorded before the geometry, so the first entry is the one to compare.
    EXPECT_EQ(Output()[0], c.expected) << c.layer << " " << c.color;
  }
  // With status 0 the layer is off: the entity answers 2 and not even its colour reaches the
  // callbacks.
  ASSERT_EQ(ZEBV_SetLayerStatus(d.grip(), green, 0), 1);
  Output().clear();
  EXPECT_EQ(Draw(drawing, d, Line(0, 0, 1, 0, green)), 2);
  EXPECT_TRUE(Output().empty());
}

TEST(Renderer, PointModesDrawTheirFigures) {
  Drawing drawing({});
  int16_t defpoints = drawing.AddLayer("DEFPOINTS", 7);
  Display d(drawing);
  struct Case {
    int mode;
    double size;
    bool onDefpoints;
    Lines expected;  // empty: see the counts below
    int lines;
  };
  // Mode 2 reaches the full size to each side, 5 + 0.5 = 5.5. The square of mode 64 reaches half
  // of it, 5 + 0.25 = 5.25, and follows the dot that mode 0 draws alone.
  const Case cases[] = {
      {0, 0, false, {"line 5,5 5,5"}, 1},
      {35, 1, true, {"line 5,5 5,5"}, 1},  // DEFPOINTS: always a dot
      {2, 0.5, false, {"line 5.5,5 4.5,5", "line 5,5.5 5,4.5"}, 2},
      {64, 0.5, false, {"line 5,5 5,5", "line 5.25,5.25 5.25,4.75", "line 5.25,4.75 4.75,4.75",
                        "line 4.75,4.75 4.75,5.25", "line 5.25,5.25 4.75,5.25"}, 5},
  };
  for (const Case& c : cases) {
    // The header changes after the display was opened, so the point routine has to follow the
    // current values and not those found at opening.
    drawing.SetHeaderShort(hv::Pdmode, c.mode);
    drawing.SetHeaderReal(hv::Pdsize, c.size);
    Output().clear();
    ASSERT_EQ(Draw(drawing, d, Point(5, 5, c.onDefpoints ? defpoints : 0)), 1);
    EXPECT_EQ(LinesOnly(), c.expected) << c.mode;
  }
  // Mode 35 elsewhere: the two diagonals of the cross and a circle, no dot.
  drawing.SetHeaderShort(hv::Pdmode, 35);
  drawing.SetHeaderReal(hv::Pdsize, 1);
  Output().clear();
  Draw(drawing, d, Point(0, 0));
  Lines lines = LinesOnly();
  ASSERT_GT(lines.size(), 5u);
  // Each arm goes 0.7 of the size along both axes, which makes it about 0.99 long for a size of 1.
  EXPECT_EQ(lines[0], "line 0.7,0.7 -0.7,-0.7");
  EXPECT_EQ(lines[1], "line 0.7,-0.7 -0.7,0.7");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "line 0,0 0,0"), 0);
  // The compared text includes the blank after the 0, so a start such as 0.5,0.1 would not pass.
  EXPECT_EQ(lines[2].substr(0, 11), "line 0.5,0 ");  // the circle of radius 0.5 starts at (0.5, 0)
}

TEST(Renderer, CirclesAndArcsAreChordsAroundTheirCentre) {
  Drawing drawing({});
  Display d(drawing);
  d.context()->TransformOn = 0;
  zeb_SetCircleMaxSegments(d.context()->Settings, 8);
  zeb_SetCircleRes(d.context()->Settings, 100);
  zeb_SetCircleThreshold(d.context()->Settings, 0);  // no threshold: the maximum count
  ASSERT_EQ(Draw(drawing, d, Circle(10, 0, 2)), 1);
  Lines lines = LinesOnly();
  ASSERT_EQ(lines.size(), 8u);
  // Eight chords turn 45 degrees each, so the first one ends near (11.414, 1.414).
  EXPECT_EQ(lines.front(), "line 12,0 " + Num(10 + 2 * std::cos(0.25 * 3.14159265358)) + "," +
                               Num(2 * std::sin(0.25 * 3.14159265358)));
  EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1), "12,0");  // closed

  // An arc from 350 to 10 degrees sweeps 20 degrees from -10.
  Scripted arc{kEntityArc, Common(), kStepEntity};
  // The start angle is greater than the end angle, so the arc crosses zero. Taking the difference
  // as it stands would give -340 degrees instead of 20.
  arc.record.body.Arc = {{0, 0, 0}, 1, {0, 0, 1}, 350 * kDegree, 10 * kDegree};
  Output().clear();
  ASSERT_EQ(Draw(drawing, d, arc), 1);
  lines = LinesOnly();
  ASSERT_FALSE(lines.empty());
  // Just the two ends are compared, near (0.985, -0.174) and (0.985, 0.174); the number of chords
  // between them is left open.
  EXPECT_EQ(lines.front().substr(0, lines.front().rfind(' ')),
            "line " + Num(std::cos(-10 * kDegree)) + "," + Num(std::sin(-10 * kDegree)));
  EXPECT_EQ(lines.back().substr(lines.back().rfind(' ') + 1),
            Num(std::cos(10 * kDegree)) + "," + Num(std::sin(10 * kDegree)));
}

TEST(Renderer, SolidsFillInCornerOrder1243OrAreOutlinedInARotatedView) {
  Drawing drawing({});
  Display d(drawing);
  zeb_SetFillSolid(d.context()->Settings, 1);
  ASSERT_EQ(Draw(drawing, d, Solid()), 1);
  EXPECT_EQ(Output(), (Lines{"color 7", "polygon 0,0 4,0 4,3 0,3"}));
  d.context()->View->ViewFlags = kViewActive;
  d.context()->View->Transform->Flags = kRotation;  // identity rotation, but a rotated view
  Output().clear();
  Draw(drawing, d, Solid());
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 4,0", "line 4,0 4,3", "line 4,3 0,3", "line 0,3 0,0"}));
}

// A solid with two corners on one point is a triangle, filled and outlined whole whichever two they
// are; the arrowheads of the leader add-ins put the fourth corner on the first.
TEST(Renderer, SolidTrianglesAreFilledAndOutlinedWhole) {
  struct Case {
    const char* name;
    Vec3 corners[4];
    std::string polygon;
    Lines outline;
  };
  // Plain order 1, 2, 4, 3 suits the first and last case. With the fourth corner on the first it
  // would give 0,0 4,1 0,0 4,-1, which encloses nothing, so the third corner is repeated instead.
  // Four points are passed on in each case, and the doubled one shows up as an edge of no length.
  const Case cases[] = {
      {"ThirdAndFourth",
       {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 3, 0}},
       "polygon 0,0 4,0 0,3 0,3",
       {"line 0,0 4,0", "line 4,0 0,3", "line 0,3 0,3", "line 0,3 0,0"}},
      {"FourthOnTheFirst",
       {{0, 0, 0}, {4, 1, 0}, {4, -1, 0}, {0, 0, 0}},
       "polygon 0,0 4,1 4,-1 4,-1",
       {"line 0,0 4,1", "line 4,1 4,-1", "line 4,-1 4,-1", "line 4,-1 0,0"}},
      {"FirstAndSecond",
       {{0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {4, 3, 0}},
       "polygon 0,0 0,0 4,3 0,3",
       {"line 0,0 0,0", "line 0,0 4,3", "line 4,3 0,3", "line 0,3 0,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh display for each case, because the end of the loop leaves the view rotated and the
    // next solid would be outlined, not filled.
    Drawing drawing({});
    Display d(drawing);
    zeb_SetFillSolid(d.context()->Settings, 1);
    const Scripted solid = dtest::Solid(c.corners[0], c.corners[1], c.corners[2], c.corners[3]);
    ASSERT_EQ(Draw(drawing, d, solid), 1);
    EXPECT_EQ(Output(), (Lines{"color 7", c.polygon}));
    d.context()->View->ViewFlags = kViewActive;
    d.context()->View->Transform->Flags = kRotation;
    Output().clear();
    Draw(drawing, d, solid);
    EXPECT_EQ(LinesOnly(), c.outline);
  }
}

TEST(Renderer, FacesDrawOnlyTheirVisibleEdges) {
  Drawing drawing({});
  Display d(drawing);
  Scripted face{kEntity3dFace, Common(), kStepEntity};
  face.record.body.Face3d.Point1 = {0, 0, 0};
  face.record.body.Face3d.Point2 = {1, 0, 0};
  face.record.body.Face3d.Point3 = {1, 1, 0};
  face.record.body.Face3d.Point4 = {0, 1, 0};
  // 5 is bits 1 and 4, which hide the first and third edges. What remains is point 2 to 3 and
  // point 4 back to 1. Unlike a solid, a face stores its corners in order around the outline.
  face.record.body.Face3d.InvisibleEdges = 5;
  ASSERT_EQ(Draw(drawing, d, face), 1);
  EXPECT_EQ(LinesOnly(), (Lines{"line 1,0 1,1", "line 0,1 0,0"}));
}

TEST(Renderer, DashedLinesAreCentredWithEqualEnds) {
  Drawing drawing({});
  // Positive items are dashes, negative ones gaps and zero a dot; the first argument is the length
  // of the whole pattern.
  int16_t dashed = drawing.AddLinetype(3, {2, -1});
  int16_t dotted = drawing.AddLinetype(20, {0, -20});
  Display d(drawing);
  zeb_SetLinetype(d.context()->Settings, 1);
  zeb_SetLinetypeThreshold(d.context()->Settings, 0);
  Scripted line = Line(0, 0, 10, 0);
  line.record.LineType = dashed;
  ASSERT_EQ(Draw(drawing, d, line), 1);
  // Three patterns of 3 fit into 10 and leave 1. That rest and one dash of 2 are shared by the
  // ends, (1 + 2) / 2 = 1.5 each, around two whole dashes and three gaps.
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 1.5,0", "line 2.5,0 4.5,0", "line 5.5,0 7.5,0", "line 8.5,0 10,0"}));
  // A pattern longer than the line: plain with dashes, dots at both ends without.
  line.record.LineType = drawing.AddLinetype(30, {20, -10});
  Output().clear();
  Draw(drawing, d, line);
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 10,0"}));
  line.record.LineType = dotted;
  Output().clear();
  Draw(drawing, d, line);
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 0,0", "line 10,0 10,0"}));
  // No items, or items that never advance: plain.
  for (int16_t plain : {drawing.AddLinetype(3, {}), drawing.AddLinetype(3, {0, 0})}) {
    // The second pattern claims a length of 3 but its items add up to 0, so stepping through them
    // would never reach the end of the line.
    line.record.LineType = plain;
    Output().clear();
    Draw(drawing, d, line);
    EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 10,0"}));
  }
  // A pattern below the threshold is drawn plain.
  zeb_SetLinetypeThreshold(d.context()->Settings, 5);
  // This is the pattern that gave four dashes above, so the plain line now comes from the
  // threshold of 5 against a length of 3.
  line.record.LineType = dashed;
  Output().clear();
  Draw(drawing, d, line);
  EXPECT_EQ(LinesOnly(), (Lines{"line 0,0 10,0"}));
}

TEST(Renderer, DashedArcsStartWithTheirFirstItem) {
  Drawing drawing({});
  // On a radius of 1: a dash of a quarter turn, a gap of a quarter turn.
  int16_t dashed = drawing.AddLinetype(3.14159265358, {1.57079632679, -1.57079632679});
  Display d(drawing);
  zeb_SetLinetype(d.context()->Settings, 1);
  zeb_SetLinetypeThreshold(d.context()->Settings, 0);
  zeb_SetCircleMaxSegments(d.context()->Settings, 8);
  zeb_SetCircleThreshold(d.context()->Settings, 0);
  Scripted circle = Circle(0, 0, 1);
  circle.record.LineType = dashed;
  ASSERT_EQ(Draw(drawing, d, circle), 1);
  Lines lines = LinesOnly();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().substr(0, 9), "line 1,0 ");
  // Nothing is drawn in the second and fourth quarters.
  for (const std::string& l : lines) {
    double x1, y1, x2, y2;
    ASSERT_EQ(std::sscanf(l.c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2), 4);
    // The middle of a chord is tested because its ends may lie exactly on an axis, where two
    // quarters meet.
    double mid = std::atan2((y1 + y2) / 2, (x1 + x2) / 2);
    EXPECT_TRUE((mid > 0 && mid < 1.5708) || (mid < -1.5708)) << l;
  }
}

TEST(Renderer, CurveSegmentCounts) {
  Drawing drawing({});
  Display d(drawing);
  DisplayContext* c = d.context();
  c->TransformOn = 1;
  c->UnitsPerPixel = 1;
  EngineSettings* s = c->Settings;
  struct Case {
    int32_t max;
    double res, size, factor;
    int32_t chords;
  };
  // Counts grow more slowly than the size: from 25 to 100 they go from 12 to 22. Halving the
  // resolution halves 22 to 11, and a size that is not a number gets the maximum.
  const Case cases[] = {
      {40, 100, 1000, 2, 40}, {40, 100, 100, 2, 22}, {40, 100, 25, 2, 12}, {40, 100, 16, 2, 10},
      {40, 100, 4, 2, 8},     {40, 100, 1, 2, 6},    {40, 100, 0.25, 2, 4}, {40, 100, 0.1, 2, 3},
      {40, 100, 100, 0.5, 10},  // a quarter arc
      {40, 50, 100, 2, 11},     {5, 100, 1e9, 2, 10},  // the cap falls into the raise of small counts
      {40, 100, NAN, 2, 40},
  };
  for (const Case& k : cases) {
    zeb_SetCircleMaxSegments(s, k.max);
    zeb_SetCircleRes(s, k.res);
    // The count is asked for directly, without drawing, so the results don't depend on how chords
    // are laid out.
    EXPECT_EQ(zebv_CurveSegmentCount(c, d.object()->Cursor, k.size, k.factor), k.chords) << k.size << " " << k.factor;
  }
}
