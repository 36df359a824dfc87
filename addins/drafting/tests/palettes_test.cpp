// The Create Entities and Modify Entities palettes through the host: opened by their menu commands,
// shown with icons or texts, the caption naming the button under the mouse, each button starting its
// tool, help, closing, and their pictures.
#include <algorithm>

#include "palette_fixture.h"

using namespace drafting_test;

namespace {

using PalettesTest = PaletteFixture;

// Goes through the palette's own button table, so a button added there is covered without a change
// here. The style bit alone would not be enough: a button can have BS_ICON and no image, and would
// then show nothing, so the image is asked for as well.
TEST_F(PalettesTest, CreateEntitiesOpensVisibleWithAnIconOnEveryButton) {
  CDialog* palette = Open(4, PaletteSlots.createEntities);
  EXPECT_TRUE(palette->IsWindowVisible());
  EXPECT_EQ(Caption(palette), "Create Entities");
  EXPECT_TRUE(palette->GetExStyle() & WS_EX_CONTEXTHELP);
  for (int i = 0; i < kCreateEntitiesLayout.count; ++i) {
    CWnd* button = palette->GetDlgItem(kCreateEntitiesLayout.buttons[i].id);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->GetStyle() & BS_ICON) << i;
    EXPECT_NE(button->SendMessage(BM_GETIMAGE, IMAGE_ICON), 0) << i;
    CRect r;
    button->GetWindowRect(&r);
    EXPECT_GT(r.Width(), 0);
  }
  EXPECT_TRUE(Act(palette, "image " + Picture("create-entities.png")));
  EXPECT_TRUE(Act(PaletteSlots.createEntities, "escape"));
  // Closing the palette clears its slot, so code that reaches the palette through the slot finds
  // null and no pointer to a closed window.
  EXPECT_EQ(PaletteSlots.createEntities, nullptr);
}

// Without icon support the buttons keep their captions, and both the style and the image have to
// be absent.
TEST_F(PalettesTest, BeforeVersion4TheButtonsShowTheirTexts) {
  // Set before the palette opens, so the buttons are prepared under this version. The fixture sets
  // 0 again when it tears down, which keeps the version from reaching later tests.
  w32_SetVersion(0x0A030000 | 3);  // 3.10
  CDialog* palette = Open(3, PaletteSlots.modifyEntities);
  CWnd* paint = palette->GetDlgItem(1038);
  EXPECT_FALSE(paint->GetStyle() & BS_ICON);
  EXPECT_EQ(Caption(paint), "Paint");
  EXPECT_EQ(paint->SendMessage(BM_GETIMAGE, IMAGE_ICON), 0);
  EXPECT_TRUE(Act(palette, "image " + Picture("modify-entities-texts.png") + "; close"));
  EXPECT_EQ(PaletteSlots.modifyEntities, nullptr);
}

// Setting the caption at each mouse move would repaint it constantly, so the palette does so when
// the button under the mouse changes. Hovering over 0 stands for no button and brings back the
// palette's own title.
TEST_F(PalettesTest, TheCaptionNamesTheButtonUnderTheMouseOncePerChange) {
  CDialog* palette = Open(4, PaletteSlots.createEntities);
  EXPECT_TRUE(Act(palette, "hover 1041"));
  EXPECT_EQ(Caption(palette), "Curved Slot");
  // Another text set behind the palette's back stays while the mouse rests on the same button.
  palette->SetWindowText("x");
  EXPECT_TRUE(Act(palette, "hover 1041"));
  EXPECT_EQ(Caption(palette), "x");
  EXPECT_TRUE(Act(palette, "hover 1050"));
  EXPECT_EQ(Caption(palette), "Ellipse (CMM)");
  EXPECT_TRUE(Act(palette, "hover 0"));
  EXPECT_EQ(Caption(palette), "Create Entities");
  CDialog* modify = Open(3, PaletteSlots.modifyEntities);
  EXPECT_TRUE(Act(modify, "hover 1042"));
  EXPECT_EQ(Caption(modify), "Align Dimensions");
  EXPECT_TRUE(Act(modify, "hover 0"));
  EXPECT_EQ(Caption(modify), "Modify Entities");
}

// One row of the button table. The control numbers overlap between the two palettes, for example
// 1041 is the curved slot in one and the radius change in the other, so a button is identified by
// command and number together. A null prompt leaves the prompt unchecked.
struct ButtonCase {
  const char* name;
  int command;  // 3 Modify Entities, 4 Create Entities
  int button;
  const char* dialogAnswer;  // the parameter dialog's answer, or null
  // What the host waits for after the click. None is expected where the parameter dialog is
  // cancelled and also for CurvedSlot, which leaves no request with the host.
  host::Request request;
  const char* prompt;  // the selection prompt, for selections
};

// Each button starts its tool: the host is left waiting for that tool's first input.
const ButtonCase kButtons[] = {
    {"CopyLines", 4, 1039, "ok", host::Request::SingleSelect, nullptr},
    {"Slot", 4, 1020, nullptr, host::Request::Draw, nullptr},
    {"Rectangle", 4, 1042, "ok", host::Request::Pick, nullptr},
    {"Foreshortened", 4, 1043, nullptr, host::Request::SingleSelect, nullptr},
    {"DateTimeStamp", 4, 1044, nullptr, host::Request::Pick, nullptr},
    {"Concentric", 4, 1022, nullptr, host::Request::SingleSelect, "Select circle or arc"},
    {"MultipleCircles", 4, 1046, nullptr, host::Request::Pick, nullptr},
    {"Centerlines", 4, 1010, nullptr, host::Request::SingleSelect, "Select circle to add center line to"},
    {"CircularPattern", 4, 1048, "ok", host::Request::Pick, nullptr},
    {"Ellipse", 4, 1049, "ok", host::Request::Pick, nullptr},
    {"EllipseCmm", 4, 1050, nullptr, host::Request::Pick, nullptr},
    {"CurvedSlot", 4, 1041, nullptr, host::Request::None, nullptr},
    {"CancelledEllipse", 4, 1049, "cancel", host::Request::None, nullptr},
    {"Painter", 3, 1038, nullptr, host::Request::SingleSelect, nullptr},
    {"JoinArcs", 3, 1025, nullptr, host::Request::SingleSelect, "Select arc to modify"},
    {"BreakCircle", 3, 1040, nullptr, host::Request::SingleSelect, nullptr},
    {"ChangeRadius", 3, 1041, nullptr, host::Request::SingleSelect, nullptr},
    {"AlignDimensions", 3, 1042, nullptr, host::Request::SingleSelect, nullptr},
};

struct PaletteButtons : PalettesTest, testing::WithParamInterface<ButtonCase> {};

// Opens the palette, clicks, and compares the request the host is left with. Rows with a dialog
// queue its answer first, since the dialog runs inside the click and would otherwise have none.
TEST_P(PaletteButtons, StartTheirTool) {
  const ButtonCase& c = GetParam();
  CDialog* palette = Open(c.command, c.command == 4 ? PaletteSlots.createEntities : PaletteSlots.modifyEntities);
  if (c.dialogAnswer) {
    ASSERT_TRUE(w32_AnswerDialog(0, c.dialogAnswer));
  }
  EXPECT_TRUE(Act(palette, "click " + std::to_string(c.button)));
  // Also shows that the parameter dialog did appear in the rows that expect one, because its
  // answer has been used.
  EXPECT_EQ(w32_PendingAnswers(), 0);
  EXPECT_EQ(host.Pending(), c.request);
  if (c.prompt) {
    EXPECT_EQ(host.SelectionPrompt(), c.prompt);
  }
  if (std::string(c.name) == "CancelledEllipse") {
    // A cancelled dialog must not store its values, so no settings file may have come into being.
    EXPECT_FALSE(IniExists());
  }
  // The palette stays open for the next tool.
  EXPECT_TRUE(palette->IsWindowVisible());
  // Ends the tool that is still waiting, so no request is open when the fixture closes down.
  host.AnswerCancel();
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(All, PaletteButtons, testing::ValuesIn(kButtons),
                         [](const testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

// The setup button has another number in each palette, 1040 and 1039, but both have to open dialog
// 131. The answer is tied to that dialog, so the empty queue afterwards shows that it was the one
// that ran.
TEST_F(PalettesTest, BothSetupButtonsRunTheSetupDialog) {
  for (auto [command, button] : {std::pair{4, 1040}, std::pair{3, 1039}}) {
    CDialog* palette = Open(command, command == 4 ? PaletteSlots.createEntities : PaletteSlots.modifyEntities);
    ASSERT_TRUE(w32_AnswerDialog(131, "cancel"));
    EXPECT_TRUE(Act(palette, "click " + std::to_string(button)));
    EXPECT_EQ(w32_PendingAnswers(), 0) << command;
  }
}

// The drawing is closed after the palette has opened, so the check has to be made at the click and
// not when the palette is created.
TEST_F(PalettesTest, AButtonWithoutADrawingSaysSoAndStartsNothing) {
  CDialog* palette = Open(4, PaletteSlots.createEntities);
  host.CloseDocument(1);
  w32_ClearJournal();
  w32_AnswerMessageBox(IDOK);
  EXPECT_TRUE(Act(palette, "click 1010"));
  // Compares the complete journal, so a second message or a further dialog would fail the test
  // too.
  EXPECT_EQ(UiJournal(),
            "window \"Create Entities\"\n  click 1010\nmessage box \"pellorin_tests\": \"No Working Drawing Defined!\" "
            "[OK] -> OK\n");
  EXPECT_EQ(host.Pending(), host::Request::None);
}

// The help step names button 1038, yet the topic opened is 101.
TEST_F(PalettesTest, HelpOpensTopic101AndTheCloseButtonClosesThePalette) {
  CDialog* palette = Open(3, PaletteSlots.modifyEntities);
  w32_ClearJournal();
  EXPECT_TRUE(Act(palette, "help 1038"));
  EXPECT_NE(UiJournal().find("help \"keltools.hlp\" HELP_CONTEXT 101"), std::string::npos) << UiJournal();
  EXPECT_TRUE(Act(palette, "close"));
  EXPECT_EQ(PaletteSlots.modifyEntities, nullptr);
}

// A command does not bring an open palette forward but makes another, and the slot moves to the
// new one. Closing the older palette must therefore leave the slot alone: it may be cleared just
// when it names the palette being closed, or the second would be lost.
TEST_F(PalettesTest, EachCommandOpensOneMorePaletteAndTheSlotNamesTheLatest) {
  CDialog* first = Open(4, PaletteSlots.createEntities);
  CDialog* second = Open(4, PaletteSlots.createEntities);
  EXPECT_NE(first, second);
  // The window handle is taken while the palette is open. The check after closing then needs
  // nothing from the dialog object.
  HWND firstWindow = first->m_hWnd;
  EXPECT_TRUE(Act(first, "escape"));
  EXPECT_FALSE(IsWindow(firstWindow));
  EXPECT_EQ(PaletteSlots.createEntities, second);
  EXPECT_TRUE(Act(second, "escape"));
  EXPECT_EQ(PaletteSlots.createEntities, nullptr);
}

// The windows run code of the add-in, so none may stay open once it is unloaded. Besides the
// slots, the handle of one window is checked, because a cleared slot alone does not prove that the
// window is gone.
TEST_F(PalettesTest, UnloadClosesEveryOpenPalette) {
  Open(1, PaletteSlots.textProperties);
  Open(2, PaletteSlots.layerManagement);
  HWND create = Open(4, PaletteSlots.createEntities)->m_hWnd;
  EXPECT_TRUE(host.UnloadAddIn(id));
  EXPECT_FALSE(IsWindow(create));
  EXPECT_EQ(PaletteSlots.textProperties, nullptr);
  EXPECT_EQ(PaletteSlots.layerManagement, nullptr);
  EXPECT_EQ(PaletteSlots.createEntities, nullptr);
}

}  // namespace
