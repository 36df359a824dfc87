// Polylines through a whole display pass, in drawing coordinates (no window): the segments of open
// and closed polylines, widths with their joins and fill, bulge arcs, 3-D polylines, thickness and
// the linetype of each segment.
#include <gtest/gtest.h>

#include <cmath>

#include "display_fixture.h"
#include "polylines.h"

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
      {"open0", 0, 0, 0, 0},   {"open1", 0, 1, 0, 0},   {"open2", 0, 2, 0, 1},   {"open3", 0, 3, 0, 2},
      {"open4", 0, 4, 0, 3},   {"closed0", 1, 0, 0, 0}, {"closed1", 1, 1, 0, 0}, {"closed2", 1, 2, 0, 2},
      {"closed3", 1, 3, 0, 3}, {"closed4", 1, 4, 0, 4}, {"wideOpen2", 0, 2, 1, 1}, {"wideOpen4", 0, 4, 1, 3},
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
  EXPECT_EQ(out, (Lines{"line 9,1 11,-1",                                   // cross line at the mitre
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
