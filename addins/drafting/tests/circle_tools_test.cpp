// The circle and arc tools driven through the simulated host: the picks, drags and selections given,
// the drawing they leave, their undo groups and status texts, and every way to cancel them.
#include <functional>

#include "dialogs.h"
#include "tools_fixture.h"

using namespace drafting_test;
using Lines = std::vector<std::string>;

namespace {

// Plays selections, picks and drags into one tool at a time and compares the drawing, written as
// one line of text per entity in drawing order. RunCases gives each case a fresh document, default
// settings and its setup entities, starts the tool, runs the case's steps and checks what is left.
// Tests that look at undo groups, titles or the state between two inputs mostly start the tool
// themselves. An answer to a dialog or message box is queued before the tool starts.
struct CircleToolsTest : ToolsFixture {};

struct Case {
  const char* name;
  std::function<void(CircleToolsTest&)> steps;  // with the drawing as the case made it
  Lines drawing;
  // Empty means the tool must leave the status text as it found it.
  std::string status = "";
};

// Every case must end with no request waiting and no undo group open, whether its steps finish the
// tool or cancel it.
void RunCases(CircleToolsTest& t, CircleToolsTest::Start start, const std::function<void(CircleToolsTest&)>& setup,
              const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (t.host.DocumentCount()) t.host.CloseDocument(1);
    t.host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    // The tools look this linetype up in the document; the expected lines ending in CENTER depend
    // on it.
    t.host.AddLinetype(1, "CENTER");
    // The units belong to a document, and the tool is started here without the menu command that
    // would attach them again.
    t.AttachUnits();
    // Reset before the setup and the steps, so that either can change a setting for its own case
    // only.
    ToolSettings = ToolSettingsRecord{};
    setup(t);
    // Read after the setup and before the tool starts, so that only a text set by the tool makes a
    // difference.
    std::string status = t.host.StatusText();
    t.Run(start);
    c.steps(t);
    EXPECT_EQ(t.Drawing(), c.drawing);
    EXPECT_EQ(t.host.StatusText(), c.status.empty() ? status : c.status);
    EXPECT_EQ(t.host.Pending(), host::Request::None);
    EXPECT_EQ(t.OpenGroups(), 0);
    // Leaves the next case a call record without this case's calls.
    t.host.ClearCalls();
  }
}

}  // namespace

TEST_F(CircleToolsTest, CenterLinesCrossTheCircleByTheOverrunOrThePercentage) {
  auto circle = [](CircleToolsTest& t) { t.Circle(0, 0, 2); };
  // With radius 2 the fixed over-run of 1 gives a half length of 2 + 1 = 3, and 25 percent gives 2
  // + 0.5 = 2.5.
  RunCases(*this, StartCenterLines, circle,
           {
               {"fixed overrun 1",
                [](CircleToolsTest& t) { t.Select(1); },
                {"CIRCLE (0,0) 2", "LINE (-3,0) (3,0) CENTER", "LINE (0,-3) (0,3) CENTER"}},
               {"25 percent",
                [](CircleToolsTest& t) {
                  // Set when the tool is already waiting for its circle: the mode counts at the
                  // selection, not at the start.
                  ToolSettings.CentreLineMode = 1;
                  t.Select(1);
                },
                {"CIRCLE (0,0) 2", "LINE (-2.5,0) (2.5,0) CENTER", "LINE (0,-2.5) (0,2.5) CENTER"}},
               {"cancelled", [](CircleToolsTest& t) { EXPECT_TRUE(t.host.AnswerCancel()); }, {"CIRCLE (0,0) 2"}},
           });
}

TEST_F(CircleToolsTest, CenterLinesGroupTheirLinesAndAskAgainAfterAWrongEntity) {
  int circle = Circle(0, 0, 2);
  int line = Line(5, 5, 6, 6);
  Run(StartCenterLines);
  EXPECT_EQ(host.SelectionTitle(), "Select Circle");
  EXPECT_EQ(host.SelectionPrompt(), "Select circle to add center line to");
  Select(line);
  // A refused entity has already entered the selection, so the tool undoes that step before it
  // asks again.
  EXPECT_EQ(UndoCalls(), 1);  // the line's selection taken back
  EXPECT_TRUE(host.Selection(1).empty());
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
  EXPECT_EQ(host.SelectionTitle(), "Select Circle");
  Select(circle);
  // The brackets hold the undo group a call fell in. The two setup entities have none, the refused
  // line leaves no entry, and one group covers the circle's selection and both lines.
  EXPECT_EQ(Journal(), (Lines{"add CIRCLE", "add LINE", "select CIRCLE [KELTools.Create Center lines]",
                              "add LINE [KELTools.Create Center lines]", "add LINE [KELTools.Create Center lines]"}));
  EXPECT_EQ(OpenGroups(), 0);
}

TEST_F(CircleToolsTest, AWrongEntityAlreadySelectedAddsNothingAndNothingIsUndone) {
  int line = Line(5, 5, 6, 6);
  Circle(0, 0, 2);
  // Selecting the line again will now add no undo step, so an undo at that point would take back
  // the step before it, the making of the circle.
  ISelection(Doc().GetSelection()).Add(IEntity(Entities().GetItem(hosttest::Index(SHORT(line)))));
  Run(StartChangeRadius);
  // From here the undo count covers the tool's answer to the selection alone.
  host.ClearCalls();
  Select(line);
  EXPECT_EQ(UndoCalls(), 0);
  EXPECT_EQ(Count(), 2);  // the circle made last is still there
  EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
}

TEST_F(CircleToolsTest, ChangeRadiusTakesTheDraggedRadius) {
  auto setup = [](CircleToolsTest& t) {
    t.Circle(1, 1, 2);
    ICircle c(t.Entities().GetItem(hosttest::Index(1)));
    // A colour other than the default shows that the circle with the new radius keeps the
    // properties of the old one.
    c.SetColor(3);
  };
  RunCases(*this, StartChangeRadius, setup,
           {
               {"dragged to 5",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  // The centre is (1,1), so a drag to (6,1) gives radius 5; the next case drags
                  // onto the centre itself and gets 0, which is refused.
                  t.Drag(6, 1);
                  // The erase comes last: the new circle is in the drawing before the old one
                  // goes.
                  EXPECT_EQ(t.Journal().back(), "erase CIRCLE [KELTools.Change Radius]");
                },
                {"CIRCLE (1,1) 5 c3"}},
               {"dragged to nothing",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  t.Drag(1, 1);
                },
                {"CIRCLE (1,1) 2 c3"},
                "The radius must be greater than 0: nothing was changed"},
               {"drag cancelled",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  EXPECT_TRUE(t.host.AnswerCancel());
                },
                {"CIRCLE (1,1) 2 c3"}},
           });
}

TEST_F(CircleToolsTest, ConcentricCopiesTheSourceWithTheDraggedRadius) {
  auto setup = [](CircleToolsTest& t) {
    // Layer, colour and linetype are all set away from their defaults, so a property that is not
    // copied shows up in the expected text.
    ILayer(ILayers(t.Doc().GetLayers()).Add("HOLES"));
    t.Arc(0, 0, 1, 0, 1.5);
    t.Circle(10, 0, 1);
    for (SHORT n : {1, 2}) {
      IEntity e(t.Entities().GetItem(hosttest::Index(n)));
      e.SetColor(5);
      e.SetLayer(ILayer(ILayers(t.Doc().GetLayers()).GetItem(hostapi::NameValue("HOLES"))));
      e.SetLinetype(ILinetype(ILinetypes(t.Doc().GetLinetypes()).GetItem(hostapi::NameValue("CENTER"))));
    }
  };
  Lines sources{"ARC (0,0) 1 0 1.5 CENTER c5 LHOLES", "CIRCLE (10,0) 1 CENTER c5 LHOLES"};
  // The sources must stay unchanged in every case; an empty argument means that no copy is added
  // after them.
  auto with = [&](std::string added) {
    Lines l = sources;
    if (!added.empty()) l.push_back(added);
    return l;
  };
  // Radii are measured from each source's own centre: (0,3) from (0,0) gives 3, and (10,2) from
  // (10,0) gives 2. The arc's copy keeps the angles 0 and 1.5.
  RunCases(
      *this, StartConcentric, setup,
      {
          {"arc", [](CircleToolsTest& t) { t.Select(1), t.Drag(0, 3); }, with("ARC (0,0) 3 0 1.5 CENTER c5 LHOLES")},
          {"circle", [](CircleToolsTest& t) { t.Select(2), t.Drag(10, 2); }, with("CIRCLE (10,0) 2 CENTER c5 LHOLES")},
          {"no radius", [](CircleToolsTest& t) { t.Select(2), t.Drag(10, 0); }, with(""),
           "The radius must be greater than 0: nothing was changed"},
          {"cancelled", [](CircleToolsTest& t) { t.Select(2), t.host.AnswerCancel(); }, with("")},
      });
  // The host still holds the title and prompt of the last selection after the request has ended.
  EXPECT_EQ(host.SelectionTitle(), "Select Circle or Arc");
  EXPECT_EQ(host.SelectionPrompt(), "Select circle or arc");
}

TEST_F(CircleToolsTest, ConcentricNamesItsGroupAfterTheSource) {
  Arc(0, 0, 1, 0, 1.5);
  Circle(10, 0, 1);
  Run(StartConcentric);
  Select(1), Drag(0, 3);
  Run(StartConcentric);
  Select(2), Drag(10, 2);
  Lines j = Journal();
  // The group gets its name only once the source is known. The arc's entry is searched for because
  // the circle's run has added entries after it.
  EXPECT_NE(std::find(j.begin(), j.end(), "add ARC [KELTools.Create Concentric Arc]"), j.end());
  EXPECT_EQ(j.back(), "add CIRCLE [KELTools.Create Concentric Circle]");
}

TEST_F(CircleToolsTest, CircularPatternFromTheDialogValuesOrFromTwoDrags) {
  auto none = [](CircleToolsTest&) {};
  // Called from the steps, because RunCases puts the defaults back before each case; the values
  // count from the centre pick on.
  auto settings = [](int count, bool interactive) {
    ToolSettings.PatternCount = count;
    ToolSettings.PatternLargeRadius = 10;
    ToolSettings.PatternSmallRadius = 1;
    ToolSettings.PatternInteractive = interactive;
  };
  // Four circles from base angle 0 stand a quarter turn apart; a count of 1 leaves only the one at
  // (10,0).
  for (int count : {4, 1}) {
    SCOPED_TRACE(count);
    std::vector<Case> cases;
    Lines four{"CIRCLE (0,0) 10 CENTER"};
    const char* at[] = {"(10,0)", "(0,10)", "(-10,0)", "(0,-10)"};
    // Each radial line reaches 1.25 to both sides of a small circle's centre, from 10 - 1.25 =
    // 8.75 to 10 + 1.25 = 11.25. The fixed over-run of 1 in the default settings would give 8 and
    // 12 instead.
    const char* radial[] = {"LINE (8.75,0) (11.25,0) CENTER", "LINE (0,8.75) (0,11.25) CENTER",
                            "LINE (-8.75,0) (-11.25,0) CENTER", "LINE (0,-8.75) (0,-11.25) CENTER"};
    // Each small circle is followed at once by its line, which is the order of the drawing.
    for (int i = 0; i < count; ++i) four.push_back(std::string("CIRCLE ") + at[i] + " 1"), four.push_back(radial[i]);
    cases.push_back({"from the dialog",
                     [=](CircleToolsTest& t) {
                       settings(count, false);
                       t.Pick(0, 0);
                     },
                     four});
    cases.push_back({"dragged",
                     [=](CircleToolsTest& t) {
                       settings(count, true);
                       t.Pick(0, 0);
                       t.Drag(10, 0);
                       // The second drag is measured from the first small circle's centre at
                       // (10,0), not from the pattern's centre, so (11,0) gives radius 1.
                       t.Drag(11, 0);
                     },
                     four});
    cases.push_back({"second drag cancelled",
                     [=](CircleToolsTest& t) {
                       settings(count, true);
                       t.Pick(0, 0);
                       t.Drag(10, 0);
                       // The large circle from the first drag stays, but without the CENTER
                       // linetype it has after a full run.
                       t.host.AnswerCancel();
                     },
                     {"CIRCLE (0,0) 10"}});
    for (Case& c : cases) {
      // Each run uses up one dialog answer, so the cases go to RunCases singly, each with its own.
      w32_AnswerDialog(IDD_CIRCULAR_PATTERN, "ok");
      RunCases(*this, StartCircularPattern, none, {c});
    }
  }
}

TEST_F(CircleToolsTest, BreakCircleMakesTwoArcsAndLeavesNoLineOnAnyEnd) {
  auto circle = [](CircleToolsTest& t) {
    t.Circle(0, 0, 2);
    IEntity(t.Entities().GetItem(hosttest::Index(1))).SetColor(4);
  };
  // Only the directions of the drags count: (5,0) gives angle 0 and (0,5) gives 1.5708. The second
  // arc runs on from there through the full turn back to 0, and both keep colour 4.
  RunCases(*this, StartBreakCircle, circle,
           {
               {"to 0 and a quarter turn",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  t.Drag(5, 0);
                  t.Drag(0, 5);
                },
                {"ARC (0,0) 2 0 1.5708 c4", "ARC (0,0) 2 1.5708 0 c4"}},
               {"first drag cancelled",
                [](CircleToolsTest& t) { t.Select(1), t.host.AnswerCancel(); },
                {"CIRCLE (0,0) 2 c4"}},
               {"second drag cancelled",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  t.Drag(5, 0);
                  t.host.AnswerCancel();
                },
                {"CIRCLE (0,0) 2 c4"}},
               {"both lines one way",
                [](CircleToolsTest& t) {
                  t.Select(1);
                  t.Drag(5, 0);
                  // A different length but the same angle as the first drag, so one of the arcs
                  // would have no extent.
                  t.Drag(3, 0);
                },
                {"CIRCLE (0,0) 2 c4"},
                "The two lines point the same way: the circle was not broken"},
           });
}

TEST_F(CircleToolsTest, JoinArcsJoinsTouchingOrOverlappingArcsOfOneCentreAndRadius) {
  // Each row gives the angles of two arcs about (0,0). Arcs from 0 to 1.5 and from 1 to 2 become
  // one from 0 to 2, and 0 to 2 with 2 to 0 closes into a circle. A gap of a single floating-point
  // step after the end already keeps them apart, though both ends print as 1.
  struct Join {
    const char* name;
    double s1, e1, s2, e2;
    Lines drawing;
    // The second arc's height and radius; the first arc has height 0 and radius 1.
    double z = 0, r2 = 1;
    // Null when no message box may appear, which includes arcs that are merely apart.
    const char* message = nullptr;
  } cases[] = {
      {"end to start", 0, 1, 1, 2, {"ARC (0,0) 1 0 2"}},
      {"closing the circle", 0, 2, 2, 0, {"CIRCLE (0,0) 1"}},
      {"apart", 0, 1, 2, 3, {"ARC (0,0) 1 0 1", "ARC (0,0) 1 2 3"}},
      {"overlapping", 0, 1.5, 1, 2, {"ARC (0,0) 1 0 2"}},
      {"starting a bit after the end", 0, 1, std::nextafter(1.0, 2.0), 2, {"ARC (0,0) 1 0 1", "ARC (0,0) 1 1 2"}},
      {"centres apart in z", 0, 1, 1, 2, {"ARC (0,0) 1 0 1", "ARC (0,0) 1 1 2"}, 1, 1, "Arc Centers Not Coincident"},
      {"radii differ", 0, 1, 1, 2, {"ARC (0,0) 1 0 1", "ARC (0,0) 2 1 2"}, 0, 2, "Arc Radii are Different"},
  };
  for (const Join& j : cases) {
    auto arcs = [&](CircleToolsTest& t) {
      t.Arc(0, 0, 1, j.s1, j.e1);
      t.Arc(0, 0, j.r2, j.s2, j.e2, j.z);
      w32_ClearJournal();
      // Queued only for rows that expect a box, so that no answer is left over for a later row.
      if (j.message) w32_AnswerMessageBox(IDOK);
    };
    RunCases(*this, StartJoinArcs, arcs, {{j.name, [](CircleToolsTest& t) { t.Select(1), t.Select(2); }, j.drawing}});
    // The base fixture's journal records the user interface, unlike the host call list the other
    // tests read.
    std::string ui = DraftingFixture::Journal();
    // Both messages begin with this word, so a box in a row that expects none is caught too.
    EXPECT_EQ(ui.find("Arc ") != std::string::npos, j.message != nullptr) << ui;
    if (j.message) {
      EXPECT_NE(ui.find(j.message), std::string::npos) << ui;
    }
  }
  EXPECT_EQ(host.SelectionTitle(), "Select Arc");
  EXPECT_EQ(host.SelectionPrompt(), "Select arc to modify");
}

TEST_F(CircleToolsTest, MultipleCirclesRepeatTheDraggedRadiusAndCloseTheirGroupOnCancel) {
  auto none = [](CircleToolsTest&) {};
  RunCases(*this, StartMultipleCircles, none,
           {
               {"three circles",
                [](CircleToolsTest& t) {
                  t.Pick(0, 0);
                  t.Drag(2, 0);
                  t.Pick(5, 5);
                  t.Pick(10, 0);
                  // The group stays open from one centre to the next, so all the circles belong to
                  // one undo step; only the cancel closes it.
                  EXPECT_EQ(t.OpenGroups(), 1);
                  t.host.AnswerCancel();
                  EXPECT_EQ(t.Journal(), (Lines{"add CIRCLE [KELTools.Create Multiple Circles]",
                                                "add CIRCLE [KELTools.Create Multiple Circles]",
                                                "add CIRCLE [KELTools.Create Multiple Circles]"}));
                },
                {"CIRCLE (0,0) 2", "CIRCLE (5,5) 2", "CIRCLE (10,0) 2"}},
               {"radius drag cancelled", [](CircleToolsTest& t) { t.Pick(0, 0), t.host.AnswerCancel(); }, {}},
               {"centre cancelled", [](CircleToolsTest& t) { t.host.AnswerCancel(); }, {}},
               {"no radius",
                [](CircleToolsTest& t) { t.Pick(1, 1), t.Drag(1, 1); },
                {},
                "The radius must be greater than 0: nothing was changed"},
           });
}

// The name is compared with its case: "center" leaves the large circle and the radial line without
// a linetype. The small circle has none either way.
TEST_F(CircleToolsTest, ADraggedPatternsLargeCircleIsACentreLineOnlyWithALinetypeSpelledCENTER) {
  for (const char* linetype : {"CENTER", "center"}) {
    SCOPED_TRACE(linetype);
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\two.dwg", "two.dwg");
    host.AddLinetype(1, linetype);
    AttachUnits();
    // The settings still hold the radii 2 and 1, so the 10 in the expected drawing can only come
    // from the first drag.
    ToolSettings.PatternInteractive = 1, ToolSettings.PatternCount = 1;
    w32_AnswerDialog(IDD_CIRCULAR_PATTERN, "ok");
    Run(StartCircularPattern);
    Pick(0, 0);
    Drag(10, 0);
    Drag(11, 0);
    std::string want = std::string(linetype) == "CENTER" ? " CENTER" : "";
    EXPECT_EQ(Drawing(), (Lines{"CIRCLE (0,0) 10" + want, "CIRCLE (10,0) 1", "LINE (8.75,0) (11.25,0)" + want}));
  }
}
