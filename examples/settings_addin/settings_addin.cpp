// An example add-in with a settings dialog: its one command ("Example Settings") shows the dialog with
// the values of "example.ini" (in the Windows directory), checks them, and writes them back on OK.
// A script answers it, for example:
//   load libsettings_addin.so
//   answer-dialog 129 set 1003 0.5; set 1004 12; check 1006; image settings.png; ok
//   menu Example Settings
#include <afxwin.h>

#include <cstdio>

#include "entry/entry.h"

namespace {

// The numbers tie three places together: the template below, the exchange in DoDataExchange, and
// scripts, which address controls by number (1003 is the tolerance). Change one and the others
// must follow.
enum { IDD_SETTINGS = 129, IDC_TOLERANCE = 1003, IDC_VERTICES = 1004, IDC_SCALE = 1005, IDC_DETAILED = 1006 };
const char kIni[] = "example.ini";
const char kSection[] = "General Parameters";

// Positions and sizes are in dialog units, not pixels. The order of the entries is also the tab
// order, so a new field belongs where the keyboard should reach it.
const W32_DIALOGITEM kSettingsItems[] = {
    {"STATIC", "Tolerance:", IDC_STATIC, SS_LEFT, 0, 7, 9, 40, 8},
    {"EDIT", "", IDC_TOLERANCE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 7, 50, 12},
    {"STATIC", "Minimum\nVertices:", IDC_STATIC, SS_LEFT, 0, 7, 23, 40, 16},
    {"EDIT", "", IDC_VERTICES, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 25, 50, 12},
    {"STATIC", "Scale:", IDC_STATIC, SS_LEFT, 0, 7, 45, 40, 8},
    {"EDIT", "", IDC_SCALE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 52, 43, 50, 12},
    {"BUTTON", "&Detailed", IDC_DETAILED, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 52, 58, 60, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 109, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 109, 24, 50, 14},
};
const W32_DIALOG kSettings = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                              0, 0, 166, 72, "Example Settings", 8, "MS Sans Serif",
                              kSettingsItems, int(sizeof kSettingsItems / sizeof kSettingsItems[0])};
const W32_RESOURCE kResources[] = {{RT_DIALOG, IDD_SETTINGS, &kSettings}};
// CSettingsDlg passes only the number 129, so the template has to be registered here for DoModal
// to find it.
AFX_MODULE_RESOURCES(kResources);

class CExampleApp : public CWinApp {};
CExampleApp theApp;
IApplication g_app;

class CSettingsDlg : public CDialog {
 public:
  CSettingsDlg() : CDialog(IDD_SETTINGS) {}
  double m_tolerance = 0.002, m_scale = 1.0;
  int m_vertices = 20, m_detailed = 0;

  // The framework runs this both ways: to fill the controls when the dialog opens and to read them
  // back on OK. Each range check directly follows the transfer of its own field, so that a refusal
  // returns the focus to that field. On OK, 4 vertices are refused and the dialog stays open; 5
  // are accepted.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_TOLERANCE, m_tolerance);
    DDV_MinMaxDouble(dx, m_tolerance, 0.0001, 10000);
    DDX_Text(dx, IDC_VERTICES, m_vertices);
    DDV_MinMaxInt(dx, m_vertices, 5, 1000);
    DDX_Text(dx, IDC_SCALE, m_scale);
    DDV_MinMaxDouble(dx, m_scale, 0.00001, 10000);
    DDX_Check(dx, IDC_DETAILED, m_detailed);
  }
};

// The fallback serves twice: as the text when the key is missing, and as the number when the
// stored text does not start with one.
double ReadReal(const char* key, const char* fallback) {
  char text[32];
  GetPrivateProfileStringA(kSection, key, fallback, text, sizeof text, kIni);
  double value = 0;
  return std::sscanf(text, "%lf", &value) == 1 ? value : std::atof(fallback);
}

// Six decimals are written, so the smallest scale the dialog accepts, 0.00001, is stored as
// 0.000010.
void WriteReal(const char* key, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%f", value);
  WritePrivateProfileStringA(kSection, key, text, kIni);
}

void RunSettings() {
  CSettingsDlg dlg;
  dlg.m_tolerance = ReadReal("Tolerance", "0.002");
  dlg.m_scale = ReadReal("Scale", "1.0");
  dlg.m_vertices = int(GetPrivateProfileIntA(kSection, "Minimum Vertices", 20, kIni));
  dlg.m_detailed = int(GetPrivateProfileIntA(kSection, "Detailed", 0, kIni));
  // Cancel leaves the ini file untouched, since all writes come after this line.
  if (dlg.DoModal() != IDOK) return;
  WriteReal("Tolerance", dlg.m_tolerance);
  WriteReal("Scale", dlg.m_scale);
  WritePrivateProfileStringA(kSection, "Minimum Vertices", std::to_string(dlg.m_vertices).c_str(), kIni);
  WritePrivateProfileStringA(kSection, "Detailed", dlg.m_detailed ? "1" : "0", kIni);
}

}  // namespace

ZEB_ADDIN_EXPORT int tkLoad(int id) {
  // Makes this module's state current, so that resources are looked up here and not in the host;
  // it has to precede other MFC work in each entry point.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!g_app.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    IAddInManager manager(g_app.GetAddInManager());
    // The 1 is the command number that tkCommand compares against.
    manager.AddCommand(id, 1, "Example Settings", "Show and change the example's settings");
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int, int command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  zeb::addin::Guarded([&] {
    if (command == 1) RunSettings();
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkUnload() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Gives back the reference that tkLoad obtained with CreateDispatch.
  g_app.ReleaseDispatch();
  return 0;
}
