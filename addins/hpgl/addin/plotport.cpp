// Plotport, the plot import add-in: its application object, the settings dialog with its about box,
// "plotwise.ini", and the two entry points the host calls.
#include "plotport.h"

#include <charconv>
#include <cmath>
#include <string>

#include "entry/entry.h"

namespace plotport {
namespace {

enum {
  IDD_SETTINGS = 129,
  IDD_ABOUT = 130,
  IDC_TOLERANCE = 1003,
  IDC_VERTICES = 1004,
  IDC_SCALE = 1005,
  IDC_SETTINGS_HELP = 3,
};

const char kIni[] = "plotwise.ini";
const char kSection[] = "General Parameters";
// The texts the settings are read into hold this many characters with their terminator.
constexpr DWORD kFieldSize = 10;

const W32_DIALOGITEM kSettingsItems[] = {
    {"STATIC", "Tolerance:", IDC_STATIC, SS_LEFT, 0, 7, 9, 40, 8},
    {"EDIT", "", IDC_TOLERANCE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 7, 50, 12},
    {"STATIC", "Minimum\nVertices:", IDC_STATIC, SS_LEFT, 0, 7, 23, 40, 16},
    {"EDIT", "", IDC_VERTICES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 25, 50, 12},
    {"STATIC", "Scale:", IDC_STATIC, SS_LEFT, 0, 7, 47, 40, 8},
    {"EDIT", "", IDC_SCALE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 45, 50, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 109, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 109, 25, 50, 14},
    {"BUTTON", "&Help", IDC_SETTINGS_HELP, BS_PUSHBUTTON | WS_TABSTOP, 0, 109, 45, 50, 14},
};
const W32_DIALOG kSettings = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                              0,
                              0,
                              0,
                              166,
                              68,
                              "Plotwise for Teskar  V1.0",
                              8,
                              "MS Sans Serif",
                              kSettingsItems,
                              int(sizeof kSettingsItems / sizeof kSettingsItems[0])};

const W32_DIALOGITEM kAboutItems[] = {
    {"STATIC", "Plotwise for Teskar", IDC_STATIC, SS_CENTER, 0, 10, 10, 160, 8},
    {"STATIC", "Imports HP-GL and HP-GL/2 plot files into the active drawing.", IDC_STATIC, SS_CENTER, 0, 10, 24, 160,
     16},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 65, 46, 50, 14},
};
const W32_DIALOG kAbout = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                           0,
                           0,
                           0,
                           180,
                           68,
                           "Plotwise for Teskar V1.0",
                           8,
                           "MS Sans Serif",
                           kAboutItems,
                           int(sizeof kAboutItems / sizeof kAboutItems[0])};

const W32_RESOURCE kResources[] = {{RT_DIALOG, IDD_SETTINGS, &kSettings}, {RT_DIALOG, IDD_ABOUT, &kAbout}};
AFX_MODULE_RESOURCES(kResources);

class CImportAddinApp : public CWinApp {};
CImportAddinApp theApp;
IApplication g_hostApp;

class CImportAboutDlg : public CDialog {
 public:
  CImportAboutDlg() : CDialog(IDD_ABOUT) {}
};

class CImportSettingsDlg : public CDialog {
 public:
  explicit CImportSettingsDlg(CWnd* parent) : CDialog(IDD_SETTINGS, parent) {}
  int m_minimumVertices = 20;
  double m_tolerance = 0.002;
  double m_scale = 1.0;

  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_VERTICES, m_minimumVertices);
    DDV_MinMaxInt(dx, m_minimumVertices, 5, 1000);
    DDX_Text(dx, IDC_TOLERANCE, m_tolerance);
    DDV_MinMaxDouble(dx, m_tolerance, 0.0001, 10000);
    DDX_Text(dx, IDC_SCALE, m_scale);
    DDV_MinMaxDouble(dx, m_scale, 0.00001, 10000);
  }
  void OnHelp() {
    CImportAboutDlg about;
    about.DoModal();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CImportSettingsDlg, CDialog)
ON_BN_CLICKED(IDC_SETTINGS_HELP, OnHelp)
END_MESSAGE_MAP()

// The text of a setting when it fits its field, else empty. A longer text is read whole first, so that
// it is refused instead of being cut to a different number.
std::string ReadField(const char* key, const char* fallback) {
  char text[256];
  DWORD n = GetPrivateProfileStringA(kSection, key, fallback, text, sizeof text, kIni);
  if (n == 0) return fallback;  // an empty value reads as the default
  return n < kFieldSize ? std::string(text, n) : std::string();
}

// The whole text as a number in the "C" form: blanks around it and a leading "+" allowed.
template <class T>
bool ParseWhole(std::string text, T& value) {
  size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
  if (a == std::string::npos) return false;
  text = text.substr(a, b - a + 1);
  if (text[0] == '+') text.erase(0, 1);
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

// A setting as read back, or its default when the text is not a number in the dialog's range.
template <class T>
T ReadSetting(const char* key, const char* fallbackText, T fallback, T low, T high) {
  T value{};
  if (ParseWhole(ReadField(key, fallbackText), value) && std::isfinite(double(value)) && value >= low && value <= high)
    return value;
  return fallback;
}

// As "%f" writes it in the "C" locale: six decimals.
void WriteReal(const char* key, double value) {
  char text[400];
  auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 6);
  *r.ptr = 0;
  WritePrivateProfileStringA(kSection, key, text, kIni);
}

}  // namespace

ImportSettings ReadSettings() {
  ImportSettings s;
  s.scale = ReadSetting("Scale", "1.0", 1.0, 0.00001, 10000.0);
  s.tolerance = ReadSetting("Tolerance", "0.002", 0.002, 0.0001, 10000.0);
  s.minimumVertices = ReadSetting("Minimum Vertices", "20", 20, 5, 1000);
  return s;
}

void WriteSettings(const ImportSettings& s) {
  WriteReal("Scale", s.scale);
  WriteReal("Tolerance", s.tolerance);
  WritePrivateProfileStringA(kSection, "Minimum Vertices", std::to_string(s.minimumVertices).c_str(), kIni);
}

bool EditSettings(ImportSettings& s, HWND parent) {
  CImportSettingsDlg dlg(CWnd::FromHandle(parent));
  dlg.m_minimumVertices = s.minimumVertices;
  dlg.m_tolerance = s.tolerance;
  dlg.m_scale = s.scale;
  if (dlg.DoModal() != IDOK) return false;
  s.minimumVertices = dlg.m_minimumVertices;
  s.tolerance = dlg.m_tolerance;
  s.scale = dlg.m_scale;
  return true;
}

}  // namespace plotport

ZEB_ADDIN_EXPORT int tkLoad(int id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!plotport::g_hostApp.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    IAddInManager manager(plotport::g_hostApp.GetAddInManager());
    manager.AddCommand(id, 1, "HPGL/2 Import", "Import HPGL or HPGL/2 file into Teskar");
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int, int command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (command == 1) zeb::addin::Guarded([] { plotport::RunImport(plotport::g_hostApp); });
  return 0;
}
