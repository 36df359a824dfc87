// Every tool once on one drawing, answered from host script lines, then the drawing saved as DXF and
// read back. With ZEB_TOOLS_DXF set the drawing is written there (examples/drafting_tools draws it).
#include <cstdlib>

#include "tools_fixture.h"

using namespace drafting_test;

namespace {

// Runs the drafting tools one after another on a single document, feeding each its selections,
// points and drags as text lines, then reloads the saved file and compares the number of entities.
// Script checks after its lines that nothing is still asked for and no undo group is open, so a
// tool left waiting fails at its own step instead of taking the next tool's input. Tools with a
// dialog have its answer queued before they start.
struct AllToolsTest : ToolsFixture {
  void Script(const std::string& lines) {
    std::string out;
    EXPECT_TRUE(host::RunScript(host, lines, &out)) << lines << "\n" << out;
    EXPECT_EQ(host.Pending(), host::Request::None) << lines;
    EXPECT_EQ(OpenGroups(), 0) << lines;
  }
  static std::string N(int n) { return std::to_string(n); }
};

TEST_F(AllToolsTest, EveryToolOnceOnOneDrawingSavedAsDxf) {
  ToolSettings.PatternCount = 6, ToolSettings.PatternLargeRadius = 3, ToolSettings.PatternSmallRadius = 0.5;
  ToolSettings.EllipseMajorAxis = 3, ToolSettings.EllipseMinorAxis = 1.5;
  ToolSettings.CopyDistance = 1, ToolSettings.CopyCount = 3;
  ToolSettings.BlockWidth = 6, ToolSettings.BlockHeight = 3, ToolSettings.BlockAngle = 0.3;
  IDimStyle(IDimStyles(Doc().GetDimStyles()).GetCurrent()).SetProperty16(0.5);

  // The comma runs the tool first, so this circle is made while the selection is already waiting.
  Run(StartCenterLines), Script("select " + N(Circle(0, 0, 2)));
  int c = Circle(10, 0, 1);
  // The radius is the distance from the centre to the dragged point: 12.5 - 10 = 2.5.
  Run(StartChangeRadius), Script("select " + N(c) + "\ndrag 12.5 0");
  int a = Arc(20, 0, 2, 0, 1.5);
  Run(StartConcentric), Script("select " + N(a) + "\ndrag 20 3");
  Script("answer-dialog 136 ok");
  Run(StartCircularPattern), Script("point 30 0");
  c = Circle(40, 0, 2);
  Run(StartBreakCircle), Script("select " + N(c) + "\ndrag 45 0\ndrag 40 5");
  int a1 = Arc(50, 0, 2, 0, 1), a2 = Arc(50, 0, 2, 1, 2.5);
  // Both arcs share centre, radius and the angle 1, so they join without a message box.
  Run(StartJoinArcs), Script("select " + N(a1) + "\nselect " + N(a2));
  Run(StartMultipleCircles), Script("point 60 0\ndrag 61 0\npoint 62.5 1\npoint 64 0\ncancel");

  Script("answer-dialog 133 ok");
  Run(StartDrawEllipse), Script("point 0 -10");
  Run(StartEllipseCmm), Script("point 10 -10\npoint 13 -9\npoint 10 -9");
  Run(StartSlot), Script("point 18 -10\ndrag 24 -10\ndrag 24 -9");
  int l = Line(30, -12, 36, -12);
  Script("answer-dialog 134 ok");
  Run(StartCopyLines), Script("select " + N(l) + "\npoint 33 -8");
  Script("answer-dialog 132 ok");
  Run(StartDrawRectangle), Script("point 43 -10");

  c = Circle(50, -10, 1);
  IEntity(Entities().GetItem(hosttest::Index(SHORT(c)))).SetColor(1);
  l = Line(52, -12, 56, -8);
  Run(StartPropertyPainter), Script("select " + N(c) + "\nselect " + N(l));
  Run(StartDateTimeStamp), Script("point 0 -20");
  l = Line(10, -20, 12, -18);
  // A measurement asks again after each result, so it takes a cancel to end it and restore the
  // title checked below.
  Script("menu Line Angle(s)\nselect " + N(l) + "\ncancel");
  EXPECT_EQ(g_measureLineTitle, "Select Line to Measure");
  a = Arc(60, -10, 2, 0, 1.5);
  Script("menu Arc Length\nselect " + N(a) + "\ncancel");

  a = Arc(20, -30, 5, 0.5, 1.5);
  Run(StartForeshortenedDimension), Script("select " + N(a) + "\npoint 23 -30");
  host.DrawDimension({30, -25, 0}, {32, -25, 0}, 0);
  host.DrawDimension({36, -28, 0}, {37, -27, 0}, 0);
  // New entities go to the end of the drawing, so the last two are the dimensions just drawn.
  Run(StartAlignDimensions), Script("select " + N(Count() - 1) + "\nselect " + N(Count()));

  const char* wanted = std::getenv("ZEB_TOOLS_DXF");
  // A variable that is set but empty counts as unset.
  std::string path = wanted && *wanted ? wanted : dir + "/tools.dxf";
  std::string error;
  ASSERT_TRUE(host.SaveDrawing(1, path, &error)) << error;
  int made = Count();
  int again = host.OpenDrawing(path, &error);
  ASSERT_NE(again, 0) << error;
  EXPECT_EQ(int(host.Entities(again).size()), made);
}

}  // namespace
