// The angular dimension in the simulated host: two lines selected one after the other feed the host's
// angular input; wrong or missing selections are asked again, and only what a selection added is taken
// back.
#include "hostapi/values.h"
#include "host_fixture.h"

using namespace hosttest;
using host::Point;

namespace {

const char kFirst[] = "Select first line for angular dimension";
const char kSecond[] = "Select second line for angular dimension";

struct AngleTest : HostFixture {
  int id = 0;
  void SetUp() override {
    HostFixture::SetUp();
    // 1 and 2: lines from the origin along x and y; 3 a circle; 4 a text; 5 a line far off.
    AddLine({0, 0, 0}, {1, 0, 0});
    AddLine({0, 0, 0}, {0, 1, 0});
    ICircle(Entities().AddCircle());
    IText(Entities().AddText());
    AddLine({5, 5, 0}, {9, 7, 0});
    std::string error;
    id = host.LoadAddIn(WEDGEMARK, &error);
    ASSERT_NE(id, 0) << error;
  }
  void AddLine(Point a, Point b) {
    ILine line(Entities().AddLine());
    IVector(line.GetStartPoint()).SetXYZ(a.x, a.y, a.z);
    IVector(line.GetEndPoint()).SetXYZ(b.x, b.y, b.z);
  }
  int Undos() {
    int n = 0;
    for (auto& c : host.Calls()) n += c.member == "Undo";
    return n;
  }
  // Asked for a line with this prompt.
  void ExpectAsked(const char* prompt) {
    EXPECT_EQ(host.Pending(), host::Request::SingleSelect);
    EXPECT_EQ(host.SelectionTitle(), "Select Line");
    EXPECT_EQ(host.SelectionPrompt(), prompt);
  }
};

TEST_F(AngleTest, TwoLinesFeedTheirEndPointsToTheHostsAngularInput) {
  ASSERT_TRUE(host.RunKeyboard("n"));
  ExpectAsked(kFirst);
  ASSERT_TRUE(host.AnswerSelect({1}));
  ExpectAsked(kSecond);
  EXPECT_EQ(host.Selection(1), std::vector<int>{1});  // the first line stays selected
  ASSERT_TRUE(host.AnswerSelect({2}));
  EXPECT_EQ(host.Pending(), host::Request::None);
  EXPECT_TRUE(host.Selection(1).empty());
  EXPECT_EQ(host.Entities(1).size(), 5u);  // the host's input waits for its placement point

  ASSERT_TRUE(host.AnswerPoint({0.5, 0.5, 0}));
  auto drawn = host.Entities(1);
  ASSERT_EQ(drawn.size(), 6u);
  EXPECT_EQ(drawn[5].type, 20);
  // The definition point and text point, then what the input was fed and the placement point.
  const std::vector<Point> want = {{0.5, 0.5, 0}, {0.5, 0.5, 0}, {0, 0, 0}, {1, 0, 0},
                                   {0, 0, 0},     {0, 1, 0},     {0.5, 0.5, 0}};
  ASSERT_EQ(drawn[5].points.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(drawn[5].points[i].x, want[i].x) << i;
    EXPECT_EQ(drawn[5].points[i].y, want[i].y) << i;
  }
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
  for (auto& c : host.Calls()) EXPECT_NE(c.member, "BeginGroup");
  for (auto& step : host.UndoJournal(1)) EXPECT_EQ(step.find('['), std::string::npos) << step;
}

// A selection of the wrong kind is taken back and the same step asks again; the first line stays.
TEST_F(AngleTest, AWrongSelectionIsTakenBackAndAskedAgain) {
  ASSERT_TRUE(host.RunMenu("&Dimension 2 Lines"));
  host.ClearCalls();
  ASSERT_TRUE(host.AnswerSelect({3}));  // the circle
  EXPECT_EQ(Undos(), 1);
  EXPECT_TRUE(host.Selection(1).empty());
  ExpectAsked(kFirst);
  ASSERT_TRUE(host.AnswerSelect({5}));
  ExpectAsked(kSecond);
  ASSERT_TRUE(host.AnswerSelect({4}));  // the text
  EXPECT_EQ(Undos(), 2);
  EXPECT_EQ(host.Selection(1), std::vector<int>{5});
  ExpectAsked(kSecond);
  ASSERT_TRUE(host.AnswerSelect({1}));
  EXPECT_EQ(host.Pending(), host::Request::None);
  ASSERT_TRUE(host.AnswerPoint({3, 3, 0}));
  auto dim = host.Entities(1).back();
  ASSERT_EQ(dim.points.size(), 7u);
  EXPECT_EQ(dim.points[2].x, 5);  // line 5 fed first
  EXPECT_EQ(dim.points[5].x, 1);
  EXPECT_EQ(host.Entities(1).size(), 6u);  // nothing that was drawn was taken back
}

// A selection that added nothing is not undone: the undo would take back an earlier change instead.
TEST_F(AngleTest, ASelectionThatAddedNothingIsNotUndone) {
  ASSERT_TRUE(host.RunKeyboard("N"));
  host.ClearCalls();
  ASSERT_TRUE(host.AnswerDone());  // finished with nothing selected
  ExpectAsked(kFirst);
  ASSERT_TRUE(host.AnswerSelect({2}));
  ASSERT_TRUE(host.AnswerDone());
  ExpectAsked(kSecond);
  ASSERT_TRUE(host.AnswerSelect({2}));  // the first line again: the selection is as it was
  ExpectAsked(kSecond);
  EXPECT_EQ(Undos(), 0);
  EXPECT_EQ(host.Entities(1).size(), 5u);
  EXPECT_EQ(host.Selection(1), std::vector<int>{2});
  ASSERT_TRUE(host.AnswerSelect({1}));
  EXPECT_EQ(host.Pending(), host::Request::None);
}

TEST_F(AngleTest, ACancelEndsTheChainWhereItIs) {
  struct Case {
    const char* name;
    std::vector<int> before;  // lines selected before the cancel
  } cases[] = {{"first selection cancelled", {}}, {"second selection cancelled", {1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(host.RunKeyboard("n"));
    for (int n : c.before) ASSERT_TRUE(host.AnswerSelect({n}));
    ASSERT_TRUE(host.AnswerCancel());
    EXPECT_EQ(host.Pending(), host::Request::None);
    EXPECT_EQ(host.Selection(1), c.before);
    EXPECT_FALSE(host.AnswerPoint({1, 1, 0}));  // no angular input was started
    EXPECT_EQ(host.Entities(1).size(), 5u);
  }
}

TEST_F(AngleTest, RegistersItsCommandAndIgnoresOtherIds) {
  auto menu = host.Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, "&Dimension 2 Lines");
  EXPECT_EQ(menu[0].command, 1);
  EXPECT_EQ(menu[0].status, "Draw an angular dimension using two lines");
  EXPECT_EQ(host.KeyboardCommands().at("N"), std::make_pair(id, 1));

  host.ClearCalls();
  for (int other : {0, 2, -1}) EXPECT_EQ(CallCommand(WEDGEMARK, id, other), 0);
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(host.Pending(), host::Request::None);

  host.CloseDocument(1);  // no drawing: the first host call fails and the command ends there
  EXPECT_TRUE(host.RunKeyboard("n"));
  EXPECT_EQ(host.Pending(), host::Request::None);
}

TEST(AngleLoad, RefusedConnectionRegistersNothing) { ExpectRefusedLoad(WEDGEMARK); }

}  // namespace
