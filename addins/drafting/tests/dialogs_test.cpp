// The parameter dialogs answered from scripts: the values shown in the drawing's units, good values
// stored and written, bad ones refused with the dialog kept open, Cancel changing nothing, and each
// dialog's picture.
#include <algorithm>

#include "dialogs.h"
#include "fixture.h"

using namespace drafting_test;

// Pictures are drawn with the machine's fonts, whose library keeps its caches to the end (for every test
// of this binary).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Queues a script of steps for a dialog, opens it, and checks where its values went: the settings
// in memory, the ini file and the journal of what was shown. The steps address controls by number
// and are played while the modal dialog runs, so they must be queued before it opens. OK stores
// and writes the values, a refused value keeps the dialog open, and Cancel leaves settings and
// file alone. The search dialog is opened directly and keeps its values in its own members.
struct DialogsTest : DraftingFixture {
  int id = 0;
  void SetUp() override {
    DraftingFixture::SetUp();
    host.SetUnits(1, 3, false);  // three decimals, angles in degrees
    id = AttachLinked();
    ASSERT_TRUE(host.RunCommand(id, 25));  // attaches the units, as every command does
    // Cleared last, so the journal the tests search holds nothing from attaching or from the
    // command.
    w32_ClearJournal();
  }
  // Answers the dialog with these steps, then runs it as its opener does.
  bool Run(int templateId, const std::string& steps, bool (*opener)()) {
    // The opener returns only when its dialog has closed, so the steps have to be waiting
    // beforehand.
    EXPECT_TRUE(w32_AnswerDialog(templateId, steps.c_str())) << steps;
    // Makes MFC take the dialog template from the add-in's own module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    bool ok = opener();
    // An answer left over means that the dialog never opened.
    EXPECT_EQ(w32_PendingAnswers(), 0);
    return ok;
  }
  bool IsPng(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    // The zeroed buffer makes a missing or short file fail the comparison.
    char magic[8] = {};
    in.read(magic, 8);
    // The three letters follow the first byte of the PNG signature.
    return std::string(magic + 1, 3) == "PNG";
  }
  // A script step that saves the dialog's picture in the test's own directory.
  std::string Image(const std::string& name) { return "image " + dir + "/" + name; }
};

TEST_F(DialogsTest, CircularPatternShowsTheDefaultsInTheDrawingsUnitsAndWritesThemOnOk) {
  // Half of pi in radians appears as 90.000 in the dialog and as 1.570796 in the file.
  ToolSettings.PatternBaseAngle = 0.5 * 3.14159265358979;
  EXPECT_TRUE(Run(IDD_CIRCULAR_PATTERN,
                  "expect 1022 2.000; expect 1021 1.000; expect 1023 90.000; expect 1020 1; expect 1032 0; " +
                      Image("circular-pattern.png") + "; ok",
                  RunCircularPatternDialog));
  // OK writes every value of the dialog, including those nobody changed.
  EXPECT_EQ(Ini(),
            "[Circular Pattern Parameters]\nLarge Radius=2.000000\nSmall Radius=1.000000\nBase Angle=1.570796\n"
            "Count=1\nInteractive=FALSE\n");
  EXPECT_TRUE(IsPng("circular-pattern.png"));
  std::string journal = Journal();
  EXPECT_NE(journal.find("dialog 136 \"Circular Pattern\" shown"), std::string::npos) << journal;
}

TEST_F(DialogsTest, CircularPatternStoresWhatWasTyped) {
  EXPECT_TRUE(Run(IDD_CIRCULAR_PATTERN, "set 1022 25; set 1021 2.5; set 1023 45; set 1020 8; check 1032; ok",
                  RunCircularPatternDialog));
  EXPECT_EQ(ToolSettings.PatternLargeRadius, 25);
  EXPECT_EQ(ToolSettings.PatternSmallRadius, 2.5);
  // Compared with a tolerance because 45 degrees goes through a conversion to radians; the lengths
  // above are stored exactly.
  EXPECT_NEAR(ToolSettings.PatternBaseAngle, 0.7853981633974483, 1e-15);
  EXPECT_EQ(ToolSettings.PatternCount, 8);
  EXPECT_EQ(ToolSettings.PatternInteractive, 1);
  EXPECT_EQ(Ini(),
            "[Circular Pattern Parameters]\nLarge Radius=25.000000\nSmall Radius=2.500000\nBase Angle=0.785398\n"
            "Count=8\nInteractive=TRUE\n");
}

// The file holds internal units: an angle typed in degrees and the same angle typed in radians write
// the same number.
TEST_F(DialogsTest, AnglesAreWrittenInTheHostsInternalUnitWhateverTheDisplayUnit) {
  EXPECT_TRUE(Run(IDD_PLACE_BLOCK, "set 1005 30; ok", RunPlaceBlockDialog));
  std::string degrees = Ini();
  // Removed so that the second comparison cannot succeed on what the first run wrote.
  std::filesystem::remove(dir + "/keltools.ini");
  host.SetUnits(1, 6, true);
  // The first run's 30 degrees is shown as 0.523599 although the file is gone, so it comes from
  // the settings in memory. It is typed again with all its digits to give the same angle.
  EXPECT_TRUE(Run(IDD_PLACE_BLOCK, "expect 1005 0.523599; set 1005 0.5235987755982988; ok", RunPlaceBlockDialog));
  EXPECT_EQ(Ini(), degrees);
  EXPECT_EQ(degrees, "[Place Block Parameters]\nHeight=10.000000\nWidth=10.000000\nAngle=0.523599\n");
}

// Angles are typed in degrees and written in radians without being brought into one turn: -90
// becomes -1.570796 and 180 becomes 3.141593. Control 1005 is the angle in both dialogs that have
// one.
TEST_F(DialogsTest, EachDialogShowsItsValuesAndWritesItsKeys) {
  struct Case {
    const char* name;
    int templateId;
    bool (*opener)();
    std::string steps;
    std::string ini;
  } cases[] = {
      {"copy line", IDD_COPY_LINE, RunCopyLineDialog, "expect 1008 1.000; expect 1009 1; set 1008 0.25; set 1009 4",
       "[Copy Line Parameters]\nDistance=0.250000\nCopies=4\n"},
      {"place block", IDD_PLACE_BLOCK, RunPlaceBlockDialog,
       "expect 1003 10.000; expect 1004 10.000; expect 1005 0.000; set 1003 12; set 1004 8; set 1005 -90",
       "[Place Block Parameters]\nHeight=12.000000\nWidth=8.000000\nAngle=-1.570796\n"},
      {"draw ellipse", IDD_DRAW_ELLIPSE, RunDrawEllipseDialog,
       "expect 1006 10.000; expect 1007 5.000; expect 1005 0.000; set 1006 20; set 1007 7.5; set 1005 180",
       "[Draw Ellipse Parameters]\nMajor Axis Length=20.000000\nMinor Axis Length=7.500000\nAngle=3.141593\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With the old file gone, the text compared below is this dialog's section alone.
    std::filesystem::remove(dir + "/keltools.ini");
    std::string png = std::string(c.name) + ".png";
    // The case name becomes the picture's file name, with hyphens for its spaces.
    std::replace(png.begin(), png.end(), ' ', '-');
    // Closes with the Enter key, which must store and write just as the OK button does.
    EXPECT_TRUE(Run(c.templateId, c.steps + "; " + Image(png) + "; enter", c.opener));
    EXPECT_EQ(Ini(), c.ini);
    EXPECT_TRUE(IsPng(png));
  }
  // Each dialog writes only its own settings, so the values of all three are still there after the
  // loop.
  EXPECT_EQ(ToolSettings.CopyDistance, 0.25);
  EXPECT_EQ(ToolSettings.CopyCount, 4);
  EXPECT_EQ(ToolSettings.BlockHeight, 12);
  EXPECT_EQ(ToolSettings.BlockWidth, 8);
  EXPECT_EQ(ToolSettings.EllipseMajorAxis, 20);
  EXPECT_EQ(ToolSettings.EllipseMinorAxis, 7.5);
  EXPECT_NEAR(ToolSettings.EllipseAngle, 3.14159265358979, 1e-12);
}

// A refused value brings the message, the focus goes back to the field, and the dialog stays open for
// the corrected value that follows.
TEST_F(DialogsTest, ABadValueKeepsTheDialogOpenWithItsMessage) {
  // The counts 0 and 1001 lie just outside the range of 1 to 1000. Text that is no number and a
  // number out of range bring different messages for counts and setup values, while a distance has
  // one message for both. A number followed by other text, as in "1.5mm", is refused in the setup
  // dialog.
  struct Case {
    const char* name;
    int templateId;
    bool (*opener)();
    int control;
    const char* bad;
    // Typed after the refusal, to show that the same open dialog can still be finished.
    const char* good;
    const char* message;
  } cases[] = {
      {"count not a whole number", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1020, "2.5", "3",
       "Please enter an integer."},
      {"count of 0", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1020, "0", "3",
       "Please enter an integer between 1 and 1000."},
      {"count above the largest", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1020, "1001", "3",
       "Please enter an integer between 1 and 1000."},
      {"radius the host cannot read", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1022, "wide", "3",
       "Please enter a distance greater than 0."},
      {"negative radius", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1021, "-1", "3",
       "Please enter a distance greater than 0."},
      {"angle the host cannot read", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog, 1023, "north", "3",
       "Please enter an angle."},
      {"copies not a number", IDD_COPY_LINE, RunCopyLineDialog, 1009, "many", "3", "Please enter an integer."},
      {"too many copies", IDD_COPY_LINE, RunCopyLineDialog, 1009, "5000", "3",
       "Please enter an integer between 1 and 1000."},
      {"zero distance", IDD_COPY_LINE, RunCopyLineDialog, 1008, "0", "3", "Please enter a distance greater than 0."},
      {"zero height", IDD_PLACE_BLOCK, RunPlaceBlockDialog, 1003, "0.000", "3",
       "Please enter a distance greater than 0."},
      {"empty width", IDD_PLACE_BLOCK, RunPlaceBlockDialog, 1004, "\"\"", "3",
       "Please enter a distance greater than 0."},
      {"angle not a number", IDD_DRAW_ELLIPSE, RunDrawEllipseDialog, 1005, "steep", "3", "Please enter an angle."},
      {"negative minor axis", IDD_DRAW_ELLIPSE, RunDrawEllipseDialog, 1007, "-5", "3",
       "Please enter a distance greater than 0."},
      {"percent not a number", IDD_SETUP, RunSetupDialog, 1003, "half", "30", "Please enter a number."},
      {"percent too large", IDD_SETUP, RunSetupDialog, 1003, "2000", "30", "Please enter a number between 0 and 1000."},
      {"over-run not a number", IDD_SETUP, RunSetupDialog, 1002, "1.5mm", "1.5", "Please enter a number."},
      {"negative over-run", IDD_SETUP, RunSetupDialog, 1002, "-1", "1.5", "Please enter a number of 0 or more."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir + "/keltools.ini");
    w32_ClearJournal();
    std::string field = std::to_string(c.control);
    // The first OK must be refused and leave the bad text in its field for the expect step; only
    // the second OK closes the dialog. Had the first one closed it, the remaining steps would find
    // no dialog.
    EXPECT_TRUE(Run(
        c.templateId,
        "set " + field + " " + c.bad + "; ok; expect " + field + " " + c.bad + "; set " + field + " " + c.good + "; ok",
        c.opener));
    std::string journal = Journal();
    EXPECT_NE(journal.find(std::string("(exclamation): \"") + c.message + "\" [OK] -> OK"), std::string::npos)
        << journal;
    // The value 1 is IDOK, so the dialog ended by being accepted and not by a cancel.
    EXPECT_NE(journal.find("ended 1"), std::string::npos) << journal;
    // The file was removed at the start of the row, so it was written by the corrected OK.
    EXPECT_TRUE(IniExists());
  }
}

// The rows leave by the Cancel button, the Escape key and the window's close box. The last one has
// a value refused first, to show that the failed OK stored nothing before the cancel.
TEST_F(DialogsTest, CancelEscapeAndCloseChangeNothing) {
  struct Case {
    const char* name;
    int templateId;
    bool (*opener)();
    const char* steps;
  } cases[] = {
      {"circular pattern", IDD_CIRCULAR_PATTERN, RunCircularPatternDialog,
       "set 1022 7; set 1020 9; check 1032; cancel"},
      {"copy line", IDD_COPY_LINE, RunCopyLineDialog, "set 1008 7; set 1009 9; escape"},
      {"place block", IDD_PLACE_BLOCK, RunPlaceBlockDialog, "set 1003 7; close"},
      {"draw ellipse", IDD_DRAW_ELLIPSE, RunDrawEllipseDialog, "set 1006 7; cancel"},
      {"setup", IDD_SETUP, RunSetupDialog, "check 1001; set 1002 7; uncheck 1024; cancel"},
      {"a bad value, then cancel", IDD_COPY_LINE, RunCopyLineDialog, "set 1009 0; ok; cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolSettings = ToolSettingsRecord{};
    EXPECT_FALSE(Run(c.templateId, c.steps, c.opener));
    // No row removes the file, so one written by an earlier row would be noticed here as well.
    EXPECT_FALSE(IniExists());
    const ToolSettingsRecord defaults;
    // Compares the whole record, so a change to a setting of some other dialog fails too.
    EXPECT_TRUE(ToolSettings == defaults);
  }
}

// Controls 1000 and 1001 stand for centre line modes 0 and 1, and checking one clears the other.
// The over-run is shown as 1.0 and not as 1.000, so it does not follow the drawing's three
// decimals.
TEST_F(DialogsTest, SetupShowsTheCentreLineAndPainterSettingsAndStoresThem) {
  EXPECT_TRUE(Run(IDD_SETUP,
                  "expect 1000 1; expect 1001 0; expect 1002 1.0; expect 1003 25; expect 1024 1; expect 1025 1; "
                  "expect 1026 1; expect 1027 0; expect 1028 0; " +
                      Image("setup.png") +
                      "; check 1001; set 1002 2.5; set 1003 40; uncheck 1024; uncheck 1026; check 1027; check 1028; ok",
                  RunSetupDialog));
  // A reference to the live settings, not a copy.
  const ToolSettingsRecord& s = ToolSettings;
  EXPECT_EQ(s.CentreLineMode, 1);
  EXPECT_EQ(s.CentreLineOverrun, 2.5);
  EXPECT_EQ(s.CentreLinePercent, 40);
  EXPECT_EQ(s.PaintLayer, 0);
  EXPECT_EQ(s.PaintLinetype, 1);
  EXPECT_EQ(s.PaintColor, 0);
  EXPECT_EQ(s.PaintTextJustification, 1);
  EXPECT_EQ(s.PaintPolylineWidth, 1);
  // The painter's switches share the centre line section and are written as 0 or 1, unlike the
  // pattern's TRUE and FALSE.
  EXPECT_EQ(Ini(),
            "[Center Line Parameters]\nCenterline Mode=1\nOver Run=2.500000\nPercent=40.000000\nPaint Layer=0\n"
            "Paint Line Type=1\nPaint Color=0\nPaint Text Justification=1\nPaint Polyline Width=1\n");
  EXPECT_TRUE(IsPng("setup.png"));
  // Opened again, it shows what was stored.
  EXPECT_TRUE(Run(IDD_SETUP, "expect 1000 0; expect 1001 1; expect 1002 2.5; expect 1003 40; expect 1024 0; ok",
                  RunSetupDialog));
}

TEST_F(DialogsTest, FindAsksOnlyForTheSearchTextAndSearchAndReplaceForBoth) {
  // Needed here because the dialogs are opened by DoModal directly and not through Run.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  {
    CFindDlg find;
    // Set before DoModal, since it decides which fields and which title the dialog opens with.
    find.m_findOnly = 1;
    ASSERT_TRUE(w32_AnswerDialog(
        IDD_FIND,
        ("expect 1067 \"\"; expect 1070 0; " + Image("find.png") + "; set 1067 needle; check 1070; ok").c_str()));
    EXPECT_EQ(find.DoModal(), IDOK);
    EXPECT_EQ(find.m_findText, "needle");
    EXPECT_EQ(find.m_ignoreCase, 1);
    EXPECT_EQ(find.m_replaceText, "");
  }
  {
    CFindDlg find;
    find.m_findOnly = 1;
    ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, "set 1068 hay; ok"));  // no Replace field to type into
    // A step that names a missing control cannot be carried out, and the dialog then ends as if
    // cancelled.
    EXPECT_EQ(find.DoModal(), IDCANCEL);
  }
  {
    // Without m_findOnly the dialog offers both texts.
    CFindDlg replace;
    ASSERT_TRUE(w32_AnswerDialog(IDD_FIND, (Image("replace.png") + "; set 1067 old; set 1068 new; ok").c_str()));
    EXPECT_EQ(replace.DoModal(), IDOK);
    EXPECT_EQ(replace.m_findText, "old");
    EXPECT_EQ(replace.m_replaceText, "new");
    EXPECT_EQ(replace.m_ignoreCase, 0);
  }
  std::string journal = Journal();
  // Both forms come from template 204, so only the title tells them apart in the journal.
  EXPECT_NE(journal.find("dialog 204 \"Find\" shown"), std::string::npos) << journal;
  EXPECT_NE(journal.find("dialog 204 \"Search and Replace\" shown"), std::string::npos) << journal;
  EXPECT_TRUE(IsPng("find.png"));
  EXPECT_TRUE(IsPng("replace.png"));
  EXPECT_FALSE(IniExists());  // Find writes nothing
}

}  // namespace
