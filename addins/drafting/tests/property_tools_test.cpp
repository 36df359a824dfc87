// Property Painter, Date/Time Stamp and the measuring tools driven through the simulated host.
#include <functional>

#include "tools_fixture.h"

using namespace drafting_test;
using Lines = std::vector<std::string>;

namespace {

// The tools run as a conversation: Run or the host's menu starts one, the host waits for a
// selection or a point, and each answer moves the tool to its next step. The tests therefore check
// after an answer what the host is now asked, then the resulting drawing and that no undo group is
// left open. PaintingDrawing builds entities 1 to 4, a number that the selections rely on.
struct PropertyToolsTest : ToolsFixture {
  // The base circle on layer "PARTS" in colour 3 with the "CENTER" linetype, a line, a text, a line.
  void PaintingDrawing() {
    ILayer(ILayers(Doc().GetLayers()).Add("PARTS"));
    IEntity base(Entities().GetItem(hosttest::Index(SHORT(Circle(0, 0, 1)))));
    base.SetColor(3);
    // The layer can be found by name because it was added at the start of this method; the
    // linetype CENTER is expected in the drawing already.
    base.SetLayer(ILayer(ILayers(Doc().GetLayers()).GetItem(hostapi::NameValue("PARTS"))));
    base.SetLinetype(ILinetype(ILinetypes(Doc().GetLinetypes()).GetItem(hostapi::NameValue("CENTER"))));
    Line(0, 0, 1, 0);
    IText(Entities().AddText());
    Line(0, 1, 1, 1);
  }
};

// The painter asks twice, first for the base entity and then for the lines. The settings decide
// which of the base's three properties are passed on, each independently of the others.
TEST_F(PropertyToolsTest, PropertyPainterGivesTheSelectedLinesWhatTheSettingsSay) {
  struct Case {
    const char* name;
    BOOL color, linetype, layer;
    std::string painted;  // what each line then shows after its points
  } cases[] = {
      {"everything", 1, 1, 1, " CENTER c3 LPARTS"},
      {"only the layer", 0, 0, 1, " LPARTS"},
      {"nothing", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the drawing left by the case before, so the entities are numbered 1 to 4 again.
    ClearDrawing();
    PaintingDrawing();
    ToolSettings.PaintColor = c.color, ToolSettings.PaintLinetype = c.linetype, ToolSettings.PaintLayer = c.layer;
    Run(StartPropertyPainter);
    EXPECT_EQ(host.SelectionTitle(), "Select Entity");
    EXPECT_EQ(host.SelectionPrompt(), "Select entity to base changes on");
    Select(1);
    EXPECT_EQ(host.Pending(), host::Request::Select);
    EXPECT_EQ(host.SelectionTitle(), "Property Painter");
    EXPECT_EQ(host.SelectionPrompt(), "Select lines to change");
    // The answer includes the base circle and the text. Both come out unchanged below, so the tool
    // picks the lines out of the selection itself.
    EXPECT_TRUE(host.AnswerSelect({1, 2, 3, 4}));
    EXPECT_EQ(Drawing(), (Lines{"CIRCLE (0,0) 1 CENTER c3 LPARTS", "LINE (0,0) (1,0)" + c.painted,
                                "TEXT (0,0) (0,0) 2.5 0", "LINE (0,1) (1,1)" + c.painted}));
    EXPECT_TRUE(host.Selection(1).empty());
    EXPECT_EQ(OpenGroups(), 0);
  }
  Run(StartPropertyPainter);
  Select(1);
  // Cancelling at the second question ends the tool and does not return to the first.
  host.AnswerCancel();
  EXPECT_EQ(host.Pending(), host::Request::None);
}

// The distance between the two texts follows the height of the text style: with height 2 the
// second is 1.5 * 2 = 3 below the first, so a pick at y = 20 puts it at 17. Insertion and
// alignment point have to move together.
TEST_F(PropertyToolsTest, DateTimeStampWritesThePathAndTheTimeOneAndAHalfLinesApart) {
  ITextStyle(ITextStyles(Doc().GetTextStyles()).GetItem(hostapi::NameValue("STANDARD"))).SetHeight(2);
  Run(StartDateTimeStamp);
  Pick(10, 20);
  host::EntityView file = host.Entities(1).at(0), date = host.Entities(1).at(1);
  EXPECT_EQ(file.text, "FILE: C:\\drawings\\one.dwg");
  EXPECT_EQ(file.points[0].y, 20);
  EXPECT_EQ(file.points[1].x, 10);
  EXPECT_EQ(date.points[0].y, 17);
  EXPECT_EQ(date.points[1].y, 17);
  // "DATE: MM/DD/YY  HH:MM:SS"
  std::string shape = date.text;
  // Replaces each digit by 9, so the layout can be compared although the time differs at each run.
  for (char& ch : shape)
    if (ch >= '0' && ch <= '9') ch = '9';
  EXPECT_EQ(shape, "DATE: 99/99/99  99:99:99");
  // The two characters after "DATE: " are the month, so a value above 12 would mean that day and
  // month had changed places.
  EXPECT_LE(std::stoi(date.text.substr(6, 2)), 12);
  EXPECT_EQ(Journal(),
            (Lines{"add TEXT [KELTools.Create Date/Time Stamp]", "add TEXT [KELTools.Create Date/Time Stamp]"}));
  EXPECT_EQ(OpenGroups(), 0);
}

// The result of one selection is shown in the title of the next request, so the tool asks again
// after each line. Angles run from -180 to 180 and their difference is not brought back into that
// range: the last line is at -179.994 degrees, the one before at 180, and the title shows -359.99.
TEST_F(PropertyToolsTest, MeasureLinesShowsEachAngleAndTheAngleToTheLastInTheNextTitle) {
  int diagonal = Line(0, 0, 1, 1), upright = Line(0, 0, 0, 1), back = Line(0, 0, -1, 0), down = Line(0, 0, -1, -0.0001),
      circle = Circle(5, 5, 1);
  ASSERT_TRUE(host.RunMenu("Line Angle(s)"));
  EXPECT_EQ(host.SelectionTitle(), "Select Line to Measure");
  EXPECT_EQ(host.SelectionPrompt(), "Select line to modify");
  struct Step {
    int entity;
    const char* title;
  } steps[] = {
      {diagonal, "Angle of line: 45.00 degrees"},
      {upright, "Angle of line: 90.00 deg\nAngle with last line: 45.00"},
      {back, "Angle of line: 180.00 deg\nAngle with last line: 90.00"},
      {down, "Angle of line: -179.99 deg\nAngle with last line: -359.99"},
  };
  for (const Step& s : steps) {
    Select(s.entity);
    EXPECT_EQ(host.SelectionTitle(), s.title);
    EXPECT_TRUE(host.Selection(1).empty());
    // One undo group stays open through the whole chain and is closed when it ends.
    EXPECT_EQ(OpenGroups(), 1);
  }
  Select(circle);  // another kind ends the chain, with the selection emptied and nothing undone
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_TRUE(host.Selection(1).empty());
  EXPECT_EQ(OpenGroups(), 0);
  EXPECT_EQ(UndoCalls(), 0);
  ASSERT_TRUE(host.RunMenu("Line Angle(s)"));
  EXPECT_EQ(host.SelectionTitle(), "Select Line to Measure");
  Select(upright);
  EXPECT_EQ(host.SelectionTitle(), "Angle of line: 90.00 degrees");  // a new chain starts afresh
  host.AnswerCancel();
  EXPECT_EQ(OpenGroups(), 0);
  // The title is a global that the chain rewrites, so it has to be put back at the end or the next
  // chain would begin with an old result.
  EXPECT_EQ(g_measureLineTitle, "Select Line to Measure");
}

// The length is radius times sweep, here 2 * 1.5 = 3.00. An arc from 5 to 1 runs through angle 0,
// so a full turn is added: 1 - 5 + 6.283 = 2.28. The number is padded to six characters, which is
// why 300.00 has fewer blanks before it.
TEST_F(PropertyToolsTest, MeasureArcLengthShowsTheLengthOrTheCircumference) {
  struct Case {
    std::function<int(PropertyToolsTest&)> make;
    const char* title;
  } cases[] = {
      {[](PropertyToolsTest& t) { return t.Arc(0, 0, 2, 0, 1.5); }, "Arc Length:   3.00"},
      {[](PropertyToolsTest& t) { return t.Arc(0, 0, 1, 5, 1); }, "Arc Length:   2.28"},
      {[](PropertyToolsTest& t) { return t.Arc(0, 0, 100, 0, 3); }, "Arc Length: 300.00"},
      {[](PropertyToolsTest& t) { return t.Circle(0, 0, 1); }, "Circumference:   6.28"},
  };
  ASSERT_TRUE(host.RunMenu("Arc Length"));
  EXPECT_EQ(host.SelectionTitle(), "Select Arc to Measure");
  EXPECT_EQ(host.SelectionPrompt(), "Select arc to modify");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // The entity is drawn while the tool is already waiting, and its number goes straight into the
    // answer.
    Select(c.make(*this));
    EXPECT_EQ(host.SelectionTitle(), c.title);
  }
  Select(Line(0, 0, 1, 1));
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_EQ(OpenGroups(), 0);
  EXPECT_EQ(g_measureArcTitle, "Select Arc to Measure");
}

}  // namespace
