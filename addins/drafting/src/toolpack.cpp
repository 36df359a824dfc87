// Pellorin, the drafting tools: the application object, the command table registered with the host,
// the dispatch of the host's commands, the host frame window and the unload.
#include "toolpack.h"

#include <afxdisp.h>

#include <cstdlib>
#include <cstring>

#include "entry/entry.h"
#include "settings.h"
#include "tools.h"

namespace {

enum { IDD_ABOUT = 100, IDI_EMBLEM = 137 };

const W32_DIALOGITEM kAboutItems[] = {
    {"STATIC", MAKEINTRESOURCEA(IDI_EMBLEM), IDC_STATIC, SS_ICON, 0, 7, 7, 20, 20},
    {"STATIC", "Fennick Tools for Teskar", IDC_STATIC, SS_LEFT, 0, 35, 9, 120, 8},
    {"STATIC", "Drafting tools: palettes, parameters and measurements", IDC_STATIC, SS_LEFT, 0, 35, 21, 120, 16},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 163, 7, 50, 14},
};
// The item count at the end is computed from the array, so a control added to kAboutItems is
// counted without a change here.
const W32_DIALOG kAboutBox = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                              0,
                              0,
                              0,
                              220,
                              44,
                              "About Fennick Tools",
                              8,
                              "MS Sans Serif",
                              kAboutItems,
                              int(sizeof kAboutItems / sizeof kAboutItems[0])};
const W32_RESOURCE kResources[] = {{RT_DIALOG, IDD_ABOUT, &kAboutBox}};
AFX_MODULE_RESOURCES(kResources);

// The command table: ids are what the host hands back to tkCommand.
enum Command {
  kAbout = 0,
  kTextProperties = 1,
  kLayerManager = 2,
  kModifyEntities = 3,
  kCreateEntities = 4,
  // Parent entry for the two measurements below; Act starts nothing for it.
  kMeasurements = 25,
  kLineAngles = 26,
  kArcLength = 27,
  kDrawingExplorer = 28,
  // The upper bound tkCommand checks against; a command with a higher id is ignored until this is
  // raised.
  kLastCommand = 28,
};

struct MenuCommand {
  int id;
  const char* menu;
  const char* status;
};
// Registered with AddCommand in this order; the two measurements go under "Measurements" between the
// last two.
constexpr MenuCommand kMenuCommands[] = {
    {kAbout, "About Fennick Tools", "Information about Fennick Tools for Teskar"},
    {kTextProperties, "Text Properties", "Change Text Properties of selection set"},
    {kLayerManager, "Layer Manager", "Change Layer Properties"},
    {kModifyEntities, "Modify Entities", "Tools to modify existing entities"},
    {kCreateEntities, "Create Entities", "Tools to create new entities"},
    {kMeasurements, "Measurements", "Measure things about entities"},
};
// Kept apart from kMenuCommands because it is registered after the measurement subcommands.
constexpr MenuCommand kExplorerCommand = {kDrawingExplorer, "Drawing Explorer",
                                          "Displays and Modifies Drawing Information"};
struct SubCommand {
  int id;
  const char* menu;
  const char* switchKey;  // "Configuration" key that must read "On"
};
constexpr SubCommand kMeasurementCommands[] = {
    {kLineAngles, "Line Angle(s)", "Measure Line Angle"},
    {kArcLength, "Arc Length", "Measure Arc Length"},
};

class CAboutDlg : public CDialog {
 public:
  CAboutDlg() : CDialog(IDD_ABOUT) {}
};

bool HasDrawing() {
  IDocuments documents(g_hostApp.GetDocuments());
  return documents.GetCount() > 0;
}

void Act(int addinId, int command) {
  switch (command) {
    case kAbout: {
      CAboutDlg about;
      about.DoModal();
      break;
    }
    // AttachHostFrame may return null, in which case the palette is opened without a parent.
    case kTextProperties: OpenTextPropertiesPalette(AttachHostFrame(), addinId); break;
    case kLayerManager: OpenLayerManagementPalette(AttachHostFrame(), addinId); break;
    case kModifyEntities: OpenModifyEntitiesPalette(AttachHostFrame(), addinId); break;
    case kCreateEntities: OpenCreateEntitiesPalette(AttachHostFrame(), addinId); break;
    case kLineAngles:
      // A new angle measurement must not continue from the previous one, so the last angle is
      // cleared and the next line picked counts as the first.
      ToolSettings.MeasureLastAngle = 0.0;
      ToolSettings.MeasureFirstLine = 1;
      StartLineAngleMeasurement(addinId);
      break;
    case kArcLength: StartArcLengthMeasurement(addinId); break;
    case kDrawingExplorer: RunDrawingExplorer(); break;
    default: break;  // 5 to 25 start nothing
  }
}

}  // namespace

// Connected in tkLoad and used by the commands until tkUnload releases it; code that uses it must
// run between those two.
IApplication g_hostApp;
IUnits g_hostUnits;
PaletteSlotTable PaletteSlots;
ToolSettingsRecord ToolSettings;
CString g_measureLineTitle = prompts::kMeasureLineTitle;
CString g_measureArcTitle = prompts::kMeasureArcTitle;

CToolPackApp theApp;

BEGIN_MESSAGE_MAP(CToolPackApp, CWinApp)
END_MESSAGE_MAP()

CToolPackApp::CToolPackApp() : CWinApp(nullptr) {}

BOOL CToolPackApp::InitInstance() {
  COleObjectFactory::RegisterAll();
  return TRUE;
}

void CToolPackApp::WinHelp(DWORD_PTR, UINT) {
  // The path is replaced on every call, so the old one is freed first. It has to come from strdup,
  // since the next call here passes it to free.
  std::free(const_cast<char*>(m_pszHelpFilePath));
  m_pszHelpFilePath = strdup("keltools.hlp");
  // Both arguments are ignored: help opens at context 101 wherever it was asked for.
  CWinApp::WinHelp(101, HELP_CONTEXT);
}

void ReleasePaletteSlot(CDialog*& slot, const CDialog* palette) {
  // The comparison protects a newer palette: if the slot already holds another one, a late call
  // from the old palette leaves it in place.
  if (slot == palette) slot = nullptr;
}

CWnd* AttachHostFrame() {
  // The wrapper is made once and reused until tkUnload. A failed attempt is not remembered, so the
  // next call tries again.
  if (!PaletteSlots.frame) {
    LONG handle = g_hostApp.GetHWnd();
    if (handle != 0) {
      CWnd* frame = new CWnd;
      // A handle that names no window leaves the palettes without a parent.
      if (frame->Attach(reinterpret_cast<HWND>(static_cast<LONG_PTR>(handle))))
        PaletteSlots.frame = frame;
      else
        delete frame;
    }
  }
  return PaletteSlots.frame;
}

ZEB_ADDIN_EXPORT int tkLoad(int addinId) {
  // The host calls the exported functions from outside this module, so each one first switches MFC
  // to the module's own state; otherwise resources such as the About dialog would be looked up in
  // the wrong module.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Without a connection to the host nothing can be registered, so loading ends here with 1.
  if (!g_hostApp.CreateDispatch("Teskar.Application")) return 1;
  zeb::addin::Guarded([&] {
    AfxEnableControlContainer();
    LoadCenterLineParameters();
    IAddInManager manager(g_hostApp.GetAddInManager());
    for (const MenuCommand& c : kMenuCommands) manager.AddCommand(addinId, c.id, c.menu, c.status);
    // Runs after the loop above because the parent entry, kMeasurements, has to exist first. A
    // measurement whose switch is off gets no menu entry.
    for (const SubCommand& c : kMeasurementCommands)
      if (SwitchIsOn(c.switchKey)) manager.AddSubCommand(addinId, kMeasurements, c.id, c.menu);
    manager.AddCommand(addinId, kExplorerCommand.id, kExplorerCommand.menu, kExplorerCommand.status);
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkCommand(int addinId, int command) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Ids without a command inside the range, such as 10, pass this check and end in the default
  // case of Act.
  if (command < 0 || command > kLastCommand) return 0;
  zeb::addin::Guarded([&] {
    if (!HasDrawing()) {
      AfxMessageBox("No Working Drawing Defined!", MB_OK);
      return;
    }
    IDocument doc(g_hostApp.GetActiveDocument());
    // The units belong to a document, and the active one may have changed since the last command,
    // so they are attached anew each time; AttachDispatch releases the previous ones.
    g_hostUnits.AttachDispatch(doc.GetUnits());
    // Read again for each command, before Act, so that the tool it starts works with the current
    // values.
    LoadToolParameters();
    ToolSettings.MeasureFirstLine = 1;
    Act(addinId, command);
  });
  return 0;
}

ZEB_ADDIN_EXPORT int tkUnload() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  for (CDialog** slot : {&PaletteSlots.textProperties, &PaletteSlots.layerManagement, &PaletteSlots.modifyEntities,
                         &PaletteSlots.createEntities}) {
    if (CDialog* palette = *slot) {
      *slot = nullptr;  // the palette's own clearing then finds another palette or none
      zeb::addin::Guarded([palette] { palette->OnCancel(); });
    }
  }
  // The palettes are closed first because this frame is their parent.
  if (CWnd* frame = PaletteSlots.frame) {
    PaletteSlots.frame = nullptr;
    // Deleting a CWnd that is still attached destroys its window, so the handle is given up before
    // the delete.
    frame->Detach();  // the host's window stays
    delete frame;
  }
  // The host connection goes with the add-in's unload, before the host that owns it does.
  g_hostUnits.ReleaseDispatch();
  g_hostApp.ReleaseDispatch();
  return 0;
}

ZEB_ADDIN_PICK_EVENT
ZEB_ADDIN_DRAW_EVENT
ZEB_ADDIN_SELECT_EVENT
