// The drafting tools' frame in the simulated host: the commands it registers, the command ids it acts
// on, the case of no drawing, the About box, help, the host's frame window and the unload.
#include "fixture.h"

using namespace drafting_test;

namespace {

// Most tests load the built library and observe it from outside through the host's menu, calls and
// journal. Those that need the add-in's own variables, such as ToolSettings and PaletteSlots, use
// AttachLinked instead, since a loaded library has its own copy of them.
struct FrameTest : DraftingFixture {
  int LoadLibrary() {
    std::string error;
    int id = host.LoadAddIn(PELLORIN, &error);
    EXPECT_NE(id, 0) << error;
    return id;
  }
  // The menu as (command, text, status) lines, sub-commands indented.
  std::vector<std::string> MenuLines() {
    std::vector<std::string> lines;
    for (const host::MenuItem& m : host.Menu()) {
      lines.push_back(std::to_string(m.command) + " " + m.text + " | " + m.status);
      for (const host::MenuItem& c : m.children) lines.push_back("  " + std::to_string(c.command) + " " + c.text);
    }
    return lines;
  }
  // As the host sends a registered command; ids it has no menu entry for go to tkCommand directly.
  void Run(int id, int command) {
    if (!host.RunCommand(id, command)) {
      // A command without a menu entry must still answer 0 when it is sent directly.
      EXPECT_EQ(hosttest::CallCommand(PELLORIN, id, command), 0);
    }
  }
};

// Fixes the command numbers together with their order. Numbers 5 to 24 do not appear, and 26 and
// 27 appear only below 25.
TEST_F(FrameTest, LoadRegistersTheMenuCommandsInOrderAndNoKeyboardCommand) {
  LoadLibrary();
  EXPECT_EQ(MenuLines(), (std::vector<std::string>{
                             "0 About Fennick Tools | Information about Fennick Tools for Teskar",
                             "1 Text Properties | Change Text Properties of selection set",
                             "2 Layer Manager | Change Layer Properties",
                             "3 Modify Entities | Tools to modify existing entities",
                             "4 Create Entities | Tools to create new entities",
                             "25 Measurements | Measure things about entities",
                             "  26 Line Angle(s)",
                             "  27 Arc Length",
                             "28 Drawing Explorer | Displays and Modifies Drawing Information",
                         }));
  EXPECT_TRUE(host.KeyboardCommands().empty());
}

TEST_F(FrameTest, EachMeasurementIsRegisteredOnlyWhenItsSwitchReadsExactlyOn) {
  struct Case {
    const char* name;
    const char* ini;  // the "Configuration" section's lines
    std::vector<std::string> children;
  } cases[] = {
      {"no settings file", nullptr, {"  26 Line Angle(s)", "  27 Arc Length"}},
      {"both On", "Measure Line Angle=On\nMeasure Arc Length=On\n", {"  26 Line Angle(s)", "  27 Arc Length"}},
      {"empty values read as On",
       "Measure Line Angle=\nMeasure Arc Length=\n",
       {"  26 Line Angle(s)", "  27 Arc Length"}},
      {"lower case", "Measure Line Angle=on\n", {"  27 Arc Length"}},
      {"upper case", "Measure Line Angle=ON\nMeasure Arc Length=ON\n", {}},
      {"Off", "Measure Arc Length=Off\n", {"  26 Line Angle(s)"}},
      {"On followed by more", "Measure Line Angle=Onwards and upwards\n", {"  27 Arc Length"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the previous one's file; otherwise the case with no settings would
    // depend on its place in the table.
    std::filesystem::remove(dir + "/keltools.ini");
    if (c.ini) WriteIni(std::string("[Configuration]\n") + c.ini);
    int id = LoadLibrary();
    std::vector<std::string> children;
    for (const std::string& line : MenuLines())
      if (line[0] == ' ') children.push_back(line);
    EXPECT_EQ(children, c.children);
    // The switches take effect while the add-in loads, so each case needs a load of its own, and
    // the unload keeps the menus from piling up.
    host.UnloadAddIn(id);
  }
}

TEST_F(FrameTest, LoadWithoutTheHostRegistersNothing) { hosttest::ExpectRefusedLoad(PELLORIN); }

TEST_F(FrameTest, CommandIdsOutsideTheTableMakeNoHostCall) {
  int id = LoadLibrary();
  // -1 and 29 lie just outside the numbers 0 to 28. The last value is the smallest int, written as
  // a subtraction because 2147483648 does not fit an int.
  for (int command : {-1, 29, 1000, -2147483647 - 1}) {
    host.ClearCalls();
    EXPECT_EQ(hosttest::CallCommand(PELLORIN, id, command), 0);
    EXPECT_TRUE(host.Calls().empty()) << command;
  }
}

TEST_F(FrameTest, WithoutADrawingEveryCommandOnlySaysSo) {
  int id = LoadLibrary();
  host.CloseDocument(1);
  w32_AnswerDialog(0, "ok");  // taken by no dialog: none may open
  for (int command : {0, 1, 4, 5, 25, 26, 27, 28}) {
    w32_ClearJournal();
    host.ClearCalls();
    w32_AnswerMessageBox(IDOK);
    Run(id, command);
    EXPECT_EQ(Journal(), "message box \"pellorin\": \"No Working Drawing Defined!\" [OK] -> OK\n") << command;
    // The command stops after asking for the number of drawings; asking for the active one would
    // already be a call too many.
    EXPECT_EQ(Members(), (std::vector<std::string>{"IApplication::GetDocuments", "IDocuments::GetCount"}));
  }
  // The dialog answer queued before the loop is still waiting, so none of the commands opened a
  // dialog.
  EXPECT_EQ(w32_PendingAnswers(), 1);
}

TEST_F(FrameTest, CommandsWithoutAnActionReadTheDrawingsUnitsAndNothingElse) {
  int id = LoadLibrary();
  // 5, 13 and 24 have no menu entry and are sent directly; 25 is the parent of the two
  // measurements and does nothing by itself.
  for (int command : {5, 13, 24, 25}) {
    host.ClearCalls();
    w32_ClearJournal();
    Run(id, command);
    // With a drawing open, the same count is followed by the active drawing and its units. This
    // happens before the command is told apart, so commands without an action do it too.
    EXPECT_EQ(Members(), (std::vector<std::string>{"IApplication::GetDocuments", "IDocuments::GetCount",
                                                   "IApplication::GetActiveDocument", "IDocument::GetUnits"}))
        << command;
    EXPECT_EQ(Journal(), "");
  }
}

// Through the copy linked into the test: the leak check at exit misreads the thread-local storage that
// a dialog's messages leave in a library loaded later.
TEST_F(FrameTest, AboutShowsItsBoxModally) {
  int id = AttachLinked();
  // The answer must be waiting before the menu command runs, since the modal box does not return
  // until it is dismissed.
  ASSERT_TRUE(w32_AnswerDialog(100, ("image " + dir + "/about.png; ok").c_str()));
  EXPECT_TRUE(host.RunMenu("About Fennick Tools"));
  std::string journal = Journal();
  EXPECT_NE(journal.find("dialog 100 \"About Fennick Tools\" shown"), std::string::npos) << journal;
  EXPECT_NE(journal.find("\"Fennick Tools for Teskar\""), std::string::npos) << journal;
  // 1 is IDOK, the result of the "ok" step.
  EXPECT_NE(journal.find("dialog 100 ended 1"), std::string::npos) << journal;
  EXPECT_EQ(w32_PendingAnswers(), 0);
  EXPECT_TRUE(std::filesystem::file_size(dir + "/about.png") > 0);
  host.UnloadAddIn(id);
}

TEST_F(FrameTest, EveryHelpRequestOpensTopic101OfTheToolsHelpFile) {
  AttachLinked();
  // Without this, AfxGetApp could return the application object of another module instead of the
  // tools' own.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Both arguments differ from what is expected in the journal: the topic 7 and HELP_INDEX are
  // replaced by 101 and HELP_CONTEXT.
  AfxGetApp()->WinHelp(7, HELP_INDEX);
  EXPECT_EQ(Journal(), "help \"keltools.hlp\" HELP_CONTEXT 101\n");
}

TEST_F(FrameTest, MeasureLineAnglesStartsItsRunAfresh) {
  int id = AttachLinked();
  // Values as an earlier run would leave them: an angle measured and the first line already taken.
  ToolSettings.MeasureLastAngle = 45;
  ToolSettings.MeasureFirstLine = 0;
  EXPECT_TRUE(host.RunCommand(id, 27));  // Arc Length leaves the last angle alone
  EXPECT_EQ(ToolSettings.MeasureLastAngle, 45);
  EXPECT_EQ(ToolSettings.MeasureFirstLine, 1);
  // Cleared again, because command 27 has just set it and the effect of 26 could not be seen
  // otherwise.
  ToolSettings.MeasureFirstLine = 0;
  EXPECT_TRUE(host.RunCommand(id, 26));
  EXPECT_EQ(ToolSettings.MeasureLastAngle, 0);
  EXPECT_EQ(ToolSettings.MeasureFirstLine, 1);
}

// The host's main window, attached for the palettes and left alive at unload.
TEST_F(FrameTest, TheHostFrameIsAttachedOnceAndDetachedAtUnload) {
  AttachLinked();
  HWND main = CreateWindowExA(0, "STATIC", "Teskar", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  host.SetFrameWindow(0);
  EXPECT_EQ(AttachHostFrame(), nullptr);  // the host has no window
  // The host passes its window as a LONG. Window handles have only 32 significant bits, even in
  // 64-bit programs, so the handle survives the conversion.
  host.SetFrameWindow(LONG(reinterpret_cast<LONG_PTR>(main)));
  CWnd* frame = AttachHostFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->m_hWnd, main);
  // A second call returns the same object instead of attaching the handle again.
  EXPECT_EQ(AttachHostFrame(), frame);
  EXPECT_EQ(PaletteSlots.frame, frame);
  EXPECT_EQ(tkUnload(), 0);
  EXPECT_EQ(PaletteSlots.frame, nullptr);
  // The window belongs to the host: unloading detaches the wrapper and must not destroy the
  // window, which the test does itself.
  EXPECT_TRUE(IsWindow(main));
  DestroyWindow(main);
}

TEST_F(FrameTest, AHandleThatNamesNoWindowLeavesThePalettesWithoutParent) {
  AttachLinked();
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The handle was valid once, so it is not null and has to be recognised as stale.
  DestroyWindow(gone);
  host.SetFrameWindow(LONG(reinterpret_cast<LONG_PTR>(gone)));
  EXPECT_EQ(AttachHostFrame(), nullptr);
  EXPECT_EQ(PaletteSlots.frame, nullptr);
}

// A palette that clears its slot as it goes, the way the palettes do.
class SlotPalette : public CDialog {
 public:
  // Keeps a reference to the slot and not a copy of its pointer, so that releasing it changes
  // PaletteSlots itself.
  explicit SlotPalette(CDialog*& slot) : slot_(slot) {}
  // The base version is not called, because these palettes never get a window that it could end.
  void OnCancel() override {
    ++cancels;
    ReleasePaletteSlot(slot_, this);
  }
  int cancels = 0;

 private:
  CDialog*& slot_;
};

TEST_F(FrameTest, APaletteClearsItsSlotOnlyWhileTheSlotHoldsIt) {
  CDialog*& slot = PaletteSlots.createEntities;
  SlotPalette earlier(slot), later(slot);
  slot = &earlier;
  slot = &later;  // a second "Create Entities" takes the slot
  // The slot now belongs to the later palette. Clearing it here would make the unload miss a
  // palette that is still open.
  earlier.OnCancel();
  EXPECT_EQ(slot, &later);
  later.OnCancel();
  EXPECT_EQ(slot, nullptr);
}

TEST_F(FrameTest, UnloadClosesTheOpenPalettesAndAnswers0) {
  AttachLinked();
  SlotPalette text(PaletteSlots.textProperties), create(PaletteSlots.createEntities);
  PaletteSlots.textProperties = &text;
  PaletteSlots.createEntities = &create;
  // The unload reaches the palettes through their slots and cancels each one, and the palettes
  // clear the slots themselves.
  EXPECT_EQ(tkUnload(), 0);
  EXPECT_EQ(text.cancels, 1);
  EXPECT_EQ(create.cancels, 1);
  EXPECT_EQ(PaletteSlots.textProperties, nullptr);
  EXPECT_EQ(PaletteSlots.createEntities, nullptr);
  // A repeated unload must be harmless, since TearDown calls it once more after every test. The
  // count staying at 1 shows that no palette is cancelled twice.
  EXPECT_EQ(tkUnload(), 0);  // nothing open, nothing attached
  EXPECT_EQ(text.cancels, 1);
}

}  // namespace
