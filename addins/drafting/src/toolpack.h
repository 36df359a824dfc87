// The drafting tools' process-wide state: the application object, the host connection and units object,
// the palette slots, the tools' settings and the prompt texts the tools show.
#pragma once

#include <afxwin.h>

#include "hostapi/host_wrappers.h"

class CToolPackApp : public CWinApp {
 public:
  CToolPackApp();
  BOOL InitInstance() override;
  // Every help request of the add-in opens topic 101 of "keltools.hlp", whatever it asks for.
  void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

// Attached by tkLoad; every host access of the add-in starts from it.
extern IApplication g_hostApp;
// The active document's units, attached again by every command that finds a drawing; the parameter
// dialogs format and parse their lengths and angles through it.
extern IUnits g_hostUnits;

// The host's main window (attached, never destroyed by the add-in), then the four palettes.
struct PaletteSlotTable {
  CWnd* frame = nullptr;
  CDialog* layerManagement = nullptr;
  CDialog* textProperties = nullptr;
  CDialog* modifyEntities = nullptr;
  CDialog* createEntities = nullptr;
};
extern PaletteSlotTable PaletteSlots;

// Clears a palette's slot when the palette goes, but only while the slot still holds that palette: a
// later palette of the same kind may have taken it.
void ReleasePaletteSlot(CDialog*& slot, const CDialog* palette);

// The frame attach: wraps the host's main window once, when the host has one. Answers the frame window
// or null.
CWnd* AttachHostFrame();

struct ToolSettingsRecord {
  int CentreLineMode = 0;  // 0 fixed over-run, 1 percentage of the radius
  double CentreLineOverrun = 1.0;
  double CentreLinePercent = 25.0;
  BOOL PaintLayer = 1;
  BOOL PaintLinetype = 1;
  BOOL PaintColor = 1;
  BOOL PaintTextJustification = 0;
  BOOL PaintPolylineWidth = 0;
  double BlockHeight = 10.0;
  double BlockWidth = 10.0;
  double BlockAngle = 0.0;  // radians, as every angle here but MeasureLastAngle
  double EllipseMajorAxis = 10.0;
  double EllipseMinorAxis = 5.0;
  double EllipseAngle = 0.0;
  double CopyDistance = 1.0;
  int CopyCount = 1;
  double PatternLargeRadius = 2.0;
  double PatternSmallRadius = 1.0;
  double PatternBaseAngle = 0.0;
  int PatternCount = 1;
  BOOL PatternInteractive = 0;
  BOOL MeasureFirstLine = 1;
  double MeasureLastAngle = 0.0;  // degrees
  friend bool operator==(const ToolSettingsRecord&, const ToolSettingsRecord&) = default;
};
extern ToolSettingsRecord ToolSettings;

// Texts the tools pass as selection titles and prompts.
namespace prompts {
inline const char kSelectTextToModify[] = "Select text to modify";
inline const char kSelectLineToModify[] = "Select line to modify";
inline const char kSelectArcToModify[] = "Select arc to modify";
inline const char kSelectCircleForCenterLine[] = "Select circle to add center line to";
inline const char kSelectText[] = "Select Text";
inline const char kSelectLine[] = "Select Line";
inline const char kSelectArc[] = "Select Arc";
inline const char kSelectCircle[] = "Select Circle";
inline const char kSelectDimension[] = "Select Dimension";
inline const char kMeasureLineTitle[] = "Select Line to Measure";
inline const char kMeasureArcTitle[] = "Select Arc to Measure";
}  // namespace prompts

// The measuring tools show their results as the title of their next selection and set these back to
// the texts above when a step ends.
extern CString g_measureLineTitle;
extern CString g_measureArcTitle;
