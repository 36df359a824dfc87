// The Text Properties palette through the host: each command's change to the selected texts as tables,
// the undo group it runs in, its messages, stacking, and Find and Search and Replace.
#include <cmath>

#include "dialogs.h"
#include "palette_fixture.h"

using namespace drafting_test;

namespace {

// Every test starts with the palette open. The usual path is to add texts, select them, press a
// button by its number and then read the texts, the undo calls or the journal of the user
// interface. Entities are known by their number in the drawing, counted from 1.
struct TextPropertiesTest : PaletteFixture {
  CDialog* palette = nullptr;
  void SetUp() override {
    PaletteFixture::SetUp();
    palette = Open(1, PaletteSlots.textProperties);
  }
  // Both points are set to the same place, so a command that moves either of them shows. The new
  // text is the last entity, so the count is also its number.
  int Text(const std::string& s, double x = 0, double y = 0) {
    IText t(Entities().AddText());
    t.SetTextString(s.c_str());
    IVector(t.GetInsertionPoint()).SetXY(x, y);
    IVector(t.GetAlignmentPoint()).SetXY(x, y);
    return Count();
  }
  IText TextAt(int n) { return IText(Entities().GetItem(hosttest::Index(SHORT(n)))); }
  std::string StringAt(int n) { return LPCTSTR(TextAt(n).GetTextString()); }
  // Adds to the selection and does not replace it. A test that needs a fresh set has to clear the
  // selection itself.
  void SelectEntities(std::initializer_list<int> entities) {
    ISelection selection(Doc().GetSelection());
    for (int n : entities) selection.Add(IEntity(Entities().GetItem(hosttest::Index(SHORT(n)))));
  }
  // Presses a button with nothing else recorded before it.
  void Press(int button) {
    host.ClearCalls();
    w32_ClearJournal();
    // The command, with its dialogs and message boxes, runs inside this click, so their answers
    // must be queued before Press is called.
    EXPECT_TRUE(Act(palette, "click " + std::to_string(button)));
  }
  // The undo calls of the last command: "begin NAME" and "end".
  std::vector<std::string> UndoCalls() {
    std::vector<std::string> out;
    for (const host::CallRecord& c : host.Calls()) {
      if (c.interface != "IUndo") continue;
      // Other undo calls are kept under their own names, so an unexpected one makes the comparison
      // fail instead of going unnoticed.
      out.push_back(c.member == "BeginGroup" ? "begin " + c.values.at(0) : c.member == "EndGroup" ? "end" : c.member);
    }
    return out;
  }
};

struct StringCase {
  const char* name;
  int button;
  std::string before, after;
};

// Has to stand above kStrings, which copies it: objects in one file are built in the order of
// their definitions.
const std::string kLong(300, 'q');

// The case commands change only the letters A to Z, so the two bytes of an accented letter stay as
// they are. Mixed case starts a new word after anything that is not a letter: "rock'n 2nd" becomes
// "Rock'N 2Nd". Underline and overscore first remove their own codes and then wrap the whole text
// once, so "a%%ub%%uc%%u" becomes "abc" and then "%%uabc%%u"; the other kind of code is left in
// place.
const StringCase kStrings[] = {
    {"Upper", 1051, "Hello w\xc3\xb6rld 1a", "HELLO W\xc3\xb6RLD 1A"},
    {"Lower", 1052, "HeLLo W\xc3\x96RLD", "hello w\xc3\x96rld"},
    {"Mixed", 1053, "hello WORLD rock'n 2nd", "Hello World Rock'N 2Nd"},
    {"MixedDigits", 1053, "abc1def", "Abc1Def"},
    {"UnderlineOnce", 1061, "a%%ub%%uc%%u", "%%uabc%%u"},
    {"UnderlineKeepsOverscore", 1061, "%%oa", "%%u%%oa%%u"},
    {"RemoveUnderline", 1062, "%%uab%%u", "ab"},
    {"RemoveUnderlineWithoutCodes", 1062, "plain", "plain"},
    {"Overscore", 1063, "x%%oy", "%%oxy%%o"},
    {"RemoveOverscore", 1064, "%%o%%ox", "x"},
    {"RemoveIsCaseSensitive", 1064, "%%Ox", "%%Ox"},
    // Longer than the working buffers once were: nothing is cut.
    {"LongUnderline", 1061, kLong, "%%u" + kLong + "%%u"},
    {"LongUpper", 1051, kLong, std::string(300, 'Q')},
};

struct TextStrings : TextPropertiesTest, testing::WithParamInterface<StringCase> {};

TEST_P(TextStrings, ChangeTheSelectedTexts) {
  const StringCase& c = GetParam();
  // The line is selected along with the text to show that a command passes over entities that are
  // not texts.
  int line = Line(0, 0, 1, 1);
  int text = Text(c.before);
  SelectEntities({line, text});
  Press(c.button);
  EXPECT_EQ(StringAt(text), c.after);
  EXPECT_EQ(OpenGroups(), 0);
}

// The case's name becomes part of the test's name, so it must be unique in its table and may not
// contain blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(All, TextStrings, testing::ValuesIn(kStrings),
                         [](const testing::TestParamInfo<StringCase>& i) { return std::string(i.param.name); });

// One function prepares the text and another turns the property in question into a string, so that
// numbers, flags and pairs of angles fit into one table.
struct ValueCase {
  const char* name;
  int button;
  void (*before)(IText&);
  std::string (*read)(IText&);
  std::string after;
};

std::string Horizontal(IText& t) { return std::to_string(t.GetHorizontalAlignment()); }
std::string Vertical(IText& t) { return std::to_string(t.GetVerticalAlignment()); }
// Backward comes first, then upside down: "10" is mirrored horizontally only, "01" vertically
// only.
std::string Flags(IText& t) { return std::to_string(t.GetBackward()) + std::to_string(t.GetUpsideDown()); }
std::string Height(IText& t) { return Num(t.GetHeight()); }
// Both angles are read together, so that a command clearing one of them also shows that it left
// the other alone.
std::string Rotation(IText& t) { return Num(t.GetRotation()) + " " + Num(t.GetObliqueAngle()); }
void Nothing(IText&) {}
void Right(IText& t) { t.SetHorizontalAlignment(2); }
void Three(IText& t) { t.SetHorizontalAlignment(3), t.SetVerticalAlignment(3); }
void Turned(IText& t) { t.SetRotation(1), t.SetObliqueAngle(0.25); }
void Small(IText& t) { t.SetHeight(0.1); }

// The two cycles differ in length. The horizontal one goes from 0 to 1 and from 2 back to 0, and
// leaves a 3 as it is; the vertical one includes 3 and wraps from there to 0.
const ValueCase kValues[] = {
    {"LeftAgain", 1036, Nothing, Horizontal, "0"},
    {"Center", 1037, Nothing, Horizontal, "1"},
    {"RightToLeft", 1036, Right, Horizontal, "0"},
    {"Top", 1042, Nothing, Vertical, "3"},
    {"Middle", 1041, Three, Vertical, "2"},
    {"CycleHorizontal", 1045, Nothing, Horizontal, "1"},
    {"CycleHorizontalWraps", 1045, Right, Horizontal, "0"},
    {"CycleHorizontalKeeps3", 1045, Three, Horizontal, "3"},
    {"CycleVerticalWraps", 1046, Three, Vertical, "0"},
    {"MirrorHorizontal", 1043, Nothing, Flags, "10"},
    {"MirrorVertical", 1044, Nothing, Flags, "01"},
    {"Grow", 1049, Nothing, Height, "2.6"},
    {"ShrinkBelowZero", 1050, Small, Height, "0"},
    {"ZeroRotation", 1065, Turned, Rotation, "0 0.25"},
    {"ZeroSlant", 1066, Turned, Rotation, "1 0"},
};

struct TextValues : TextPropertiesTest, testing::WithParamInterface<ValueCase> {};

TEST_P(TextValues, ChangeTheSelectedTexts) {
  const ValueCase& c = GetParam();
  int text = Text("t", 3, 4);
  IText t = TextAt(text);
  c.before(t);
  SelectEntities({text});
  Press(c.button);
  // The same object was fetched before the command ran, so the change must have reached the
  // existing entity and not a replacement for it.
  EXPECT_EQ(c.read(t), c.after);
  // The text stays where it was put.
  IVector alignment(t.GetAlignmentPoint());
  EXPECT_EQ(Num(alignment.GetX()) + "," + Num(alignment.GetY()), "3,4");
  EXPECT_EQ(OpenGroups(), 0);
}

INSTANTIATE_TEST_SUITE_P(All, TextValues, testing::ValuesIn(kValues),
                         [](const testing::TestParamInfo<ValueCase>& i) { return std::string(i.param.name); });

// Each press must give exactly one begin and one end. The same text stays selected throughout and
// its changes add up, which does no harm as only the group calls are compared.
TEST_F(TextPropertiesTest, EachSelectionCommandRunsInItsOwnUndoGroup) {
  const std::pair<int, const char*> groups[] = {
      {1036, "KELTools.Change Horizontal Justification"},
      {1040, "KELTools.Change Vertical Justification"},
      {1045, "KELTools.Cycle Horizontal"},
      {1046, "KELTools.Cycle Vertical"},
      {1043, "KELTools.Mirror Horizontal"},
      {1044, "KELTools.Mirror Vertical"},
      {1049, "KELTools.Grow Angle"},
      {1050, "KELTools.Shrink Text"},
      {1054, "KELTools.Create Multiline Text"},
      {1051, "KELTools.Upper Case"},
      {1052, "KELTools.Lower Case"},
      {1053, "KELTools.Mixed Case"},
      {1047, "KELTools.Rotation Angle"},
      {1065, "KELTools.Zero Rotation Angle"},
      {1048, "KELTools.Slant Angle"},
      {1066, "KELTools.Zero Slant"},
      {1061, "KELTools.Underline"},
      {1062, "KELTools.Remove Underline"},
      {1063, "KELTools.Overscore"},
      {1064, "KELTools.Remove Overscore"},
  };
  // Buttons 1047 and 1048 add the snap angle. With an angle of zero, rotation would stop at a
  // message box, for which no answer is queued here.
  host.SetSnapAngle(1, 0.5);
  SelectEntities({Text("a")});
  for (auto [button, group] : groups) {
    Press(button);
    EXPECT_EQ(UndoCalls(), (std::vector<std::string>{std::string("begin ") + group, "end"})) << button;
  }
  EXPECT_EQ(OpenGroups(), 0);
}

TEST_F(TextPropertiesTest, AnEmptySelectionIsReportedAndChangesNothing) {
  int text = Text("keep");
  for (int button : {1036, 1051, 1061, 1054, 1047, 1065}) {
    w32_AnswerMessageBox(IDOK);
    Press(button);
    EXPECT_NE(UiJournal().find("message box \"pellorin_tests\": \"Selection Set Empty\" [OK] -> OK"), std::string::npos)
        << button << UiJournal();
    // The group is begun and ended even when there is nothing to change, so the two calls still
    // balance.
    EXPECT_EQ(UndoCalls().size(), 2u) << button;
  }
  EXPECT_EQ(StringAt(text), "keep");
  EXPECT_EQ(OpenGroups(), 0);
}

// The snap angle is added to the value already there: 1 - 0.25 gives a rotation of 0.75, and 0 -
// 0.25 a slant of -0.25. Negative angles count; only zero is refused, with a message and no
// change. The selected line is passed over.
TEST_F(TextPropertiesTest, RotationAndSlantAddTheSnapAngleAndRefuseAZeroOne) {
  int text = Text("t");
  IText t = TextAt(text);
  t.SetRotation(1);
  SelectEntities({text, Line(0, 0, 1, 0)});
  host.SetSnapAngle(1, -0.25);  // clockwise
  Press(1047);
  Press(1048);
  EXPECT_EQ(Rotation(t), "0.75 -0.25");
  host.SetSnapAngle(1, 0);
  w32_AnswerMessageBox(IDOK);
  Press(1047);
  EXPECT_NE(UiJournal().find("\"Snap Angle is Zero\" [OK] -> OK"), std::string::npos) << UiJournal();
  EXPECT_EQ(Rotation(t), "0.75 -0.25");
  EXPECT_EQ(OpenGroups(), 0);
}

// The first selected text has height 2, so each row lies 1.5 * 2 = 3 lower: 20, 17, 14. The later
// texts also take its x and its horizontal alignment. The line and the circle selected in between
// neither move nor use up a row.
TEST_F(TextPropertiesTest, MultilineTextSetsTheFollowingTextsOneAndAHalfHeightsBelowTheFirst) {
  int first = Text("first", 10, 20);
  TextAt(first).SetHeight(2);
  TextAt(first).SetHorizontalAlignment(1);
  int line = Line(0, 0, 5, 5);
  int circle = Circle(1, 1, 1);
  int second = Text("second", 50, 50);
  int third = Text("third", -5, 0);
  SelectEntities({first, line, circle, second, third});
  Press(1054);
  EXPECT_EQ(Drawing(),
            (std::vector<std::string>{"TEXT (10,20) (10,20) 2 0 \"first\"", "LINE (0,0) (5,5)", "CIRCLE (1,1) 1",
                                      "TEXT (10,17) (10,17) 2 0 \"second\"", "TEXT (10,14) (10,14) 2 0 \"third\""}));
  EXPECT_EQ(TextAt(second).GetHorizontalAlignment(), 1);
  // A single text stays as it is.
  ISelection(Doc().GetSelection()).Clear();
  SelectEntities({third});
  Press(1054);
  EXPECT_EQ(Drawing().back(), "TEXT (10,14) (10,14) 2 0 \"third\"");
}

// In the dialog 1067 is the search text and 1070 is Ignore Case, although 1067 is also the number
// of the palette's button. Matches are appended behind what was already selected, in drawing
// order, and a text already in the selection is not added twice.
TEST_F(TextPropertiesTest, FindAddsTheTextsHoldingTheSearchTextToTheSelection) {
  int alpha = Text("alpha"), beta = Text("beta"), line = Line(0, 0, 1, 1), bet = Text("AlphaBet");
  SelectEntities({line});
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 ALPHA; check 1070; ok"));
  Press(1067);
  EXPECT_EQ(host.Selection(1), (std::vector<int>{line, alpha, bet}));
  EXPECT_EQ(UndoCalls(), (std::vector<std::string>{"begin KELTools.Find", "end"}));
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 bet; ok"));  // case counts without Ignore Case
  Press(1067);
  EXPECT_EQ(host.Selection(1), (std::vector<int>{line, alpha, bet, beta}));
  // An empty search text finds nothing; Cancel finds nothing either.
  ISelection(Doc().GetSelection()).Clear();
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 \"\"; ok"));
  Press(1067);
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 a; cancel"));
  Press(1067);
  EXPECT_TRUE(host.Selection(1).empty());
  EXPECT_EQ(OpenGroups(), 0);
}

// An empty selection means every text, but a selection without texts means none: the selected line
// alone keeps the search away from the whole drawing. In the dialog 1067 is the search text and
// 1068 the replacement.
TEST_F(TextPropertiesTest, SearchAndReplaceWorksOnTheSelectedTextsOrOnEveryText) {
  int a = Text("AbcAB"), b = Text("xaby"), line = Line(0, 0, 1, 1);
  // Nothing selected: every text of the drawing.
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 ab; set 1068 x; check 1070; ok"));
  Press(1068);
  EXPECT_EQ(StringAt(a), "xcx");
  EXPECT_EQ(StringAt(b), "xxy");
  EXPECT_EQ(UndoCalls(), (std::vector<std::string>{"begin KELTools.Search and Replace", "end"}));
  // A selected line and no selected text: nothing.
  SelectEntities({line});
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 x; set 1068 Q; ok"));
  Press(1068);
  EXPECT_EQ(StringAt(a), "xcx");
  SelectEntities({a});
  // Case counts without Ignore Case; the replacement may be longer and hold the search text.
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 x; set 1068 xXx; ok"));
  Press(1068);
  // The search goes on behind each inserted replacement. Both x of "xcx" are replaced once, and
  // the x inside the new "xXx" is not found again, which would otherwise never end.
  EXPECT_EQ(StringAt(a), "xXxcxXx");
  EXPECT_EQ(StringAt(b), "xxy");
  // An empty search text replaces nothing.
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1067 \"\"; set 1068 z; ok"));
  Press(1068);
  EXPECT_EQ(StringAt(a), "xXxcxXx");
  EXPECT_EQ(OpenGroups(), 0);
}

// The caption follows the button under the pointer and returns to the palette's own name once the
// pointer is on none, which is what hovering over 0 stands for here.
TEST_F(TextPropertiesTest, ThePaletteShowsItsCommandsAndNamesThemInItsCaption) {
  EXPECT_EQ(Caption(palette), "Text Properties");
  EXPECT_TRUE(Act(palette, "hover 1054"));
  EXPECT_EQ(Caption(palette), "Create Multiline Text");
  EXPECT_TRUE(Act(palette, "hover 0; image " + Picture("text-properties.png")));
  EXPECT_EQ(Caption(palette), "Text Properties");
  std::string steps = "set 1067 alpha; set 1068 beta; check 1070; image " + Picture("search-and-replace.png");
  ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, (steps + "; cancel").c_str()));
  Press(1068);
  // No answer left over proves that the dialog really opened and went through the steps. They end
  // in cancel, so nothing is replaced.
  EXPECT_EQ(w32_PendingAnswers(), 0);
}

}  // namespace
