// The user-interface layer as an add-in meets it: dialogs from templates in C++, message maps, data
// exchange with the class library's texts, scripted answers and the journal, views and a drag.
#include <afxcmn.h>
#include <afxdlgs.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

// LeakSanitizer looks this function up by its C name, so it has to stay outside the unnamed
// namespace. The one line it returns drops leaks whose stack passes through the font library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The scripts and the journal use these ids as bare numbers, for instance 129 and 1003, so
// renumbering one here means changing the strings in the tests as well.
enum { IDD_SETTINGS = 129, IDD_ABOUT = 130, IDD_PALETTE = 188, IDD_EXPLORER = 211, IDD_BROKEN = 300 };
enum { IDC_TOLERANCE = 1003, IDC_VERTICES = 1004, IDC_SCALE = 1005, IDC_LABEL = 1010, IDC_CHECK = 1032,
       IDC_RADIO1 = 1000, IDC_RADIO2 = 1001, IDC_TOOL = 1039, IDC_TREE = 1078, IDC_LIST = 1079 };

// Each row gives class, text, id, style, extended style and then x, y, width and height in dialog
// units. WS_GROUP on the first radio button opens the group that DDX_Radio counts through; the
// rows behind it must keep their order.
const W32_DIALOGITEM kSettingsItems[] = {
    {"STATIC", "Tolerance:", IDC_STATIC, SS_LEFT, 0, 7, 9, 40, 8},
    {"EDIT", "", IDC_TOLERANCE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 7, 50, 12},
    {"STATIC", "Minimum\nVertices:", IDC_STATIC, SS_LEFT, 0, 7, 24, 40, 16},
    {"EDIT", "", IDC_VERTICES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 25, 50, 12},
    {"STATIC", "Scale:", IDC_STATIC, SS_LEFT, 0, 7, 45, 40, 8},
    {"EDIT", "", IDC_SCALE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 43, 50, 12},
    {"BUTTON", "Create &Interactively", IDC_CHECK, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 58, 90, 10},
    {"BUTTON", "Mode", IDC_STATIC, BS_GROUPBOX, 0, 105, 50, 55, 16},
    {"BUTTON", "Over Run", IDC_RADIO1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 110, 58, 25, 8},
    {"BUTTON", "Percent", IDC_RADIO2, BS_AUTORADIOBUTTON, 0, 135, 58, 25, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 109, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 109, 24, 50, 14},
    {"BUTTON", "&Help", IDHELP, BS_PUSHBUTTON | WS_TABSTOP, 0, 109, 41, 50, 14},
};
// The size 166 x 72 is in dialog units too; the 8 point font named here decides how many pixels
// that makes.
const W32_DIALOG kSettings = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                              0, 0, 166, 72, "Plotwise for Teskar  V1.0", 8, "MS Sans Serif",
                              kSettingsItems, int(std::size(kSettingsItems))};

// The first text is not a string but the number of the icon resource 137, to be found in
// kResources.
const W32_DIALOGITEM kAboutItems[] = {
    {"STATIC", MAKEINTRESOURCEA(137), IDC_STATIC, SS_ICON, 0, 7, 7, 20, 20},
    {"STATIC", "A settings example", IDC_LABEL, SS_LEFT, 0, 35, 10, 100, 8},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 60, 30, 50, 14},
};
const W32_DIALOG kAbout = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 170, 50,
                           "About", 8, "MS Sans Serif", kAboutItems, int(std::size(kAboutItems))};

const W32_DIALOGITEM kPaletteItems[] = {
    {"BUTTON", "CL", IDC_TOOL, BS_PUSHBUTTON | WS_TABSTOP, 0, 0, 0, 20, 18},
    {"BUTTON", "SLT", 1020, BS_PUSHBUTTON | WS_TABSTOP, 0, 20, 0, 20, 18},
};
// WS_VISIBLE matters here: the palette is made with Create and nobody calls ShowWindow, yet the
// test expects to see it.
const W32_DIALOG kPalette = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                             WS_EX_CONTEXTHELP, 0, 0, 40, 18, "Create Entities", 8, "MS Sans Serif",
                             kPaletteItems, int(std::size(kPaletteItems))};

const W32_DIALOGITEM kExplorerItems[] = {
    {WC_TREEVIEWA, "", IDC_TREE, TVS_HASLINES | WS_BORDER | WS_TABSTOP, 0, 7, 7, 88, 199},
    {WC_LISTVIEWA, "", IDC_LIST, LVS_REPORT | WS_BORDER | WS_TABSTOP, 0, 95, 7, 244, 199},
};
const W32_DIALOG kExplorer = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 346, 213,
                              "Teskar Explorer", 8, "MS Sans Serif", kExplorerItems, int(std::size(kExplorerItems))};

// No window class of this name exists, so creating the control fails and has to take the whole
// dialog with it.
const W32_DIALOGITEM kBrokenItems[] = {{"NoSuchClass", "", 1, 0, 0, 0, 0, 10, 10}};
const W32_DIALOG kBroken = {WS_POPUP | WS_CAPTION, 0, 0, 0, 50, 50, "Broken", 0, nullptr, kBrokenItems, 1};

// A 16 x 15 picture of two images side by side, light grey (7) standing for the transparent mask colour.
const W32_PICTURE kImages = {32, 15,
                             "77777777777777777777777777777777"
                             "70000000000000077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70ffffffffffff077777799999977777"
                             "70000000000000077777799999977777"
                             "77777777777777777777777777777777"};
// Each character is one pixel, row after row, so four rows of four need sixteen characters.
const W32_PICTURE kEmblem = {4, 4, "..0..0f0.0f0..0."};

// The module's resource table, where dialogs, pictures and strings are found by type and number. A
// template that is not listed here behaves as missing, which the tests use with id 999.
const W32_RESOURCE kResources[] = {
    {RT_DIALOG, IDD_SETTINGS, &kSettings}, {RT_DIALOG, IDD_ABOUT, &kAbout},
    {RT_DIALOG, IDD_PALETTE, &kPalette},   {RT_DIALOG, IDD_EXPLORER, &kExplorer},
    {RT_DIALOG, IDD_BROKEN, &kBroken},     {RT_BITMAP, 150, &kImages},
    {RT_GROUP_ICON, 137, &kEmblem},        {RT_STRING, 1, "TestEvents Control"},
};
AFX_MODULE_RESOURCES(kResources);

// The module's application. It counts its starts, so that a test can tell that InitInstance ran
// once although each test enters the module again.
class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("Plotwise") {}
  BOOL InitInstance() override {
    ++initialised;
    return TRUE;
  }
  int initialised = 0;
};
// One static object is enough: its constructor makes it the application that AfxGetApp returns,
// and its name becomes the caption of AfxMessageBox.
CTestApp theApp;

}  // namespace

// Stands in the global namespace because GoogleTest finds it through the namespace of CRect;
// inside the unnamed one it would not be picked up from there.
void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")"; }

namespace {

// Asks for the length first and then fetches the text. The extra character makes room for the
// terminator, and the second resize cuts it off again.
std::string Journal() {
  std::string text(size_t(w32_Journal(nullptr, 0)) + 1, '\0');
  text.resize(size_t(w32_Journal(text.data(), int(text.size()))));
  return text;
}

// Restores what the tests change in the window layer: answers, journal, version, windows.
class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first of these in the process starts the application, so it runs ahead of anything that
    // needs theApp or the resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    w32_ClearAnswers();
    w32_ClearJournal();
  }
  void TearDown() override {
    // An answer left over means that an expected dialog never came up. The answers are cleared
    // after this check, so that one failing test does not feed its script to the next.
    EXPECT_EQ(w32_PendingAnswers(), 0) << "every scripted answer was used";
    w32_ClearAnswers();
    // Takes back the version that one test sets; capture and focus are dropped as well, since they
    // are shared by the windows of the thread.
    w32_SetVersion(0);
    ReleaseCapture();
    SetFocus(nullptr);
  }
};

// A typical settings dialog. The members are shown when it opens and are replaced when OK passes
// the exchange; Cancel leaves them as they were.
class CSettingsDlg : public CDialog {
 public:
  CSettingsDlg() : CDialog(IDD_SETTINGS) {}
  int m_vertices = 20;
  double m_tolerance = 0.002;
  double m_scale = 1.0;
  int m_interactive = 0;
  int m_mode = 0;
  int helps = 0;
  // Runs in both directions, from the members to the controls and back. Each range check directly
  // follows the exchange of its own field, because a failing check puts the focus into the field
  // exchanged last. A failure ends the exchange, so the fields after it are not read.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_VERTICES, m_vertices);
    DDV_MinMaxInt(dx, m_vertices, 5, 1000);
    DDX_Text(dx, IDC_TOLERANCE, m_tolerance);
    DDV_MinMaxDouble(dx, m_tolerance, 0.0001, 10000);
    DDX_Text(dx, IDC_SCALE, m_scale);
    DDV_MinMaxDouble(dx, m_scale, 0.00001, 10000);
    DDX_Check(dx, IDC_CHECK, m_interactive);
    // Names the first button of the group; the member is the index of the checked one, so Percent
    // gives 1.
    DDX_Radio(dx, IDC_RADIO1, m_mode);
  }
  // Opens a second modal dialog while the first is still running, which is what the nesting test
  // relies on.
  void OnHelp() {
    ++helps;
    CDialog about(IDD_ABOUT);
    about.DoModal();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
  ON_BN_CLICKED(IDHELP, OnHelp)
END_MESSAGE_MAP()

TEST_F(Ui, TheTemplateGivesTheControlsTheirClassesTextsAndRectanglesInDialogUnitsOfTheFont) {
  CSettingsDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SETTINGS));
  CRect client;
  dlg.GetClientRect(&client);
  // The template's 166 x 72 units give 166 * 6 / 4 = 249 by 72 * 13 / 8 = 117 pixels.
  EXPECT_EQ(client, CRect(0, 0, 166 * 6 / 4, 72 * 13 / 8)) << "8 pt sans: dialog base units 6 x 13";
  // Each edge is converted on its own and cut to whole pixels, not the size. The vertices field
  // runs from 25 * 13 / 8 = 40 to (25 + 12) * 13 / 8 = 60; converting its height alone would give
  // 19 and a bottom edge of 59.
  struct Row {
    int id;
    const char* cls;
    const char* text;
    CRect rect;  // in the dialog's client area
  } rows[] = {
      {IDC_TOLERANCE, "EDIT", "0.002", CRect(78, 11, 153, 30)},
      {IDC_VERTICES, "EDIT", "20", CRect(78, 40, 153, 60)},
      {IDOK, "BUTTON", "OK", CRect(163, 11, 238, 34)},
  };
  for (const Row& r : rows) {
    CWnd* c = dlg.GetDlgItem(r.id);
    ASSERT_NE(c, nullptr) << r.id;
    char cls[32];
    GetClassNameA(c->m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, r.cls);
    CString text;
    c->GetWindowText(text);
    EXPECT_EQ(text, r.text) << r.id;
    CRect rect;
    c->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates; both corners are moved into the dialog's client
    // area to match the table.
    dlg.ScreenToClient(&rect);
    EXPECT_EQ(rect, r.rect) << r.id;
  }
  EXPECT_EQ(dlg.GetDlgItem(9999), nullptr) << "a control id the template lacks";
  EXPECT_TRUE(dlg.GetDlgItem(IDC_TOLERANCE)->GetExStyle() & WS_EX_CLIENTEDGE) << "bordered edits are sunken";
  // The high word says that there is a default button, the low word names it; without the flag an
  // id of 0 could not be told from none.
  EXPECT_EQ(dlg.GetDefID(), DWORD(MAKELPARAM(IDOK, DC_HASDEFID)));
  // The process id in the name keeps test processes that run side by side from sharing the file.
  std::string png = "/tmp/ui_settings_" + std::to_string(getpid()) + ".png";
  EXPECT_TRUE(w32_SaveWindowImage(dlg.m_hWnd, png.c_str()));
  unlink(png.c_str());
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the object was detached at WM_NCDESTROY";
}

TEST_F(Ui, AModalDialogIsAnsweredFromTheScriptAndItsValuesComeBack) {
  // The steps fill tolerance and vertices, tick the check box and choose the second radio button
  // before pressing OK. They must be queued before DoModal, which returns only when the dialog has
  // ended.
  ASSERT_TRUE(w32_AnswerDialog(IDD_SETTINGS, "set 1003 0.5; set 1004 \"42\"; check 1032; check 1001; ok"));
  CSettingsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_tolerance, 0.5);
  EXPECT_EQ(dlg.m_vertices, 42);
  EXPECT_EQ(dlg.m_interactive, 1);
  EXPECT_EQ(dlg.m_mode, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  std::string j = Journal();
  EXPECT_NE(j.find("dialog 129 \"Plotwise for Teskar  V1.0\" shown"), std::string::npos) << j;
  EXPECT_NE(j.find("  1003 EDIT \"0.002\""), std::string::npos) << "the values shown are journalled\n" << j;
  // The script's quotes are gone in the journal: they delimit the value and are not part of it.
  EXPECT_NE(j.find("  set 1004 42"), std::string::npos) << j;
  // The number after "ended" is the result of the dialog, here IDOK.
  EXPECT_NE(j.find("dialog 129 ended 1"), std::string::npos) << j;
}

TEST_F(Ui, WithoutAnAnswerAModalDialogEndsWithCancelAndSaysSo) {
  CSettingsDlg dlg;
  // An empty script queue must not block the test run, so the dialog cancels itself and leaves a
  // note in the journal.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_NE(Journal().find("no answer left: cancelled"), std::string::npos);
  EXPECT_EQ(dlg.m_vertices, 20) << "cancel keeps the members";
}

TEST_F(Ui, EnterEscapeAndTheCloseButtonReachOkAndCancel) {
  // In the last case the focus is moved to button 2, which is IDCANCEL: Enter presses the focused
  // button rather than the default one.
  struct Case {
    const char* steps;
    INT_PTR result;
  } cases[] = {{"enter", IDOK}, {"escape", IDCANCEL}, {"close", IDCANCEL}, {"focus 2; enter", IDCANCEL}};
  for (const Case& c : cases) {
    // The answer is queued under dialog id 0 instead of 129, and the settings dialog takes it all
    // the same.
    ASSERT_TRUE(w32_AnswerDialog(0, c.steps));
    CSettingsDlg dlg;
    EXPECT_EQ(dlg.DoModal(), c.result) << c.steps;
  }
}

// One text typed into one field. With a message the value must be refused at first; without one,
// OK must close the dialog straight away.
struct ExchangeCase {
  const char* name;
  const char* field;
  const char* text;
  const char* message;  // null when the value is taken
};

class Exchange : public Ui, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, ABadValueKeepsTheDialogOpenWithTheMessageAndTheFocusInTheField) {
  const ExchangeCase& c = GetParam();
  // The text is put in quotes, so that blanks, as in " 12 ", and an empty text reach the field
  // unchanged.
  std::string steps = std::string("set ") + c.field + " \"" + c.text + "\"; ok";
  ASSERT_TRUE(w32_AnswerDialog(IDD_SETTINGS, steps.c_str()));
  if (c.message) {
    // A refused value needs three answers in all: the first OK, this one for the message box, and
    // another script for the same dialog, which stays open.
    ASSERT_TRUE(w32_AnswerMessageBox(IDOK));
    // The dialog is still open: the focus is back in the field, which then takes a good value.
    ASSERT_TRUE(w32_AnswerDialog(IDD_SETTINGS, (std::string("expect ") + c.field + " \"" + c.text + "\"; set " +
                                                c.field + " 7; ok").c_str()));
  }
  CSettingsDlg dlg;
  HWND focusAfterFailure = nullptr;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  (void)focusAfterFailure;
  std::string j = Journal();
  if (c.message) {
    // The caption Plotwise is the application's name, so the message must have gone through
    // AfxMessageBox.
    EXPECT_NE(j.find(std::string("message box \"Plotwise\" (exclamation): \"") + c.message + "\" [OK] -> OK"),
              std::string::npos)
        << j;
    EXPECT_EQ(j.find("dialog 129 ended"), j.rfind("dialog 129 ended")) << "one dialog, ended once";
  } else {
    EXPECT_EQ(j.find("message box"), std::string::npos) << j;
  }
}

// Blanks around a number are allowed, trailing letters are not. 99999999999 does not fit a 32-bit
// int and must be refused, not wrapped; "inf" parses as a double but is not finite. The limit
// 0.00001 is printed as 1e-05. The names become part of the test names, so they have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, Exchange,
    ::testing::Values(ExchangeCase{"GoodInteger", "1004", " 12 ", nullptr},
                      ExchangeCase{"BadInteger", "1004", "12x", "Please enter an integer."},
                      ExchangeCase{"EmptyInteger", "1004", "", "Please enter an integer."},
                      ExchangeCase{"HugeInteger", "1004", "99999999999", "Please enter an integer."},
                      ExchangeCase{"IntegerBelowRange", "1004", "4", "Please enter an integer between 5 and 1000."},
                      ExchangeCase{"GoodNumber", "1003", "1e-3", nullptr},
                      ExchangeCase{"BadNumber", "1003", "0,5", "Please enter a number."},
                      ExchangeCase{"NotFinite", "1003", "inf", "Please enter a number."},
                      ExchangeCase{"NumberAboveRange", "1003", "10001",
                                   "Please enter a number between 0.0001 and 10000."},
                      ExchangeCase{"SmallRangeInFloatingForm", "1005", "0",
                                   "Please enter a number between 1e-05 and 10000."}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return std::string(info.param.name); });

TEST_F(Ui, AFailedExchangePutsTheFocusBackIntoTheField) {
  CSettingsDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_SETTINGS));
  // Not a number, so the exchange stops at the vertices, its first field.
  dlg.SetDlgItemText(IDC_VERTICES, "many");
  ::SetFocus(dlg.GetDlgItem(IDOK)->m_hWnd);
  // UpdateData shows the message box before it returns, so the answer has to be waiting.
  ASSERT_TRUE(w32_AnswerMessageBox(IDOK));
  EXPECT_FALSE(dlg.UpdateData(TRUE));
  EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(IDC_VERTICES)->m_hWnd);
  int start = -1, end = -1;
  // The selection is reported as start and end: 0 and 4 cover the four letters of "many".
  static_cast<CEdit*>(dlg.GetDlgItem(IDC_VERTICES))->GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 4) << "the text is selected, ready to be typed over";
  dlg.DestroyWindow();
}

TEST_F(Ui, ANestedModalDialogTakesItsOwnAnswerAndTheHelpButtonRoutesThroughTheMap) {
  // Button 9 is IDHELP. The click opens the about dialog, so this script waits in the middle until
  // the second answer has closed the inner one; then "cancel" follows.
  ASSERT_TRUE(w32_AnswerDialog(IDD_SETTINGS, "click 9; cancel"));
  ASSERT_TRUE(w32_AnswerDialog(IDD_ABOUT, "expect 1010 \"A settings example\"; ok"));
  CSettingsDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.helps, 1);
  std::string j = Journal();
  // The inner dialog must end first, with 1 for OK, and the outer one after it, with 2 for Cancel.
  EXPECT_LT(j.find("dialog 130 ended 1"), j.find("dialog 129 ended 2")) << j;
}

TEST_F(Ui, MissingTemplatesControlsAndResourcesAreErrorsTheCallerSees) {
  CDialog none(999);
  // -1 is neither IDOK nor IDCANCEL, so a caller can tell a dialog that never opened from one the
  // user left.
  EXPECT_EQ(none.DoModal(), -1);
  CDialog broken(IDD_BROKEN);
  EXPECT_EQ(broken.DoModal(), -1) << "a control of an unknown class";
  EXPECT_FALSE(CDialog(999).Create(999));

  // Its template is sound but its exchange asks for a control that is not there, so the failure
  // comes only while the dialog is being initialised.
  class CWrongDlg : public CDialog {
   public:
    CWrongDlg() : CDialog(IDD_ABOUT) {}
    int value = 0;
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 4242, value); }
  } wrong;
  EXPECT_EQ(wrong.DoModal(), -1) << "the exchange names a control the template lacks";
  EXPECT_NE(Journal().find("no control 4242 to exchange"), std::string::npos);

  EXPECT_EQ(LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(555)), nullptr);
  CBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadBitmap(555));
  // The same calls with ids that do exist show that the refusals above are due to the number and
  // not to the lookup.
  EXPECT_TRUE(bitmap.LoadBitmap(150));
  CString text;
  EXPECT_TRUE(text.LoadString(1));
  EXPECT_EQ(text, "TestEvents Control");
  EXPECT_EQ(theApp.initialised, 1) << "the first AFX_MANAGE_STATE ran InitInstance once";
}

// A palette as the drafting tools make one: modeless, deleting itself, with a caption hint and help.
class CPalette : public CDialog {
 public:
  // Enters itself in the caller's slot, so the caller can see whether the palette still exists. It
  // must be created with new, because PostNcDestroy deletes it, and the slot must outlive it.
  explicit CPalette(CPalette** slot) : CDialog(IDD_PALETTE), slot_(slot) { *slot_ = this; }
  // Clears the slot only if it still names this palette; a newer one may have taken it over.
  ~CPalette() override {
    if (*slot_ == this) *slot_ = nullptr;
  }
  CButton m_tool;
  int clicks = 0, lastHot = 0;
  // Ties m_tool to the button's window; until this has run, the member has no window to work on.
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TOOL, m_tool); }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange that attaches m_tool, so it has to come before the
    // style and icon are set.
    CDialog::OnInitDialog();
    CenterWindow();
    // GetVersion keeps the major version in the lowest byte, so the two macros take it out. Below
    // 4 the button keeps its text.
    if (LOBYTE(LOWORD(GetVersion())) >= 4) {
      m_tool.ModifyStyle(0, BS_ICON);
      m_tool.SetIcon(AfxGetApp()->LoadIcon(137));
    }
    return TRUE;
  }
  // The base version would end a modal loop, and a modeless dialog has none; here the window must
  // really be destroyed. OnCancel does the same for Escape and the close button.
  void OnOK() override { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  // Called after the window's last message, so nothing reaches the object afterwards. No member
  // may be touched after the delete, and callers must not use their pointer once the window is
  // destroyed.
  void PostNcDestroy() override { delete this; }
  void OnTool() { ++clicks; }
  // Uses the message sent for each mouse move to show a hint in the caption. Without a window the
  // id is 0, which counts as being off the buttons.
  BOOL OnSetCursor(CWnd* window, UINT hit, UINT message) {
    int id = window ? window->GetDlgCtrlID() : 0;
    // The caption is set only when the control under the mouse changes, which avoids repainting it
    // on each move.
    if (id != lastHot) {
      lastHot = id;
      SetWindowText(id == IDC_TOOL ? "Copy Lines" : "Create Entities");
    }
    // Passed on so that the default processing still sets the cursor shape.
    return CDialog::OnSetCursor(window, hit, message);
  }
  BOOL OnHelpInfo(HELPINFO*) {
    // The application owns this path as malloc memory and frees it itself, so the old text is
    // freed and the new one comes from strdup; a literal would break that later free.
    free(const_cast<char*>(AfxGetApp()->m_pszHelpFilePath));
    AfxGetApp()->m_pszHelpFilePath = strdup("keltools.hlp");
    // WinHelp takes the file from the application, so the path has to be replaced before the call.
    WinHelp(101, HELP_CONTEXT);
    return FALSE;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CPalette** slot_;
};

BEGIN_MESSAGE_MAP(CPalette, CDialog)
  ON_WM_SETCURSOR()
  ON_WM_HELPINFO()
  ON_BN_CLICKED(IDC_TOOL, OnTool)
END_MESSAGE_MAP()

TEST_F(Ui, AModelessPaletteRoutesItsMessagesAndDeletesItselfWhenClosed) {
  CPalette* slot = nullptr;
  auto* palette = new CPalette(&slot);
  ASSERT_TRUE(palette->Create(IDD_PALETTE));
  // Kept apart from the object: the palette deletes itself further down, while the handle can
  // still be asked about.
  HWND window = palette->m_hWnd;
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_NE(palette->m_tool.GetIcon(), nullptr) << "icons from major version 4 on";
  char error[128];
  // Runs the steps on the open window at once instead of queueing them. Two hovers over the same
  // button exercise the unchanged case, and "hover 0" leaves the buttons again.
  ASSERT_TRUE(w32_Act(window, "hover 1039; hover 1039; click 1039; hover 0; help 1039", error, sizeof error)) << error;
  EXPECT_EQ(palette->clicks, 1);
  char caption[64];
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Create Entities") << "leaving the buttons restores the caption";
  std::string j = Journal();
  EXPECT_NE(j.find("help \"keltools.hlp\" HELP_CONTEXT 101"), std::string::npos) << j;
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "the default processing set the cursor";

  // A failing step reports itself and the reason in the buffer; the palette stays open.
  EXPECT_FALSE(w32_Act(window, "click 4711", error, sizeof error));
  EXPECT_STREQ(error, "click 4711: no control 4711");

  // Escape reaches OnCancel, which destroys the window and with it the object, so palette must not
  // be used from here on.
  ASSERT_TRUE(w32_Act(window, "escape", error, sizeof error)) << error;
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(slot, nullptr) << "PostNcDestroy deleted the palette";
  EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 0) << "a message to the destroyed window is refused";
  EXPECT_FALSE(w32_Act(window, "enter", error, sizeof error));
}

TEST_F(Ui, BelowWindowsFourThePaletteKeepsItsTexts) {
  // The lowest byte is the major version and the next one the minor: 0x0A03 reads as 3.10, which
  // is below the 4 that OnInitDialog asks for.
  w32_SetVersion(0x00000A03);
  CPalette* slot = nullptr;
  auto* palette = new CPalette(&slot);
  ASSERT_TRUE(palette->Create(IDD_PALETTE));
  EXPECT_EQ(palette->m_tool.GetIcon(), nullptr);
  EXPECT_FALSE(palette->m_tool.GetStyle() & BS_ICON);
  // Called directly in place of a key press; on return the palette is deleted and its pointer is
  // stale.
  palette->OnCancel();
  EXPECT_EQ(slot, nullptr);
}

TEST_F(Ui, MessageBoxesAnswerFromTheScriptOrWithTheSafestButton) {
  ASSERT_TRUE(w32_AnswerMessageBox(IDYES));
  EXPECT_EQ(AfxMessageBox("Replace it?", MB_YESNO | MB_ICONQUESTION), IDYES);
  // No answer is queued here, so the box picks the button that does the least: Cancel if there is
  // one, and No in the Yes/No box that follows.
  EXPECT_EQ(AfxMessageBox("Replace it?", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBoxA(nullptr, "Really?", nullptr, MB_YESNO), IDNO);
  ASSERT_TRUE(w32_AnswerMessageBox(IDRETRY));
  // The unusable Retry is still taken off the queue, so it cannot answer a later box and TearDown
  // finds nothing pending.
  EXPECT_EQ(AfxMessageBox("No Working Drawing Defined!"), IDOK) << "an answer the box does not offer";
  std::string j = Journal();
  EXPECT_NE(j.find("message box \"Plotwise\" (question): \"Replace it?\" [Yes No] -> Yes\n"), std::string::npos) << j;
  // A null caption is shown as "Error", and the note in brackets tells a default from a scripted
  // answer.
  EXPECT_NE(j.find("message box \"Error\": \"Really?\" [Yes No] -> No (no answer)"), std::string::npos) << j;
  EXPECT_NE(j.find("[OK] -> OK (the answer Retry is not offered)"), std::string::npos) << j;
}

TEST_F(Ui, FileDialogsAnswerAPathOrCancelAndAskBeforeReplacing) {
  std::string dir = "/tmp/ui_files_" + std::to_string(getpid());
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  // This file must exist for the save dialog to ask about replacing it; the temporary stream
  // closes it at the end of the statement.
  std::ofstream(dir + "/floor1.lyr") << "x";
  const char* filter = "Layer Files (*.lyr)|*.lyr|All Files (*.*)|*.*||";

  // The answer has no extension, so the dialog adds "lyr". The file does not exist, and the flags
  // do not ask that it should.
  ASSERT_TRUE(w32_AnswerFileDialog((dir + "/plan").c_str()));
  CFileDialog open(TRUE, "lyr", "d:\\plans\\floor1.lyr", OFN_HIDEREADONLY, filter);
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), (dir + "/plan.lyr").c_str()) << "the default extension";
  EXPECT_EQ(open.GetFileName(), "plan.lyr");
  EXPECT_EQ(open.GetFileExt(), "lyr");
  EXPECT_EQ(open.GetFileTitle(), "plan");

  // Choosing the existing file brings up the question; No returns to the file dialog, which then
  // needs a further answer. The null path is that answer and means Cancel.
  ASSERT_TRUE(w32_AnswerFileDialog((dir + "/floor1.lyr").c_str()));
  ASSERT_TRUE(w32_AnswerMessageBox(IDNO));
  ASSERT_TRUE(w32_AnswerFileDialog(nullptr));
  // Here the default extension is written with its dot, unlike in the open dialog above.
  CFileDialog save(FALSE, ".lyr", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
  EXPECT_EQ(save.DoModal(), IDCANCEL) << "not replaced, then cancelled";

  CFileDialog none(TRUE);
  EXPECT_EQ(none.DoModal(), IDCANCEL);

  std::string longPath(400, 'a');
  ASSERT_TRUE(w32_AnswerFileDialog(longPath.c_str()));
  CFileDialog tooLong(TRUE);
  EXPECT_EQ(tooLong.DoModal(), IDCANCEL) << "a path longer than the buffer is refused, never cut";
  // The extended error tells this refusal from an ordinary Cancel, since DoModal returns IDCANCEL
  // for both.
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));

  std::string j = Journal();
  // The journal doubles the backslashes of the proposed name and leaves out the two bars that end
  // the filter.
  EXPECT_NE(j.find("open file dialog \"Open\" filter \"Layer Files (*.lyr)|*.lyr|All Files (*.*)|*.*\" name "
                   "\"d:\\\\plans\\\\floor1.lyr\": " + dir + "/plan.lyr"),
            std::string::npos)
      << j;
  EXPECT_NE(j.find("floor1.lyr already exists.\\nDo you want to replace it?\" [Yes No] -> No"), std::string::npos) << j;
  unlink((dir + "/floor1.lyr").c_str());
  rmdir(dir.c_str());
}

// The explorer's pattern: a tree and a report list sharing one image list, and a drag from list to tree.
class CExplorer : public CDialog {
 public:
  CExplorer() : CDialog(IDD_EXPLORER) {}
  CTreeCtrl m_tree;
  CListCtrl m_list;
  CImageList m_images;
  // Owned by this object: a new drag deletes the previous image list, and the destructor deletes
  // the last one.
  CImageList* m_drag = nullptr;
  bool m_dragging = false;
  // The drawing under the mouse, always a root item or null; it is what the button release drops
  // onto.
  HTREEITEM m_drop = nullptr;
  // Logs of what the handlers saw, in order, for the test to compare after the dialog has gone.
  std::vector<std::string> selections, drops;
  ~CExplorer() override { delete m_drag; }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Control(dx, IDC_TREE, m_tree);
    DDX_Control(dx, IDC_LIST, m_list);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_images.Create(16, 15, ILC_MASK | ILC_COLOR4, 5, 1);
    CBitmap bitmap;
    bitmap.LoadBitmap(150);
    // The picture is 32 pixels wide and the images are 16, so one call adds two images. Light grey
    // becomes the mask colour and is left transparent.
    m_images.Add(&bitmap, RGB(192, 192, 192));
    // Tree and list are given the same image list; m_images keeps its handle as well.
    m_tree.SetImageList(&m_images, TVSIL_NORMAL);
    for (int doc = 1; doc <= 2; ++doc) {
      // The item data holds the number of the drawing and its children get the same one, so any
      // item tells which drawing it belongs to.
      HTREEITEM root = m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                         doc == 1 ? "Drawing1" : "Drawing2", 0, 0, 0, 0, doc, TVI_ROOT, TVI_LAST);
      for (const char* label : {"Layers", "Text Styles"})
        m_tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, label, 1, 1, 0, 0, doc, root, TVI_LAST);
    }
    return TRUE;
  }
  void OnSelChanged(NMHDR* header, LRESULT* result) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(header);
    // The rows go first, then the columns, so the list starts empty for each selection; only "Text
    // Styles" fills it again.
    m_list.DeleteAllItems();
    // Deleting column 0 moves the others down, so the same index is deleted until the call fails.
    while (m_list.DeleteColumn(0)) {
    }
    selections.push_back(std::string(m_tree.GetItemText(nm->itemNew.hItem)) + ":" +
                         std::to_string(m_tree.GetItemData(nm->itemNew.hItem)));
    if (m_tree.GetItemText(nm->itemNew.hItem) == "Text Styles") {
      m_list.SetImageList(&m_images, LVSIL_SMALL);
      m_list.InsertColumn(0, "Name", LVCFMT_LEFT, m_list.GetStringWidth("Name") + 100);
      m_list.InsertColumn(1, "Height", LVCFMT_LEFT, m_list.GetStringWidth("Height") + 45);
      for (int k = 1; k <= 2; ++k) {
        // Rows count from 0 and the item data from 1: ROMANS is row 1 with data 2.
        m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, k - 1, k == 1 ? "STANDARD" : "ROMANS", 0, 0, 1, k);
        m_list.SetItemText(k - 1, 1, k == 1 ? " 0.00" : " 2.50");
      }
    }
    *result = 0;
  }
  // Starts the drag of one row: makes its image, shows it over the desktop and takes the mouse.
  // OnMouseMove then follows the mouse and OnLButtonUp ends the drag; both pass their message on
  // when no drag is running.
  void OnBeginDrag(NMHDR* header, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    m_dragging = true;
    // The list makes a new image list for each drag and leaves it to the caller, so the one from
    // an earlier drag is deleted here.
    delete m_drag;
    POINT at;
    m_drag = m_list.CreateDragImage(nm->iItem, &at);
    m_drag->BeginDrag(0, CPoint(8, 8));
    m_drag->DragEnter(GetDesktopWindow(), nm->ptAction);
    m_drop = nullptr;
    // Without the capture, the moves and the button release over the tree would go to the tree and
    // not to this dialog.
    SetCapture();
    drops.push_back("begin " + std::string(m_list.GetItemText(nm->iItem, 0)));
    *result = 0;
  }
  void OnMouseMove(UINT flags, CPoint point) {
    if (!m_dragging) return CDialog::OnMouseMove(flags, point);
    // While the mouse is captured the point is relative to this dialog; both the drag image and
    // WindowFromPoint need screen coordinates.
    ClientToScreen(&point);
    CImageList::DragMove(point);
    // The image is hidden while the tree changes its highlight and shown again at the end;
    // otherwise repainting under it would leave traces.
    CImageList::DragShowNolock(FALSE);
    CWnd* under = WindowFromPoint(point);
    // Comparing pointers works because m_tree is attached to its window, so the lookup returns
    // this very object.
    if (under == &m_tree) {
      m_tree.ScreenToClient(&point);
      HTREEITEM hit = m_tree.HitTest(point);
      // The tree has two levels, so one step up from a child always reaches the drawing: over
      // "Drawing2/Text Styles" the target is Drawing2.
      if (hit && m_tree.GetParentItem(hit)) hit = m_tree.GetParentItem(hit);
      m_drop = hit;
      m_tree.SelectDropTarget(hit);
    } else {
      m_tree.SelectDropTarget(nullptr);
      m_drop = nullptr;
    }
    CImageList::DragShowNolock(TRUE);
  }
  void OnLButtonUp(UINT flags, CPoint point) {
    if (!m_dragging) return CDialog::OnLButtonUp(flags, point);
    // Image, drag and capture are undone before the target is looked at, so the drag is over even
    // when the drop hits nothing.
    CImageList::DragLeave(GetDesktopWindow());
    CImageList::EndDrag();
    ReleaseCapture();
    m_dragging = false;
    ClientToScreen(&point);
    // Needs both the tree under the mouse and a drawing remembered by the last move; released
    // elsewhere, nothing is logged.
    if (WindowFromPoint(point) == &m_tree && m_drop)
      drops.push_back("onto " + std::string(m_tree.GetItemText(m_drop)) + ":" + std::to_string(m_tree.GetItemData(m_drop)));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CExplorer, CDialog)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnSelChanged)
  ON_NOTIFY(LVN_BEGINDRAG, IDC_LIST, OnBeginDrag)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST_F(Ui, TheTreeAndListFillTheirColumnsAndADragFromTheListDropsOnADrawing) {
  std::string png = "/tmp/ui_explorer_" + std::to_string(getpid()) + ".png";
  // Selects two tree items, picks a row, saves an image while the dialog is open and drags the row
  // onto a child of the second drawing. Escape closes the dialog at the end.
  ASSERT_TRUE(w32_AnswerDialog(IDD_EXPLORER, std::string("select 1078 Drawing1/Layers; select 1078 \"Drawing1/Text Styles\"; "
                                             "expect 1079 \"\"; select 1079 ROMANS; image " + png + "; "
                                             "drag 1079 ROMANS 1078 \"Drawing2/Text Styles\"; escape").c_str()));
  CExplorer dlg;
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Only the two scripted selections appear: filling the tree logs none, and highlighting a drop
  // target does not select it.
  EXPECT_EQ(dlg.selections, (std::vector<std::string>{"Layers:1", "Text Styles:1"}));
  // The drop was on the child "Text Styles" and is logged as its drawing, with that drawing's
  // number.
  EXPECT_EQ(dlg.drops, (std::vector<std::string>{"begin ROMANS", "onto Drawing2:2"}));
  std::ifstream image(png);
  EXPECT_TRUE(image.good()) << "the dialog was saved while open";
  unlink(png.c_str());
  EXPECT_FALSE(w32_DragState(nullptr, nullptr, nullptr)) << "the drag ended";
  EXPECT_EQ(GetCapture(), nullptr);
  std::string j = Journal();
  EXPECT_NE(j.find("  1079 SysListView32 0 columns, 0 items"), std::string::npos) << "shown empty\n" << j;
}

TEST_F(Ui, TheListFreesTheImageListItOwnsAndTheSharedOneIsFreedOnce) {
  int before = w32_ImageListCount();
  {
    // The inner scope makes the dialog object and its m_images go before the count is taken again.
    CExplorer dlg;
    ASSERT_TRUE(w32_AnswerDialog(IDD_EXPLORER, "select 1078 \"Drawing1/Text Styles\"; escape"));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(w32_ImageListCount(), before) << "the list freed the image list it was given (no LVS_SHAREIMAGELISTS)";
    // the member is freed again at the end of the scope: refused, harmlessly
  }
  EXPECT_EQ(w32_ImageListCount(), before);
  CImageList list;
  ASSERT_TRUE(list.Create(16, 15, ILC_MASK, 1, 1));
  // Kept because DeleteImageList detaches the handle from the object, and the raw call below needs
  // it.
  HIMAGELIST h = list.m_hImageList;
  EXPECT_TRUE(list.DeleteImageList());
  EXPECT_FALSE(ImageList_Destroy(h)) << "a freed list is refused";
  EXPECT_EQ(w32_ImageListCount(), before);
}

TEST_F(Ui, TreeOperationsKeepOrderDataAndCopyTextsCutToTheBuffer) {
  CDialog dlg(IDD_EXPLORER);
  ASSERT_TRUE(dlg.Create(IDD_EXPLORER));
  CTreeCtrl tree;
  // Attaches the local object to the tree already made from the template, without a dialog class
  // of its own.
  ASSERT_TRUE(tree.SubclassDlgItem(IDC_TREE, &dlg));
  HTREEITEM b = tree.InsertItem("b");
  // TVI_FIRST puts "a" before the "b" that was inserted earlier, so the order differs from that of
  // the calls.
  HTREEITEM a = tree.InsertItem("a", TVI_ROOT, TVI_FIRST);
  HTREEITEM child = tree.InsertItem("a long child name", a);
  EXPECT_EQ(tree.GetRootItem(), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(tree.GetParentItem(child), a);
  EXPECT_EQ(tree.GetCount(), 3u);
  char small[6] = "xxxxx";
  TVITEM item{};
  item.mask = TVIF_TEXT;
  item.hItem = child;
  item.pszText = small;
  // The limit counts the terminator: 4 leaves room for three characters, so "a long child name" is
  // cut to "a l".
  item.cchTextMax = 4;
  EXPECT_TRUE(tree.GetItem(&item));
  EXPECT_STREQ(small, "a l");
  EXPECT_EQ(small[5], 0) << "nothing written past the buffer";
  EXPECT_TRUE(tree.DeleteItem(a));
  // Three items less "a" and its child leave "b".
  EXPECT_EQ(tree.GetCount(), 1u) << "an item goes with its children";
  EXPECT_FALSE(tree.SetItemText(child, "stale")) << "handles of deleted items are refused";
  // Inserted right after a deletion, when a freed handle would be the likeliest to come back.
  HTREEITEM again = tree.InsertItem("c");
  EXPECT_NE(again, child) << "item handles are never reused";
  // The local object lets go of the window before the dialog destroys it.
  tree.UnsubclassWindow();
  dlg.DestroyWindow();
}

}  // namespace
