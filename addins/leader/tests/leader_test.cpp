// The curved leader in the simulated host: the arrowhead's place, size and turn on the arc, the cut-back
// arc, the block made once, the undo group and its label, and every way the command ends early.
#include <cmath>

#include "hostapi/values.h"
#include "host_fixture.h"

using namespace hosttest;
using host::Point;

namespace {

constexpr double kPi = 3.14159265358979;

double Dist(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

struct LeaderTest : HostFixture {
  int id = 0;
  void SetUp() override {
    HostFixture::SetUp();
    TextHeight(2);
    std::string error;
    id = host.LoadAddIn(BENDNOTE, &error);
    ASSERT_NE(id, 0) << error;
  }
  void TextHeight(double h) {
    IDocument doc = Doc();
    ITextStyle(ITextStyles(doc.GetTextStyles()).GetItem(hostapi::NameValue("STANDARD"))).SetHeight(h);
  }
  // The command as a user runs it: the text placed at `text`, then the arc through its picks.
  void Leader(Point text, const std::vector<Point>& arc) {
    ASSERT_TRUE(host.RunKeyboard("cleader"));
    ASSERT_EQ(host.Pending(), host::Request::Draw);
    ASSERT_TRUE(host.AnswerPoint(text));
    ASSERT_TRUE(host.AnswerDone());
    ASSERT_EQ(host.Pending(), host::Request::Draw);
    for (const Point& p : arc) ASSERT_TRUE(host.AnswerPoint(p));
    ASSERT_TRUE(host.AnswerDone());
    EXPECT_EQ(host.Pending(), host::Request::None);
  }
  std::vector<std::string> Kinds() {
    std::vector<std::string> kinds;
    for (auto& e : host.Entities(1)) kinds.push_back(e.kind);
    return kinds;
  }
  int CallsOf(const std::string& member) {
    int n = 0;
    for (auto& c : host.Calls()) n += c.member == member;
    return n;
  }
  bool SentNaN() {
    for (auto& c : host.Calls())
      for (auto& v : c.values)
        if (v.find("nan") != std::string::npos || v.find("inf") != std::string::npos) return true;
    return false;
  }
};

// Text height 2 on an arc of radius 10: the arrow (2 long, 0.6666668 wide) has its tip at the arc's
// third pick and lies along the 2-unit chord cut from the arc there, whichever end of the arc that is.
TEST_F(LeaderTest, ArrowSitsAtTheThirdPickAlongTheChordCutFromTheArc) {
  const double t = std::acos(0.1), cut = 2 * std::asin(0.1);
  struct Case {
    const char* name;
    std::vector<Point> picks;
    double rotation;      // expected, modulo a turn
    double start, end;    // of the arc after the cut
  } cases[] = {
      {"third pick is the arc's end", {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}}, t, 0, kPi - cut},
      {"third pick is the arc's start", {{-10, 0, 0}, {0, 10, 0}, {10, 0, 0}}, kPi - t, cut, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    TextHeight(2);
    Leader({20, 5, 0}, c.picks);
    ASSERT_EQ(Kinds(), (std::vector<std::string>{"TEXT", "ARC", "INSERT"}));
    auto drawn = host.Entities(1);
    const Point p = c.picks[2];
    const host::EntityView &arc = drawn[1], &arrow = drawn[2];
    EXPECT_EQ(arrow.text, "QR_ARROWHEAD");
    EXPECT_NEAR(Dist(arrow.points[0], p), 0, 1e-12);  // the tip
    EXPECT_NEAR(Dist(arrow.points[1], {2, 2, 2}), 0, 1e-12);
    double rho = arrow.numbers[0];
    EXPECT_NEAR(std::cos(rho), std::cos(c.rotation), 1e-9);
    EXPECT_NEAR(std::sin(rho), std::sin(c.rotation), 1e-9);

    ASSERT_EQ(arc.numbers.size(), 3u);
    EXPECT_NEAR(arc.numbers[0], 10, 1e-9);
    EXPECT_NEAR(arc.numbers[1], c.start, 1e-9);
    EXPECT_NEAR(arc.numbers[2], c.end, 1e-9);

    // The arrow's corners in the drawing: the base lies across the arc's new end, 2 from the tip.
    auto block = host.BlockEntities(1, "QR_ARROWHEAD");
    ASSERT_EQ(block.size(), 1u);
    ASSERT_EQ(block[0].kind, "SOLID");
    auto place = [&](const Point& q) {
      return Point{p.x + 2 * (q.x * std::cos(rho) - q.y * std::sin(rho)),
                   p.y + 2 * (q.x * std::sin(rho) + q.y * std::cos(rho)), p.z};
    };
    Point upper = place(block[0].points[1]), lower = place(block[0].points[2]);
    EXPECT_NEAR(Dist(upper, lower), 0.6666668, 1e-12);
    Point base{(upper.x + lower.x) / 2, (upper.y + lower.y) / 2, 0};
    double cutAt = c.start == 0 ? c.end : c.start;
    Point newEnd{10 * std::cos(cutAt), 10 * std::sin(cutAt), 0};
    EXPECT_NEAR(Dist(base, newEnd), 0, 1e-9);
    EXPECT_NEAR(Dist(p, newEnd), 2, 1e-9);
  }
}

// The arc length is compared with the text height: equal gets an arrow, a hair shorter none.
TEST_F(LeaderTest, AnArcAsLongAsTheTextIsHighGetsAnArrowAndAShorterOneNone) {
  const std::vector<Point> picks = {{10, 0, 0}, {10 * std::cos(0.1), 10 * std::sin(0.1), 0},
                                    {10 * std::cos(0.2), 10 * std::sin(0.2), 0}};
  double length;
  {
    IEntities entities = Entities();
    entities.BeginArcInput();
    IInput input(Doc().GetInput());
    for (const Point& p : picks) input.FeedPoint(IVector(Vec(p.x, p.y)));
    IArc measured(entities.GetLast());
    length = measured.GetArcLength();
    measured.Erase();
  }
  ASSERT_NEAR(length, 2, 1e-9);
  for (bool shorter : {false, true}) {
    SCOPED_TRACE(shorter ? "just shorter" : "exactly as long");
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    TextHeight(shorter ? std::nextafter(length, 3.0) : length);
    Leader({0, 0, 0}, picks);
    EXPECT_EQ(Kinds().back(), shorter ? "ARC" : "INSERT");
  }
}

// Where no arrow can go, the command ends with the text and the arc as drawn: no arrow, no group, and
// no value that is not a number ever reaches the host.
TEST_F(LeaderTest, NoArrowWhereItCannotBePlaced) {
  struct Case {
    const char* name;
    double height;
    std::vector<Point> picks;
    bool arcBeforeDone;  // an arc is the last entity although the drag made none
    std::vector<std::string> kinds;
  } cases[] = {
      {"text higher than the arc is wide", 2, {{0.8, 0, 0}, {0, 0.8, 0}, {-0.8, 0, 0}}, false, {"TEXT", "ARC"}},
      {"arc shorter than the text", 2, {{10, 0, 0}, {10 * std::cos(0.05), 10 * std::sin(0.05), 0},
                                        {10 * std::cos(0.1), 10 * std::sin(0.1), 0}}, false, {"TEXT", "ARC"}},
      {"no third pick", 2, {{5, 5, 0}, {6, 6, 0}}, true, {"TEXT", "ARC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    TextHeight(c.height);
    host.ClearCalls();
    ASSERT_TRUE(host.RunKeyboard("cleader"));
    ASSERT_TRUE(host.AnswerPoint({20, 5, 0}));
    ASSERT_TRUE(host.AnswerDone());
    if (c.arcBeforeDone) {
      IArc arc(Entities().AddArc());
      arc.SetRadius(10);
      arc.SetEndAngle(kPi);
    }
    for (const Point& p : c.picks) ASSERT_TRUE(host.AnswerPoint(p));
    ASSERT_TRUE(host.AnswerDone());
    EXPECT_EQ(host.Pending(), host::Request::None);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(CallsOf("BeginGroup"), 0);
    EXPECT_EQ(CallsOf("Break"), 0);
    EXPECT_TRUE(host.BlockEntities(1, "QR_ARROWHEAD").empty());
    EXPECT_FALSE(SentNaN());
  }
}

TEST_F(LeaderTest, TheArrowheadBlockIsMadeOnceAndReused) {
  host.ClearCalls();
  Leader({20, 5, 0}, {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
  Leader({-20, 5, 0}, {{-10, 20, 0}, {0, 30, 0}, {10, 20, 0}});
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"TEXT", "ARC", "INSERT", "TEXT", "ARC", "INSERT"}));
  EXPECT_EQ(CallsOf("GetExists"), 2);
  EXPECT_EQ(CallsOf("AddSolid"), 1);
  EXPECT_EQ(IBlocks(Doc().GetBlocks()).GetCount(), 1);
  auto block = host.BlockEntities(1, "QR_ARROWHEAD");
  ASSERT_EQ(block.size(), 1u);
  const std::vector<Point> corners = {{0, 0, 0}, {1, 0.1666667, 0}, {1, -0.1666667, 0}, {0, 0, 0}};
  ASSERT_EQ(block[0].points.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Dist(block[0].points[i], corners[i]), 0) << i;

  // The corners go as the host expects them: whole coordinates as VT_BOOL 0 or 1, z left out.
  std::vector<std::vector<VARTYPE>> sent;
  for (auto& c : host.Calls())
    if (c.member == "NewVector" && c.types[2] == VT_EMPTY) sent.push_back(c.types);
  EXPECT_EQ(sent, (std::vector<std::vector<VARTYPE>>{
                      {VT_BOOL, VT_BOOL, VT_EMPTY}, {VT_BOOL, VT_R8, VT_EMPTY}, {VT_BOOL, VT_R8, VT_EMPTY}}));
}

// The arrow goes in one undo group named after its point, closed when the command ends, also when a
// host call fails inside the group.
TEST_F(LeaderTest, TheArrowIsOneClosedUndoGroupNamedAfterItsPoint) {
  host.SetUnits(1, 2, false);
  Leader({20, 5, 0}, {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
  EXPECT_EQ(host.UndoJournal(1),
            (std::vector<std::string>{"add TEXT", "add ARC", "add SOLID [arrow (-10.00,0.00,0.00)]",
                                      "erase SOLID [arrow (-10.00,0.00,0.00)]",
                                      "add INSERT [arrow (-10.00,0.00,0.00)]"}));
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
  IUndo(Doc().GetUndo()).Undo(hostapi::NoValue());  // the closed group goes whole
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"TEXT", "ARC"}));

  host.FailMember("IInsert", "SetScale");
  Leader({20, 5, 0}, {{10, 20, 0}, {0, 30, 0}, {-10, 20, 0}});
  EXPECT_EQ(host.OpenUndoGroups(1), 0);
  EXPECT_EQ(host.UndoJournal(1).back(), "add INSERT [arrow (-10.00,20.00,0.00)]");
}

TEST_F(LeaderTest, EveryEarlyEndLeavesWhatWasDrawnAndNoGroup) {
  struct Case {
    const char* name;
    std::vector<const char*> answers;  // "point" gives the next pick, "done", "cancel"
    std::vector<std::string> kinds;
  } cases[] = {
      {"text input cancelled", {"cancel"}, {}},
      {"text input finished without a text", {"done"}, {}},
      {"arc input cancelled", {"point", "done", "cancel"}, {"TEXT"}},
      {"arc input cancelled after two picks", {"point", "done", "point", "point", "cancel"}, {"TEXT"}},
      {"arc finished with two picks", {"point", "done", "point", "point", "done"}, {"TEXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.CloseDocument(1);
    host.NewDocument("C:\\drawings\\one.dwg", "one.dwg");
    ASSERT_TRUE(host.RunKeyboard("cleader"));
    double x = 0;
    for (std::string a : c.answers) {
      x += 3;
      bool taken = a == "point" ? host.AnswerPoint({x, x * x, 0}) : a == "done" ? host.AnswerDone() : host.AnswerCancel();
      ASSERT_TRUE(taken) << a;
    }
    EXPECT_EQ(host.Pending(), host::Request::None);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(host.OpenUndoGroups(1), 0);
  }
}

TEST_F(LeaderTest, RegistersItsCommandAndIgnoresOtherIds) {
  auto menu = host.Menu();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, "&Curved Leader");
  EXPECT_EQ(menu[0].status, "Draw an arc with an arrow and text");
  EXPECT_EQ(host.KeyboardCommands().at("CLEADER"), std::make_pair(id, 0));
  ASSERT_TRUE(host.RunMenu("&Curved Leader"));
  EXPECT_EQ(host.Pending(), host::Request::Draw);
  ASSERT_TRUE(host.AnswerCancel());

  host.ClearCalls();
  for (int other : {1, -1, 7}) EXPECT_EQ(CallCommand(BENDNOTE, id, other), 0);
  EXPECT_TRUE(host.Calls().empty());
  EXPECT_EQ(host.Pending(), host::Request::None);

  host.CloseDocument(1);  // no drawing: the first host call fails and the command ends there
  EXPECT_TRUE(host.RunKeyboard("cleader"));
  EXPECT_EQ(host.Pending(), host::Request::None);
}

TEST(LeaderLoad, RefusedConnectionRegistersNothing) { ExpectRefusedLoad(BENDNOTE); }

}  // namespace
