// The parameter dialogs of the drafting tools, and the openers that fill them from ToolSettings, run
// them and store what OK brought back.
#pragma once

#include <afxwin.h>

enum {
  IDD_SETUP = 131,
  IDD_PLACE_BLOCK = 132,
  IDD_DRAW_ELLIPSE = 133,
  IDD_COPY_LINE = 134,
  IDD_CIRCULAR_PATTERN = 136,
  IDI_EMBLEM = 137,
  IDD_FIND = 204,
};

// Lengths and angles are shown and typed in the drawing's units, through the host's units object
// (g_hostUnits). The exchange parses them back as it validates, so text the host cannot read, or a
// length not above 0, keeps the dialog open with a message.
class CUnitsDialog : public CDialog {
 protected:
  using CDialog::CDialog;
  void DDX_Distance(CDataExchange* dx, int id, CString& text, double& value);
  void DDX_Angle(CDataExchange* dx, int id, CString& text, double& value);
};

class CCircularPatternDlg : public CUnitsDialog {
 public:
  explicit CCircularPatternDlg(CWnd* parent = nullptr) : CUnitsDialog(IDD_CIRCULAR_PATTERN, parent) {}
  int m_count = 1;
  CString m_baseAngle, m_largeRadius, m_smallRadius;
  BOOL m_interactive = 0;
  // Parsed on OK.
  double m_baseAngleValue = 0, m_largeRadiusValue = 0, m_smallRadiusValue = 0;
  void DoDataExchange(CDataExchange* dx) override;
};

class CCopyLineDlg : public CUnitsDialog {
 public:
  explicit CCopyLineDlg(CWnd* parent = nullptr) : CUnitsDialog(IDD_COPY_LINE, parent) {}
  int m_copies = 1;
  CString m_distance;
  double m_distanceValue = 0;
  void DoDataExchange(CDataExchange* dx) override;
};

class CPlaceBlockDlg : public CUnitsDialog {
 public:
  explicit CPlaceBlockDlg(CWnd* parent = nullptr) : CUnitsDialog(IDD_PLACE_BLOCK, parent) {}
  CString m_angle, m_height, m_width;
  double m_angleValue = 0, m_heightValue = 0, m_widthValue = 0;
  void DoDataExchange(CDataExchange* dx) override;
};

class CDrawEllipseDlg : public CUnitsDialog {
 public:
  explicit CDrawEllipseDlg(CWnd* parent = nullptr) : CUnitsDialog(IDD_DRAW_ELLIPSE, parent) {}
  CString m_angle, m_majorAxis, m_minorAxis;
  double m_angleValue = 0, m_majorAxisValue = 0, m_minorAxisValue = 0;
  void DoDataExchange(CDataExchange* dx) override;
};

class CFindDlg : public CDialog {
 public:
  explicit CFindDlg(CWnd* parent = nullptr) : CDialog(IDD_FIND, parent) {}
  int m_findOnly = 0;  // nonzero: only the search text is asked for
  CStatic m_replaceLabel;
  CEdit m_replaceEdit;
  CString m_findText, m_replaceText;
  BOOL m_ignoreCase = 0;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
};

class CSetupDlg : public CDialog {
 public:
  explicit CSetupDlg(CWnd* parent = nullptr) : CDialog(IDD_SETUP, parent) {}
  int m_centreLineMode = 0;
  CString m_overrun;
  double m_percent = 25.0;
  BOOL m_color = 1, m_textJustification = 0, m_layer = 1, m_linetype = 1, m_polylineWidth = 0;
  double m_overrunValue = 1.0;  // parsed on OK
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
};

// The openers: each fills its dialog from ToolSettings, runs it, and on OK stores its values in
// ToolSettings and writes them to "keltools.ini". Answers whether the dialog ended with OK (the tool
// then starts); any other end changes nothing.
bool RunCircularPatternDialog();
bool RunCopyLineDialog();
bool RunPlaceBlockDialog();
bool RunDrawEllipseDialog();
bool RunSetupDialog();
