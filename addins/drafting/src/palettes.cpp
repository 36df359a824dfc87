// The palettes' shared machinery and the Create Entities and Modify Entities palettes.
#include "palettes.h"

#include "dialogs.h"
#include "tool_starts.h"
#include "toolpack.h"
#include "tools.h"

namespace {

// Button tables tie control ids to icons and captions, and two palette classes turn those ids into
// tool starts. An open function makes a palette and records it in its slot; the base class then
// binds the controls, loads the icons and changes the window caption as the mouse moves. A click
// goes through OnButton, which looks the id up in the table and wants an open drawing before Run
// starts the tool. Ids count within one palette: 1039 is Copy Lines in the first table and the
// painter setup in the second.
constexpr PaletteButton kCreateEntitiesButtons[] = {
    {1039, "CL", 177, "Copy Lines"},
    {1040, "ClSet", 206, "Centerline Setup"},
    {1020, "SLT", 181, "Slot"},
    {1041, "CS", 191, "Curved Slot"},
    {1042, "REC", 189, "Rectangle"},
    {1043, "FS", 194, "Foreshortened Dimension"},
    {1044, "DT", 190, "Date/Time Stamp"},
    {1022, "CON", 174, "Concentric Arc/Circle"},
    {1046, "MUL", 192, "Multiple Circles"},
    {1010, "CL", 178, "Add Centerlines"},
    {1048, "CP", 193, "Circular Pattern"},
    {1049, "EL", 176, "Ellipse"},
    {1050, "E3", 175, "Ellipse (CMM)"},
};
constexpr PaletteButton kModifyEntitiesButtons[] = {
    {1038, "Paint", 182, "Property Painter"}, {1039, "Setup", 205, "Property Painter Setup"},
    {1025, "Join", 179, "Join Arcs"},         {1040, "Brk", 180, "Break Circle"},
    {1041, "Chg", 185, "Change Radius"},      {1042, "Aln", 183, "Align Dimensions"},
};

class CCreateEntitiesPalette : public CToolPalette {
 public:
  CCreateEntitiesPalette(CWnd* parent, const IApplication& app, int addinId)
      : CToolPalette(kCreateEntitiesLayout, parent, app, addinId, PaletteSlots.createEntities) {}

 protected:
  // OnButton calls this after its checks, so a case here is reached only if the same id also
  // stands in kCreateEntitiesButtons. A table row without a case gives a button that does nothing.
  void Run(int id) override {
    switch (id) {
      case 1039: StartCopyLines(m_app, m_addinId); break;
      case 1040: RunSetupDialog(); break;
      case 1020: StartSlot(m_app, m_addinId); break;
      case 1041: break;  // Curved Slot has a button and no tool
      case 1042: StartDrawRectangle(m_app, m_addinId); break;
      case 1043: StartForeshortenedDimension(m_app, m_addinId); break;
      case 1044: StartDateTimeStamp(m_app, m_addinId); break;
      case 1022: StartConcentric(m_app, m_addinId); break;
      case 1046: StartMultipleCircles(m_app, m_addinId); break;
      case 1010: StartCenterLines(m_app, m_addinId); break;
      case 1048: StartCircularPattern(m_app, m_addinId); break;
      case 1049: StartDrawEllipse(m_app, m_addinId); break;
      case 1050: StartEllipseCmm(m_app, m_addinId); break;
      default: break;
    }
  }
};

class CModifyEntitiesPalette : public CToolPalette {
 public:
  CModifyEntitiesPalette(CWnd* parent, const IApplication& app, int addinId)
      : CToolPalette(kModifyEntitiesLayout, parent, app, addinId, PaletteSlots.modifyEntities) {}

 protected:
  void Run(int id) override {
    switch (id) {
      case 1038: StartPropertyPainter(m_app, m_addinId); break;
      case 1039: RunSetupDialog(); break;
      case 1025: StartJoinArcs(m_app, m_addinId); break;
      case 1040: StartBreakCircle(m_app, m_addinId); break;
      case 1041: StartChangeRadius(m_app, m_addinId); break;
      case 1042: StartAlignDimensions(m_app, m_addinId); break;
      default: break;
    }
  }
};

}  // namespace

// The 13 must equal the number of rows in the button table, because the loops over the buttons
// rely on it, and it may not pass kMaxButtons, the size of m_buttons. constinit has the layout
// filled in at compile time, before any dynamic initialiser could read it.
constinit const PaletteLayout kCreateEntitiesLayout = {
    IDD_CREATE_ENTITIES, "Create Entities", kCreateEntitiesButtons, 13, 7, 19, 140, 37};
constinit const PaletteLayout kModifyEntitiesLayout = {
    IDD_MODIFY_ENTITIES, "Modify Entities", kModifyEntitiesButtons, 6, 6, 18, 120, 18};

// OnButton receives ids 1000 to 1099. A button numbered outside that range would still show its
// icon and caption, but its click would not arrive.
BEGIN_MESSAGE_MAP(CToolPalette, CDialog)
ON_WM_SETCURSOR()
ON_WM_HELPINFO()
ON_COMMAND_RANGE(1000, 1099, OnButton)
END_MESSAGE_MAP()

CToolPalette::CToolPalette(const PaletteLayout& layout, CWnd* parent, const IApplication& app, int addinId,
                           CDialog*& slot)
    : CDialog(layout.templateId, parent), m_app(app), m_addinId(addinId), m_slot(slot), m_layout(layout) {}

CToolPalette::~CToolPalette() = default;

// Ties m_buttons[i] to the control named in table row i, so both share one index. The dialog
// template must hold a control for each id in the table.
void CToolPalette::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  for (int i = 0; i < m_layout.count; ++i) DDX_Control(dx, m_layout.buttons[i].id, m_buttons[i]);
}

BOOL CToolPalette::OnInitDialog() {
  // Has to come first: it runs DoDataExchange, and the icon loop below needs the buttons already
  // attached to their windows.
  CDialog::OnInitDialog();
  CenterWindow();
  // Windows before version 4 shows the buttons' texts; later ones their icons.
  if (LOBYTE(LOWORD(GetVersion())) < 4) return TRUE;
  for (int i = 0; i < m_layout.count; ++i) {
    m_buttons[i].ModifyStyle(0, BS_ICON);
    m_buttons[i].SetIcon(AfxGetApp()->LoadIcon(UINT(m_layout.buttons[i].icon)));
  }
  return TRUE;
}

BOOL CToolPalette::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  int id = window ? window->GetDlgCtrlID() : 0;
  // The message comes with every mouse movement, so the caption is set again only when the control
  // under the mouse changes. Going from button 1042 to bare dialog turns "Rectangle" back into
  // "Create Entities".
  if (id != m_lastHotId) {
    m_lastHotId = id;
    const char* caption = m_layout.caption;
    if (window && window != this)
      for (int i = 0; i < m_layout.count; ++i)
        if (m_layout.buttons[i].id == id) caption = m_layout.buttons[i].description;
    SetWindowText(caption);
  }
  return CDialog::OnSetCursor(window, hitTest, message);
}

BOOL CToolPalette::OnHelpInfo(HELPINFO*) {
  WinHelp(101, HELP_CONTEXT);
  return FALSE;
}

void CToolPalette::WinHelp(DWORD_PTR, UINT) { AfxGetApp()->WinHelp(101, HELP_CONTEXT); }

// A modeless dialog must be destroyed here; the CDialog versions call EndDialog, which would hide
// the window and leave the object and its slot behind.
void CToolPalette::OnOK() { DestroyWindow(); }
void CToolPalette::OnCancel() { DestroyWindow(); }

void CToolPalette::PostNcDestroy() {
  // The slot may already name a palette opened later, so the call passes this palette along with
  // it. It must precede the delete, since m_slot is a member, and nothing may touch the object
  // afterwards.
  ReleasePaletteSlot(m_slot, this);
  delete this;
}

bool CToolPalette::HasDrawing() {
  IDocuments documents(m_app.GetDocuments());
  if (documents.GetCount() > 0) return true;
  AfxMessageBox(kNoDrawing);
  return false;
}

void CToolPalette::OnButton(UINT id) {
  // Switches MFC to this module's state for the whole click, so that resources are looked up in
  // this module and not in the host.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  bool known = false;
  for (int i = 0; i < m_layout.count; ++i) known |= m_layout.buttons[i].id == int(id);
  // The table is asked first, so an unknown id in the command range ends silently instead of
  // raising the message about a missing drawing.
  if (known && HasDrawing()) Run(int(id));
}

void OpenModifyEntitiesPalette(CWnd* frame, int addinId) {
  // Class, layout and slot are separate arguments and must belong together; the slot has to be the
  // one that the class's constructor hands to its base.
  OpenPalette<CModifyEntitiesPalette>(kModifyEntitiesLayout, frame, addinId, PaletteSlots.modifyEntities);
}
void OpenCreateEntitiesPalette(CWnd* frame, int addinId) {
  OpenPalette<CCreateEntitiesPalette>(kCreateEntitiesLayout, frame, addinId, PaletteSlots.createEntities);
}
