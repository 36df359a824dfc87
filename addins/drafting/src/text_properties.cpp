// The Text Properties palette: one-click changes to the selected texts (justification, mirroring, height,
// case, rotation and slant, underline and overscore codes, stacking), and Find and Search and Replace.
#include <cmath>
#include <string>

#include "dialogs.h"
#include "palettes.h"
#include "text_edits.h"
#include "tool_steps.h"
#include "toolpack.h"
#include "tools.h"

namespace {

// The order within the first two groups carries meaning: Change subtracts IDC_LEFT or IDC_BASELINE
// from the id to get the alignment value. Left, center and right must therefore stay consecutive,
// as must baseline, bottom, middle and top.
enum {
  IDC_LEFT = 1036,
  IDC_CENTER,
  IDC_RIGHT,
  IDC_BASELINE,
  IDC_BOTTOM,
  IDC_MIDDLE,
  IDC_TOP,
  IDC_MIRROR_H = 1043,
  IDC_MIRROR_V,
  IDC_CYCLE_H,
  IDC_CYCLE_V,
  IDC_ROTATE,
  IDC_SLANT,
  IDC_GROW,
  IDC_SHRINK,
  IDC_UPPER = 1051,
  IDC_LOWER,
  IDC_MIXED,
  IDC_MULTILINE,
  IDC_UNDERLINE = 1061,
  IDC_NO_UNDERLINE,
  IDC_OVERSCORE,
  IDC_NO_OVERSCORE,
  IDC_ZERO_ROTATION,
  IDC_ZERO_SLANT,
  IDC_FIND = 1067,
  IDC_REPLACE,
};

// Each row's id comes back through CTextPropertiesPalette::Run when its button is used. A new
// selection command needs a row here, a case in GroupName and one in Change.
constexpr PaletteButton kTextButtons[] = {
    {IDC_LEFT, "Left", 145, "Left Justify"},
    {IDC_CENTER, "Cen", 147, "Center Justify"},
    {IDC_RIGHT, "Right", 148, "Right Justify"},
    {IDC_BASELINE, "Base", 149, "Baseline Justify"},
    {IDC_BOTTOM, "Btm", 150, "Bottom Justify"},
    {IDC_MIDDLE, "Mid", 151, "Middle Justify"},
    {IDC_TOP, "Top", 152, "Top Justify"},
    {IDC_CYCLE_H, "CH", 153, "Cycle Horizontal Justifications"},
    {IDC_CYCLE_V, "CV", 154, "Cycle Vertical Justifications"},
    {IDC_MIRROR_H, "MH", 160, "Mirror Horizontal"},
    {IDC_MIRROR_V, "MV", 159, "Mirror Vertical"},
    {IDC_GROW, "Inc", 155, "Grow Text"},
    {IDC_SHRINK, "Dec", 156, "Shrink Text"},
    {IDC_MULTILINE, "ML", 195, "Create Multiline Text"},
    {IDC_UPPER, "UPR", 161, "Set Upper Case"},
    {IDC_LOWER, "low", 162, "Set Lower Case"},
    {IDC_MIXED, "Mix", 163, "Set Mixed Case"},
    {IDC_ROTATE, "Ang", 158, "Text Rotation"},
    {IDC_ZERO_ROTATION, "Ang0", 200, "Zero Text Rotation"},
    {IDC_SLANT, "Slant", 157, "Text Slant"},
    {IDC_ZERO_SLANT, "Slt0", 201, "Zero Text Slant"},
    {IDC_UNDERLINE, "Un", 196, "Underline"},
    {IDC_NO_UNDERLINE, "NUn", 199, "Remove Underline"},
    {IDC_OVERSCORE, "Os", 197, "Overscore"},
    {IDC_NO_OVERSCORE, "NOs", 198, "Remove Overscore"},
    {IDC_FIND, "Find", 202, "Find"},
    {IDC_REPLACE, "Repl", 203, "Search and Replace"},
};

constexpr SHORT kTextType = 4;
inline const char kEmptySelection[] = "Selection Set Empty";
inline const char kZeroSnap[] = "Snap Angle is Zero";

// The undo group of each selection command.
const char* GroupName(int id) {
  // Find and Search and Replace have no case here because they open undo groups under their own
  // names.
  switch (id) {
    case IDC_LEFT:
    case IDC_CENTER:
    case IDC_RIGHT: return "KELTools.Change Horizontal Justification";
    case IDC_BASELINE:
    case IDC_BOTTOM:
    case IDC_MIDDLE:
    case IDC_TOP: return "KELTools.Change Vertical Justification";
    case IDC_CYCLE_H: return "KELTools.Cycle Horizontal";
    case IDC_CYCLE_V: return "KELTools.Cycle Vertical";
    case IDC_MIRROR_H: return "KELTools.Mirror Horizontal";
    case IDC_MIRROR_V: return "KELTools.Mirror Vertical";
    case IDC_GROW: return "KELTools.Grow Angle";
    case IDC_SHRINK: return "KELTools.Shrink Text";
    case IDC_UPPER: return "KELTools.Upper Case";
    case IDC_LOWER: return "KELTools.Lower Case";
    case IDC_MIXED: return "KELTools.Mixed Case";
    case IDC_ROTATE: return "KELTools.Rotation Angle";
    case IDC_ZERO_ROTATION: return "KELTools.Zero Rotation Angle";
    case IDC_SLANT: return "KELTools.Slant Angle";
    case IDC_ZERO_SLANT: return "KELTools.Zero Slant";
    case IDC_MULTILINE: return "KELTools.Create Multiline Text";
    case IDC_UNDERLINE: return "KELTools.Underline";
    case IDC_NO_UNDERLINE: return "KELTools.Remove Underline";
    case IDC_OVERSCORE: return "KELTools.Overscore";
    case IDC_NO_OVERSCORE: return "KELTools.Remove Overscore";
    default: return "";
  }
}

void SetString(IText& text, const std::string& s) { text.SetTextString(s.c_str()); }
// Makes a copy in a std::string, so the edits never touch the host's text until SetString writes
// the result back.
std::string String(IText& text) { return std::string(LPCTSTR(text.GetTextString())); }

// The change one command makes to one text (all but stacking, which needs the first text).
void Change(int id, IText& text, double snap) {
  switch (id) {
    case IDC_LEFT:
    case IDC_CENTER:
    case IDC_RIGHT: {
      // The alignment point is taken before the justification changes and set again afterwards, so
      // that the text stays anchored there under its new justification. The vertical and cycling
      // cases keep the same order.
      IVector point(text.GetAlignmentPoint());
      // IDC_LEFT gives 0, IDC_CENTER 1 and IDC_RIGHT 2.
      text.SetHorizontalAlignment(SHORT(id - IDC_LEFT));
      text.SetAlignmentPoint(point.m_lpDispatch);
      break;
    }
    case IDC_BASELINE:
    case IDC_BOTTOM:
    case IDC_MIDDLE:
    case IDC_TOP: {
      IVector point(text.GetAlignmentPoint());
      // The same subtraction from another base: IDC_TOP is 1042 and IDC_BASELINE 1039, so top
      // gives 3.
      text.SetVerticalAlignment(SHORT(id - IDC_BASELINE));
      text.SetAlignmentPoint(point.m_lpDispatch);
      break;
    }
    case IDC_CYCLE_H: {
      SHORT h = text.GetHorizontalAlignment();
      IVector point(text.GetAlignmentPoint());
      // The horizontal cycle covers 0 to 2, so a right-justified text (2) returns to left (0). A
      // value outside that range is set again unchanged.
      text.SetHorizontalAlignment(textedits::NextJustification(h, 2));
      text.SetAlignmentPoint(point.m_lpDispatch);
      break;
    }
    case IDC_CYCLE_V: {
      SHORT v = text.GetVerticalAlignment();
      IVector point(text.GetAlignmentPoint());
      // The vertical cycle has one value more, 0 to 3: top (3) goes back to baseline (0).
      text.SetVerticalAlignment(textedits::NextJustification(v, 3));
      text.SetAlignmentPoint(point.m_lpDispatch);
      break;
    }
    // A toggle for each text: in a mixed selection, mirrored texts turn back while the others
    // become mirrored.
    case IDC_MIRROR_H: text.SetBackward(!text.GetBackward()); break;
    case IDC_MIRROR_V: text.SetUpsideDown(!text.GetUpsideDown()); break;
    // The step is a fixed amount, not a proportion: heights of 0.5 and 5.0 become 0.6 and 5.1.
    case IDC_GROW: text.SetHeight(text.GetHeight() + 0.1); break;
    case IDC_SHRINK: text.SetHeight(text.GetHeight() - 0.1); break;
    case IDC_UPPER: SetString(text, textedits::UpperCase(String(text))); break;
    case IDC_LOWER: SetString(text, textedits::LowerCase(String(text))); break;
    case IDC_MIXED: SetString(text, textedits::MixedCase(String(text))); break;
    // The snap angle is added to the text's present rotation, so repeated clicks keep turning it,
    // and texts with different rotations keep their difference.
    case IDC_ROTATE: text.SetRotation(text.GetRotation() + snap); break;
    case IDC_ZERO_ROTATION: text.SetRotation(0.0); break;
    case IDC_SLANT: text.SetObliqueAngle(text.GetObliqueAngle() + snap); break;
    case IDC_ZERO_SLANT: text.SetObliqueAngle(0.0); break;
    // AddCodes strips existing codes first, so a text underlined only in part ends up with one
    // pair around the whole string.
    case IDC_UNDERLINE: SetString(text, textedits::AddCodes(String(text), "%%u")); break;
    case IDC_NO_UNDERLINE: SetString(text, textedits::RemoveCodes(String(text), "%%u")); break;
    case IDC_OVERSCORE: SetString(text, textedits::AddCodes(String(text), "%%o")); break;
    case IDC_NO_OVERSCORE: SetString(text, textedits::RemoveCodes(String(text), "%%o")); break;
    default: break;
  }
}

// Sets the texts that follow the first one, one below the other, 1.5 heights apart, at right angles to the
// first text's direction.
class Stacker {
 public:
  // The first text is only recorded and stays as it is. Each later one takes over its
  // justification, rotation and height, and is placed relative to the first rather than to its
  // predecessor, so rounding does not build up along the stack. The stacking order is the order in
  // which the texts arrive.
  void Add(IText& text) {
    if (!m_first) {
      m_first = true;
      IVector insertion(text.GetInsertionPoint()), alignment(text.GetAlignmentPoint());
      m_x0 = insertion.GetX(), m_y0 = insertion.GetY();
      m_ax0 = alignment.GetX(), m_ay0 = alignment.GetY();
      m_h = text.GetHorizontalAlignment(), m_v = text.GetVerticalAlignment();
      m_rotation = text.GetRotation(), m_height = text.GetHeight();
      return;
    }
    ++m_k;
    // A quarter turn in radians added to the text's direction gives the direction pointing up from
    // its line.
    double a = m_rotation + 1.570796;
    // With rotation 0 and height 2, the first follower (m_k = 1) gets dx of about 0 and dy = 1 * 2
    // * 1 * 1.5 = 3; the next one gets dy = 6.
    double dx = m_k * std::cos(a) * m_height * 1.5, dy = m_k * m_height * std::sin(a) * 1.5;
    // Justification, rotation and height go first and the coordinates last, so the computed
    // position has the final word over any shift those changes cause.
    text.SetHorizontalAlignment(m_h);
    text.SetVerticalAlignment(m_v);
    text.SetRotation(m_rotation);
    text.SetHeight(m_height);
    IVector insertion(text.GetInsertionPoint());
    // Subtracting moves against the upward direction: with the first text at y = 10 and dy = 3,
    // this one goes to y = 7. The alignment point gets the same offset from its own origin, which
    // keeps the two points as far apart as in the first text.
    insertion.SetX(m_x0 - dx);
    insertion.SetY(m_y0 - dy);
    IVector alignment(text.GetAlignmentPoint());
    alignment.SetX(m_ax0 - dx);
    alignment.SetY(m_ay0 - dy);
  }

 private:
  // True once the first text has been recorded.
  bool m_first = false;
  // Number of texts placed after the first; it multiplies the spacing.
  int m_k = 0;
  double m_x0 = 0, m_y0 = 0, m_ax0 = 0, m_ay0 = 0, m_rotation = 0, m_height = 0;
  SHORT m_h = 0, m_v = 0;
};

bool IsText(IEntity& entity) { return entity.GetType() == kTextType; }

void SelectionCommand(IDocument& doc, int id) {
  // Opened before the checks below; its destructor closes the group on every way out, including
  // the early returns.
  tools::UndoGroup group(doc, GroupName(id));
  bool snapCommand = id == IDC_ROTATE || id == IDC_SLANT;
  ISnap snap;
  // Only rotation and slant depend on the snap angle, so the other commands do not go through the
  // window and viewport at all.
  if (snapCommand) {
    IWindow window(doc.GetWindow());
    IViewport viewport(window.GetViewport());
    snap.AttachDispatch(viewport.GetSnap());
  }
  ISelection selection(doc.GetSelection());
  LONG count = selection.GetCount();
  if (count == 0) {
    AfxMessageBox(kEmptySelection, MB_OK);
    return;
  }
  double angle = 0.0;
  if (snapCommand) {
    angle = snap.GetAngle();
    // A zero angle would leave every text as it was, so the user is told instead. An empty
    // selection is reported first, and then this message does not appear.
    if (angle == 0.0) {
      AfxMessageBox(kZeroSnap, MB_OK);
      return;
    }
  }
  // Lives across the whole loop because it has to remember the first text. Entities that are not
  // texts are skipped before they reach it, so they neither become the reference nor leave a gap
  // in the stack.
  Stacker stacker;
  // The host's collections count from 1, hence the inclusive upper bound.
  for (LONG i = 1; i <= count; ++i) {
    IEntity entity(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
    if (!IsText(entity)) continue;
    // The item is fetched a second time because each wrapper releases the reference it holds;
    // entity and text must not share one.
    IText text(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
    if (id == IDC_MULTILINE)
      stacker.Add(text);
    else
      Change(id, text, angle);
  }
}

// Adds to the selection every text of the drawing that holds the search text.
void Find(IDocument& doc) {
  CFindDlg dialog;
  // Find and Search and Replace use the same dialog class; this flag tells it which of them is
  // running.
  dialog.m_findOnly = 1;
  IEntities entities(doc.GetEntities());
  LONG count = entities.GetCount();
  tools::UndoGroup group(doc, "KELTools.Find");
  ISelection selection(doc.GetSelection());
  // Cancelling leaves the selection as it was, and the undo group closes with nothing in it.
  if (dialog.DoModal() != IDOK) return;
  textedits::Search search(LPCTSTR(dialog.m_findText), dialog.m_ignoreCase);
  if (search.Empty()) return;  // nothing to look for
  for (LONG i = 1; i <= count; ++i) {
    IEntity entity(entities.GetItem(hostapi::ItemIndex(SHORT(i))));
    if (!IsText(entity)) continue;
    IText text(entities.GetItem(hostapi::ItemIndex(SHORT(i))));
    // The selection is not cleared beforehand, so entities selected earlier stay selected beside
    // the matches. The entity keeps its own reference here; only the pointer is passed.
    if (search.In(String(text))) selection.Add(entity.m_lpDispatch);
  }
}

// Replaces the search text in the selected texts, or in every text of the drawing when nothing is selected.
void SearchAndReplace(IDocument& doc) {
  CFindDlg dialog;
  dialog.m_findOnly = 0;
  tools::UndoGroup group(doc, "KELTools.Search and Replace");
  ISelection selection(doc.GetSelection());
  if (dialog.DoModal() != IDOK) return;
  textedits::Search search(LPCTSTR(dialog.m_findText), dialog.m_ignoreCase);
  if (search.Empty()) return;  // an empty search text would match everywhere: nothing to replace
  std::string replacement = LPCTSTR(dialog.m_replaceText);
  // The IText made here takes over the reference passed in, so a caller must hand over a freshly
  // fetched item. Passing entity.m_lpDispatch instead would release the same reference twice.
  auto replace = [&](LPDISPATCH item) {
    IText text(item);
    SetString(text, search.ReplaceIn(String(text), replacement));
  };
  LONG selected = selection.GetCount();
  // Anything selected counts, not just texts: with only lines selected, nothing is replaced and
  // the rest of the drawing is left alone.
  if (selected > 0) {
    for (LONG i = 1; i <= selected; ++i) {
      IEntity entity(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
      if (IsText(entity)) replace(selection.GetItem(hostapi::ItemIndex(SHORT(i))));
    }
    return;
  }
  IEntities entities(doc.GetEntities());
  LONG count = entities.GetCount();
  for (LONG i = 1; i <= count; ++i) {
    IEntity entity(entities.GetItem(hostapi::ItemIndex(SHORT(i))));
    if (IsText(entity)) replace(entities.GetItem(hostapi::ItemIndex(SHORT(i))));
  }
}

class CTextPropertiesPalette : public CToolPalette {
 public:
  CTextPropertiesPalette(CWnd* parent, const IApplication& app, int addinId)
      : CToolPalette(kTextPropertiesLayout, parent, app, addinId, PaletteSlots.textProperties) {}

 protected:
  void Run(int id) override {
    // The active document is looked up at every click, so an open palette follows the user from
    // one drawing to another.
    IDocument doc(m_app.GetActiveDocument());
    if (id == IDC_FIND)
      Find(doc);
    else if (id == IDC_REPLACE)
      SearchAndReplace(doc);
    else
      SelectionCommand(doc, id);
  }
};

}  // namespace

// The 27 matches the number of rows in kTextButtons and has to change with them. constinit makes
// the compiler reject an initializer that would need to run at start-up, so no other global can
// see the layout half made.
constinit const PaletteLayout kTextPropertiesLayout = {
    IDD_TEXT_PROPERTIES, "Text Properties", kTextButtons, 27, 7, 18, 140, 71};

void OpenTextPropertiesPalette(CWnd* frame, int addinId) {
  OpenPalette<CTextPropertiesPalette>(kTextPropertiesLayout, frame, addinId, PaletteSlots.textProperties);
}
