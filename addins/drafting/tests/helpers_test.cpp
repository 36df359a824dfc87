// The entity-building helpers in the simulated host, and the geometry routines as tables of cases with
// the degenerate ones, which give no result and make no entity.
#include <cmath>
#include <functional>
#include <limits>

#include "fixture.h"
#include "helpers.h"

using namespace drafting_test;
using host::Point;

namespace {

// The degenerate cases feed this and kInf to the helpers. A NaN compares false with every number,
// so a guard written as a plain comparison such as r <= 0 lets it through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CircleThrough3Points, FindsTheCircleOrReportsThePointsAsCollinear) {
  struct Case {
    const char* name;
    double x1, y1, x2, y2, x3, y3;
    int result;
    double cx = 0, cy = 0, r = 0;
  } cases[] = {
      {"three points of the unit circle", 1, 0, 0, 1, -1, 0, 0, 0, 0, 1},
      {"right angle at the origin", 0, 0, 4, 0, 0, 4, 0, 2, 2, std::sqrt(8.0)},
      {"far from the origin", 100, 50, 103, 54, 106, 50, 0, 103, 50.875, 3.125},
      {"on a slanted line", 0, 0, 1, 1, 2, 2, 1},
      {"on a vertical line (both slopes 99999)", 0, 0, 0, 1, 0, 2, 1},
      {"slopes closer than 0.01", 0, 0, 1, 0.005, 2, 0, 1},
      {"first two coincide", 1, 1, 1, 1, 3, 0, 1},
      {"last two coincide", 0, 0, 2, 1, 2, 1, 1},
      {"all three coincide", 5, 5, 5, 5, 5, 5, 1},
      {"a coordinate not a number", 1, 0, 0, kNaN, -1, 0, 1},
      {"an infinite coordinate", 1, 0, 0, 1, kInf, 0, 1},
      {"too large to square", 1e200, 0, 0, 1e200, -1e200, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outputs start at 42, a value that is no case's answer, so the refused cases can show
    // that the function left all three untouched.
    double cx = 42, cy = 42, r = 42;
    EXPECT_EQ(CircleThrough3Points(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, &cx, &cy, &r), c.result);
    if (c.result == 0) {
      EXPECT_NEAR(cx, c.cx, 1e-12);
      EXPECT_NEAR(cy, c.cy, 1e-12);
      EXPECT_NEAR(r, c.r, 1e-12);
    } else {
      EXPECT_EQ(cx, 42);
      EXPECT_EQ(cy, 42);
      EXPECT_EQ(r, 42);
    }
  }
}

// The parameter t is that of x = a cos t, y = b sin t, not the direction of the point from the
// centre. An axis of 0, an axis that is not finite or a parameter that is NaN gives result 1 and
// leaves x and y as they were.
TEST(EllipsePointAtAngle, GivesThePointOfTheParameterOrNoneForADegenerateEllipse) {
  struct Case {
    const char* name;
    double a, b, t;
    int result;
    double x = 0, y = 0;
  } cases[] = {
      {"start", 2, 1, 0, 0, 2, 0},
      {"an eighth", 2, 1, 0.7853982, 0, 2 * std::cos(0.7853982), std::sin(0.7853982)},
      {"the top, exactly", 2, 1, 1.5707964, 0, 0, 1},
      {"second quarter", 2, 1, 2.5, 0, 2 * std::cos(2.5), std::sin(2.5)},
      {"the left, exactly", 2, 1, 3.1415928, 0, -2, 0},
      {"third quarter", 2, 1, 4.0, 0, 2 * std::cos(4.0), std::sin(4.0)},
      {"the bottom, exactly", 2, 1, 4.7123892, 0, 0, -1},
      {"last quarter", 2, 1, 5.5, 0, 2 * std::cos(5.5), std::sin(5.5)},
      {"the end, exactly", 2, 1, 6.2831856, 0, 2, 0},
      {"a circle", 3, 3, 1.0, 0, 3 * std::cos(1.0), 3 * std::sin(1.0)},
      {"no minor axis", 2, 0, 1.0, 1},
      {"no major axis", 0, 1, 1.0, 1},
      {"an axis not a number", kNaN, 1, 1.0, 1},
      {"an infinite axis", 2, kInf, 1.0, 1},
      {"a parameter not a number", 2, 1, kNaN, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double x = 42, y = 42;
    EXPECT_EQ(EllipsePointAtAngle(c.a, c.b, c.t, &x, &y), c.result);
    // The tolerance is tight enough to tell an exact axis point from a computed one. The parameter
    // 1.5707964 is about 7.3e-8 past a quarter turn, so 2 cos t would be about -1.5e-7 and miss 0
    // by more than 1e-7. The function has to return the axis points themselves for these rounded
    // parameters.
    EXPECT_NEAR(x, c.result == 0 ? c.x : 42, 1e-7);
    EXPECT_NEAR(y, c.result == 0 ? c.y : 42, 1e-7);
  }
}

// Runs the helpers against a live drawing. The tests look at two things: the entities the host
// then holds, and the record of calls made on it, which the counting methods below search. That
// record grows until ClearCalls, so a count covers what happened since the last clearing.
struct HelpersTest : DraftingFixture {
  void SetUp() override {
    DraftingFixture::SetUp();
    AttachLinked();  // the helpers reach the drawing through the linked copy's host connection
    // Comes after the attaching, so that calls made while connecting do not count as calls of a
    // helper.
    host.ClearCalls();
  }
  // Takes the number of the entity in the drawing, counted from 1, and asks the host for the
  // linetype rather than trusting what the helper was given.
  std::string LinetypeOf(int entity) {
    IEntity e(Entities().GetItem(hosttest::Index(SHORT(entity))));
    ILinetype linetype(e.GetLinetype());
    return std::string(linetype.GetName());
  }
  // Matches the member name alone, whatever interface it was called on.
  int CallsOf(const std::string& member) {
    int n = 0;
    for (auto& c : host.Calls()) n += c.member == member;
    return n;
  }
  // Gives the bulges in the order they were set, read back from the text of the recorded argument.
  // A vertex that got no call leaves no gap, so positions here are not vertex numbers.
  std::vector<double> Bulges() {
    std::vector<double> out;
    for (auto& c : host.Calls())
      if (c.member == "SetBulge") out.push_back(std::stod(c.values.at(0)));
    return out;
  }
};

// A name that is asked for costs one SetLinetype call whether or not the drawing has it: HIDDEN
// does not match "hidden" and DASHDOT matches nothing, and both lines end up CONTINUOUS. The match
// is by case, unlike the host's own layer names.
TEST_F(HelpersTest, ALinetypeIsTakenOnlyByItsExactName) {
  host.AddLinetype(1, "hidden");
  host.AddLinetype(1, "CENTER");
  struct Case {
    const char* name;
    const char* wanted;
    const char* got;
  } cases[] = {
      {"exact name", "CENTER", "CENTER"},
      {"exact lower-case name", "hidden", "hidden"},
      {"other letter case", "HIDDEN", "CONTINUOUS"},
      {"a name the drawing lacks", "DASHDOT", "CONTINUOUS"},
      {"no name keeps the host's", "", "CONTINUOUS"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearCalls();
    ILine line = CreateLineEntity(Entities(), 1, 2, 3, 4, c.wanted);
    ASSERT_NE(line.m_lpDispatch, nullptr);
    // The drawing keeps the lines of the earlier cases, so the case just run made entity n after
    // the increment.
    EXPECT_EQ(LinetypeOf(++n), c.got);
    EXPECT_EQ(CallsOf("SetLinetype"), *c.wanted ? 1 : 0);
  }
  auto lines = host.Entities(1);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].kind, "LINE");
  EXPECT_EQ(lines[0].points[0].x, 1);
  EXPECT_EQ(lines[0].points[0].y, 2);
  EXPECT_EQ(lines[0].points[1].x, 3);
  EXPECT_EQ(lines[0].points[1].y, 4);
}

// The entities come back in the order they were created, so drawn[0] to drawn[3] are the circle,
// arc, point and text. The numbers of an arc are its radius, start angle and end angle, in radians
// as passed.
TEST_F(HelpersTest, CirclesArcsPointsAndTextsArePlacedAsAsked) {
  host.AddLinetype(1, "CENTER");
  ICircle circle = CreateCircleEntity(Entities(), 1, 2, 3, "CENTER");
  IArc arc = CreateArcEntity(Entities(), -1, -2, 4, 0.5, 2.5, "");
  IPointEntity point = CreatePointEntity(Entities(), 7, 8);
  IText text = CreateTextEntity(Entities(), "Note", 5, 6, 1, 2);
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].kind, "CIRCLE");
  EXPECT_EQ(drawn[0].points[0].x, 1);
  EXPECT_EQ(drawn[0].points[0].y, 2);
  EXPECT_EQ(drawn[0].numbers, std::vector<double>{3});
  EXPECT_EQ(LinetypeOf(1), "CENTER");
  EXPECT_EQ(drawn[1].kind, "ARC");
  EXPECT_EQ(drawn[1].points[0].x, -1);
  EXPECT_EQ(drawn[1].points[0].y, -2);
  EXPECT_EQ(drawn[1].numbers, (std::vector<double>{4, 0.5, 2.5}));
  EXPECT_EQ(drawn[2].kind, "POINT");
  EXPECT_EQ(drawn[2].points[0].x, 7);
  EXPECT_EQ(drawn[2].points[0].y, 8);
  EXPECT_EQ(drawn[3].text, "Note");
  EXPECT_EQ(drawn[3].points[1].x, 5);  // placed through its alignment point
  EXPECT_EQ(drawn[3].points[1].y, 6);
  EXPECT_EQ(IText(text).GetHorizontalAlignment(), 1);
  EXPECT_EQ(IText(text).GetVerticalAlignment(), 2);
  // The arc's radius goes before its angles, which the host checks against it.
  std::vector<std::string> arcCalls;
  for (auto& c : host.Calls())
    if (c.interface == "IArc") arcCalls.push_back(c.member);
  // The whole list is compared, so an additional call on the arc fails as well as a changed order.
  // The centre is reached through GetCenter and placed there, not by a setter of the arc.
  EXPECT_EQ(arcCalls, (std::vector<std::string>{"GetCenter", "SetRadius", "SetStartAngle", "SetEndAngle"}));
}

// The helpers have to check their arguments before they touch the host: an entity added first and
// then found degenerate would stay in the drawing. The null result tells the caller that nothing
// was made.
TEST_F(HelpersTest, DegenerateGeometryMakesNoEntityAndNoHostCall) {
  struct Case {
    const char* name;
    // Hands back the bare pointer of a temporary wrapper, which is destroyed before the caller
    // sees the result. It may be compared with null but not used.
    std::function<LPDISPATCH(IEntities)> make;
  } cases[] = {
      {"circle of radius 0", [](IEntities e) { return CreateCircleEntity(e, 0, 0, 0, "").m_lpDispatch; }},
      {"circle of negative radius", [](IEntities e) { return CreateCircleEntity(e, 0, 0, -1, "").m_lpDispatch; }},
      {"circle about no number", [](IEntities e) { return CreateCircleEntity(e, kNaN, 0, 1, "").m_lpDispatch; }},
      {"arc of radius 0", [](IEntities e) { return CreateArcEntity(e, 0, 0, 0, 0, 1, "").m_lpDispatch; }},
      {"arc to an infinite angle", [](IEntities e) { return CreateArcEntity(e, 0, 0, 1, 0, kInf, "").m_lpDispatch; }},
      {"line to infinity", [](IEntities e) { return CreateLineEntity(e, 0, 0, kInf, 0, "").m_lpDispatch; }},
      {"point at no number", [](IEntities e) { return CreatePointEntity(e, 0, kNaN).m_lpDispatch; }},
      {"text at no number", [](IEntities e) { return CreateTextEntity(e, "x", kNaN, 0, 0, 0).m_lpDispatch; }},
      {"ellipse without minor axis",
       [](IEntities e) {
         const double c[2] = {0, 0};
         return CreateEllipsePolyline(e, c, 2, 0, 0).m_lpDispatch;
       }},
      {"ellipse without major axis",
       [](IEntities e) {
         const double c[2] = {0, 0};
         return CreateEllipsePolyline(e, c, 0, 2, 0).m_lpDispatch;
       }},
      {"ellipse about no number",
       [](IEntities e) {
         const double c[2] = {kNaN, 0};
         return CreateEllipsePolyline(e, c, 2, 1, 0).m_lpDispatch;
       }},
      {"ellipse turned by no number",
       [](IEntities e) {
         const double c[2] = {0, 0};
         return CreateEllipsePolyline(e, c, 2, 1, kNaN).m_lpDispatch;
       }},
  };
  // Fetched once before the loop, so that the calls needed to reach the collection are cleared
  // with the rest and the record of a case starts empty.
  IEntities entities = Entities();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.ClearCalls();
    EXPECT_EQ(c.make(entities), nullptr);
    EXPECT_TRUE(host.Calls().empty());
  }
  EXPECT_TRUE(host.Entities(1).empty());
}

// Vertices are numbered from 1 in the order they are added. A bulge of 0 means a straight segment,
// so the helper leaves it at the host's default and saves the call.
TEST_F(HelpersTest, AVertexWithoutBulgeGetsNoBulgeCall) {
  IPolyline polyline(Entities().AddPolyline(2));
  IVertices vertices(polyline.GetVertices());
  host.ClearCalls();
  AddVertexToPolyline(vertices, 1, 1, 2, 0.0);
  EXPECT_EQ(CallsOf("SetBulge"), 0);
  AddVertexToPolyline(vertices, 2, 3, 4, 0.5);
  // The record was not cleared between the two vertices, so a list of just 0.5 also confirms that
  // the first one added nothing.
  EXPECT_EQ(Bulges(), std::vector<double>{0.5});
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn[0].points.size(), 2u);
  EXPECT_EQ(drawn[0].points[0].x, 1);
  EXPECT_EQ(drawn[0].points[1].y, 4);
}

double Dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The polyline has 17 vertices for 16 steps of pi/8: the last falls on the first again, and the
// polyline is closed besides. That makes 17 segments, the closing one of almost no length, which
// is why the full count of bulges is 17 and not 16.
TEST_F(HelpersTest, AnEllipseIsAClosedPolylineOf16ArcsThroughItsPoints) {
  struct Case {
    const char* name;
    double a, b, rotation;
    size_t arcs;  // segments with a bulge; the others count as straight by the absolute slope threshold
  } cases[] = {
      {"a circle", 2, 2, 0, 17},
      {"an ellipse turned a third of a right angle", 10, 5, 0.5235988, 17},
      {"a narrow ellipse", 10, 0.5, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new drawing for each case, again reached as number 1, so the ellipse is its sole entity
    // and drawn[0] is the one just made.
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    host.ClearCalls();
    const double centre[2] = {3, -1};
    IPolyline polyline = CreateEllipsePolyline(Entities(), centre, c.a, c.b, c.rotation);
    ASSERT_NE(polyline.m_lpDispatch, nullptr);
    auto drawn = host.Entities(1);
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].points.size(), 17u);
    EXPECT_EQ(CallsOf("SetClosed"), 1);
    EXPECT_NEAR(Dist(drawn[0].points[16], drawn[0].points[0]), 0, 1e-5);
    const double cr = std::cos(c.rotation), sr = std::sin(c.rotation);
    for (int i = 0; i < 17; ++i) {
      // Back into the ellipse's own frame: every vertex lies on it, at parameter i pi/8.
      double dx = drawn[0].points[i].x - centre[0], dy = drawn[0].points[i].y - centre[1];
      // Turns the offset back by the rotation. For a = 10, b = 0.5 and i = 2 the result should be
      // u = 7.07 and v = 0.354, which gives 0.5 + 0.5 = 1 in the check below.
      double u = cr * dx + sr * dy, v = -sr * dx + cr * dy;
      EXPECT_NEAR(u * u / (c.a * c.a) + v * v / (c.b * c.b), 1, 1e-5) << i;
      // The ellipse equation alone would accept vertices at other places on the curve, so this
      // ties each to its parameter. The constant is pi/8 rounded up: at i = 12 the parameter is
      // about 2.2e-7 too large, which moves u by some 2.2e-6 when a is 10, within the tolerance.
      EXPECT_NEAR(u, c.a * std::cos(i * 0.3926991), 1e-5) << i;
    }
    std::vector<double> bulges = Bulges();
    EXPECT_EQ(bulges.size(), c.arcs);
    for (double bulge : bulges) {
      EXPECT_GT(bulge, 0);  // counter-clockwise arcs
      EXPECT_TRUE(std::isfinite(bulge));
      if (c.a == c.b) {
        // A bulge is the tangent of a quarter of the arc's sweep. On a circle each step sweeps
        // pi/8, so the bulge is tan(pi/32), about 0.0985. On an ellipse the arcs differ, so only
        // sign and finiteness are checked there.
        EXPECT_NEAR(bulge, std::tan(3.14159265358979 / 32), 1e-6);
      }
    }
  }
}

}  // namespace
