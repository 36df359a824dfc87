// What every single-selection step of the tools does with an entity of the wrong kind: the answer's
// selection is taken back (and nothing else), the same title and prompt are shown again, and a right
// entity then goes on.
#include "dialogs.h"
#include "tools_fixture.h"

using namespace drafting_test;

namespace {

struct SelectionTest : ToolsFixture {};

TEST_F(SelectionTest, AWrongEntityIsTakenBackAndTheSameStepAsksAgain) {
  struct Case {
    const char* name;
    Start start;
    int before;  // entities to select first (1-based), so that the step asked is a later one
    int wrong, right;
    const char* title;
    const char* prompt;
  };
  // 1 line, 2 circle, 3 arc, 4 dimension, 5 arc like 3
  const Case cases[] = {
      {"Center Lines", StartCenterLines, 0, 1, 2, "Select Circle", "Select circle to add center line to"},
      {"Change Radius", StartChangeRadius, 0, 4, 2, "Select Circle", "Select circle to add center line to"},
      {"Concentric", StartConcentric, 0, 1, 3, "Select Circle or Arc", "Select circle or arc"},
      {"Break Circle", StartBreakCircle, 0, 3, 2, "Select Circle", "Select circle to add center line to"},
      {"Join Arcs, first", StartJoinArcs, 0, 2, 3, "Select Arc", "Select arc to modify"},
      {"Join Arcs, second", StartJoinArcs, 3, 1, 5, "Select Arc", "Select arc to modify"},
      {"Copy Lines", StartCopyLines, 0, 2, 1, "Select Line", "Select line to modify"},
      {"Foreshortened Dimension", StartForeshortenedDimension, 0, 4, 3, "Select Arc", "Select arc to modify"},
      {"Align Dimensions, base", StartAlignDimensions, 0, 3, 4, "Select Dimension",
       "Select dimension to base changes on"},
      {"Align Dimensions, target", StartAlignDimensions, 4, 2, 4, "Select Dimension", "Select dimensions to change"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearDrawing();
    Line(0, 0, 1, 0);
    Circle(0, 0, 1);
    Arc(0, 0, 1, 0, 1);
    host.DrawDimension({0, 0, 0}, {0, 1, 0}, 0);
    Arc(0, 0, 1, 1, 2);
    if (c.start == StartCopyLines) w32_AnswerDialog(IDD_COPY_LINE, "ok");
    Run(c.start);
    if (c.before) Select(c.before);
    host.ClearCalls();
    size_t steps = Journal().size();
    Select(c.wrong);
    EXPECT_EQ(UndoCalls(), 1);
    EXPECT_EQ(Journal().size(), steps);  // only the selection's step went
    EXPECT_TRUE(host.Selection(1).empty());
    EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
    EXPECT_EQ(host.SelectionTitle(), c.title);
    EXPECT_EQ(host.SelectionPrompt(), c.prompt);
    Select(c.right);
    EXPECT_EQ(UndoCalls(), 1);  // accepted: nothing more taken back
    EXPECT_TRUE(host.Selection(1).empty());
    host.AnswerCancel();
    EXPECT_EQ(OpenGroups(), 0);
  }
}

}  // namespace
