// The tool palettes: small modeless dialogs of square buttons over the host's main window. One click
// runs one tool or command; the caption names the button under the mouse.
#pragma once

#include <afxwin.h>

#include "hostapi/host_wrappers.h"
#include "toolpack.h"

// One button of a palette: its control id, the text it shows without icons, its icon and the caption
// shown while the mouse rests on it.
struct PaletteButton {
  int id;
  const char* text;
  int icon;
  const char* description;
};

enum : UINT {
  IDD_MODIFY_ENTITIES = 184,
  IDD_CREATE_ENTITIES = 188,
  IDD_TEXT_PROPERTIES = 142,
  IDD_LAYER_MANAGEMENT = 173,
};

// A palette's buttons in template order, its caption and its template's shape.
struct PaletteLayout {
  UINT templateId;
  const char* caption;
  const PaletteButton* buttons;
  int count;
  int columns;
  int rowStep;  // dialog units from one row of buttons to the next
  short cx, cy;
};
// What every palette shares: the host connection it was given, the caption hint, the icons, help and
// closing. A palette is made by its opener, deletes itself when its window goes and then lets go of its
// entry in PaletteSlots.
class CToolPalette : public CDialog {
 public:
  static constexpr int kMaxButtons = 27;
  CToolPalette(const PaletteLayout& layout, CWnd* parent, const IApplication& app, int addinId, CDialog*& slot);
  ~CToolPalette() override;
  void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT) override;
  void OnOK() override;
  void OnCancel() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  BOOL OnHelpInfo(HELPINFO* info);
  // A button's own work, on the palette's host connection.
  virtual void Run(int id) = 0;
  void OnButton(UINT id);
  // False, after telling the user, when the host has no drawing open: every button works on one.
  bool HasDrawing();

  IApplication m_app;
  int m_addinId;
  int m_lastHotId = 0;
  CButton m_buttons[kMaxButtons];

 private:
  CDialog*& m_slot;
  const PaletteLayout& m_layout;
  DECLARE_MESSAGE_MAP()
};

// The four palettes (the tests and the module's resources read them too).
extern const PaletteLayout kCreateEntitiesLayout;
extern const PaletteLayout kModifyEntitiesLayout;
extern const PaletteLayout kTextPropertiesLayout;
extern const PaletteLayout kLayerManagementLayout;

// Makes a palette and opens it over the frame window. Each call opens one more palette; the slot names
// the latest.
template <class Palette>
void OpenPalette(const PaletteLayout& layout, CWnd* frame, int addinId, CDialog*& slot) {
  auto* palette = new Palette(frame, g_hostApp, addinId);
  slot = palette;
  if (!palette->Create(layout.templateId, frame)) {
    ReleasePaletteSlot(slot, palette);
    delete palette;
  }
}

// The message a palette button gives when the host has no drawing open.
inline const char kNoDrawing[] = "No Working Drawing Defined!";
