// "keltools.ini" read back at every command: defaults for what is missing, values read whole, text that
// is no number, and values held to what the dialogs accept.
#include "fixture.h"
#include "settings.h"

using namespace drafting_test;

namespace {

// Each test puts values into keltools.ini or into the global ToolSettings record, lets the add-in
// read the file and then compares the record. Most reads go through Command(), which runs a
// command of the attached add-in; the Setup dialog's values are read at load instead, so their
// test attaches the add-in anew. As the record is global and outlives a command, tests reset it or
// fill it with marker values before reading, so that an old value cannot pass for a new one.
struct SettingsTest : DraftingFixture {
  int id = 0;
  void SetUp() override {
    DraftingFixture::SetUp();
    id = AttachLinked();
  }
  // A failed ASSERT leaves only this function, not the calling test, so the comparisons after a
  // failed command still run and fail on their own.
  void Command() { ASSERT_TRUE(host.RunCommand(id, 25)); }  // "Measurements": reads the settings only
};

// The record is filled with values that differ from the defaults first. The checks on those fields
// therefore prove that the command put the defaults in, not merely that nobody had changed them.
TEST_F(SettingsTest, WithoutTheFileEveryParameterTakesItsDefault) {
  ToolSettings.BlockHeight = ToolSettings.EllipseAngle = ToolSettings.PatternLargeRadius = 99;
  ToolSettings.CopyCount = ToolSettings.PatternCount = 7;
  ToolSettings.PatternInteractive = 1;
  Command();
  const ToolSettingsRecord defaults;
  const ToolSettingsRecord& s = ToolSettings;
  EXPECT_EQ(s.BlockHeight, 10.0);
  EXPECT_EQ(s.BlockWidth, 10.0);
  EXPECT_EQ(s.BlockAngle, 0.0);
  EXPECT_EQ(s.EllipseMajorAxis, 10.0);
  EXPECT_EQ(s.EllipseMinorAxis, 5.0);
  EXPECT_EQ(s.EllipseAngle, 0.0);
  EXPECT_EQ(s.CopyDistance, 1.0);
  EXPECT_EQ(s.CopyCount, 1);
  EXPECT_EQ(s.PatternLargeRadius, 2.0);
  EXPECT_EQ(s.PatternSmallRadius, 1.0);
  EXPECT_EQ(s.PatternBaseAngle, 0.0);
  EXPECT_EQ(s.PatternCount, 1);
  EXPECT_EQ(s.PatternInteractive, 0);
  EXPECT_EQ(s.CentreLineOverrun, defaults.CentreLineOverrun);
  EXPECT_FALSE(IniExists());  // reading writes nothing
}

// A round trip through the file: set the record, save it by section, clear it, read it again. The
// comparisons are exact although the values are doubles, because none has more than the six
// decimals the file holds: 1234.56789 is written as 1234.567890 and reads back as the same number.
TEST_F(SettingsTest, WhatTheDialogsWriteIsReadBackAtTheNextCommand) {
  ToolSettings.BlockHeight = 1234.56789;
  ToolSettings.BlockWidth = 0.125;
  ToolSettings.BlockAngle = -0.5;
  ToolSettings.EllipseMajorAxis = 12;
  ToolSettings.EllipseMinorAxis = 3;
  ToolSettings.EllipseAngle = 1.5;
  ToolSettings.CopyDistance = 2.5;
  ToolSettings.CopyCount = 4;
  ToolSettings.PatternLargeRadius = 20;
  ToolSettings.PatternSmallRadius = 2;
  ToolSettings.PatternBaseAngle = 0.25;
  ToolSettings.PatternCount = 6;
  ToolSettings.PatternInteractive = 1;
  // The order of these four calls is the order of the sections in the text expected at the end.
  SavePlaceBlock();
  SaveDrawEllipse();
  SaveCopyLine();
  SaveCircularPattern();
  // The copy has to be taken before the reset on the next line, or there would be nothing left to
  // compare the read values with.
  const ToolSettingsRecord written = ToolSettings;
  ToolSettings = ToolSettingsRecord{};
  Command();
  const ToolSettingsRecord& s = ToolSettings;
  EXPECT_EQ(s.BlockHeight, 1234.56789);  // "1234.567890": eleven characters, read whole
  EXPECT_EQ(s.BlockWidth, written.BlockWidth);
  EXPECT_EQ(s.BlockAngle, written.BlockAngle);
  EXPECT_EQ(s.EllipseMajorAxis, written.EllipseMajorAxis);
  EXPECT_EQ(s.EllipseMinorAxis, written.EllipseMinorAxis);
  EXPECT_EQ(s.EllipseAngle, written.EllipseAngle);
  EXPECT_EQ(s.CopyDistance, written.CopyDistance);
  EXPECT_EQ(s.CopyCount, written.CopyCount);
  EXPECT_EQ(s.PatternLargeRadius, written.PatternLargeRadius);
  EXPECT_EQ(s.PatternSmallRadius, written.PatternSmallRadius);
  EXPECT_EQ(s.PatternBaseAngle, written.PatternBaseAngle);
  EXPECT_EQ(s.PatternCount, written.PatternCount);
  EXPECT_EQ(s.PatternInteractive, 1);
  // The whole text is compared, which pins the section and key names, their order, the six
  // decimals of reals, the plain digits of counts and the word TRUE for the switch. A renamed key
  // would still survive the round trip above, but not this.
  EXPECT_EQ(Ini(),
            "[Place Block Parameters]\nHeight=1234.567890\nWidth=0.125000\nAngle=-0.500000\n"
            "[Draw Ellipse Parameters]\nMajor Axis Length=12.000000\nMinor Axis Length=3.000000\nAngle=1.500000\n"
            "[Copy Line Parameters]\nDistance=2.500000\nCopies=4\n"
            "[Circular Pattern Parameters]\nLarge Radius=20.000000\nSmall Radius=2.000000\nBase Angle=0.250000\n"
            "Count=6\nInteractive=TRUE\n");
}

// One line of the file and the field it must arrive in. The pointer to member lets a single loop
// check different fields of the record.
struct ValueCase {
  const char* name;
  const char* section;
  const char* line;
  double ToolSettingsRecord::*field;
  double expected;
};

// Lengths and angles follow different rules. A length that is no number, zero, negative, infinite
// or too large for a double takes its own default, such as 10 for the block and 5 for the minor
// axis. An angle may be negative, and gives 0 when it is text or nan. Text after a number is
// dropped, so "3.5mm" gives 3.5.
TEST_F(SettingsTest, RealsAreReadWholeAndHeldToWhatTheirDialogsAccept) {
  // In the long value the last 1 before the exponent lies far beyond what a double can hold, so
  // the whole text reads as exactly 1000. A reader that stopped after nine characters would see
  // 1.0000000 and give 1.
  const ValueCase cases[] = {
      {"longer than the old buffer", "Place Block Parameters", "Height=12345.678901234",
       &ToolSettingsRecord::BlockHeight, 12345.678901234},
      {"a long value whose first nine characters are another number", "Draw Ellipse Parameters",
       "Major Axis Length=1.00000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000001e3",
       &ToolSettingsRecord::EllipseMajorAxis, 1000.0},
      {"blanks before the number", "Copy Line Parameters", "Distance=   2.5", &ToolSettingsRecord::CopyDistance, 2.5},
      {"text after the number", "Place Block Parameters", "Width=3.5mm", &ToolSettingsRecord::BlockWidth, 3.5},
      {"an exponent", "Circular Pattern Parameters", "Large Radius=1.5e2", &ToolSettingsRecord::PatternLargeRadius,
       150},
      {"no number: a length takes its default", "Place Block Parameters", "Height=tall",
       &ToolSettingsRecord::BlockHeight, 10.0},
      {"no number: an angle reads 0", "Place Block Parameters", "Angle=steep", &ToolSettingsRecord::BlockAngle, 0.0},
      {"a negative angle", "Draw Ellipse Parameters", "Angle=-1.25", &ToolSettingsRecord::EllipseAngle, -1.25},
      {"a zero length", "Circular Pattern Parameters", "Small Radius=0.0", &ToolSettingsRecord::PatternSmallRadius,
       1.0},
      {"a negative length", "Copy Line Parameters", "Distance=-4", &ToolSettingsRecord::CopyDistance, 1.0},
      {"an infinite length", "Draw Ellipse Parameters", "Minor Axis Length=inf", &ToolSettingsRecord::EllipseMinorAxis,
       5.0},
      {"a length out of range", "Place Block Parameters", "Width=1e999", &ToolSettingsRecord::BlockWidth, 10.0},
      {"not a number as an angle", "Circular Pattern Parameters", "Base Angle=nan",
       &ToolSettingsRecord::PatternBaseAngle, 0.0},
      {"an empty value", "Circular Pattern Parameters", "Large Radius=", &ToolSettingsRecord::PatternLargeRadius, 2.0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(std::string("[") + c.section + "]\n" + c.line + "\n");
    ToolSettings = ToolSettingsRecord{};
    // No case expects -777, so a field that the command leaves alone fails the check. It has to
    // follow the reset, which would wipe it out.
    ToolSettings.*c.field = -777;
    Command();
    EXPECT_EQ(ToolSettings.*c.field, c.expected);
  }
}

// Counts are pulled to the nearer limit rather than to a default: 5000 becomes kMaxCount, 0 and -3
// become 1, and 1000 passes unchanged. Text or a missing key gives 1. The switch is on only for
// exactly TRUE; lower case, a longer word and the digit 1 all leave it off.
TEST_F(SettingsTest, CountsAndTheInteractiveSwitchAreHeldToTheirDialogs) {
  struct Case {
    const char* name;
    const char* ini;
    int copies, count;
    BOOL interactive;
  } cases[] = {
      {"in range", "[Copy Line Parameters]\nCopies=12\n[Circular Pattern Parameters]\nCount=1000\n", 12, 1000, 0},
      {"above the largest", "[Copy Line Parameters]\nCopies=5000\n[Circular Pattern Parameters]\nCount=2147483647\n",
       kMaxCount, kMaxCount, 0},
      {"zero and negative", "[Copy Line Parameters]\nCopies=0\n[Circular Pattern Parameters]\nCount=-3\n", 1, 1, 0},
      {"no number", "[Copy Line Parameters]\nCopies=many\n", 1, 1, 0},
      {"TRUE", "[Circular Pattern Parameters]\nInteractive=TRUE\n", 1, 1, 1},
      {"true in lower case", "[Circular Pattern Parameters]\nInteractive=true\n", 1, 1, 0},
      {"TRUE followed by more", "[Circular Pattern Parameters]\nInteractive=TRUEISH\n", 1, 1, 0},
      {"1", "[Circular Pattern Parameters]\nInteractive=1\n", 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    ToolSettings = ToolSettingsRecord{};
    Command();
    EXPECT_EQ(ToolSettings.CopyCount, c.copies);
    EXPECT_EQ(ToolSettings.PatternCount, c.count);
    EXPECT_EQ(ToolSettings.PatternInteractive, c.interactive);
  }
}

// A dialog's change counts from the next command on; the centre-line and painter values are the
// Setup dialog's and stay as they are between commands.
TEST_F(SettingsTest, EveryCommandReadsTheFileAgainButKeepsTheSetupValues) {
  WriteIni("[Copy Line Parameters]\nDistance=3\n");
  Command();
  EXPECT_EQ(ToolSettings.CopyDistance, 3);
  WriteIni("[Copy Line Parameters]\nDistance=4\n[Center Line Parameters]\nOver Run=9\n");
  // The record says 2 while the file says 9, so the last check can tell whether a command took the
  // value from the file.
  ToolSettings.CentreLineOverrun = 2;
  Command();
  EXPECT_EQ(ToolSettings.CopyDistance, 4);
  EXPECT_EQ(ToolSettings.CentreLineOverrun, 2);
}

// The limits differ from those of the tool lengths: an over-run or percentage of 0 is valid here
// and is kept. A negative over-run goes back to 1, a percentage of 5000 to 25 and a mode of 7 to
// 0, each without touching the other values.
TEST_F(SettingsTest, TheSetupValuesAreReadAtLoadAndHeldToTheirDialog) {
  struct Case {
    const char* name;
    const char* ini;
    int mode;
    double overrun, percent;
    BOOL layer, linetype, color, justification, width;
  } cases[] = {
      {"no file", "", 0, 1.0, 25.0, 1, 1, 1, 0, 0},
      {"as the dialog writes them",
       "[Center Line Parameters]\nCenterline Mode=1\nOver Run=2.500000\nPercent=40.000000\nPaint Layer=0\n"
       "Paint Line Type=0\nPaint Color=0\nPaint Text Justification=1\nPaint Polyline Width=1\n",
       1, 2.5, 40.0, 0, 0, 0, 1, 1},
      {"out of range", "[Center Line Parameters]\nCenterline Mode=7\nOver Run=-1\nPercent=5000\n", 0, 1.0, 25.0, 1, 1,
       1, 0, 0},
      {"zero over-run", "[Center Line Parameters]\nOver Run=0\nPercent=0\n", 0, 0.0, 0.0, 1, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni(c.ini);
    ToolSettings = ToolSettingsRecord{};
    // -1 is not an expected result, so these two checks pass only if loading really assigned the
    // fields, even where the default is expected.
    ToolSettings.CentreLineOverrun = ToolSettings.CentreLinePercent = -1;
    // These values are read only while the add-in loads, so every case needs an unload and a new
    // attach after the file is written. The id is replaced because later calls must address the
    // new instance.
    host.UnloadAddIn(id);
    id = AttachLinked();
    const ToolSettingsRecord& s = ToolSettings;
    EXPECT_EQ(s.CentreLineMode, c.mode);
    EXPECT_EQ(s.CentreLineOverrun, c.overrun);
    EXPECT_EQ(s.CentreLinePercent, c.percent);
    EXPECT_EQ(s.PaintLayer, c.layer);
    EXPECT_EQ(s.PaintLinetype, c.linetype);
    EXPECT_EQ(s.PaintColor, c.color);
    EXPECT_EQ(s.PaintTextJustification, c.justification);
    EXPECT_EQ(s.PaintPolylineWidth, c.width);
  }
}

// Needs no host, as both functions are called directly. Reading skips leading blanks and tabs,
// takes one sign and stops at the first character that cannot continue the number: " \t-2.5e1x"
// gives -25, "1,5" stops at the comma and gives 1, and "--5" has no number and gives 0. Writing
// uses six decimals and no exponent, so 1e20 comes out in full and -0.0000004 rounds to zero but
// keeps its sign.
TEST(SettingsText, NumbersReadAndWriteInTheCLocaleWhateverTheProcesssLocale) {
  EXPECT_EQ(TextToReal(" \t-2.5e1x"), -25.0);
  EXPECT_EQ(TextToReal("+.5"), 0.5);
  EXPECT_EQ(TextToReal("--5"), 0.0);
  EXPECT_EQ(TextToReal(""), 0.0);
  EXPECT_EQ(TextToReal("1,5"), 1.0);
  EXPECT_EQ(RealToText(1234.56789), "1234.567890");
  EXPECT_EQ(RealToText(-0.0000004), "-0.000000");
  EXPECT_EQ(RealToText(1e20), "100000000000000000000.000000");
}

}  // namespace
