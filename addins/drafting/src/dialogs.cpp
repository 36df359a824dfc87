// The parameter dialogs: templates, data exchange and the openers.
#include "dialogs.h"

#include <afxdisp.h>

#include <charconv>
#include <cmath>
#include <string>

#include "settings.h"
#include "toolpack.h"

namespace {

// Builds the parameter dialogs from static item tables and moves values between their controls and
// ToolSettings. For the tools with lengths and angles, an opener hands its fields to
// RunUnitsDialog, which formats the settings as text, runs the dialog and copies the parsed
// numbers back after OK. The parsing happens inside DoDataExchange while OK is being handled, so a
// bad entry stops the dialog from closing and ToolSettings is not touched. The Setup dialog loads
// itself in OnInitDialog instead, and its opener only stores the result. Saving comes last, once
// ToolSettings holds the new values.
enum {
  IDC_CENTERLINE_OVERRUN_MODE = 1000,
  IDC_CENTERLINE_PERCENT_MODE = 1001,
  IDC_OVERRUN = 1002,
  // IDC_BLOCK_HEIGHT and IDC_PERCENT share 1003. That works because a control id has to be unique
  // only within its own dialog, and Place Block and Setup are separate templates; the two must not
  // meet in one dialog.
  IDC_BLOCK_HEIGHT = 1003,
  IDC_PERCENT = 1003,
  IDC_BLOCK_WIDTH = 1004,
  IDC_ANGLE = 1005,
  IDC_MAJOR_AXIS = 1006,
  IDC_MINOR_AXIS = 1007,
  IDC_COPY_DISTANCE = 1008,
  IDC_COPIES = 1009,
  IDC_PATTERN_COUNT = 1020,
  IDC_SMALL_RADIUS = 1021,
  IDC_LARGE_RADIUS = 1022,
  IDC_BASE_ANGLE = 1023,
  IDC_PAINT_LAYER = 1024,
  IDC_PAINT_LINETYPE = 1025,
  IDC_PAINT_COLOR = 1026,
  IDC_PAINT_TEXT_JUSTIFICATION = 1027,
  IDC_PAINT_POLYLINE_WIDTH = 1028,
  IDC_INTERACTIVE = 1032,
  IDC_FIND_TEXT = 1067,
  IDC_REPLACE_TEXT = 1068,
  IDC_REPLACE_LABEL = 1069,
  IDC_IGNORE_CASE = 1070,
};

// DS_SETFONT tells Windows that the template carries a font, so it belongs with the size and face
// name that DIALOG fills in.
constexpr DWORD kDialogStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Positions and sizes in these macros are dialog units, which scale with the dialog font, not
// pixels.
#define LABEL(text, x, y, w) \
  { "STATIC", text, IDC_STATIC, SS_LEFT, 0, x, y, w, 8 }
#define EDIT(id, x, y, w) \
  { "EDIT", "", id, kEdit, 0, x, y, w, 12 }
#define OK_BUTTON(x) \
  { "BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, x, 7, 50, 14 }
#define CANCEL_BUTTON(x) \
  { "BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, x, 24, 50, 14 }
#define EMBLEM(x, y) \
  { "STATIC", MAKEINTRESOURCEA(IDI_EMBLEM), IDC_STATIC, SS_ICON, 0, x, y, 20, 20 }
// The item count comes from sizeof, so items must be the array itself; a pointer would give a
// wrong count.
#define DIALOG(items, cx, cy, caption) \
  { kDialogStyle, 0, 0, 0, cx, cy, caption, 8, "MS Sans Serif", items, int(sizeof items / sizeof items[0]) }

// The order of the items is also the tab order, so a new field belongs next to its neighbours on
// screen and before the buttons.
const W32_DIALOGITEM kCircularPatternItems[] = {
    LABEL("Large Radius", 7, 9, 50),
    EDIT(IDC_LARGE_RADIUS, 60, 7, 60),
    LABEL("Small Radius:", 7, 24, 50),
    EDIT(IDC_SMALL_RADIUS, 60, 22, 60),
    LABEL("Base Angle:", 7, 39, 50),
    EDIT(IDC_BASE_ANGLE, 60, 37, 60),
    LABEL("Count:", 7, 54, 50),
    EDIT(IDC_PATTERN_COUNT, 60, 52, 60),
    {"BUTTON", "Create Interactively", IDC_INTERACTIVE, kCheck, 0, 7, 69, 100, 10},
    OK_BUTTON(129),
    CANCEL_BUTTON(129),
    EMBLEM(159, 57),
};
const W32_DIALOGITEM kCopyLineItems[] = {
    LABEL("Distance:", 7, 9, 40),
    EDIT(IDC_COPY_DISTANCE, 50, 7, 45),
    LABEL("Copies:", 7, 27, 40),
    EDIT(IDC_COPIES, 50, 25, 45),
    OK_BUTTON(104),
    CANCEL_BUTTON(104),
};
const W32_DIALOGITEM kPlaceBlockItems[] = {
    LABEL("Height:", 7, 9, 40),
    EDIT(IDC_BLOCK_HEIGHT, 50, 7, 50),
    LABEL("Width:", 7, 23, 40),
    EDIT(IDC_BLOCK_WIDTH, 50, 21, 50),
    LABEL("Angle:", 7, 37, 40),
    EDIT(IDC_ANGLE, 50, 35, 50),
    OK_BUTTON(105),
    CANCEL_BUTTON(105),
};
const W32_DIALOGITEM kDrawEllipseItems[] = {
    LABEL("Major Axis:", 7, 9, 45),
    EDIT(IDC_MAJOR_AXIS, 55, 7, 55),
    LABEL("Minor Axis:", 7, 23, 45),
    EDIT(IDC_MINOR_AXIS, 55, 21, 55),
    LABEL("Angle:", 7, 37, 45),
    EDIT(IDC_ANGLE, 55, 35, 55),
    OK_BUTTON(115),
    CANCEL_BUTTON(115),
};
// The "Replace:" label has an id of its own instead of IDC_STATIC, because CFindDlg attaches a
// member to it in order to hide it.
const W32_DIALOGITEM kFindItems[] = {
    LABEL("Find:", 7, 9, 35),
    EDIT(IDC_FIND_TEXT, 45, 7, 80),
    {"STATIC", "Replace:", IDC_REPLACE_LABEL, SS_LEFT, 0, 7, 25, 35, 8},
    EDIT(IDC_REPLACE_TEXT, 45, 23, 80),
    {"BUTTON", "Ignore Case", IDC_IGNORE_CASE, kCheck, 0, 45, 42, 70, 10},
    OK_BUTTON(130),
    CANCEL_BUTTON(130),
};
// WS_GROUP on "Over Run" opens the radio group and the next WS_GROUP, on the "Property Painter"
// box, closes it. DDX_Radio walks that range and counts only radio buttons, so "Over Run" is 0 and
// "Percent" is 1 despite the edit field between them.
const W32_DIALOGITEM kSetupItems[] = {
    {"BUTTON", "Centerline Mode", IDC_STATIC, BS_GROUPBOX, 0, 7, 7, 140, 52},
    {"BUTTON", "Over Run", IDC_CENTERLINE_OVERRUN_MODE, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 15, 21, 55, 10},
    EDIT(IDC_OVERRUN, 75, 19, 60),
    {"BUTTON", "Percent", IDC_CENTERLINE_PERCENT_MODE, BS_AUTORADIOBUTTON, 0, 15, 39, 55, 10},
    EDIT(IDC_PERCENT, 75, 37, 60),
    {"BUTTON", "Property Painter", IDC_STATIC, BS_GROUPBOX | WS_GROUP, 0, 155, 7, 80, 90},
    {"BUTTON", "Layer", IDC_PAINT_LAYER, kCheck | WS_GROUP, 0, 163, 20, 68, 10},
    {"BUTTON", "Line Type", IDC_PAINT_LINETYPE, kCheck, 0, 163, 35, 68, 10},
    {"BUTTON", "Color", IDC_PAINT_COLOR, kCheck, 0, 163, 50, 68, 10},
    {"BUTTON", "Text Justification", IDC_PAINT_TEXT_JUSTIFICATION, kCheck, 0, 163, 65, 68, 10},
    {"BUTTON", "Polyline Width", IDC_PAINT_POLYLINE_WIDTH, kCheck, 0, 163, 80, 68, 10},
    OK_BUTTON(240),
    CANCEL_BUTTON(240),
    EMBLEM(270, 95),
};

const W32_DIALOG kCircularPattern = DIALOG(kCircularPatternItems, 186, 84, "Circular Pattern");
const W32_DIALOG kCopyLine = DIALOG(kCopyLineItems, 161, 46, "Copy Line");
const W32_DIALOG kPlaceBlock = DIALOG(kPlaceBlockItems, 162, 55, "Place Block");
const W32_DIALOG kDrawEllipse = DIALOG(kDrawEllipseItems, 172, 55, "Draw Ellipse");
const W32_DIALOG kFind = DIALOG(kFindItems, 187, 59, "Find");
const W32_DIALOG kSetup = DIALOG(kSetupItems, 297, 122, "Setup Fennick Tools");

// The tool pack's emblem: a drafting compass over a circle, in the tools' blue.
const W32_PICTURE kEmblem = {32, 32,
                             "................................"
                             "...............00..............."
                             "..............0770.............."
                             "..............0770.............."
                             "...............00..............."
                             "..............0440.............."
                             ".............044440............."
                             ".............04..40............."
                             "............044..440............"
                             "............04....40............"
                             "...........044....440..........."
                             "...........04......40..........."
                             "..........044......440.........."
                             "..........04........40.........."
                             ".........044...99...440........."
                             ".........04..999999..40........."
                             "........044.99....99.440........"
                             "........04.99......99.40........"
                             ".......044.9........9.440......."
                             ".......04.99........99.40......."
                             "......044.9..........9.440......"
                             "......04..9..........9..40......"
                             ".....044..9..........9..440....."
                             ".....04...99........99...40....."
                             "....044....9........9....440...."
                             "....04.....99......99.....40...."
                             "...044......99....99......440..."
                             "...00.........9999.........00..."
                             "..00........................00.."
                             "..0..........................0.."
                             "................................"
                             "................................"};

// An id must be paired here with the template its dialog class passes to the constructor; the
// pairing is by id, so the order of the rows does not matter.
const W32_RESOURCE kResources[] = {
    {RT_DIALOG, IDD_SETUP, &kSetup},
    {RT_DIALOG, IDD_PLACE_BLOCK, &kPlaceBlock},
    {RT_DIALOG, IDD_DRAW_ELLIPSE, &kDrawEllipse},
    {RT_DIALOG, IDD_COPY_LINE, &kCopyLine},
    {RT_DIALOG, IDD_CIRCULAR_PATTERN, &kCircularPattern},
    {RT_DIALOG, IDD_FIND, &kFind},
    {RT_GROUP_ICON, IDI_EMBLEM, &kEmblem},
};
AFX_MODULE_RESOURCES(kResources);

// Fail throws, so nothing after a call to Refuse runs, and the message has to come first.
// UpdateData catches the exception and reports failure, which keeps the dialog open with the focus
// on the control exchanged last.
[[noreturn]] void Refuse(CDataExchange* dx, const char* message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  dx->Fail();
}

// The host's reading of a typed value; false when it cannot read it.
template <class Parse>
bool HostParse(Parse parse, double* value) {
  // The host reports unreadable text by throwing across the automation call. MFC throws these
  // exceptions as pointers, so the handler has to Delete the object; other exception types pass
  // through to the caller.
  try {
    *value = parse();
  } catch (COleDispatchException* e) {
    e->Delete();
    return false;
  }
  // An infinity or a NaN counts as unreadable too, so callers only see finite numbers on success.
  return std::isfinite(*value);
}

// The over-run as the Setup dialog shows it: the shortest form that reads back, "1.0" for one.
CString OverrunText(double value) {
  char text[64];
  auto r = std::to_chars(text, text + sizeof text - 3, value);
  std::string s(text, r.ptr);
  // A whole number comes out of to_chars without a point, so 2 gives "2" and becomes "2.0". Text
  // with a point or an exponent stays as it is, and the "n" keeps "inf" and "nan" from getting a
  // suffix.
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return CString(s.c_str());
}

// The whole text as a number of 0 or more; false otherwise.
bool ParseOverrun(const CString& text, double* value) {
  // The sign is not checked here: "-5" parses to -5 and returns true, and
  // CSetupDlg::DoDataExchange refuses it with a message of its own. The output is written only on
  // success.
  std::string s(static_cast<LPCTSTR>(text));
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  // Empty text or text of blanks only has no first character to find, and s[0] below relies on
  // there being one.
  if (b == std::string::npos) return false;
  s = s.substr(b, e - b + 1);
  // from_chars does not accept a leading plus, so one is removed. A lone "+" leaves an empty
  // string, which from_chars then rejects.
  if (s[0] == '+') s.erase(0, 1);
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // Comparing r.ptr with the end refuses trailing text: "5 mm" stops after the 5 and fails. So
  // does "1,5", since from_chars takes only a point as the decimal separator, whatever the locale.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

CString Distance(double value) { return g_hostUnits.FormatDistance(value); }
CString Angle(double value) { return g_hostUnits.FormatAngle(value); }

}  // namespace

// Works in both directions. When the dialog loads, only the text is shown, already formatted by
// RunUnitsDialog; when it saves, the text is read back and parsed. The value is assigned after the
// check, so a refused entry leaves the previous number in place.
void CUnitsDialog::DDX_Distance(CDataExchange* dx, int id, CString& text, double& value) {
  ::DDX_Text(dx, id, text);
  if (!dx->m_bSaveAndValidate) return;
  double v = 0;
  // A length of exactly 0 is refused along with negative ones.
  if (!HostParse([&] { return g_hostUnits.ParseDistance(text); }, &v) || !(v > 0))
    Refuse(dx, "Please enter a distance greater than 0.");
  value = v;
}

void CUnitsDialog::DDX_Angle(CDataExchange* dx, int id, CString& text, double& value) {
  ::DDX_Text(dx, id, text);
  if (!dx->m_bSaveAndValidate) return;
  double v = 0;
  // Unlike a distance, an angle may be 0 or negative; it only has to be readable and finite.
  if (!HostParse([&] { return g_hostUnits.ParseAngle(text); }, &v)) Refuse(dx, "Please enter an angle.");
  value = v;
}

// Fields are checked in the order written, and the first bad one ends the exchange, so the user
// sees one message at a time. Members exchanged before it already hold new values, which does no
// harm as they are copied to ToolSettings only after OK succeeds.
void CCircularPatternDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Distance(dx, IDC_LARGE_RADIUS, m_largeRadius, m_largeRadiusValue);
  DDX_Distance(dx, IDC_SMALL_RADIUS, m_smallRadius, m_smallRadiusValue);
  DDX_Angle(dx, IDC_BASE_ANGLE, m_baseAngle, m_baseAngleValue);
  DDX_Text(dx, IDC_PATTERN_COUNT, m_count);
  // Has to follow the DDX_Text of the same field directly, because a failed range check returns
  // the focus to the control exchanged last.
  DDV_MinMaxInt(dx, m_count, kMinCount, kMaxCount);
  DDX_Check(dx, IDC_INTERACTIVE, m_interactive);
}

void CCopyLineDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Distance(dx, IDC_COPY_DISTANCE, m_distance, m_distanceValue);
  DDX_Text(dx, IDC_COPIES, m_copies);
  DDV_MinMaxInt(dx, m_copies, kMinCount, kMaxCount);
}

void CPlaceBlockDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Distance(dx, IDC_BLOCK_HEIGHT, m_height, m_heightValue);
  DDX_Distance(dx, IDC_BLOCK_WIDTH, m_width, m_widthValue);
  DDX_Angle(dx, IDC_ANGLE, m_angle, m_angleValue);
}

void CDrawEllipseDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Distance(dx, IDC_MAJOR_AXIS, m_majorAxis, m_majorAxisValue);
  DDX_Distance(dx, IDC_MINOR_AXIS, m_minorAxis, m_minorAxisValue);
  DDX_Angle(dx, IDC_ANGLE, m_angle, m_angleValue);
}

void CFindDlg::DoDataExchange(CDataExchange* dx) {
  // Attaches the label and the edit to their members on the first exchange, which is what lets
  // OnInitDialog hide them.
  DDX_Control(dx, IDC_REPLACE_LABEL, m_replaceLabel);
  DDX_Control(dx, IDC_REPLACE_TEXT, m_replaceEdit);
  DDX_Text(dx, IDC_FIND_TEXT, m_findText);
  DDX_Text(dx, IDC_REPLACE_TEXT, m_replaceText);
  DDX_Check(dx, IDC_IGNORE_CASE, m_ignoreCase);
}

BOOL CFindDlg::OnInitDialog() {
  // Must come first: the base class runs the loading exchange, and before it m_replaceLabel and
  // m_replaceEdit have no window.
  CDialog::OnInitDialog();
  CenterWindow();
  if (m_findOnly) {
    // Disabling as well as hiding keeps the replace field out of reach of the keyboard. It is
    // still exchanged, so m_replaceText comes back as it was set.
    m_replaceLabel.EnableWindow(FALSE);
    m_replaceLabel.ShowWindow(SW_HIDE);
    m_replaceEdit.EnableWindow(FALSE);
    m_replaceEdit.ShowWindow(SW_HIDE);
  } else {
    // The template's caption is "Find", which suits the find-only case, so only the other case
    // changes it.
    SetWindowText("Search and Replace");
  }
  return TRUE;
}

void CSetupDlg::DoDataExchange(CDataExchange* dx) {
  // Gives 0 for "Over Run", 1 for "Percent" and -1 when neither button is set.
  DDX_Radio(dx, IDC_CENTERLINE_OVERRUN_MODE, m_centreLineMode);
  DDX_Text(dx, IDC_OVERRUN, m_overrun);
  // The over-run is checked only when saving, since on loading the text was just made from the
  // setting. Both it and the percentage must be valid whichever mode is chosen, because both are
  // stored.
  if (dx->m_bSaveAndValidate) {
    if (!ParseOverrun(m_overrun, &m_overrunValue)) Refuse(dx, "Please enter a number.");
    if (m_overrunValue < 0) Refuse(dx, "Please enter a number of 0 or more.");
  }
  DDX_Text(dx, IDC_PERCENT, m_percent);
  DDV_MinMaxDouble(dx, m_percent, 0, kMaxPercent);
  DDX_Check(dx, IDC_PAINT_COLOR, m_color);
  DDX_Check(dx, IDC_PAINT_TEXT_JUSTIFICATION, m_textJustification);
  DDX_Check(dx, IDC_PAINT_LAYER, m_layer);
  DDX_Check(dx, IDC_PAINT_LINETYPE, m_linetype);
  DDX_Check(dx, IDC_PAINT_POLYLINE_WIDTH, m_polylineWidth);
}

// The members are filled before the base call because that call copies them into the controls. In
// the other order the dialog would open with the defaults from the class instead of the settings.
BOOL CSetupDlg::OnInitDialog() {
  const ToolSettingsRecord& s = ToolSettings;
  m_centreLineMode = s.CentreLineMode;
  m_overrun = OverrunText(s.CentreLineOverrun);
  m_percent = s.CentreLinePercent;
  m_color = s.PaintColor;
  m_textJustification = s.PaintTextJustification;
  m_layer = s.PaintLayer;
  m_linetype = s.PaintLinetype;
  m_polylineWidth = s.PaintPolylineWidth;
  return CDialog::OnInitDialog();
}

namespace {

// A length or angle field of a dialog and the setting it shows.
struct UnitsField {
  // The references point into the dialog and into ToolSettings, so a field must not outlive the
  // dialog it was made for.
  CString& text;
  // Written by DDX_Distance or DDX_Angle during the exchange on OK; before that it holds only the
  // member's initial value.
  const double& parsed;
  double& setting;
  bool angle;
};

// Shows the settings in the drawing's units, runs the dialog, and on OK takes the parsed values.
bool RunUnitsDialog(CDialog& dlg, std::initializer_list<UnitsField> fields) {
  // The text is made afresh for each run, so it follows the units in force at that moment. What is
  // stored after OK is the number read back from this text, so digits that the formatting drops
  // are lost even when the user changes nothing.
  for (const UnitsField& f : fields) f.text = f.angle ? Angle(f.setting) : Distance(f.setting);
  if (dlg.DoModal() != IDOK) return false;
  // Reached only after the whole exchange has passed, so the settings change together or not at
  // all. The assignment works on const fields because the member is a reference.
  for (const UnitsField& f : fields) f.setting = f.parsed;
  return true;
}

}  // namespace

bool RunCircularPatternDialog() {
  ToolSettingsRecord& s = ToolSettings;
  CCircularPatternDlg dlg;
  // The count and the check box need no unit conversion, so they are carried by hand before and
  // after RunUnitsDialog, which deals with the three measured fields.
  dlg.m_count = s.PatternCount;
  dlg.m_interactive = s.PatternInteractive;
  if (!RunUnitsDialog(dlg, {{dlg.m_largeRadius, dlg.m_largeRadiusValue, s.PatternLargeRadius, false},
                            {dlg.m_smallRadius, dlg.m_smallRadiusValue, s.PatternSmallRadius, false},
                            {dlg.m_baseAngle, dlg.m_baseAngleValue, s.PatternBaseAngle, true}}))
    return false;
  // By now the radii and the angle are already in ToolSettings. The remaining values must follow
  // before the save, which takes no arguments and so depends on the shared record being complete.
  s.PatternCount = dlg.m_count;
  s.PatternInteractive = dlg.m_interactive != 0;
  SaveCircularPattern();
  return true;
}

bool RunCopyLineDialog() {
  ToolSettingsRecord& s = ToolSettings;
  CCopyLineDlg dlg;
  dlg.m_copies = s.CopyCount;
  if (!RunUnitsDialog(dlg, {{dlg.m_distance, dlg.m_distanceValue, s.CopyDistance, false}})) return false;
  // Copied only after OK, so a cancelled dialog leaves the stored count alone, just as
  // RunUnitsDialog leaves the distance.
  s.CopyCount = dlg.m_copies;
  SaveCopyLine();
  return true;
}

bool RunPlaceBlockDialog() {
  ToolSettingsRecord& s = ToolSettings;
  CPlaceBlockDlg dlg;
  if (!RunUnitsDialog(dlg, {{dlg.m_height, dlg.m_heightValue, s.BlockHeight, false},
                            {dlg.m_width, dlg.m_widthValue, s.BlockWidth, false},
                            {dlg.m_angle, dlg.m_angleValue, s.BlockAngle, true}}))
    return false;
  // Nothing is left to copy here, because every field of this dialog is a length or an angle and
  // RunUnitsDialog has stored them all.
  SavePlaceBlock();
  return true;
}

bool RunDrawEllipseDialog() {
  ToolSettingsRecord& s = ToolSettings;
  CDrawEllipseDlg dlg;
  // Each row names the text, the parsed value and the setting of one field, then whether it is an
  // angle. The two numbers must belong to the same field as the text, since the compiler cannot
  // tell a swapped pair apart.
  if (!RunUnitsDialog(dlg, {{dlg.m_majorAxis, dlg.m_majorAxisValue, s.EllipseMajorAxis, false},
                            {dlg.m_minorAxis, dlg.m_minorAxisValue, s.EllipseMinorAxis, false},
                            {dlg.m_angle, dlg.m_angleValue, s.EllipseAngle, true}}))
    return false;
  SaveDrawEllipse();
  return true;
}

bool RunSetupDialog() {
  // No values are passed in, because CSetupDlg reads ToolSettings itself in OnInitDialog.
  CSetupDlg dlg;
  if (dlg.DoModal() != IDOK) return false;
  ToolSettingsRecord& s = ToolSettings;
  // Anything but 1 becomes 0, including the -1 that stands for no chosen button, so the stored
  // mode is one of the two.
  s.CentreLineMode = dlg.m_centreLineMode == 1 ? 1 : 0;
  s.CentreLineOverrun = dlg.m_overrunValue;
  s.CentreLinePercent = dlg.m_percent;
  s.PaintColor = dlg.m_color != 0;
  s.PaintTextJustification = dlg.m_textJustification != 0;
  s.PaintLayer = dlg.m_layer != 0;
  s.PaintLinetype = dlg.m_linetype != 0;
  s.PaintPolylineWidth = dlg.m_polylineWidth != 0;
  SaveCenterLineParameters();
  return true;
}
