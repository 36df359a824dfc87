// Texts, attributes and shapes as the display strokes them, in drawing coordinates (no window), with
// fonts from the tests' shape compiler. A font's vector unit is 1 drawing unit at height 6.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "font_files.h"
#include "iterator.h"
#include "text.h"

using namespace ftest;
using Lines = std::vector<std::string>;

namespace {

class Text : public Fonts {
 protected:
  // The base goes first because the display is built on its drawing. The log is cleared last, so a
  // test that never calls Draw still starts from an empty one.
  void SetUp() override {
    Fonts::SetUp();
    display_.emplace(drawing_);
    ZEBV_SetNoTransform(display_->grip());
    dtest::Output().clear();
  }
  void TearDown() override {
    // The display goes before the base tears down the drawing it was built on.
    display_.reset();
    Fonts::TearDown();
  }

  // A font "t" of the information shape (6 above, 2 below) and the given glyphs; a style on it.
  int32_t FontWith(const std::string& glyphs, bool version11 = false) {
    // The header gives 6 units above the baseline, so a text of height 6 has scale 1 and the glyph
    // numbers can be read as drawing units.
    shapec::FileOptions o;
    o.version = version11 ? "1.1" : "1.0";
    Write("t.shx", shapec::ShapeFile(shapec::Parse("*0,4,t\n6,2,2,0\n" + glyphs), o));
    // Tests rewrite t.shx under the same name, some of them in a loop. Without the reset a cached
    // copy could supply the glyphs of the previous font.
    zebv_ResetShapeCache();
    return AddStyle("t");
  }

  // The record keeps the caller's pointer and does not copy the text, so the string must outlive
  // every draw of the record. The string literals used here do.
  dtest::Scripted TextRecord(const char* text, int32_t style, double height = 6) {
    dtest::Scripted s{kEntityText, dtest::Common(), kStepEntity};
    TextBody& t = s.record.body.Text;
    t.String = const_cast<char*>(text);
    t.Style = static_cast<int16_t>(style);
    t.Height = height;
    t.XScale = 1;
    t.Normal = {0, 0, 1};
    return s;
  }

  int32_t Draw(const dtest::Scripted& s) {
    // Each call starts a new log, so counts and lines after it belong to this one entity.
    dtest::Output().clear();
    Grip* e = zeb_NewEntityGrip(drawing_.grip(), s.type, &s.record);
    EXPECT_NE(e, nullptr);
    const int32_t result = ZEBV_DisplayEntity(display_->grip(), e);
    ZEB_ReleaseGrip(e);
    return result;
  }

  // Keeps the strokes in drawing order and drops other output such as colour changes, so expected
  // lists hold geometry only.
  Lines DrawLines(const dtest::Scripted& s) {
    Draw(s);
    Lines lines;
    for (const std::string& o : dtest::Output())
      if (o.rfind("line", 0) == 0) lines.push_back(o);
    return lines;
  }

  std::optional<dtest::Display> display_;
};

// Builds the expected text with dtest::Num, so that strokes can be compared as whole strings.
std::string L(double x1, double y1, double x2, double y2) {
  return "line " + dtest::Num(x1) + "," + dtest::Num(y1) + " " + dtest::Num(x2) + "," + dtest::Num(y2);
}

// The end of the last line drawn.
std::pair<double, double> EndOf(const Lines& lines) {
  double x1, y1, x2, y2;
  // With no line, or one that does not parse, the end is NAN. EXPECT_NEAR then fails, as no
  // comparison with NAN holds.
  if (lines.empty() || std::sscanf(lines.back().c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2) != 4) return {NAN, NAN};
  return {x2, y2};
}

struct Bytes {
  const char* name;
  const char* glyph;  // the definition of "A"
  Lines expected;     // empty: see `end`
};

// GoogleTest finds this by argument type and prints the row's name instead of the raw bytes of the
// struct.
void PrintTo(const Bytes& b, std::ostream* os) { *os << b.name; }

// A number with a leading 0 is hexadecimal. As a vector byte its high digit is the length and its
// low digit one of 16 directions: 014 is 1 up, 0F8 is 15 left, 023 is (1,2). Codes 3 and 4 divide
// and multiply the scale, so 4,2,010,3,2,010 draws 2 and then 1. Operands missing at the end count
// as 0, which gives "OperandsPastTheEnd" its stroke of no length.
const Bytes kByteCodes[] = {
    {"VectorByte", "014,0", {L(0, 0, 0, 1)}},
    {"VectorByteOfLength15", "0F8,0", {L(0, 0, -15, 0)}},
    {"HalfStepDirection", "023,0", {L(0, 0, 1, 2)}},
    {"Code8", "8,(3,-2),0", {L(0, 0, 3, -2)}},
    {"Code9", "9,(1,0),(0,2),(0,0),0", {L(0, 0, 1, 0), L(1, 0, 1, 2)}},
    {"PenUpAndDown", "2,010,1,010,0", {L(1, 0, 2, 0)}},
    {"ScaleUpThenDown", "4,2,010,3,2,010,0", {L(0, 0, 2, 0), L(2, 0, 3, 0)}},
    {"ScaleOfZeroIgnored", "3,0,010,0", {L(0, 0, 1, 0)}},
    {"PushAndPop", "5,020,6,044,0", {L(0, 0, 2, 0), L(0, 0, 0, 4)}},
    {"PopOfAnEmptyStack", "6,010,0", {L(0, 0, 1, 0)}},
    {"SixPushesFivePops", "5,5,5,5,5,010,5,010,6,6,6,6,6,6,030,0", {L(0, 0, 1, 0), L(1, 0, 2, 0), L(0, 0, 3, 0)}},
    {"SkipOutsideVerticalText", "14,8,(5,5),010,0", {L(0, 0, 1, 0)}},
    {"SkipOfAVectorList", "14,9,(5,5),(1,1),(0,0),010,0", {L(0, 0, 1, 0)}},
    {"Subshape", "7,66,010,0", {L(0, 0, 0, 2), L(0, 2, 1, 2)}},
    {"SubshapeCallingItself", "010,7,65,0", {}},
    {"MissingTerminator", "010,020", {L(0, 0, 1, 0), L(1, 0, 3, 0)}},
    {"OperandsPastTheEnd", "010,8", {L(0, 0, 1, 0), L(1, 0, 1, 0)}},
    {"BulgeOfZero", "12,(2,0,0),0", {L(0, 0, 2, 0)}},
    {"BulgeWithoutMovement", "12,(0,0),010,0", {L(0, 0, 1, 0)}},
};

class ByteCodes : public Text, public ::testing::WithParamInterface<Bytes> {};

TEST_P(ByteCodes, DrawTheirStrokes) {
  // Shape 66 is in every font, so that the "Subshape" row can call it. It draws 2 up, and the
  // caller carries on from where it ended, at 0,2.
  const int32_t style = FontWith(std::string("*65,1,A\n") + GetParam().glyph + "\n*66,1,B\n024,0\n");
  const Lines lines = DrawLines(TextRecord("A", style));
  if (std::string(GetParam().name) == "SubshapeCallingItself") {
    // Each level draws its vector and calls itself again, until the depth cap ends the ring.
    EXPECT_GE(lines.size(), 8u);
    // The bounds leave the exact depth open: the ring has to go several levels down and still come
    // to an end.
    EXPECT_LE(lines.size(), 40u);
    return;
  }
  EXPECT_EQ(lines, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ByteCodes, ::testing::ValuesIn(kByteCodes),
                         [](const auto& info) { return std::string(info.param.name); });

// Code 10 takes a radius and a spec whose digits are the start octant and the octant count, with a
// minus for clockwise. The arc begins at the pen, so the centre lies one radius away: from octant
// 0 with radius 2 it is (-2,0), and four octants end at (-4,0). Code 12 takes a chord and a bulge,
// where 127 is a semicircle: a chord of 4 reaches 2 from its middle. Code 13 chains such arcs
// until (0,0).
TEST_F(Text, ArcsCloseOnTheirEndPoints) {
  struct Case {
    const char* glyph;
    double endX, endY;  // where the last chord ends
    double lowestY;
  } cases[] = {
      {"10,(2,0),0", 0, 0, -2},         // octant spec 0: a full circle counter-clockwise from octant 0
      {"10,(2,-004),0", -4, 0, -2},     // clockwise: 4 octants from octant 0, down and around
      {"10,(2,-043),0", 2 + 2 * 0.70710678118654752, 2 * 0.70710678118654752, 0},  // from octant 4, 3 octants
      {"12,(4,0,127),0", 4, 0, -2},     // a semicircle below its chord (counter-clockwise)
      {"12,(4,0,-127),0", 4, 0, 0},     // and above it
      {"13,(2,2,60),(2,-2,-60),(0,0),0", 4, 0, NAN},
  };
  for (const Case& c : cases) {
    const int32_t style = FontWith(std::string("*65,1,A\n") + c.glyph + "\n");
    const Lines lines = DrawLines(TextRecord("A", style));
    ASSERT_FALSE(lines.empty()) << c.glyph;
    const auto [x, y] = EndOf(lines);
    EXPECT_NEAR(x, c.endX, 1e-5) << c.glyph;
    EXPECT_NEAR(y, c.endY, 1e-5) << c.glyph;
    // Starts at the baseline, so an arc that stays above it gives 0.
    double lowest = 0;
    for (const std::string& l : lines) {
      double x1, y1, x2, y2;
      std::sscanf(l.c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2);
      lowest = std::min({lowest, y1, y2});
    }
    if (!std::isnan(c.lowestY)) {
      // The tolerance is wide because the ends of the chords need not fall on the lowest point of
      // the true arc. A NAN in the table leaves the depth unchecked.
      EXPECT_NEAR(lowest, c.lowestY, 0.15) << c.glyph;
    }
  }
  // A semicircle bulge has 8 chords.
  const int32_t style = FontWith("*65,1,A\n12,(4,0,127),0\n");
  EXPECT_EQ(DrawLines(TextRecord("A", style)).size(), 8u);
}

// Glyphs that each draw an upright line as long as their mark, then advance by 1.
std::string Marked(std::map<int, int> marks) {
  // Mark 5 becomes 1,8,(0,5),2,8,(1,-5): 5 up with the pen down, then (1,-5) with the pen up. The
  // net advance is (1,0), and each glyph adds exactly one line.
  std::string glyphs;
  for (auto [code, mark] : marks)
    glyphs += "*" + std::to_string(code) + ",1,G\n1,8,(0," + std::to_string(mark) + "),2,8,(1," +
              std::to_string(-mark) + "),0\n";
  return glyphs;
}

// The marks of the glyphs a string drew, in order.
std::string Marks(const Lines& lines) {
  std::string out;
  for (const std::string& l : lines) {
    double x1, y1, x2, y2;
    std::sscanf(l.c_str(), "line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2);
    // The rise of a line is its mark. Marks have to stay single digits, or the joined string could
    // be split in more than one way. A level line such as an underline would add a 0.
    out += std::to_string(static_cast<int>(std::lround(y2 - y1)));
  }
  return out;
}

TEST_F(Text, PercentCodesSelectSignsAndToggle) {
  // Codes 123 and 127 get marks of their own, which makes "%%123" and "%%d" tell apart from
  // ordinary letters. The question mark has 6, so a 6 in the results means a character that was
  // not found.
  const int32_t style = FontWith(Marked({{'1', 1}, {'2', 2}, {'3', 3}, {'4', 4}, {'A', 5}, {'?', 6}, {'%', 7},
                                         {123, 8}, {127, 9}}));
  struct Case {
    const char* text;
    // At most three digits belong to a code: "%%1234" is character 123 with mark 8, followed by
    // "4" with mark 4.
    const char* marks;
  } cases[] = {
      {"%%123", "8"},  {"%%1234", "84"}, {"%%5A", "5"},  {"%%z", "6"},   {"%%%", "7"},  {"A%%", "5"},
      {"%%d", "9"},    {"%%D1", "91"},   {"%%999", "6"}, {"%%u1%%u", "1"}, {"%%!A", "65"}, {"%%p", "6"},
      {"12", "12"},
  };
  // "%%p": the "1.0" font has no shape 128, so its plus-minus sign is the question mark; "%%!" is
  // dropped and "!", which the font lacks, is the question mark too.
  for (const Case& c : cases) {
    const Lines lines = DrawLines(TextRecord(c.text, style));
    Lines marks;
    for (const std::string& l : lines)
      if (l.find(",-1.2 ") == std::string::npos) marks.push_back(l);  // underlines apart
    EXPECT_EQ(Marks(marks), c.marks) << c.text;
  }
}

TEST_F(Text, UnderlineMarksExactlyTheGlyphsBetweenItsCodes) {
  const int32_t style = FontWith(Marked({{'A', 5}, {'B', 2}}));
  const Lines lines = DrawLines(TextRecord("A%%uBB%%uA", style));
  // 0.2 x height below the baseline, shifted left by 0.15 x width factor x height, one per glyph.
  Lines under;
  for (const std::string& l : lines)
    if (l.find(",-1.2") != std::string::npos) under.push_back(l);
  // At height 6 the drop is 0.2 x 6 = 1.2 and the shift 0.15 x 6 = 0.9. The first B stands at x 1
  // to 2, so its underline runs from 0.1 to 1.1, and the next one joins it there.
  EXPECT_EQ(under, (Lines{L(0.1, -1.2, 1.1, -1.2), L(1.1, -1.2, 2.1, -1.2)}));
}

TEST_F(Text, SmallTextIsOneLineAndSpacesAreNothing) {
  const int32_t style = FontWith(Marked({{'A', 5}}));
  // Height 2 is below this limit and 20 is above it, so blank text is tried on both paths.
  settings_->TextLineSize = 10;
  // The length does not come from the glyphs, which would advance by 1 unit at height 6. It works
  // out at 0.6 x height for each character: 3 x 0.6 x 2 = 3.6.
  EXPECT_EQ(DrawLines(TextRecord("AAA", style, 2)), (Lines{L(0, 0, 3.6, 0)}));
  EXPECT_TRUE(DrawLines(TextRecord("   ", style, 2)).empty());
  EXPECT_TRUE(DrawLines(TextRecord("   ", style, 20)).empty());
  AddStyle("t", "", 4);  // vertical
  // Uses style + 1, which relies on AddStyle handing out consecutive numbers. The vertical line
  // runs down by 1.5 x height for each character: 2 x 1.5 x 2 = 6.
  EXPECT_EQ(DrawLines(TextRecord("AA", style + 1, 2)), (Lines{L(0, 0, 0, -6)}));
}

TEST_F(Text, GenerationFlagsMirror) {
  // The vector differs in both size and sign of x and y, so each mirroring gives a different line.
  const int32_t style = FontWith("*65,1,A\n8,(3,-2),0\n");
  struct Case {
    int16_t flags;
    Lines expected;
  } cases[] = {
      {0, {L(0, 0, 3, -2)}},
      {2, {L(0, 0, -3, -2)}},  // backwards: x
      {4, {L(0, 0, 3, 2)}},    // upside down: y
      {6, {L(0, 0, -3, 2)}},   // both: both axes
  };
  for (const Case& c : cases) {
    auto s = TextRecord("A", style);
    s.record.body.Text.GenerationFlags = c.flags;
    EXPECT_EQ(DrawLines(s), c.expected) << c.flags;
  }
}

TEST_F(Text, RotationObliqueWidthAndThickness) {
  const int32_t style = FontWith("*65,1,A\n014,0\n");
  auto s = TextRecord("A", style);
  s.record.body.Text.Start = {10, 5, 0};
  s.record.body.Text.Rotation = 3.14159265358979 / 2;
  // The glyph is one unit up. A quarter turn makes that one unit left, from 10,5 to 9,5.
  EXPECT_EQ(DrawLines(s), (Lines{L(10, 5, 9, 5)}));
  // The record is built anew for each case, so the rotation does not carry over into the oblique
  // one. There the top moves right by its height x tan 45 degrees, which is 1.
  s = TextRecord("A", style);
  s.record.body.Text.ObliqueAngle = 3.14159265358979 / 4;
  EXPECT_EQ(DrawLines(s), (Lines{L(0, 0, 1, 1)}));
  s = TextRecord("A", style);
  s.record.Thickness = 2;
  EXPECT_EQ(DrawLines(s).size(), 4u) << "bottom, top and the two vertical edges";
}

TEST_F(Text, BigFontPairsAndTheMissingPair) {
  shapec::BigFontOptions o;
  o.height = 6;
  Write("big.shx", shapec::BigFontFile(shapec::Parse("*08140,1,k\n8,(0,3),2,8,(2,-3),0\n"), o));
  const int32_t style = FontWith(Marked({{'A', 5}, {'?', 6}}));
  const int32_t withBig = AddStyle("t", "big");
  // The literal is split because a hexadecimal escape takes every hex digit that follows: written
  // in one piece, the last A would become part of \x40. The pair 81 40 draws one glyph of mark 3
  // between the two A's.
  EXPECT_EQ(Marks(DrawLines(TextRecord("A\x81\x40" "A", withBig))), "535");
  // Lead byte 81 still takes the next byte with it, so an unknown pair gives one question mark and
  // not two. That mark comes from the main font.
  EXPECT_EQ(Marks(DrawLines(TextRecord("\x81\x41", withBig))), "6") << "a pair not in the big font";
  EXPECT_EQ(Marks(DrawLines(TextRecord("A\x81\x40", style))), "566") << "without a big font: two unknown bytes";
  // The last text had no big font, so the cursor must not keep the one selected for the texts
  // before it.
  EXPECT_EQ(cursor_->bigFont, nullptr);
}

TEST_F(Text, TheBuiltinFontDrawsWhenNoFontIsFound) {
  const int32_t style = AddStyle("nowhere");
  const Lines degree = DrawLines(TextRecord("%%d", style));
  ASSERT_FALSE(degree.empty());
  // With TrueFonts at 0 the font file written next must make no difference, so the strokes have to
  // equal those drawn while no file existed.
  settings_->TrueFonts = 0;
  WriteFont("nowhere");
  EXPECT_EQ(DrawLines(TextRecord("%%d", style)), degree);
  EXPECT_EQ(DrawLines(TextRecord("L", style)), (Lines{L(0, 6, 0, 0), L(0, 0, 4, 0)}));
}

TEST_F(Text, MetricsGiveTheBoxOfTheText) {
  // The glyph draws from 0,-1 to 4,4 and then moves with the pen up to 6,0. The second A starts at
  // x 6, so the strokes of "AA" end at 10 and the pen at 12. These are the two widths checked
  // below.
  const int32_t style = FontWith("*65,1,A\n1,8,(0,-1),8,(4,5),2,8,(2,-4),0\n");
  auto s = TextRecord("AA", style);
  Grip* e = zeb_NewEntityGrip(drawing_.grip(), s.type, &s.record);
  double p[4][3];
  ASSERT_EQ(ZEBV_GetTextMetrics(display_->grip(), e, p[0], p[1], p[2], p[3]), 1);
  EXPECT_DOUBLE_EQ(p[0][1], 6);    // top left
  EXPECT_DOUBLE_EQ(p[1][1], -2);   // bottom left: 2 below for 6 above
  EXPECT_DOUBLE_EQ(p[2][0], 10);   // the strokes from x 0 to 10
  EXPECT_DOUBLE_EQ(p[3][1], 1.5);  // middle of y -1 .. 4
  ASSERT_EQ(ZEBV_GetFullTextMetrics(display_->grip(), e, p[0], p[1], p[2], p[3]), 1);
  EXPECT_DOUBLE_EQ(p[2][0], 12) << "with the pen-up advance";
  ZEB_ReleaseGrip(e);
  // An empty string: width 0, middle left on the baseline; other entity types: 0.
  s = TextRecord("", style);
  e = zeb_NewEntityGrip(drawing_.grip(), s.type, &s.record);
  ASSERT_EQ(ZEBV_GetTextMetrics(display_->grip(), e, p[0], p[1], p[2], p[3]), 1);
  // The entry held 12 from the call before, so 0 shows that the call wrote a width for the empty
  // string.
  EXPECT_DOUBLE_EQ(p[2][0], 0);
  EXPECT_DOUBLE_EQ(p[3][1], 0);
  ZEB_ReleaseGrip(e);
  const dtest::Scripted lineRecord = dtest::Line(0, 0, 1, 1);
  Grip* line = zeb_NewEntityGrip(drawing_.grip(), kEntityLine, &lineRecord.record);
  EXPECT_EQ(ZEBV_GetTextMetrics(display_->grip(), line, p[0], p[1], p[2], p[3]), 0);
  ZEB_ReleaseGrip(line);
  EXPECT_TRUE(dtest::Output().empty() || dtest::Count("line") == 0) << "measuring draws nothing";
}

TEST_F(Text, AttributesFollowTheDisplayRules) {
  // The value "V" has mark 1 and the tag "T" mark 2, so the marks show which of the two was drawn.
  const int32_t style = FontWith(Marked({{'V', 1}, {'T', 2}}));
  auto attrib = [&](int16_t flags) {
    dtest::Scripted s{kEntityAttrib, dtest::Common(), kStepEntity};
    AttdefBody& a = s.record.body.Attdef;
    a.String = const_cast<char*>("V");
    a.Tag = const_cast<char*>("T");
    a.Style = static_cast<int16_t>(style);
    a.Height = 6, a.XScale = 1, a.Normal = {0, 0, 1};
    a.AttributeFlags = flags;
    return s;
  };
  // AttDisp 1 draws even a flagged attribute. In the rows with AttDisp 2 the header's Attmode
  // decides: 0 draws none, 1 those without the flag, 2 the flagged one too.
  struct Case {
    int16_t attDisp, attMode, flags;
    bool drawn;
  } cases[] = {
      {0, 1, 0, true},  {0, 1, 1, false}, {1, 1, 1, true},  {2, 0, 0, false},
      {2, 1, 1, false}, {2, 1, 0, true},  {2, 2, 1, true},
  };
  for (const Case& c : cases) {
    display_->context()->Settings->AttDisp = c.attDisp;
    drawing_.SetHeaderShort(hv::Attmode, c.attMode);
    const int32_t result = Draw(attrib(c.flags));
    // Answer 2 means the attribute was passed over, 1 that it was drawn.
    EXPECT_EQ(result, c.drawn ? 1 : 2) << c.attDisp << " " << c.attMode << " " << c.flags;
    EXPECT_EQ(dtest::Count("line"), c.drawn ? 1 : 0);
  }
  // An ATTDEF of the entity section shows its tag.
  display_->context()->Settings->AttDisp = 0;
  auto def = attrib(0);
  def.type = kEntityAttdef;
  EXPECT_EQ(Marks(DrawLines(def)), "2");
}

TEST_F(Text, ShapesDrawFromTheirStylesShapeFile) {
  Write("es.shx", shapec::ShapeFile(shapec::Parse(kShapeSource)));
  // Flag 1 marks a style that stands for a shape file and not for a text font. "gone" has no file
  // on disk.
  const int32_t style = AddStyle("es", "", 1), missing = AddStyle("gone", "", 1);
  auto shape = [&](int16_t number, int32_t s) {
    dtest::Scripted r{kEntityShape, dtest::Common(), kStepEntity};
    ShapeBody& b = r.record.body.Shape;
    b.InsertPoint = {1, 1, 0};
    b.Size = 2, b.Number = number, b.Style = static_cast<int16_t>(s), b.XScale = 1, b.Normal = {0, 0, 1};
    return r;
  };
  EXPECT_EQ(DrawLines(shape(1, style)), (Lines{L(1, 1, 5, 1), L(5, 1, 5, 5), L(5, 5, 1, 5), L(1, 5, 1, 1)}));
  EXPECT_EQ(Draw(shape(3, style)), 1);
  EXPECT_EQ(dtest::Count("line"), 0) << "a number without a definition";
  EXPECT_EQ(Draw(shape(-1, style)), 1);
  EXPECT_EQ(dtest::Count("line"), 0) << "a shape whose name no file holds";
  // Only a style whose file is not found answers 2. The unknown numbers above answer 1 although
  // they draw nothing either.
  EXPECT_EQ(Draw(shape(1, missing)), 2);
  EXPECT_EQ(dtest::Count("line"), 0);
  // The next text selects its font again: the map is back on the built-in font after a shape.
  EXPECT_EQ(cursor_->glyphMap->mainTable, zebv_BuiltinFont());
}

TEST_F(Text, GlyphEndsAgreeWithTheOutsideReader) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf.shapefile' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  // Every glyph ends on the baseline: A and B advance by 6 each, D by 4 + 1 = 5. The arc in C goes
  // from 45 to 135 degrees at radius 2 with the pen up, so C advances by 6 - 2.83.
  const std::string source =
      "*0,4,t\n6,2,2,0\n"
      "*65,1,A\n2,8,(0,0),1,064,040,06C,2,020,0\n"
      "*66,1,B\n1,9,(2,3),(1,-3),(0,0),2,030,0\n"
      "*67,1,C\n2,10,(2,012),060,0\n"
      "*68,1,D\n1,12,(4,0,100),2,8,(1,0),0\n";
  const std::string font = Write("t.shx", shapec::ShapeFile(shapec::Parse(source)));
  const std::string script = Write("ends.py",
                                   "import sys\n"
                                   "from ezdxf import shapefile\n"
                                   "f = shapefile.shx_load(open(sys.argv[1], 'rb').read())\n"
                                   "for text in sys.argv[2:]:\n"
                                   "    e = f.render_text(text).end\n"
                                   "    print('%.6f %.6f' % (e.x, e.y))\n");
  const std::string out = Path("ends.txt");
  // Each text adds one glyph to the one before, so the first mismatch names the glyph that caused
  // it.
  const char* texts[] = {"A", "AB", "ABC", "ABCD"};
  std::string command = "/usr/bin/python3 " + script + " " + font;
  for (const char* t : texts) command += std::string(" ") + t;
  ASSERT_EQ(std::system((command + " > " + out).c_str()), 0);
  std::ifstream in(out);
  // The font was written without FontWith, so the cache has to be reset here before the style is
  // used.
  zebv_ResetShapeCache();
  const int32_t style = AddStyle("t");
  for (const char* t : texts) {
    double x = 0, y = 0;
    in >> x >> y;
    // Our end point: the right end of the full box (every glyph here ends at its right edge).
    auto s = TextRecord(t, style);
    Grip* e = zeb_NewEntityGrip(drawing_.grip(), s.type, &s.record);
    double p[4][3];
    // The full box is needed because the reader's end point includes pen-up moves, and each of
    // these glyphs has one.
    ASSERT_EQ(ZEBV_GetFullTextMetrics(display_->grip(), e, p[0], p[1], p[2], p[3]), 1);
    ZEB_ReleaseGrip(e);
    EXPECT_NEAR(p[2][0], x, 1e-6) << t;
    EXPECT_NEAR(y, 0, 1e-6) << t;
  }
}

}  // namespace
