// The dimension tools driven through the simulated host.
#include "tools_fixture.h"

using namespace drafting_test;
using Lines = std::vector<std::string>;

namespace {

// The tests here share one arc and one way of reading results: a tool is started, its requests are
// answered with Select and Pick, and the drawing or a block is then compared as lines of text.
// ExampleArc and At both assume the centre (10, 20), so a change to one needs the same change in
// the other.
struct DimensionToolsTest : ToolsFixture {
  // The arc of the worked example: centre (10, 20), radius 5, from 0.5 to 1.5, arrow size 0.25.
  int ExampleArc() {
    IDimStyle(IDimStyles(Doc().GetDimStyles()).GetCurrent()).SetProperty16(0.25);
    return Arc(10, 20, 5, 0.5, 1.5);
  }
  // Renders a block of drawing 1, one line per entity: its kind, its points, its numbers, then its
  // text in quotes if it has any. The order of the lines is the order in which the host lists the
  // entities, so the tests also fix the drawing order.
  Lines Block(const std::string& name) {
    Lines out;
    for (const host::EntityView& e : host.BlockEntities(1, name)) {
      std::string line = e.kind;
      for (const host::Point& p : e.points) line += " (" + Num(p.x) + "," + Num(p.y) + ")";
      for (double d : e.numbers) line += " " + Num(d);
      if (!e.text.empty()) line += " \"" + e.text + "\"";
      out.push_back(line);
    }
    return out;
  }
  // Polar point about the example's centre: At(3, 1) is 10 + 3 cos 1 and 20 + 3 sin 1, which gives
  // (11.62091,22.52441).
  static std::string At(double distance, double angle) {
    return "(" + Num(10 + distance * std::cos(angle)) + "," + Num(20 + distance * std::sin(angle)) + ")";
  }
  int Blocks() { return int(IBlocks(Doc().GetBlocks()).GetCount()); }
};

TEST_F(DimensionToolsTest, ForeshortenedDimensionBuildsItsJogAsAnAnonymousBlock) {
  int arc = ExampleArc();
  Run(StartForeshortenedDimension);
  EXPECT_EQ(host.SelectionTitle(), "Select Arc");
  EXPECT_EQ(host.SelectionPrompt(), "Select arc to modify");
  Select(arc);
  EXPECT_EQ(OpenGroups(), 1);
  // The pick lies at angle 0, yet F is expected at angle 1, halfway between 0.5 and 1.5: what
  // counts is the pick's distance from the centre, not its direction.
  Pick(13, 20);  // 3 from the centre
  EXPECT_EQ(OpenGroups(), 0);
  std::string name = host.Entities(1).back().text;  // "*F" and the add-in's block count so far
  EXPECT_EQ(name.substr(0, 2), "*F");
  EXPECT_EQ(Drawing(), (Lines{"ARC (10,20) 5 0.5 1.5", "INSERT (0,0) (1,1) 0 \"" + name + "\""}));
  // F at 3 along angle 1, the jog to the arc, the text at 4.2 and the arrow at 5 along angle 1.2.
  std::string F = At(3, 1), G = "(" + Num(10 + 5.2 * std::cos(1)) + "," + Num(20 + 5.2 * std::sin(1)) + ")";
  // Direction from F to the arrow's point on the arc, both written out from the centre; H then
  // lies 0.8 from F along it.
  double w =
      std::atan2(20 + 5 * std::sin(1.2) - (20 + 3 * std::sin(1)), 10 + 5 * std::cos(1.2) - (10 + 3 * std::cos(1)));
  std::string H =
      "(" + Num(10 + 3 * std::cos(1) + 0.8 * std::cos(w)) + "," + Num(20 + 3 * std::sin(1) + 0.8 * std::sin(w)) + ")";
  // A literal value beside the computed ones, so that a mistake in At or Num cannot hide on both
  // sides of the comparison.
  EXPECT_EQ(F, "(11.62091,22.52441)");
  // Along angle 1.2 the line stops at 4 and resumes at 4.4, leaving a gap around the text at 4.2.
  // It ends at 4.75, the radius 5 less the arrow size 0.25, where the arrowhead begins.
  EXPECT_EQ(Block(name),
            (Lines{"LINE " + F + " " + G, "LINE " + F + " " + H, "LINE " + H + " " + At(3.6, 1.2),
                   "LINE " + At(3.6, 1.2) + " " + At(4, 1.2), "LINE " + At(4.4, 1.2) + " " + At(4.75, 1.2),
                   "TEXT (0,0) " + At(4.2, 1.2) + " 2.5 0 \"R5.00\"",
                   "INSERT " + At(5, 1.2) + " (0.25,0.25) " + Num(1.2 + 3.14159265358979) + " \"KEL_ARROWHEAD\""}));
  // The arrowhead is one unit long with its tip at the origin. Scaled by 0.25 and turned by pi
  // beyond 1.2, it reaches from the arc at 5 back to 4.75.
  EXPECT_EQ(Block("KEL_ARROWHEAD"), (Lines{"SOLID (0,0) (1,0.16667) (1,-0.16667) (0,0)"}));
  Lines j = Journal();
  EXPECT_EQ(j.back(), "add INSERT [KELTools.Create Foreshortened Dimension]");
}

TEST_F(DimensionToolsTest, EachDimensionTakesTheNextFreeBlockNameAndReusesTheArrowhead) {
  int arc = ExampleArc();
  auto dimension = [&] {
    Run(StartForeshortenedDimension);
    Select(arc);
    Pick(13, 20);
    return std::stoi(host.Entities(1).back().text.substr(2));
  };
  int first = dimension();
  // Counted after the first dimension, so the arrowhead block is already included. The three
  // blocks added later are the second dimension, the name taken by hand and the third dimension.
  int blocks = Blocks();
  EXPECT_EQ(dimension(), first + 1);
  std::string taken = "*F" + std::to_string(first + 2);  // already in the drawing: skipped
  IBlock(IBlocks(Doc().GetBlocks()).Add(taken.c_str(), IVector(Vec(0, 0)), hosttest::Empty()));
  EXPECT_EQ(dimension(), first + 3);
  EXPECT_EQ(Blocks(), blocks + 3);  // the arrowhead block made only once
}

TEST_F(DimensionToolsTest, ForeshortenedDimensionRefusesAPickOnOrBeyondTheArc) {
  struct Case {
    // The centre is (10, 20), so the picks are 5 and 10 away: the first equals the radius exactly
    // and must be refused as well.
    const char* name;
    double x, y;  // the pick
  } cases[] = {{"on the arc", 15, 20}, {"beyond it", 20, 20}};
  int arc = ExampleArc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(StartForeshortenedDimension);
    Select(arc);
    Pick(c.x, c.y);
    EXPECT_EQ(Drawing(), (Lines{"ARC (10,20) 5 0.5 1.5"}));
    EXPECT_EQ(host.StatusText(), "Pick the false centre inside the arc: no dimension was made");
    EXPECT_EQ(OpenGroups(), 0);
  }
  Run(StartForeshortenedDimension);
  Select(arc);
  host.AnswerCancel();
  EXPECT_EQ(OpenGroups(), 0);
  EXPECT_EQ(Count(), 1);
}

TEST_F(DimensionToolsTest, AlignDimensionsMovesATargetOfTheSameRotationOntoTheBase) {
  struct Case {
    const char* name;
    double rotation;
    Lines target;
  } cases[] = {
      {"same rotation", 0.5, {"DIMENSION (3,5) (4,5)"}},
      {"rotation a bit different", std::nextafter(0.5, 1.0), {"DIMENSION (3,8) (4,9)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawing();
    host.DrawDimension({0, 5, 0}, {1, 5, 0}, 0.5);
    int line = Line(0, 0, 1, 1);
    host.DrawDimension({3, 8, 0}, {4, 9, 0}, c.rotation);
    Run(StartAlignDimensions);
    EXPECT_EQ(host.SelectionTitle(), "Select Dimension");
    EXPECT_EQ(host.SelectionPrompt(), "Select dimension to base changes on");
    Select(1);
    EXPECT_EQ(host.SelectionPrompt(), "Select dimensions to change");
    Select(line);  // not a dimension: asked again, the base kept
    EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
    EXPECT_EQ(host.SelectionPrompt(), "Select dimensions to change");
    Select(3);
    EXPECT_EQ(Drawing().back(), c.target.back());
    EXPECT_EQ(OpenGroups(), 0);
    EXPECT_TRUE(host.Selection(1).empty());
  }
}

}  // namespace
