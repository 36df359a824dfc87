// The ellipse, slot, copy-line and rectangle tools driven through the simulated host.
#include <algorithm>

#include "dialogs.h"
#include "tools_fixture.h"

using namespace drafting_test;
using Lines = std::vector<std::string>;

namespace {

// Tools are driven as a user would: the settings and the answer to the dialog are prepared first,
// because the dialog comes up while the tool starts, then picks, drags or selections follow. The
// drawing, the journal and the number of open undo groups are checked afterwards; that number must
// be back at 0 on every way out, including a cancel.
struct ShapeToolsTest : ToolsFixture {
  // The nearest and farthest vertex of the polyline numbered n from (x, y).
  std::pair<double, double> Reach(int n, double x, double y) {
    // Entities are numbered from 1 but stored from 0. The number must belong to an existing
    // entity, as nothing checks it here.
    host::EntityView e = host.Entities(1)[size_t(n - 1)];
    // The start values lie beyond any real result, so a polyline without points returns 1e300 and
    // 0 and fails the callers' comparisons.
    double lo = 1e300, hi = 0;
    for (auto& p : e.points)
      lo = std::min(lo, std::hypot(p.x - x, p.y - y)), hi = std::max(hi, std::hypot(p.x - x, p.y - y));
    return {lo, hi};
  }
  // Collects the last argument of every recorded call to the member, in the order of the calls and
  // whatever the interface. Calls pile up until ClearCalls, so a test that runs a tool twice sees
  // both runs.
  std::vector<std::string> Values(const char* member) {
    std::vector<std::string> out;
    for (auto& c : host.Calls())
      if (c.member == member) out.push_back(c.values.back());
    return out;
  }
};

// The pick is the centre, not a corner: width 10 and height 4 around (100,200) give x from 95 to
// 105 and y from 198 to 202.
TEST_F(ShapeToolsTest, DrawRectangleCentresItsCornersOnThePick) {
  struct Case {
    double angle;
    Lines drawing;
  } cases[] = {
      {0, {"POLYLINE (105,198) (105,202) (95,202) (95,198)"}},
      {0.3, {"POLYLINE (105.36772,199.56692) (104.18564,203.38827) (94.63228,200.43308) (95.81436,196.61173)"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    ToolSettings.BlockWidth = 10, ToolSettings.BlockHeight = 4, ToolSettings.BlockAngle = c.angle;
    w32_AnswerDialog(IDD_PLACE_BLOCK, "ok");
    Run(StartDrawRectangle);
    Pick(100, 200);
    EXPECT_EQ(Drawing().back(), c.drawing.back());
    EXPECT_EQ(Journal().back(), "add POLYLINE [KELTools.Draw Rectangle]");
    EXPECT_EQ(OpenGroups(), 0);
  }
  // One call for each of the two rectangles drawn in the loop. -1 is how COM writes true.
  EXPECT_EQ(Values("SetClosed"), (Lines{"-1", "-1"}));
  w32_AnswerDialog(IDD_PLACE_BLOCK, "cancel");
  Run(StartDrawRectangle);
  EXPECT_EQ(host.Pending(), host::Request::None);
}

// The width is the length of the second drag, which starts at the line's end (10,0): dragging to x
// = 12 gives radius 2 and corners 2 above and below the line. Dragging to x = 10 gives 0, which is
// refused with a message. In each case the drawing must hold no helper entity.
TEST_F(ShapeToolsTest, CreateSlotOutlinesTheLineAndLeavesNothingElse) {
  struct Case {
    const char* name;
    double radiusTo;  // x of the width drag's end, from (10, 0)
    bool cancel;
    Lines drawing;
    const char* status;
  } cases[] = {
      {"radius 2", 12, false, {"POLYLINE (0,2) (0,-2) (10,-2) (10,2)"}, nullptr},
      {"width cancelled", 0, true, {}, nullptr},
      {"no width", 10, false, {}, "The slot must be wider than 0: nothing was drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawing();
    host.ClearCalls();
    Run(StartSlot);
    Pick(0, 0);
    Drag(10, 0);
    if (c.cancel)
      host.AnswerCancel();
    else
      Drag(c.radiusTo, 0);
    EXPECT_EQ(Drawing(), c.drawing);
    if (c.status) {
      EXPECT_EQ(host.StatusText(), c.status);
    }
    EXPECT_EQ(OpenGroups(), 0);
  }
  // Only the first case keeps an outline, and its polyline is the third step in the journal.
  EXPECT_EQ(Journal()[2], "add POLYLINE [KELTools.Create Slot]");
}

TEST_F(ShapeToolsTest, CreateSlotBulgesTheEnds) {
  Run(StartSlot);
  Pick(0, 0);
  Drag(10, 0);
  Drag(12, 0);
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle and 0 a straight
  // side. The values belong to the segments starting at (0,2), (0,-2), (10,-2) and (10,2): the two
  // ends are round, the two long sides straight.
  EXPECT_EQ(Values("SetBulge"), (Lines{"1", "0", "1", "0"}));
}

// The pick decides only the side. Its distance of 7 has no effect: the copies lie 1, 2 and 3 away,
// from distance 1 and count 3.
TEST_F(ShapeToolsTest, CopyLinesCopiesTowardThePickedSide) {
  struct Case {
    double y;
    Lines copies;
  } cases[] = {{-7, {"LINE (0,-1) (10,-1)", "LINE (0,-2) (10,-2)", "LINE (0,-3) (10,-3)"}},
               {7, {"LINE (0,1) (10,1)", "LINE (0,2) (10,2)", "LINE (0,3) (10,3)"}}};
  for (const Case& c : cases) {
    ClearDrawing();
    int line = Line(0, 0, 10, 0);
    ToolSettings.CopyDistance = 1, ToolSettings.CopyCount = 3;
    w32_AnswerDialog(IDD_COPY_LINE, "ok");
    Run(StartCopyLines);
    EXPECT_EQ(host.SelectionTitle(), "Select Line");
    EXPECT_EQ(host.SelectionPrompt(), "Select line to modify");
    Select(line);
    Pick(5, c.y);
    Lines want{"LINE (0,0) (10,0)"};
    want.insert(want.end(), c.copies.begin(), c.copies.end());
    EXPECT_EQ(Drawing(), want);
    EXPECT_EQ(Journal().back(), "add LINE [KELTools.Copy Lines]");
    EXPECT_EQ(OpenGroups(), 0);
  }
  // The drawing is not cleared here, so the four entities are the last case's line and its three
  // copies; the cancelled run adds none.
  w32_AnswerDialog(IDD_COPY_LINE, "ok");
  Run(StartCopyLines);
  Select(1);
  host.AnswerCancel();
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(OpenGroups(), 0);
}

// The first pick is the centre, and the distances of the other two from it give the axes: (3,4) is
// 5 away and (0,2) is 2 away. The undo group opens with the second pick and stays open until the
// third, which is why the first point is a journal step without a group name.
TEST_F(ShapeToolsTest, EllipseThroughThreePointsAndItsCancels) {
  Run(StartEllipseCmm);
  Pick(0, 0);
  Pick(3, 4);
  EXPECT_EQ(OpenGroups(), 1);
  Pick(0, 2);
  EXPECT_EQ(OpenGroups(), 0);
  Lines d = Drawing();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[0], "POINT (0,0)");
  EXPECT_EQ(d[1], "POINT (3,4)");
  auto [near, far] = Reach(3, 0, 0);
  EXPECT_NEAR(near, 2, 1e-9);
  EXPECT_NEAR(far, 5, 1e-9);
  EXPECT_EQ(Journal(),
            (Lines{"add POINT", "add POINT [KELTools.Create Ellipse]", "add POLYLINE [KELTools.Create Ellipse]"}));

  // A cancel keeps the points already placed, one for each pick, and must close the group that the
  // second pick opened.
  for (int picks : {0, 1, 2}) {
    SCOPED_TRACE(picks);
    ClearDrawing();
    Run(StartEllipseCmm);
    for (int i = 0; i < picks; ++i) Pick(i, i);
    host.AnswerCancel();
    EXPECT_EQ(Count(), picks);
    EXPECT_EQ(OpenGroups(), 0);
  }

  ClearDrawing();
  Run(StartEllipseCmm);
  // The first two picks coincide, so one axis has no length. Both points stay, but no polyline is
  // added.
  Pick(1, 1), Pick(1, 1), Pick(2, 2);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(host.StatusText(), "The picked points make no ellipse: nothing was drawn");
  EXPECT_EQ(OpenGroups(), 0);
}

TEST_F(ShapeToolsTest, DrawEllipseReachesTheAxesFromThePick) {
  ToolSettings.EllipseMajorAxis = 10, ToolSettings.EllipseMinorAxis = 5;
  w32_AnswerDialog(IDD_DRAW_ELLIPSE, "ok");
  Run(StartDrawEllipse);
  Pick(1, 1);
  auto [near, far] = Reach(1, 1, 1);
  // The settings are measured from the centre, so a major axis of 10 puts the farthest vertex 10
  // away, not 5.
  EXPECT_NEAR(near, 5, 1e-9);
  EXPECT_NEAR(far, 10, 1e-9);
  EXPECT_EQ(Journal(), (Lines{"add POLYLINE [KELTools.Draw Ellipse]"}));
  EXPECT_EQ(OpenGroups(), 0);
}

}  // namespace
