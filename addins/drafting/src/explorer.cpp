// The Drawing Explorer.
#include "explorer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "hostapi/host_wrappers.h"
#include "hostapi/values.h"
#include "toolpack.h"
#include "tools.h"

namespace {

// Shows the open drawings and their tables in a tree and the entries of the chosen table in a
// list, and copies an entry when its row is dragged onto another drawing. Selecting a table
// records the drawing's index and the table kind and refills the list. A drag then notes the row,
// follows the drawing under the cursor and ends in CopyEntry, which looks everything up again from
// those indexes. Host references are counted by hand throughout: a wrapper releases the object it
// is given, so a function that only borrows an entry adds a reference first.
enum Kind { kNone, kLayers, kLinetypes, kDimStyles, kTextStyles, kBlocks, kUcss, kNamedViews };
// The order must follow Kind, shifted by one because kNone has no label: "Blocks" at index 4 is
// kBlocks, 5. The same number picks the icon, so a new kind needs a place in all three.
const char* const kLabels[] = {"Layers", "Line Types", "Dim Styles", "Text Styles", "Blocks", "UCSs", "Named Views"};

const W32_DIALOGITEM kItems[] = {
    {WC_TREEVIEWA, "", IDC_EXPLORER_TREE, TVS_HASLINES | WS_BORDER | WS_TABSTOP, 0, 7, 7, 88, 199},
    // The tree and the list show one image list, which the dialog frees itself.
    {WC_LISTVIEWA, "", IDC_EXPLORER_LIST, LVS_REPORT | LVS_SHAREIMAGELISTS | WS_BORDER | WS_TABSTOP, 0, 95, 7, 244,
     199},
};
const W32_DIALOG kTemplate = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                              0,
                              0,
                              0,
                              346,
                              213,
                              "Teskar Explorer",
                              8,
                              "MS Sans Serif",
                              kItems,
                              2};
const W32_RESOURCE kResources[] = {{RT_DIALOG, IDD_EXPLORER, &kTemplate}};
AFX_MODULE_RESOURCES(kResources);

// Names are shown as far as an 80-byte buffer holds them.
std::string Shown(const CString& name) {
  // Longer names are cut to 79 characters and the terminating null. This affects the display only;
  // CopyEntry reads the full name from the host again.
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%s", LPCTSTR(name));
  return buffer;
}

// Takes over the caller's reference, which the wrapper releases, so a getter's result can be
// passed straight in.
std::string Point3(LPDISPATCH point) {
  IVector v(point);
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "(%.2f,%.2f,%.2f)", v.GetX(), v.GetY(), v.GetZ());
  return buffer;
}

const char* YesNo(BOOL b) { return b ? "Yes" : "No"; }

// Makes a 32-bit index, whereas the other lookups here go through a SHORT.
VARIANT DocumentIndex(int index) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = index;
  return v;
}

struct Column {
  const char* header;
  int width;   // pixels
  bool fixed;  // false: added to the header's own width
};

// One entry's further columns, after its name; the entry stays the caller's.
std::vector<std::string> Details(int kind, LPDISPATCH entry) {
  // Balances the release by the wrapper in the chosen case. Each case must therefore wrap the
  // entry exactly once, or the caller's reference is lost or one leaks.
  entry->AddRef();
  switch (kind) {
    case kLayers: {
      ILayer l(entry);
      SHORT color = l.GetColor();
      // The colour numbers 256 and 0 stand for inherited colours and are shown as words; others
      // appear as digits, so 7 gives "7".
      std::string c = color == 256 ? "By Layer" : color == 0 ? "By Block" : std::to_string(color);
      return {c, l.GetFrozen() ? "Frozen" : "Thawed", l.GetOn() ? "On" : "Off"};
    }
    case kLinetypes: return {std::string(LPCTSTR(ILinetype(entry).GetDescription()))};
    case kTextStyles: {
      ITextStyle s(entry);
      char height[64];
      std::snprintf(height, sizeof height, "%5.2f", s.GetHeight());
      return {std::string(LPCTSTR(s.GetFont())), std::string(LPCTSTR(s.GetBigFont())), height};
    }
    case kBlocks: {
      IBlock b(entry);
      return {YesNo(b.GetXRef()), YesNo(b.GetAnonymous())};
    }
    case kUcss: {
      IUcs u(entry);
      return {Point3(u.GetOrigin()), Point3(u.GetXAxis()), Point3(u.GetYAxis())};
    }
    case kNamedViews: {
      INamedView v(entry);
      return {Point3(v.GetCenter()), Point3(v.GetDirection())};
    }
    default: {
      // Dim styles end up here, as they have no column beyond the name. The wrapper is made only
      // to give back the reference added above.
      ILayer release(entry);
      return {};
    }
  }
}

// The columns after "Name" must match what Details returns for the same kind, in number and order,
// since FillList pairs them by position.
std::vector<Column> Columns(int kind) {
  switch (kind) {
    case kLayers: return {{"Name", 150, false}, {"Color", 35, false}, {"Frozen", 25, false}, {"On/Off", 15, false}};
    case kLinetypes: return {{"Name", 80, false}, {"Description", 200, false}};
    case kDimStyles: return {{"Name", 100, false}};
    case kTextStyles:
      return {{"Name", 100, false}, {"Font", 45, false}, {"Big Font", 45, false}, {"Height", 45, false}};
    case kBlocks: return {{"Name", 265, true}, {"XRef", 40, true}, {"Anon.", 40, true}};
    case kUcss: return {{"Name", 60, false}, {"Origin", 90, true}, {"X Axis", 90, true}, {"Y Axis", 90, true}};
    case kNamedViews: return {{"Name", 100, false}, {"Center", 100, false}, {"Direction", 100, false}};
    default: return {};
  }
}

// The table of a kind, as a driver of its collection interface.
LPDISPATCH Table(IDocument& doc, int kind) {
  // The reference returned belongs to the caller, who hands it to a wrapper. Each kind with a
  // label needs a case here, because FillList uses the result without testing for null.
  switch (kind) {
    case kLayers: return doc.GetLayers();
    case kLinetypes: return doc.GetLinetypes();
    case kDimStyles: return doc.GetDimStyles();
    case kTextStyles: return doc.GetTextStyles();
    case kBlocks: return doc.GetBlocks();
    case kUcss: return doc.GetUcss();
    case kNamedViews: return doc.GetNamedViews();
    default: return nullptr;
  }
}

// The collections answer GetCount and GetItem at the same DISPIDs whatever their kind.
struct AnyTable : ILayers {
  using ILayers::ILayers;
};

// The name of an entry of any table; the entry stays the caller's.
CString EntryName(LPDISPATCH entry) {
  // The temporary wrapper releases one reference when the statement ends, so one is added for it.
  // Reading the name through ILayer serves entries of every table, which relies on them sharing
  // that property's DISPID.
  entry->AddRef();
  return ILayer(entry).GetName();
}

// An object read from one entry and lent to another's setter, released after the statement.
class Held {
 public:
  explicit Held(LPDISPATCH object) : m_object(object) {}
  // Lends the pointer without adding a reference, so it is valid only while the Held object
  // exists, here until the setter has returned.
  operator LPDISPATCH() const { return m_object.m_lpDispatch; }

 private:
  COleDispatchDriver m_object;
};

// Each setting read from the source entry and given to the new one, in their numbered order; object
// values travel as the objects themselves.
#define COPY(NN) to.SetProperty##NN(from.GetProperty##NN())
// Without Held, the reference that the getter returns would never be released.
#define COPY_OBJECT(NN) to.SetProperty##NN(Held(from.GetProperty##NN()))
// The text returned by the getter is a temporary that lives until the setter call has finished, so
// the pointer stays valid for long enough.
#define COPY_TEXT(NN) to.SetProperty##NN(LPCTSTR(from.GetProperty##NN()))

// The macro has to suit the type of each setting: objects for 06, 13, 21 to 23 and 30, text for
// 33, 34 and 41, and plain values for the rest. The leading zero matters, as the digits are pasted
// into the method name.
void CopyDimStyle(IDimStyle& from, IDimStyle& to) {
  COPY(01);
  COPY(02);
  COPY(03);
  COPY(04);
  COPY(05);
  COPY_OBJECT(06);
  COPY(07);
  COPY(08);
  COPY(09);
  COPY(10);
  COPY(11);
  COPY(12);
  COPY_OBJECT(13);
  COPY(14);
  COPY(15);
  COPY(16);
  COPY(17);
  COPY_OBJECT(21);
  COPY_OBJECT(22);
  COPY_OBJECT(23);
  COPY(24);
  COPY(25);
  COPY(26);
  COPY(27);
  COPY(28);
  COPY(29);
  COPY_OBJECT(30);
  COPY(31);
  COPY(32);
  COPY_TEXT(33);
  COPY_TEXT(34);
  COPY(35);
  COPY(36);
  COPY(37);
  COPY(38);
  COPY(39);
  COPY(40);
  COPY_TEXT(41);
  COPY(42);
}

void CopyTextStyle(ITextStyle& from, ITextStyle& to) {
  to.SetHeight(from.GetHeight());
  COPY(02);
  COPY(03);
  COPY(04);
  COPY(05);
  COPY(06);
  to.SetFont(LPCTSTR(from.GetFont()));
  to.SetBigFont(LPCTSTR(from.GetBigFont()));
}

void CopyUcs(IUcs& from, IUcs& to) {
  to.SetOrigin(Held(from.GetOrigin()));
  to.SetXAxis(Held(from.GetXAxis()));
  to.SetYAxis(Held(from.GetYAxis()));
}

void CopyNamedView(INamedView& from, INamedView& to) {
  to.SetCenter(Held(from.GetCenter()));
  to.SetDirection(Held(from.GetDirection()));
  COPY_OBJECT(03);
  COPY(04);
  COPY(05);
  COPY(06);
  COPY(07);
  COPY(08);
  COPY(09);
  COPY(10);
  COPY(11);
  COPY(12);
}

#undef COPY
#undef COPY_OBJECT
#undef COPY_TEXT

// Adds an entry of this name to the table and copies the source's settings into it.
template <class Tables, class Entry>
void CopyInto(LPDISPATCH target, LPDISPATCH source, const CString& name, void (*copy)(Entry&, Entry&)) {
  // Both references are taken over at once, so they are released on the early return as well, and
  // callers must not release them again.
  Tables table(target);
  Entry from(source);
  if (table.GetExists(hostapi::NameValue(name))) return;  // never overwritten, not even with itself
  Entry to(table.Add(name));
  copy(from, to);
}

}  // namespace

BEGIN_MESSAGE_MAP(CExplorerDlg, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_EXPLORER_TREE, OnSelChanged)
ON_NOTIFY(LVN_BEGINDRAG, IDC_EXPLORER_LIST, OnBeginDrag)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CExplorerDlg::CExplorerDlg(CWnd* parent) : CDialog(IDD_EXPLORER, parent) {}

// The dialog owns the image of its last drag, which is kept after the drop until the next drag or
// until here.
CExplorerDlg::~CExplorerDlg() { delete m_dragImage; }

void CExplorerDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_EXPLORER_TREE, m_tree);
  DDX_Control(dx, IDC_EXPLORER_LIST, m_list);
}

BOOL CExplorerDlg::OnInitDialog() {
  // Attaches m_tree and m_list through the exchange, so it has to come before they are used.
  CDialog::OnInitDialog();
  m_dragging = FALSE;
  delete m_dragImage;
  m_dragImage = nullptr;
  m_images.Create(16, 15, ILC_MASK | ILC_COLOR4, 5, 1);
  for (int i = 0; i < kExplorerImageCount; ++i) {
    CBitmap bitmap;
    bitmap.LoadBitmap(kExplorerFirstBitmap + UINT(i));
    // Light grey is the colour treated as transparent. The image list keeps its own copy, so the
    // bitmap may go at the end of each pass.
    m_images.Add(&bitmap, RGB(192, 192, 192));
  }
  m_tree.SetImageList(&m_images, TVSIL_NORMAL);
  IDocuments documents(g_hostApp.GetDocuments());
  LONG count = documents.GetCount();
  for (LONG i = 1; i <= count; ++i) {
    IDocument doc(documents.GetItem(hostapi::ItemIndex(SHORT(i))));
    HTREEITEM root = m_tree.InsertItem(doc.GetTitle(), 0, 0);
    // The drawing and its table items all carry the drawing's index, counted from 1, so a selected
    // or dropped-on item gives its drawing directly.
    m_tree.SetItemData(root, DWORD_PTR(i));
    for (int k = 0; k < 7; ++k) {
      HTREEITEM item = m_tree.InsertItem(kLabels[k], k + 1, k + 1, root);
      m_tree.SetItemData(item, DWORD_PTR(i));
    }
  }
  return TRUE;
}

void CExplorerDlg::OnSelChanged(NMHDR*, LRESULT* result) {
  *result = 0;
  m_list.DeleteAllItems();
  // Deletes the first column until none is left, since the next table may have a different set.
  while (m_list.DeleteColumn(0)) {
  }
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  CString text = m_tree.GetItemText(item);
  m_documentIndex = int(m_tree.GetItemData(item));
  if (m_documentIndex < 1) {
    m_tableKind = kNone;
    return;
  }
  // The kind is found by the item's label. A drawing's own item normally matches none, and the
  // list then stays empty.
  for (int k = 0; k < 7; ++k)
    if (text == kLabels[k]) {
      m_tableKind = k + 1;
      FillList(m_documentIndex, m_tableKind);
      return;
    }
}

void CExplorerDlg::FillList(int document, int kind) {
  IDocuments documents(g_hostApp.GetDocuments());
  IDocument doc(documents.GetItem(hostapi::ItemIndex(SHORT(document))));
  m_list.SetImageList(&m_images, LVSIL_SMALL);
  int n = 0;
  for (const Column& c : Columns(kind)) {
    // "Color" gets the width of its header text plus 35 pixels, while a fixed column such as
    // "Origin" gets exactly 90.
    int width = c.fixed ? c.width : m_list.GetStringWidth(c.header) + c.width;
    m_list.InsertColumn(n++, c.header, LVCFMT_LEFT, width);
  }
  AnyTable table(Table(doc, kind));
  LONG count = table.GetCount();
  for (LONG k = 1; k <= count; ++k) {
    COleDispatchDriver entry(table.GetItem(hostapi::ItemIndex(SHORT(k))));
    std::string name = Shown(EntryName(entry.m_lpDispatch));
    // Rows count from 0 and entries from 1, so entry 1 goes to row 0. The kind doubles as the
    // image index, giving the row the same icon as its table in the tree.
    int row = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, int(k - 1), name.c_str(), 0, 0, kind, LPARAM(k));
    std::vector<std::string> details = Details(kind, entry.m_lpDispatch);
    // Column 0 holds the name, so the first detail goes into column 1.
    for (size_t s = 0; s < details.size(); ++s) m_list.SetItemText(row, int(s + 1), Shown(details[s].c_str()).c_str());
  }
}

void CExplorerDlg::OnBeginDrag(NMHDR* header, LRESULT* result) {
  *result = 0;
  auto* info = reinterpret_cast<NMLISTVIEW*>(header);
  m_dragging = TRUE;
  m_dragItem = info->iItem;
  // CreateDragImage returns a new image list that the caller must delete, so the one from the
  // previous drag goes first.
  delete m_dragImage;
  CPoint hotSpot(8, 8);
  m_dragImage = m_list.CreateDragImage(m_dragItem, &hotSpot);
  // If no image could be made, the drag goes on without a picture; the capture and the drop work
  // the same.
  if (m_dragImage) {
    m_dragImage->BeginDrag(0, CPoint(8, 8));
    CImageList::DragEnter(GetDesktopWindow(), info->ptAction);
  }
  m_dropItem = nullptr;
  // With the capture set, the moves and the button release reach the dialog even while the cursor
  // is over the tree or the list.
  SetCapture();
}

void CExplorerDlg::OnMouseMove(UINT, CPoint point) {
  if (!m_dragging) return;
  ClientToScreen(&point);
  CImageList::DragMove(point);
  // The drag image is hidden while the tree redraws its highlight, as otherwise it would leave
  // traces behind; it is shown again at the end.
  CImageList::DragShowNolock(FALSE);
  CWnd* under = WindowFromPoint(point);
  if (under == &m_tree || (under && under->m_hWnd == m_tree.m_hWnd)) {
    CPoint local = point;
    m_tree.ScreenToClient(&local);
    HTREEITEM hit = m_tree.HitTest(local);
    // The tree has two levels, so one step up always reaches the drawing. Dropping on "Layers"
    // under a drawing counts as dropping on the drawing itself.
    if (hit && m_tree.GetParentItem(hit)) hit = m_tree.GetParentItem(hit);
    m_dropItem = hit;
    m_tree.SelectDropTarget(hit);
  } else {
    m_tree.SelectDropTarget(nullptr);
    m_dropItem = nullptr;
  }
  CImageList::DragShowNolock(TRUE);
}

void CExplorerDlg::OnLButtonUp(UINT, CPoint point) {
  if (!m_dragging) return;
  CImageList::DragLeave(GetDesktopWindow());
  CImageList::EndDrag();
  ReleaseCapture();
  // Ends the drag before anything is copied, so further mouse messages are ignored by the test at
  // the top of both handlers.
  m_dragging = FALSE;
  m_tree.SelectDropTarget(nullptr);
  ClientToScreen(&point);
  CWnd* under = WindowFromPoint(point);
  // Outside the tree the drop is dropped without effect. Over it, the target is the item noted by
  // the last mouse move.
  if (under && under->m_hWnd == m_tree.m_hWnd) CopyEntry();
}

void CExplorerDlg::CopyEntry() {
  if (!m_dropItem) return;
  int target = int(m_tree.GetItemData(m_dropItem));
  // Only the kinds whose settings are known travel, and only to another drawing.
  if (target <= 0 || target == m_documentIndex || m_documentIndex < 1) return;
  if (m_tableKind != kDimStyles && m_tableKind != kTextStyles && m_tableKind != kUcss && m_tableKind != kNamedViews)
    return;
  if (m_dragItem < 0) return;
  IDocuments documents(g_hostApp.GetDocuments());
  IDocument to(documents.GetItem(hostapi::ItemIndex(SHORT(target))));
  IDocument from(documents.GetItem(DocumentIndex(m_documentIndex)));
  AnyTable source(Table(from, m_tableKind));
  // Row 2 stands for entry 3, which holds because the list is not sorted. The count is read again,
  // as the table may have shrunk since the list was filled.
  if (m_dragItem + 1 > source.GetCount()) return;
  COleDispatchDriver entry(source.GetItem(hostapi::ItemIndex(SHORT(m_dragItem + 1))));
  CString name = EntryName(entry.m_lpDispatch);
  LPDISPATCH table = Table(to, m_tableKind);
  // CopyInto releases the item through its own wrapper, so entry has to give up its reference here
  // or it would be released twice. The name is read above, while entry still holds the object.
  LPDISPATCH item = entry.DetachDispatch();
  switch (m_tableKind) {
    case kDimStyles: CopyInto<IDimStyles, IDimStyle>(table, item, name, CopyDimStyle); break;
    case kTextStyles: CopyInto<ITextStyles, ITextStyle>(table, item, name, CopyTextStyle); break;
    case kUcss: CopyInto<IUcss, IUcs>(table, item, name, CopyUcs); break;
    case kNamedViews: CopyInto<INamedViews, INamedView>(table, item, name, CopyNamedView); break;
    default: break;
  }
}

void RunDrawingExplorer() {
  CExplorerDlg dialog;
  dialog.DoModal();
}
