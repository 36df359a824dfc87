// Polylines through a whole display pass, in drawing coordinates (no window): the segments of open
// and closed polylines, widths with their joins and fill, bulge arcs, 3-D polylines, thickness and
// the linetype of each segment.
#include <gtest/gtest.h>

#include <cmath>

#include "polylines.h"
#include "real_drawings.h"

using namespace dtest;
using Lines = std::vector<std::string>;

namespace {

struct V {
  double x, y;
  double start = -1, end = -1;  // -1: the polyline's default width
  double bulge = 0;
  uint16_t flags = 0;
};

Scripted Polyline(uint16_t flags = 0, double startWidth = 0, double endWidth = 0) {
  Scripted s{kEntityPolyline, Common(), kStepEntity};
  PolylineBody& p = s.record.body.Polyline;
  p.PolylineFlags = flags;
  p.StartWidth = startWidth;
  p.EndWidth = endWidth;
  p.Normal = {0, 0, 1};
  s.record.EntityFlags = kFlagFollows;
  return s;
}

Scripted Vertex(const V& v, double z = 0) {
  Scripted s{kEntityVertex, Common(), kStepEntity};
  VertexBody& b = s.record.body.Vertex;
  b.Point = {v.x, v.y, z};
  b.Bulge = v.bulge;
  b.VertexFlags = v.flags;
  b.Normal = {0, 0, 1};
  if (v.start >= 0) b.StartWidth = v.start, s.record.OptionalBits |= 0x0001;
  if (v.end >= 0) b.EndWidth = v.end, s.record.OptionalBits |= 0x0002;
  return s;
}

Scripted Seqend() { return {kEntitySeqend, Common(), kStepEntity}; }

std::vector<Scripted> Poly(Scripted head, const std::vector<V>& vertices, bool seqend = true) {
  std::vector<Scripted> out{head};
  for (const V& v : vertices) out.push_back(Vertex(v));
  if (seqend) out.push_back(Seqend());
  return out;
}

// Draws the records in one pass and answers the lines and polygons it gave.
Lines DrawPass(const std::vector<Scripted>& records, int fill = 1) {
  Drawing drawing(records);
  Display d(drawing);
  zeb_Settings(d.context()->Settings)->FillSolid = static_cast<int16_t>(fill);
  EXPECT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  Lines out;
  for (const std::string& s : Output())
    if (s.rfind("color", 0) != 0) out.push_back(s);
  return out;
}

const std::vector<V> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

}  // namespace

TEST(Polylines, OpenAndClosedPolylinesDrawTheirSegments) {
  struct Case {
    const char* name;
    uint16_t flags;
    int vertices;
    double width;
    int segments;  // line or polygon outputs that run along the polyline
  };
  // Plain: one line per segment. Wide (filled): a quad per segment and a cross line at its end.
  const Case cases[] = {
      {"open0", 0, 0, 0, 0},       {"open1", 0, 1, 0, 0},   {"open2", 0, 2, 0, 1},     {"open3", 0, 3, 0, 2},
      {"open4", 0, 4, 0, 3},       {"closed0", 1, 0, 0, 0}, {"closed1", 1, 1, 0, 0},   {"closed2", 1, 2, 0, 2},
      {"closed3", 1, 3, 0, 3},     {"closed4", 1, 4, 0, 4}, {"wideOpen2", 0, 2, 1, 1}, {"wideOpen4", 0, 4, 1, 3},
      {"wideClosed4", 1, 4, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<V> vertices(kSquare.begin(), kSquare.begin() + c.vertices);
    DrawPass(Poly(Polyline(c.flags, c.width, c.width), vertices));
    if (c.width == 0) {
      EXPECT_EQ(Count("line"), c.segments);
      EXPECT_EQ(Count("polygon"), 0);
    } else {
      EXPECT_EQ(Count("polygon"), c.segments);
    }
  }
}

TEST(Polylines, AnOpenPolylineDrawsItsFirstSegmentLastAndBackwards) {
  EXPECT_EQ(DrawPass(Poly(Polyline(), {{0, 0}, {10, 0}, {10, 10}})), (Lines{"line 10,0 10,10", "line 10,0 0,0"}));
  EXPECT_EQ(DrawPass(Poly(Polyline(1), {{0, 0}, {10, 0}, {10, 10}})),
            (Lines{"line 10,0 10,10", "line 10,10 0,0", "line 10,0 0,0"}));
}

TEST(Polylines, WideSegmentsMeetInAMitreAndEndSquare) {
  // Width 2 around a 90 degree corner at (10, 0): the outer edges meet at (11, -1), the inner ones
  // at (9, 1); the ends at (0, 0) and (10, 10) are square.
  Lines out = DrawPass(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}, {10, 10}}), 0);
  EXPECT_EQ(out, (Lines{"line 9,1 11,-1",                                        // cross line at the mitre
                        "line 9,10 9,1", "line 11,10 11,-1", "line 9,10 11,10",  // second segment
                        "line 0,-1 11,-1", "line 0,1 9,1", "line 0,-1 0,1"}));   // first, walked back
}

TEST(Polylines, FilledWideSegmentsAreQuadsWhenFillIsOn) {
  // Cross lines at both ends; between them a quad, or with fill off its two edges.
  Lines filled = DrawPass(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 1);
  EXPECT_EQ(filled, (Lines{"line 10,1 10,-1", "polygon 0,-1 0,1 10,1 10,-1", "line 0,-1 0,1"}));
  Lines outline = DrawPass(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 0);
  EXPECT_EQ(outline, (Lines{"line 10,1 10,-1", "line 0,-1 10,-1", "line 0,1 10,1", "line 0,-1 0,1"}));
}

namespace {

struct Segment {
  double x1, y1, x2, y2;
};

std::vector<Segment> Segments(const Lines& lines) {
  std::vector<Segment> out;
  for (const std::string& s : lines) {
    Segment g{};
    if (std::sscanf(s.c_str(), "line %lf,%lf %lf,%lf", &g.x1, &g.y1, &g.x2, &g.y2) == 4) out.push_back(g);
  }
  return out;
}

// The chord points of a plain arc polyline from (x1, y1) to (x2, y2), in drawing order along it.
std::vector<std::pair<double, double>> ArcPoints(double x1, double y1, double x2, double y2, double bulge) {
  std::vector<Segment> s = Segments(DrawPass(Poly(Polyline(), {{x1, y1, -1, -1, bulge}, {x2, y2}})));
  std::vector<std::pair<double, double>> points;
  if (s.empty()) return points;
  // The chords come in order from the start; the first one waits for SEQEND and comes last, drawn
  // from its far end back to the start.
  points.push_back({s.back().x2, s.back().y2});
  points.push_back({s.back().x1, s.back().y1});
  for (std::size_t i = 0; i + 1 < s.size(); ++i) points.push_back({s[i].x2, s[i].y2});
  return points;
}

}  // namespace

TEST(Polylines, BulgeOneIsAHalfCircleRightOfTheChordEndingOnTheNextVertex) {
  auto points = ArcPoints(0, 0, 10, 0, 1.0);
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(points.front(), (std::pair<double, double>{0, 0}));
  EXPECT_EQ(points.back(), (std::pair<double, double>{10, 0}));
  bool below = false;
  for (auto [x, y] : points) {
    EXPECT_NEAR(std::hypot(x - 5, y), 5.0, 1e-5) << x << "," << y;
    EXPECT_LE(y, 1e-9);
    below = below || y < -4.99;
  }
  EXPECT_TRUE(below);  // it reaches the bottom of the circle
  // Negative: the mirror image, left of the chord.
  for (auto [x, y] : ArcPoints(0, 0, 10, 0, -1.0)) EXPECT_GE(y, -1e-9);
  // Up to 0.00001 the segment is straight.
  EXPECT_EQ(DrawPass(Poly(Polyline(), {{0, 0, -1, -1, 0.00001}, {10, 0}})), (Lines{"line 10,0 0,0"}));
}

TEST(Polylines, ThreeDPolylinesIgnoreWidths) {
  Lines out = DrawPass(Poly(Polyline(8, 2, 2), {{0, 0, 3, 3}, {10, 0, 3, 3}, {10, 10}}));
  EXPECT_EQ(out, (Lines{"line 10,0 10,10", "line 10,0 0,0"}));
}

TEST(Polylines, ASplineFramePointIsSkippedAndDefaultWidthsApply) {
  EXPECT_EQ(DrawPass(Poly(Polyline(), {{0, 0}, {5, 5, -1, -1, 0, 16}, {10, 0}})), (Lines{"line 10,0 0,0"}));
  // The vertex's own widths win over the polyline's: here width 0 against the default 2.
  EXPECT_EQ(DrawPass(Poly(Polyline(0, 2, 2), {{0, 0, 0, 0}, {10, 0, 0, 0}})), (Lines{"line 10,0 0,0"}));
}

TEST(Polylines, AWidthChangeGivesSquareEndsAndACrossLineAtTheNewWidth) {
  // Width 2 then width 4 along a straight line: no mitre (the direction does not change); the
  // joint at (10, 0) shows the second segment's start width.
  Lines out = DrawPass(Poly(Polyline(), {{0, 0, 2, 2}, {10, 0, 4, 4}, {20, 0, 4, 4}}), 1);
  EXPECT_EQ(Count("polygon"), 2);
  EXPECT_NE(std::find(out.begin(), out.end(), "line 10,2 10,-2"), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), "polygon 20,2 20,-2 10,-2 10,2"), out.end());
  EXPECT_NE(std::find(out.begin(), out.end(), "polygon 0,-1 0,1 10,1 10,-1"), out.end());
}

TEST(Polylines, FillNeedsTheSettingAnUnrotatedViewAndTheDefaultNormal) {
  struct Case {
    const char* name;
    int fill;
    int fillMode;  // $FILLMODE, read when the setting is 2
    bool ownNormal;
    int polygons;
  };
  const Case cases[] = {{"on", 1, 0, false, 1},
                        {"off", 0, 1, false, 0},
                        {"byDrawingOn", 2, 1, false, 1},
                        {"byDrawingOff", 2, 0, false, 0},
                        {"ownNormal", 1, 1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted head = Polyline(0, 2, 2);
    if (c.ownNormal) head.record.OptionalBits |= 0x0008, head.record.body.Polyline.Normal = {0, 0, -1};
    Drawing drawing(Poly(head, {{0, 0}, {10, 0}}));
    drawing.SetHeaderShort(hv::Fillmode, c.fillMode);
    Display d(drawing);
    zeb_Settings(d.context()->Settings)->FillSolid = static_cast<int16_t>(c.fill);
    ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
    EXPECT_EQ(Count("polygon"), c.polygons);
  }
}

TEST(Polylines, ThicknessDrawsEverySegmentAsABox) {
  Scripted head = Polyline();
  head.record.Thickness = 5;
  DrawPass(Poly(head, {{0, 0}, {10, 0}}));
  // The segment, its raised copy and the vertical edges at both ends (the view looks down, so the
  // raised lines coincide with the segment in x and y).
  EXPECT_EQ(Count("line"), 4);
}

TEST(Polylines, APolylineWithoutItsSeqendDrawsWhatItHas) {
  // Cut before its SEQEND, followed by a LINE: the polyline is finished first and the line is drawn
  // on its own, with nothing of the polyline left in the state.
  std::vector<Scripted> records = Poly(Polyline(), {{0, 0}, {10, 0}, {10, 10}}, false);
  records.push_back(Line(50, 50, 60, 60));
  EXPECT_EQ(DrawPass(records), (Lines{"line 10,0 10,10", "line 10,0 0,0", "line 50,50 60,60"}));
  // Cut by the end of the drawing.
  EXPECT_EQ(DrawPass(Poly(Polyline(1), {{0, 0}, {10, 0}, {10, 10}}, false)),
            (Lines{"line 10,0 10,10", "line 10,10 0,0", "line 10,0 0,0"}));
  // Cut by the next POLYLINE.
  std::vector<Scripted> two = Poly(Polyline(), {{0, 0}, {10, 0}}, false);
  for (const Scripted& s : Poly(Polyline(), {{20, 0}, {30, 0}})) two.push_back(s);
  EXPECT_EQ(DrawPass(two), (Lines{"line 10,0 0,0", "line 30,0 20,0"}));
}

namespace {

// ezdxf's arc of a bulge: centre x, y, start angle, end angle (counter-clockwise) and radius.
bool EzdxfArc(const double* from, const double* to, double bulge, double* arc) {
  char command[512];
  std::snprintf(command, sizeof command,
                "/usr/bin/python3 -c 'from ezdxf.math import bulge_to_arc as b; c, s, e, r = b((%.17g, %.17g), "
                "(%.17g, %.17g), %.17g); print(\"%%.17g %%.17g %%.17g %%.17g %%.17g\" %% (c.x, c.y, s, e, r))'",
                from[0], from[1], to[0], to[1], bulge);
  FILE* p = popen(command, "r");
  if (p == nullptr) return false;
  const int n = std::fscanf(p, "%lf %lf %lf %lf %lf", &arc[0], &arc[1], &arc[2], &arc[3], &arc[4]);
  pclose(p);
  return n == 5;
}

}  // namespace

TEST(Polylines, BulgeArcsLieOnTheArcsThatEzdxfMakesOfThem) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  struct Case {
    double from[2], to[2], bulge;
  };
  const Case cases[] = {{{0, 0}, {10, 0}, 0.25}, {{0, 0}, {10, 0}, -0.5}, {{3, 4}, {-2, 7}, 0.7},
                        {{3, 4}, {-2, 7}, -2.5}, {{-5, 1}, {5, 1}, 8.0},  {{0, 0}, {0.001, 0.002}, 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bulge));
    double arc[5];
    ASSERT_TRUE(EzdxfArc(c.from, c.to, c.bulge, arc));
    auto points = ArcPoints(c.from[0], c.from[1], c.to[0], c.to[1], c.bulge);
    ASSERT_GE(points.size(), 4u);
    EXPECT_EQ(points.front(), (std::pair<double, double>{c.from[0], c.from[1]}));
    EXPECT_EQ(points.back(), (std::pair<double, double>{c.to[0], c.to[1]}));
    const double radius = arc[4], tolerance = 1e-5 * (1 + radius);  // the output keeps 6 digits
    const double sweep = std::remainder(arc[3] - arc[2] - M_PI, 2 * M_PI) + M_PI;
    for (auto [x, y] : points) {
      EXPECT_NEAR(std::hypot(x - arc[0], y - arc[1]), radius, tolerance) << x << "," << y;
      // Within the arc's sweep, counted counter-clockwise from its start angle.
      const double at = std::remainder(std::atan2(y - arc[1], x - arc[0]) - arc[2] - M_PI, 2 * M_PI) + M_PI;
      EXPECT_TRUE(at <= sweep + 1e-4 || at >= 2 * M_PI - 1e-4) << x << "," << y;
    }
  }
}

TEST(Polylines, EachStraightSegmentCentresItsOwnPatternAndContinuousCornersStayMitred) {
  struct Case {
    const char* name;
    std::vector<double> items;
    double length;
    int lines;
  };
  // Length 10, pattern 3 (dash 2, gap 1): dashes 1.5, 2, 2, 1.5 on each of the two segments. A
  // linetype without dashes draws each segment as one line.
  const Case cases[] = {{"dashed", {2, -1}, 3, 8}, {"continuous", {}, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing drawing(Poly(Polyline(), {{0, 0}, {10, 0}, {10, 10}}));
    int16_t linetype = drawing.AddLinetype(c.length, c.items);
    int32_t value = linetype;
    zeb_AccessTableShort(2, drawing.db(), tf::LayerLinetype, drawing.db()->layer0, &value);
    Display d(drawing);
    zeb_Settings(d.context()->Settings)->Linetype = 1;
    ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
    EXPECT_EQ(Count("line"), c.lines);
  }
  // Wide, with the continuous linetype on: still a mitre at the corner, no cross line of a joint.
  Drawing drawing(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}, {10, 10}}));
  int32_t continuous = drawing.AddLinetype(0, {});
  zeb_AccessTableShort(2, drawing.db(), tf::LayerLinetype, drawing.db()->layer0, &continuous);
  Display d(drawing);
  zeb_Settings(d.context()->Settings)->Linetype = 1;
  zeb_Settings(d.context()->Settings)->FillSolid = 0;
  ASSERT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  EXPECT_EQ(Output()[1], "line 9,1 11,-1");
}

namespace {
// Draws the records with the linetype of the given pattern on layer 0 and the linetype setting on.
Lines DrawDashed(const std::vector<Scripted>& records, double length, std::vector<double> items, int fill,
                 double threshold = 0) {
  Drawing drawing(records);
  int32_t linetype = drawing.AddLinetype(length, std::move(items));
  zeb_AccessTableShort(2, drawing.db(), tf::LayerLinetype, drawing.db()->layer0, &linetype);
  Display d(drawing);
  zeb_Settings(d.context()->Settings)->Linetype = 1;
  zeb_Settings(d.context()->Settings)->FillSolid = static_cast<int16_t>(fill);
  zeb_Settings(d.context()->Settings)->LinetypeThreshold = threshold;
  EXPECT_EQ(ZEBV_DisplayDrawing(d.grip()), 1);
  Lines out;
  for (const std::string& s : Output())
    if (s.rfind("color", 0) != 0) out.push_back(s);
  return out;
}

bool Has(const Lines& out, const std::string& line) { return std::find(out.begin(), out.end(), line) != out.end(); }

}  // namespace

TEST(Polylines, AWideDashedSegmentDrawsEachDashAsABoxOfItsWidth) {
  // Width 2, length 10, pattern 3 (dash 2, gap 1), centred as on a thin line: dashes 1.5, 2, 2, 1.5.
  // The segment is walked from (10, 0) back to (0, 0), so edge 1 is the lower one; the pattern runs
  // from the later vertex, here (0, 0), after the square end at (10, 0).
  const Lines outline = DrawDashed(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 3, {2, -1}, 0);
  EXPECT_EQ(outline, (Lines{"line 10,1 10,-1",  //
                            "line 0,1 0,-1", "line 0,-1 1.5,-1", "line 0,1 1.5,1", "line 1.5,-1 1.5,1",
                            "line 2.5,1 2.5,-1", "line 2.5,-1 4.5,-1", "line 2.5,1 4.5,1", "line 4.5,-1 4.5,1",
                            "line 5.5,1 5.5,-1", "line 5.5,-1 7.5,-1", "line 5.5,1 7.5,1", "line 7.5,-1 7.5,1",
                            "line 8.5,1 8.5,-1", "line 8.5,-1 10,-1", "line 8.5,1 10,1", "line 10,-1 10,1"}));
  // With fill each dash is also a filled quad, between its edges.
  const Lines filled = DrawDashed(Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 3, {2, -1}, 1);
  Lines quads;
  for (const std::string& s : filled)
    if (s.rfind("polygon", 0) == 0) quads.push_back(s);
  EXPECT_EQ(quads, (Lines{"polygon 0,-1 0,1 1.5,1 1.5,-1", "polygon 2.5,-1 2.5,1 4.5,1 4.5,-1",
                          "polygon 5.5,-1 5.5,1 7.5,1 7.5,-1", "polygon 8.5,-1 8.5,1 10,1 10,-1"}));
  EXPECT_EQ(filled.size(), outline.size() + 4);
}

TEST(Polylines, WideDashedSegmentsFollowTheirEdgesOrAreDrawnPlain) {
  struct Case {
    const char* name;
    std::vector<Scripted> records;
    double length;
    std::vector<double> items;
    double threshold;  // the length below which a piece cannot be seen (no view transformation)
    int lines;
    const char* drawn;  // a line that must be among them
  };
  Scripted ownNormal = Polyline(0, 2, 2);
  ownNormal.record.OptionalBits |= 0x0008;
  ownNormal.record.body.Polyline.Normal = {0, 0, -1};
  Scripted thick = ownNormal;
  thick.record.Thickness = 1;
  const Case cases[] = {
      // Width 0 to 2: every dash keeps to the two edges; the last one ends on the far cross line.
      {"tapered", Poly(Polyline(), {{0, 0, 0, 2}, {10, 0}}), 3, {2, -1}, 0, 17, "line 8.48263,0.848263 10,1"},
      // Dots are cross lines: at 0 to 9 (the last gap ends the segment), after the end at 10.
      {"dots", Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 1, {0, -1}, 0, 11, "line 9,1 9,-1"},
      // A gap finer than what can be seen: the segment as without a linetype.
      {"finerThanAPixel", Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 3, {2.9, -0.1}, 0.5, 4, "line 0,-1 10,-1"},
      {"longerThanTheSegment", Poly(Polyline(0, 2, 2), {{0, 0}, {10, 0}}), 30, {20, -10}, 0, 4, "line 0,1 10,1"},
      // A million pieces are more than a segment is ever split into.
      {"tooManyPieces", Poly(Polyline(0, 2, 2), {{0, 0}, {1e6, 0}}), 2, {1, -1}, 0, 4, "line 0,1 1e+06,1"},
      // An own normal without a thickness: flat dashes (mirrored by the normal), no raised edges.
      {"ownNormal", Poly(ownNormal, {{0, 0}, {10, 0}}), 3, {2, -1}, 0, 17, "line -2.5,-1 -4.5,-1"},
      // With a thickness and an own normal every dash is a box: both ends (the vertical edges seen
      // from above) and four edges along it, 12 lines a dash.
      {"thick", Poly(thick, {{0, 0}, {10, 0}}), 3, {2, -1}, 0, 1 + 4 * 12, "line -2.5,1 -2.5,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lines out = DrawDashed(c.records, c.length, c.items, 0, c.threshold);
    EXPECT_EQ(static_cast<int>(out.size()), c.lines);
    EXPECT_TRUE(Has(out, c.drawn));
  }
}

TEST(Polylines, APolylineStaysOutOfTheViewportsWhereItsLayerIsFrozenWhateverItsVerticesSay) {
  if (!HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  // A sheet with two viewports on the model's (0, -2.5)-(10, 7.5): viewport 2 at (5, 5)-(45, 45),
  // viewport 3 at (55, 55)-(95, 95) with layer F frozen. The polyline is on F, its VERTEX and
  // SEQEND records on layer 0; its segments are drawn while they come.
  zebtest::TempDir dir;
  const std::string dxf = MakeWithEzdxf(dir, "frozen.dxf", R"PY(
doc = ezdxf.new("R12")
doc.header["$TILEMODE"] = 0
doc.layers.add("F", color=2)
p = doc.modelspace().add_polyline2d([(1, 5), (9, 5), (9, 7), (1, 7)], dxfattribs={"layer": "F"})
for v in p.vertices:
    v.dxf.layer = "0"
p.seqend.dxf.layer = "0"
)PY" + std::string(kViewportsFreezingF));
  ASSERT_FALSE(dxf.empty());
  ASSERT_EQ(CopyToDwg(dxf, dir.path("frozen.dwg")), 0);
  Opened o(dir.path("frozen.dwg"));
  ASSERT_TRUE(o.ok());
  ASSERT_EQ(ZEBV_SetWindow(o.display(), 0, 0, 100, 100), 1);
  o.Draw();
  // Lines inside a viewport's frame (not on it).
  auto inside = [](double low, double high) {
    int n = 0;
    for (const std::string& s : Output()) {
      double x1, y1, x2, y2;
      if (std::sscanf(s.c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2) == 4 && std::min({x1, y1, x2, y2}) > low &&
          std::max({x1, y1, x2, y2}) < high)
        ++n;
    }
    return n;
  };
  EXPECT_EQ(inside(5, 45), 3);
  EXPECT_EQ(inside(55, 95), 0);
  EXPECT_TRUE(Drew("line 41,35 41,43"));
}
