// Instructions and what reaches the output: pen state, runs, arcs, labels, scaling, PE data.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "recorder.h"

namespace {

struct PlotCase {
  const char* name;
  // A std::string rather than a literal, because the PE rows are joined from pieces that Pe()
  // encodes.
  std::string plot;
  // Entities in the order they are delivered, separated by "; ". The letter is the kind (L line, P
  // run of three or more points, C circle, A arc, T label) and the number after it the pen, 0
  // until one is selected. Circles give centre and radius; arcs add start and end angle in
  // degrees, counter-clockwise. An empty string means that nothing may be drawn.
  const char* expected;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

class PlotTest : public testing::TestWithParam<PlotCase> {};

// Comparing the whole text also checks the number and order of the entities, so an extra or
// missing one fails the row.
TEST_P(PlotTest, ProducesEntities) { EXPECT_EQ(Converted(GetParam().plot), GetParam().expected); }

// Some results need working out. AA0,0,-90 from 100,0 runs clockwise from 0 to -90 and is expected
// as -90 to 0, because arcs are given counter-clockwise; the clockwise AT row ends at -180, the
// same direction as 180. With IP0,0,1000,2000 and SC0,10,0,10, user point 5,5 lands on 500,1000.
// "PE>" with the value 1 gives three fractional bits, so 100 becomes 100/8 = 12.5 as a coordinate
// and 12 as a pen number.
const PlotCase kPlotCases[] = {
    // Pen moves and runs.
    {"absolute run", "SP1;PU0,0;PD100,0,100,100;PU;", "P1 0,0 100,0 100,100"},
    {"two points are a line", "SP2;PU10,10;PD20,30;PU;", "L2 10,10 20,30"},
    {"run crosses PD and PA", "PU0,0;PD10,0;PA20,0;PD20,10;SP3;", "P0 0,0 10,0 20,0 20,10"},
    {"relative run", "PU10,10;PR;PD5,0,0,5;PU;", "P0 10,10 15,10 15,15"},
    {"relative pen-up moves", "PR;PU10,10,5,5;PA;PD0,0;PU;", "L0 15,15 0,0"},
    {"PD without points is a dot", "PU5,5;PD;PU;", ""},
    {"last run delivered at the end", "PU0,0;PD10,10", "L0 0,0 10,10"},
    {"pen up ends the run", "PD10,0;PU20,0;PD30,0;", "L0 0,0 10,0; L0 20,0 30,0"},
    {"odd value count drops the last", "PD10,10,20;PU;", "L0 0,0 10,10"},
    // Pens.
    {"white pen draws nothing", "PC3,255,255,255;SP3;PD10,10;PU;", ""},
    {"coloured pen draws", "PC3,255,0,255;SP3;PD10,10;PU;", "L3 0,0 10,10"},
    {"pen outside the table ignored", "SP2;SP256;SP-1;PD10,10;PU;", "L2 0,0 10,10"},
    {"PC outside the table ignored", "PC300,255,255,255;PW1,999;SP1;PD1,1;PU;", "L1 0,0 1,1"},
    // Rectangles do not depend on the pen state.
    {"edge rectangle with pen up", "PU10,10;EA30,20;PD40,40;PU;", "P0 10,10 30,10 30,20 10,20 10,10; L0 10,10 40,40"},
    {"relative rectangle", "PU10,10;ER5,5;", "P0 10,10 15,10 15,15 10,15 10,10"},
    {"rectangle of a white pen", "PC1,255,255,255;SP1;EA5,5;", ""},
    // Arcs and circles.
    {"circle", "PU100,100;CI50;", "C0 100,100 50"},
    {"circle with chord", "PU100,100;CI-50,5;PD;PU;", "C0 100,100 50"},
    {"arc of a full turn is a circle", "PU100,0;AA0,0,360;", "C0 0,0 100"},
    {"quarter arc", "PU100,0;AA0,0,90;PD0,200;PU;", "A0 0,0 100 0 90; L0 0,100 0,200"},
    {"clockwise arc swaps ends", "PU100,0;AA0,0,-90;", "A0 0,0 100 -90 0"},
    {"relative arc", "PU100,0;AR-100,0,90;", "A0 0,0 100 0 90"},
    {"arc of a white pen moves the pen", "PC1,255,255,255;SP1;PU100,0;AA0,0,90;SP2;PD0,0;PU;", "L2 0,100 0,0"},
    {"arc missing its sweep", "PU100,0;AA0,0;PD0,0;PU;", "L0 100,0 0,0"},
    {"three-point arc", "PU100,0;AT0,100,-100,0;", "A0 0,0 100 0 180"},
    {"three-point arc clockwise", "PU-100,0;AT0,100,100,0;", "A0 0,0 100 0 -180"},
    {"three-point arc across 0 degrees", "PU24,-7;AT24,7,7,24;", "A0 0,0 25 -16.26 73.74"},
    {"relative three-point arc", "PU100,0;RT-100,100,-200,0;", "A0 0,0 100 0 180"},
    {"collinear three points", "PU0,0;AT10,10,20,20;", "P0 0,0 10,10 20,20"},
    {"radius arc", "PU100,0;CR100,0,90;", "A0 0,0 100 0 90"},
    {"radius arc of a full turn", "PU100,0;CR100,0,360;", "C0 0,0 100"},
    {"colour range form", "CR;CR0,255,0,255,0,255;PD1,1;PU;", "L0 0,0 1,1"},
    {"wedge", "PU10,10;WG10,0,90;", "A0 10,10 10 0 90; P0 20,10 10,10 10,20"},
    {"clockwise wedge", "PU10,10;WG10,90,-90;", "A0 10,10 10 0 90; P0 10,20 10,10 20,10"},
    {"full wedge is a circle", "PU10,10;WG10,0,360;", "C0 10,10 10"},
    // Scaling and the window.
    {"scaled points", "IP0,0,1000,2000;SC0,10,0,10;PU5,5;PD10,10;PU;", "L0 500,1000 1000,2000"},
    {"reversed scaling bounds", "IP1000,2000,0,0;SC10,0,10,0;PU5,5;PD10,10;PU;", "L0 500,1000 1000,2000"},
    {"scaling without IP is identity", "SC0,10,0,10;PD10,10;PU;", "L0 0,0 10,10"},
    {"empty scaling range ignored", "IP0,0,1000,1000;SC0,0,0,10;PU5,5;PD6,6;PU;", "L0 5,5 6,6"},
    {"IP resets user scaling", "IP0,0,1000,1000;SC0,10,0,10;IP0,0,1000,1000;PD10,10;PU;", "L0 0,0 10,10"},
    {"SC without values resets", "IP0,0,1000,1000;SC0,10,0,10;SC;PD10,10;PU;", "L0 0,0 10,10"},
    {"scaled circle radius", "IP0,0,1000,1000;SC0,10,0,10;PA5,5;CI1;", "C0 500,500 100"},
    {"run outside the window", "IW100,100,200,200;PU0,0;PD50,0;PU;", ""},
    {"line clipped to the window", "IW0,0,100,100;PU-50,50;PD150,50;PU;", "L0 0.5,50 99.5,50"},
    {"window off again", "IW100,100,200,200;IW;PU0,0;PD50,0;PU;", "L0 0,0 50,0"},
    // Labels.
    {"label", "PU100,200;LBABC\x03;", "T0 100,200 'ABC'"},
    {"label terminator", "DT@;PU1,1;LBAB;C@;", "T0 1,1 'AB;C'"},
    {"label of a white pen", "PC1,255,255,255;SP1;LBABC\x03;", ""},
    {"run before a label", "PD10,0;LBX\x03;", "L0 0,0 10,0; T0 10,0 'X'"},
    // Pages and modes.
    {"first BP ignored, later ones home", "PU100,100;BP;PD110,110;BP;PD10,10;PU;", "L0 100,100 110,110; L0 0,0 10,10"},
    {"PG makes BP a later one", "PU100,100;PG;BP;PD10,10;PU;", "L0 0,0 10,10"},
    {"PM1 lifts the pen", "PD10,10;PM1;PD20,20;PU;", "L0 0,0 10,10; L0 10,10 20,20"},
    {"symbol mode lifts the pen", "PD10,10;SM*;PA20,20;PD30,30;PU;", "L0 0,0 10,10; L0 20,20 30,30"},
    {"PJ skips its line", "PJ PD10,10 ignored\nPD5,5;PU;", "L0 0,0 5,5"},
    {"unknown instruction", "IN;DF;PD5,5;PU;", "L0 0,0 5,5"},
    // PE data.
    {"PE relative points", "PE" + Pe(100) + Pe(1) + Pe(0) + Pe(-50) + ";", "P0 0,0 100,1 100,-49"},
    {"PE pen up and absolute", "PE<" + Pe(10) + Pe(10) + "=" + Pe(50) + Pe(60) + ";PU;", "L0 10,10 50,60"},
    {"PE absolute pen up", "PE<=" + Pe(10) + Pe(20) + Pe(5) + Pe(5) + ";", "L0 10,20 15,25"},
    {"PE pen select", "PE:" + Pe(2) + Pe(10) + Pe(0) + ":" + Pe(3) + Pe(0) + Pe(10) + ";",
     "L2 0,0 10,0; L3 10,0 10,10"},
    {"PE seven-bit", "PE7" + Pe(100, true) + Pe(-3, true) + ";", "L0 0,0 100,-3"},
    {"PE fractional bits", "PE>" + Pe(1) + Pe(100) + Pe(8) + ";", "L0 0,0 12.5,1"},
    {"PE fractional pen number", "PE>" + Pe(1) + ":" + Pe(100) + Pe(80) + Pe(0) + ";", "L12 0,0 10,0"},
    {"PE stray separators passed over", "PE, " + Pe(10) + Pe(0) + ",;PU;", "L0 0,0 10,0"},
    {"PE format ends with its block", "PE7;PE" + Pe(100) + Pe(0) + ";", "L0 0,0 100,0"},
    {"PE keeps absolute PD", "PA;PE" + Pe(10) + Pe(0) + ";PU;PD50,50;PU;", "L0 0,0 10,0; L0 10,0 50,50"},
    {"PE keeps relative PD", "PR;PE" + Pe(10) + Pe(0) + ";PU;PD5,5;PU;", "L0 0,0 10,0; L0 10,0 15,5"},
    {"PE with line ends between points", "PE" + Pe(10) + Pe(0) + "\r\n " + Pe(0) + Pe(10) + ";", "P0 0,0 10,0 10,10"},
};

INSTANTIATE_TEST_SUITE_P(Interpreter, PlotTest, testing::ValuesIn(kPlotCases), CaseName());

// Uses raw bytes so that the decoding is checked without the Pe() helper. The first string holds
// 100, -1, 1, -1; as relative pairs these lead from 0,0 to 100,-1 and then to 101,-2.
TEST(Interpreter, ByteValuesOfPeNumbers) {
  // 71, 194 is +100; 193 is +1, 194 is -1; in seven-bit mode 71, 101 is +100.
  EXPECT_EQ(Converted("PE\x47\xc2\xc2\xc1\xc2;"), "P0 0,0 100,-1 101,-2");
  // The same 100 twice, so one relative move in x and y. The second byte differs from the
  // eight-bit form because seven-bit digits carry five bits instead of six: 8 + 6 * 32 = 200,
  // halved to drop the sign bit.
  EXPECT_EQ(Converted("PE7\x47\x65\x47\x65;"), "L0 0,0 100,100");
}

// A run longer than the point buffer comes out as several polylines that must join without a gap.
// The start point and 1200 coordinates make 1201 points; two of them are delivered twice, at the
// joins, hence 500 + 500 + 203 = 1203.
TEST(Interpreter, LongRunsAreSplitAtTheBuffer) {
  std::string plot = "PU0,0;PD";
  // x counts up by one, so an x value also tells which point of the run it belongs to; y
  // alternates between 1 and 0, so the run is not straight.
  for (int i = 1; i <= 1200; ++i) plot += std::to_string(i) + "," + std::to_string(i % 2) + (i < 1200 ? "," : ";");
  PlotFromText p(plot, 1000);
  int counts[3];
  HpglPoint firsts[3], lasts[3];
  // The end points are copied in each round, so that pieces can be compared after later NextEntity
  // calls.
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(p.c.NextEntity(), kHpglPolyline);
    counts[k] = p.c.RunCount();
    firsts[k] = p.c.RunPoints()[0];
    lasts[k] = p.c.RunPoints()[counts[k] - 1];
  }
  EXPECT_EQ(p.c.NextEntity(), kHpglEnd);
  EXPECT_EQ(counts[0], 500);
  EXPECT_EQ(counts[1], 500);
  EXPECT_EQ(counts[2], 203);
  EXPECT_EQ(firsts[0].x, 0);
  // Each later piece repeats the last point of the one before; without that the segment from 499
  // to 500 would be lost.
  EXPECT_EQ(firsts[1].x, lasts[0].x);
  EXPECT_EQ(lasts[0].x, 499);
  EXPECT_EQ(firsts[2].x, lasts[1].x);
  EXPECT_EQ(lasts[1].x, 998);
  EXPECT_EQ(lasts[2].x, 1200);
}

// LO and DI draw nothing, so their effect is read from the converter's fields once the plot is
// used up.
TEST(Interpreter, PenStateAfterInstructions) {
  struct Case {
    std::string plot;
    int origin;
    double direction;
  };
  // An LO number outside the accepted ones (10, 25) or none at all gives origin 1 and does not
  // keep the earlier value. DI without values, or with 0,0, likewise goes back to direction 0.
  const Case cases[] = {
      {"LO10;", 1, 45}, {"LO25;", 1, 45}, {"LO19;", 19, 45}, {"LO;", 1, 45},
      {"DI0,1;", 5, 90}, {"DI0,-1;", 5, -90}, {"DI-1,0;", 5, 180}, {"DI;", 5, 0}, {"DI0,0;", 5, 0},
  };
  for (const Case& k : cases) {
    // Starts from origin 5 and 45 degrees, which differ from the defaults, so that a reset can be
    // told from an instruction that was ignored.
    PlotFromText p("LO5;DI1,1;" + k.plot);
    // NextEntity also returns after instructions that draw nothing, so it is called until the end
    // is reached.
    while (p.c.NextEntity() != kHpglEnd) {
    }
    EXPECT_EQ(p.c.labelOrigin, k.origin) << k.plot;
    EXPECT_NEAR(p.c.labelDirection, k.direction, 1e-9) << k.plot;
  }
}

// Sizes are kept in inches: SI values are centimetres, so 1 becomes 1/2.54 = 0.3937.
TEST(Interpreter, CharacterSizes) {
  struct Case {
    std::string plot;
    double width, height;
  };
  // A zero in SI replaces both sizes, so the 2 of SI0,2 is not used. SR values are percentages,
  // 0.75 and 1.5 when left out, of spans that are 41144 by 32144 units without IP. IP with values
  // changes the sizes even without SR: 0.75 % of 1016 units is 0.0075 inch, 1.5 % of 2032 is 0.03.
  // IP without values brings the default sizes back.
  const Case cases[] = {
      {"", 0.1, 0.1597222222222222},
      {"SI1,2;", 0.39370078740157477, 0.78740157480314954},
      {"SI0,2;", 0.1122, 0.14764},
      // Relative sizes are shares of the P1-P2 spans, in inches like SI.
      {"SR;", 41144 * 0.0075 / 1016, 32144 * 0.015 / 1016},
      {"SR2,4;", 41144 * 0.02 / 1016, 32144 * 0.04 / 1016},
      {"IP0,0,1016,2032;", 0.0075, 0.03},
      {"IP0,0,1000,2000;IP;", 0.1, 0.1597222222222222},
      {"IP0,0,1016,2032;SR1,1;", 0.01, 0.02},
  };
  for (const Case& k : cases) {
    PlotFromText p(k.plot);
    while (p.c.NextEntity() != kHpglEnd) {
    }
    EXPECT_NEAR(p.c.charWidth, k.width, 1e-9) << k.plot;
    EXPECT_NEAR(p.c.charHeight, k.height, 1e-9) << k.plot;
  }
}

TEST(Interpreter, LabelAdvancesThePen) {
  PlotFromText p("SI1,1;PU1016,0;LBABC\x03;PD;PU;");
  // Must be set before converting, since entities are scaled as they are delivered. The label at
  // 1016 then lies at 1, while the pen stays in plotter units and ends at 1016 + 3 * 1.5 * 400 =
  // 2816.
  p.c.xScale = p.c.yScale = 1 / 1016.0;
  Recorder r;
  EXPECT_EQ(ConvertPlot(p.c, r), kHpglEnd);
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_NEAR(r.texts[0].insertion.x, 1, 1e-9);
  EXPECT_EQ(r.texts[0].length, 3);
  // Three characters of 1 cm at one and a half widths each.
  EXPECT_NEAR(p.c.pen.x, 1016 + 3 * 1.5 * 0.39370078740157477 * 1016, 1e-6);
}

// One centimetre is 400 plotter units, so CP2,1 moves the label by 800 in x and 1000 in y.
TEST(Interpreter, CharacterPlotOffsetsTheNextLabel) {
  PlotFromText p("SI1,1;CP2,1;LBA\x03;");
  Recorder r;
  EXPECT_EQ(ConvertPlot(p.c, r), kHpglEnd);
  ASSERT_EQ(r.texts.size(), 1u);
  // The offset is scaled like the pen position: two columns and one line of 2.5 heights of 1 cm, in
  // plotter units here (the scale factors are 1).
  EXPECT_NEAR(r.texts[0].insertion.x, 2 * 0.39370078740157477 * 1016, 1e-9);
  EXPECT_NEAR(r.texts[0].insertion.y, 2.5 * 0.39370078740157477 * 1016, 1e-9);
  EXPECT_NEAR(r.texts[0].charHeight, 0.39370078740157477 * 1016, 1e-9);
  // The label uses the offset up; if it stayed, the next label would be shifted again.
  EXPECT_EQ(p.c.labelOffsetX, 0);
}

// The text has to be longer than kLabelCapacity for anything to be cut; if the capacity grows past
// 400, lengthen it too.
TEST(Interpreter, OverlongLabelIsCut) {
  std::string text(400, 'x');
  PlotFromText p("LB" + text + "\x03PD10,10;PU;");
  ASSERT_EQ(p.c.NextEntity(), kHpglLabel);
  // One place of the buffer is kept for the terminating zero, which the next check relies on to
  // read the label as a C string.
  EXPECT_EQ(p.c.labelLength, CHpglConverter::kLabelCapacity - 1);
  EXPECT_EQ(std::string(p.c.label), text.substr(0, CHpglConverter::kLabelCapacity - 1));
  EXPECT_EQ(p.c.NextEntity(), kHpglLine);  // the rest of the text does not become instructions
  EXPECT_EQ(p.c.NextEntity(), kHpglEnd);
}

// Only the first result of each plot is checked, so the instruction under test has to come first.
TEST(Interpreter, ResultCodes) {
  struct Case {
    const char* plot;
    HpglEntityKind kind;
  };
  // Incomplete values (PC1,0 or CI alone) give kHpglNothing, whereas LT is passed over without a
  // result and the call runs on to the end. IP, IW, DR and VS share one code.
  const Case cases[] = {
      {"SP1;", kHpglPenSelected}, {"PC1,0,0,0;", kHpglPenColour}, {"PC1,0;", kHpglNothing},
      {"PM0;", kHpglPolygonMode0}, {"PM2;", kHpglPolygonMode2}, {"IP;", kHpglScaling},
      {"IW;", kHpglScaling},      {"DR1,0;", kHpglScaling},     {"VS10;", kHpglScaling},
      {"FP;", kHpglFillPolygon},  {"FC1;", kHpglFillColour},    {"IN;", kHpglOther},
      {"CR;", kHpglColourRange},  {"CI;", kHpglNothing},        {"LT1,2;", kHpglEnd},
      {"", kHpglEnd},
  };
  for (const Case& k : cases) {
    PlotFromText p(k.plot);
    EXPECT_EQ(p.c.NextEntity(), k.kind) << k.plot;
  }
}

// A caller that took a failed read for the end would report a partly read plot as complete, so the
// two results must differ.
TEST(Interpreter, ReadErrorIsNotTheEnd) {
  CHpglConverter c;
  ASSERT_TRUE(c.OpenInput("/proc/self/mem", 0x8000));  // opens, but reading at offset 0 fails
  EXPECT_EQ(c.NextEntity(), kHpglReadError);
  EXPECT_TRUE(c.ReadFailed());
}

// Centre and radius come out in drawing units: the pen at 2032 and the centre at 1016 give a
// centre of 1 and a radius of 1.
TEST(Interpreter, ArcsAreScaledToDrawingUnits) {
  PlotFromText p("PU2032,0;AA1016,0,90;");
  p.c.xScale = p.c.yScale = 1 / 1016.0;
  ASSERT_EQ(p.c.NextEntity(), kHpglArc);
  EXPECT_NEAR(p.c.arc.cx, 1, 1e-12);
  EXPECT_NEAR(p.c.arc.radius, 1, 1e-12);
  EXPECT_NEAR(p.c.pen.x, 1016, 1e-9);  // the pen stays in plotter units
  EXPECT_NEAR(p.c.pen.y, 1016, 1e-9);
  // A wedge's three points are in drawing units too.
  PlotFromText w("PU1016,1016;WG1016,0,90;");
  w.c.xScale = w.c.yScale = 1 / 1016.0;
  Recorder r;
  EXPECT_EQ(ConvertPlot(w.c, r), kHpglEnd);
  // One WG gives two entities, the arc first and then the two straight sides as a run through the
  // centre 1,1.
  EXPECT_EQ(r.Joined(), "A0 1,1 1 0 90; P0 2,1 1,1 1,2");
}

}  // namespace
