// The Drawing Explorer through the host: the tree of open drawings and their tables, the list's columns and
// formats for each table kind, copies by drag and drop of a text style and a coordinate system, the drops
// that change nothing, and the shared image list freed once.
#include "explorer.h"
#include "palette_fixture.h"

using namespace drafting_test;

namespace {

// Three drawings are open and the first is filled with entries whose values exercise the list's
// formats. Open creates the dialog and the helpers then read its controls as text, so they may be
// called only while explorer is set.
struct ExplorerTest : PaletteFixture {
  CExplorerDlg* explorer = nullptr;
  void SetUp() override {
    PaletteFixture::SetUp();
    host.NewDocument("C:\\drawings\\two.dwg", "two.dwg");
    host.NewDocument("C:\\drawings\\three.dwg", "three.dwg");
    // Makes the first drawing active again after two more were opened; the tests number the
    // drawings 1 to 3 in this order.
    host.Activate(1);
    FillFirstDrawing();
  }
  void TearDown() override {
    // The dialog goes before the base fixture takes down the host behind it. A test may have
    // closed it already; Close then returns at once.
    Close();
    PaletteFixture::TearDown();
  }
  IDocument DocAt(int n) { return IDocument(IDocuments(g_hostApp.GetDocuments()).GetItem(hosttest::Index(SHORT(n)))); }
  void FillFirstDrawing() {
    IDocument doc = DocAt(1);
    ILayers layers(doc.GetLayers());
    // Colours 256 and 0 are the two special values, listed as "By Layer" and "By Block"; any other
    // is listed as its number.
    ILayer(layers.Add("WALLS")).SetColor(256);
    ILayer blocks(layers.Add("FIXINGS"));
    blocks.SetColor(0);
    blocks.SetFrozen(TRUE);
    blocks.SetOn(FALSE);
    // Longer than the list shows: of these 100 letters the expected row has 79.
    ILayer(layers.Add(std::string(100, 'N').c_str())).SetColor(12);
    host.AddLinetype(1, "HIDDEN");
    ITextStyle notes(ITextStyles(doc.GetTextStyles()).Add("NOTES"));
    notes.SetHeight(3.5);
    notes.SetFont("romans");
    notes.SetBigFont("bigfont");
    notes.SetProperty02(0.8);
    notes.SetProperty03(0.25);
    notes.SetProperty04(1.5);
    notes.SetProperty05(TRUE);
    notes.SetProperty06(TRUE);
    IBlock(IBlocks(doc.GetBlocks()).Add("DOOR", nullptr, hostapi::NoValue()));
    // The leading asterisk is what makes the list answer "Yes" under "Anon.", against "No" for
    // DOOR.
    IBlock(IBlocks(doc.GetBlocks()).Add("*U2", nullptr, hostapi::NoValue()));
    IUcs front(IUcss(doc.GetUcss()).Add("FRONT"));
    IVector(front.GetOrigin()).SetXYZ(1, 2.5, -3);
    IVector(front.GetXAxis()).SetXYZ(0, 1, 0);
    IVector(front.GetYAxis()).SetXYZ(-1, 0, 0);
    INamedView plan(INamedViews(doc.GetNamedViews()).Add("PLAN"));
    IVector(plan.GetCenter()).SetXYZ(10, 20, 0);
  }
  CExplorerDlg* Open() {
    // Switches MFC to the module's own state, so that Create looks for the dialog template in the
    // right resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    explorer = new CExplorerDlg;
    EXPECT_TRUE(explorer->Create(IDD_EXPLORER));
    return explorer;
  }
  void Close() {
    if (!explorer) return;
    // The window is destroyed before its C++ object is deleted, and the pointer is cleared so that
    // the second call from TearDown finds nothing to do.
    explorer->DestroyWindow();
    delete explorer;
    explorer = nullptr;
  }
  // Flattens the tree to one line per item: text, image number, item data. Tables are indented
  // under their drawing, as in "one.dwg 0 1" followed by "  Layers 1 1".
  std::vector<std::string> Tree() {
    std::vector<std::string> out;
    CTreeCtrl& t = explorer->m_tree;
    for (HTREEITEM root = t.GetRootItem(); root; root = t.GetNextSiblingItem(root)) {
      int image = 0, selected = 0;
      t.GetItemImage(root, image, selected);
      out.push_back(std::string(LPCTSTR(t.GetItemText(root))) + " " + std::to_string(image) + " " +
                    std::to_string(t.GetItemData(root)));
      for (HTREEITEM c = t.GetChildItem(root); c; c = t.GetNextSiblingItem(c)) {
        t.GetItemImage(c, image, selected);
        out.push_back("  " + std::string(LPCTSTR(t.GetItemText(c))) + " " + std::to_string(image) + " " +
                      std::to_string(t.GetItemData(c)));
      }
    }
    return out;
  }
  // The list as rows of its cells separated by " | ".
  std::vector<std::string> List() {
    std::vector<std::string> out;
    CListCtrl& l = explorer->m_list;
    // The number of cells per row comes from the columns present, so a list without columns would
    // yield empty rows rather than none.
    int columns = int(Columns().size());
    for (int r = 0; r < l.GetItemCount(); ++r) {
      std::string row;
      for (int c = 0; c < columns; ++c) row += (c ? " | " : "") + std::string(LPCTSTR(l.GetItemText(r, c)));
      out.push_back(row);
    }
    return out;
  }
  // Each column as "header width" (the width less the header's own text width where it adds to it).
  std::vector<std::string> Columns() {
    std::vector<std::string> out;
    CListCtrl& l = explorer->m_list;
    // Runs until the control refuses a column number, so no count has to be known beforehand.
    for (int c = 0;; ++c) {
      char text[64] = "";
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      column.pszText = text;
      column.cchTextMax = sizeof text;
      if (!l.SendMessage(LVM_GETCOLUMNA, c, LPARAM(&column))) break;
      // Gives both the extra and the total width, because some columns are sized from their header
      // and others are fixed. A column that is not left-aligned gets a suffix that no expected
      // value contains.
      out.push_back(std::string(text) + " " + std::to_string(column.cx - l.GetStringWidth(text)) + " " +
                    std::to_string(column.cx) + (column.fmt == LVCFMT_LEFT ? "" : " not left"));
    }
    return out;
  }
  // Names in one table of a drawing, in table order. The kinds follow the tree's image numbers: 1
  // layers, 4 text styles, 6 coordinate systems; any other number, such as the 5 used below, reads
  // the blocks.
  std::vector<std::string> TableNames(int document, int kind) {
    IDocument doc = DocAt(document);
    // The layer wrappers serve for all four tables, so only the count, the items and their names
    // may be read through them.
    ILayers table(kind == 4   ? doc.GetTextStyles()
                  : kind == 6 ? doc.GetUcss()
                  : kind == 1 ? doc.GetLayers()
                              : doc.GetBlocks());
    std::vector<std::string> out;
    for (LONG i = 1; i <= table.GetCount(); ++i)
      out.push_back(LPCTSTR(ILayer(table.GetItem(hosttest::Index(SHORT(i)))).GetName()));
    return out;
  }
};

TEST_F(ExplorerTest, TheTreeShowsEveryOpenDrawingWithItsSevenTables) {
  Open();
  std::vector<std::string> expected;
  int n = 0;
  for (const char* title : {"one.dwg", "two.dwg", "three.dwg"}) {
    // A table carries the number of its drawing as item data, and its image tells which table it
    // is. The Blocks item of the third drawing therefore reads "  Blocks 5 3".
    std::string d = std::to_string(++n);
    expected.push_back(std::string(title) + " 0 " + d);
    int image = 0;
    for (const char* label : {"Layers", "Line Types", "Dim Styles", "Text Styles", "Blocks", "UCSs", "Named Views"})
      expected.push_back(std::string("  ") + label + " " + std::to_string(++image) + " " + d);
  }
  EXPECT_EQ(Tree(), expected);
  EXPECT_TRUE(explorer->m_list.GetStyle() & LVS_REPORT);
  // Nothing is listed until a table is selected in the tree.
  EXPECT_TRUE(List().empty());
}

// One table kind: the tree path to select, then the columns and rows expected. "Name 150 " means
// 150 more than the header text's own width, which depends on the font; "XRef = 40" means a total
// width of 40.
struct TableCase {
  const char* name;
  const char* path;
  std::vector<std::string> columns, rows;
};

// The rows combine what FillFirstDrawing adds with what a new drawing already holds, such as layer
// 0 and the style STANDARD. Heights are padded to five characters, hence the two blanks before
// 3.50.
const TableCase kTables[] = {
    {"Layers",
     "one.dwg/Layers",
     {"Name 150 ", "Color 35 ", "Frozen 25 ", "On/Off 15 "},
     {"0 | 7 | Thawed | On", "WALLS | By Layer | Thawed | On", "FIXINGS | By Block | Frozen | Off",
      std::string(79, 'N') + " | 12 | Thawed | On"}},
    {"LineTypes",
     "one.dwg/Line Types",
     {"Name 80 ", "Description 200 "},
     {"CONTINUOUS | Solid line", "CENTER | ", "HIDDEN | "}},
    {"DimStyles", "one.dwg/Dim Styles", {"Name 100 "}, {"STANDARD"}},
    {"TextStyles",
     "one.dwg/Text Styles",
     {"Name 100 ", "Font 45 ", "Big Font 45 ", "Height 45 "},
     {"STANDARD | txt |  |  0.00", "NOTES | romans | bigfont |  3.50"}},
    {"Blocks", "one.dwg/Blocks", {"Name = 265", "XRef = 40", "Anon. = 40"}, {"DOOR | No | No", "*U2 | No | Yes"}},
    {"Ucss",
     "one.dwg/UCSs",
     {"Name 60 ", "Origin = 90", "X Axis = 90", "Y Axis = 90"},
     {"FRONT | (1.00,2.50,-3.00) | (0.00,1.00,0.00) | (-1.00,0.00,0.00)"}},
    {"NamedViews",
     "one.dwg/Named Views",
     {"Name 100 ", "Center 100 ", "Direction 100 "},
     {"PLAN | (10.00,20.00,0.00) | (0.00,0.00,1.00)"}},
};

struct ExplorerTables : ExplorerTest, testing::WithParamInterface<TableCase> {};

TEST_P(ExplorerTables, ListTheirEntriesInTheirColumns) {
  const TableCase& c = GetParam();
  Open();
  // In these scripted steps 1078 is the tree and 1079 the list; a path names a drawing and, after
  // the slash, one of its tables.
  EXPECT_TRUE(Act(explorer, std::string("select 1078 \"") + c.path + "\""));
  std::vector<std::string> columns;
  for (std::string column : Columns()) {
    // "header extra total": fixed widths are compared whole, the others by what they add to the header.
    size_t last = column.rfind(' '), mid = column.rfind(' ', last - 1);
    // Split from the right, since a header such as "Big Font" has a blank of its own. With the
    // suffix " not left" the last two words would be "not" and "left", so a wrong alignment fails
    // the comparison.
    std::string header = column.substr(0, mid), extra = column.substr(mid + 1, last - mid - 1);
    std::string total = column.substr(last + 1);
    bool fixed = false;
    // Only an exact match of header and total counts as fixed. A wrong fixed width is thus
    // reported in the other form and shows up in the failure message.
    for (const std::string& e : c.columns) fixed |= e == header + " = " + total;
    columns.push_back(fixed ? header + " = " + total : header + " " + extra + " ");
  }
  EXPECT_EQ(columns, c.columns);
  EXPECT_EQ(List(), c.rows);
  // Each row has its kind's image and its 1-based table index.
  for (int r = 0; r < explorer->m_list.GetItemCount(); ++r)
    EXPECT_EQ(explorer->m_list.GetItemData(r), DWORD_PTR(r + 1));
  // The dialog remembers the drawing whose table is shown, counted from 1 like the item data.
  EXPECT_EQ(explorer->m_documentIndex, 1);
  // A drawing item empties the list and its columns.
  EXPECT_TRUE(Act(explorer, "select 1078 two.dwg"));
  EXPECT_TRUE(List().empty());
  EXPECT_TRUE(Columns().empty());
}

// The case names become part of the test names, so each must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(All, ExplorerTables, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& i) { return std::string(i.param.name); });

TEST_F(ExplorerTest, DraggingATextStyleOntoAnotherDrawingCopiesItWithItsSettings) {
  Open();
  // The drop lands on the Blocks item, yet the style goes into the third drawing's text styles:
  // the item under the mouse selects the drawing, and the dragged entry selects the table.
  EXPECT_TRUE(Act(explorer, "select 1078 \"one.dwg/Text Styles\"; drag 1079 NOTES 1078 \"three.dwg/Blocks\""));
  EXPECT_EQ(TableNames(3, 4), (std::vector<std::string>{"STANDARD", "NOTES"}));
  // The second drawing was not the target and must stay as it was.
  EXPECT_EQ(TableNames(2, 4), (std::vector<std::string>{"STANDARD"}));
  ITextStyle copy(ITextStyles(DocAt(3).GetTextStyles()).GetItem(hostapi::NameValue("NOTES")));
  EXPECT_EQ(copy.GetHeight(), 3.5);
  EXPECT_EQ(std::string(LPCTSTR(copy.GetFont())), "romans");
  EXPECT_EQ(std::string(LPCTSTR(copy.GetBigFont())), "bigfont");
  EXPECT_EQ(copy.GetProperty02(), 0.8);
  EXPECT_EQ(copy.GetProperty03(), 0.25);
  EXPECT_EQ(copy.GetProperty04(), 1.5);
  EXPECT_TRUE(copy.GetProperty05());
  EXPECT_TRUE(copy.GetProperty06());
  // After a drop the drag must leave nothing behind: no drag flag, no mouse capture and no
  // highlighted tree item.
  EXPECT_FALSE(explorer->m_dragging);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(explorer->m_tree.GetDropHilightItem(), nullptr);
}

TEST_F(ExplorerTest, DraggingACoordinateSystemCopiesItsOriginAndAxes) {
  Open();
  // Dropped on the drawing itself rather than on one of its tables, which is an equally valid
  // target.
  EXPECT_TRUE(Act(explorer, "select 1078 one.dwg/UCSs; drag 1079 FRONT 1078 two.dwg"));
  EXPECT_EQ(TableNames(2, 6), (std::vector<std::string>{"FRONT"}));
  IUcs copy(IUcss(DocAt(2).GetUcss()).GetItem(hostapi::NameValue("FRONT")));
  auto point = [](LPDISPATCH p) {
    IVector v(p);
    return Num(v.GetX()) + "," + Num(v.GetY()) + "," + Num(v.GetZ());
  };
  EXPECT_EQ(point(copy.GetOrigin()) + " " + point(copy.GetXAxis()) + " " + point(copy.GetYAxis()),
            "1,2.5,-3 0,1,0 -1,0,0");
  // The copy has points of its own: moving the source's origin leaves it.
  IVector(IUcs(IUcss(DocAt(1).GetUcss()).GetItem(hostapi::NameValue("FRONT"))).GetOrigin()).SetXYZ(9, 9, 9);
  EXPECT_EQ(point(copy.GetOrigin()), "1,2.5,-3");
}

TEST_F(ExplorerTest, DropsThatAreNotCopiesChangeNothing) {
  // Height 9 against the source's 3.5, so that overwriting the existing style would be noticed.
  ITextStyle(ITextStyles(DocAt(2).GetTextStyles()).Add("NOTES")).SetHeight(9);
  Open();
  // A name the target has already, the drawing the entry came from, and the kinds that have no copy.
  EXPECT_TRUE(Act(explorer,
                  "select 1078 \"one.dwg/Text Styles\"; drag 1079 NOTES 1078 two.dwg; "
                  "drag 1079 STANDARD 1078 three.dwg; drag 1079 NOTES 1078 \"one.dwg/Layers\""));
  EXPECT_EQ(ITextStyle(ITextStyles(DocAt(2).GetTextStyles()).GetItem(hostapi::NameValue("NOTES"))).GetHeight(), 9);
  EXPECT_EQ(TableNames(3, 4), (std::vector<std::string>{"STANDARD"}));
  EXPECT_EQ(TableNames(1, 4), (std::vector<std::string>{"STANDARD", "NOTES"}));
  EXPECT_TRUE(Act(explorer,
                  "select 1078 one.dwg/Layers; drag 1079 WALLS 1078 two.dwg; "
                  "select 1078 one.dwg/Blocks; drag 1079 DOOR 1078 two.dwg"));
  EXPECT_EQ(TableNames(2, 1), (std::vector<std::string>{"0"}));
  // A new drawing has no blocks of its own, so an empty list shows that DOOR was not copied.
  EXPECT_EQ(TableNames(2, 5), (std::vector<std::string>{}));

  // A drop outside the tree, and one on the tree below its items.
  EXPECT_TRUE(Act(explorer, "select 1078 \"one.dwg/Text Styles\""));
  // Forgets the calls made so far, so that the search for "Add" below covers the two drops that
  // follow and not the setup.
  host.ClearCalls();
  // Plays a drag with the messages themselves, because the scripted drag needs a tree item as its
  // target. The drag flag is checked after the start, so a drag that never began cannot pass for a
  // drop that was refused.
  auto dropAt = [&](CWnd* over, CPoint at) {
    NMLISTVIEW begin{};
    begin.hdr = {explorer->m_list.m_hWnd, IDC_EXPLORER_LIST, UINT(LVN_BEGINDRAG)};
    // Row 1 is NOTES, the second style. The third drawing lacks it, so an unwanted copy there
    // would succeed and be seen.
    begin.iItem = 1;
    explorer->SendMessage(WM_NOTIFY, IDC_EXPLORER_LIST, LPARAM(&begin));
    EXPECT_TRUE(explorer->m_dragging);
    // The point is given in the coordinates of the control under it, but the mouse messages go to
    // the dialog, so it is converted through screen coordinates.
    over->ClientToScreen(&at);
    explorer->ScreenToClient(&at);
    explorer->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    explorer->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(explorer->m_dragging);
    EXPECT_EQ(GetCapture(), nullptr);
  };
  CRect list, tree;
  explorer->m_list.GetClientRect(&list);
  explorer->m_tree.GetClientRect(&tree);
  dropAt(&explorer->m_list, list.CenterPoint());
  // Two pixels above the tree's bottom edge: inside the control, but on no item.
  dropAt(&explorer->m_tree, CPoint(tree.CenterPoint().x, tree.bottom - 2));
  EXPECT_EQ(TableNames(3, 4), (std::vector<std::string>{"STANDARD"}));
  for (const host::CallRecord& c : host.Calls()) EXPECT_NE(c.member, "Add") << c.interface;
  // A mouse release without a drag does nothing.
  explorer->SendMessage(WM_LBUTTONUP, 0, 0);
}

TEST_F(ExplorerTest, TheImageListThatTreeAndListShareIsFreedOnceWithTheDialog) {
  // The count before the dialog exists is the reference; the drag is included so that anything it
  // creates must be gone at the end too.
  int before = w32_ImageListCount();
  Open();
  EXPECT_TRUE(Act(explorer, "select 1078 one.dwg/Layers; drag 1079 WALLS 1078 two.dwg"));
  HIMAGELIST images = explorer->m_images.GetSafeHandle();
  // One image for drawings and seven for the tables, matching the numbers 0 to 7 in the tree.
  EXPECT_EQ(ImageList_GetImageCount(images), 8);
  EXPECT_EQ(explorer->m_list.GetImageList(LVSIL_SMALL)->GetSafeHandle(), images);
  // The list's window goes first; the images stay for the tree until the dialog's own end.
  explorer->m_list.DestroyWindow();
  // A list view destroys its image list along with its window unless it is told that the list is
  // shared. The tree would then be left with a dead handle.
  EXPECT_EQ(ImageList_GetImageCount(images), 8);
  Close();
  EXPECT_EQ(w32_ImageListCount(), before);
}

TEST_F(ExplorerTest, TheMenuCommandShowsTheExplorerModally) {
  std::string steps = "select 1078 \"one.dwg/Text Styles\"; image " + Picture("explorer.png");
  // Queued before the command runs, because a modal dialog returns only once it is closed; the
  // final "close" step ends it.
  ASSERT_TRUE(w32_AnswerDialog(IDD_EXPLORER, (steps + "; drag 1079 NOTES 1078 two.dwg; close").c_str()));
  EXPECT_TRUE(host.RunCommand(id, 28));
  // No answer left over means that the command really opened the dialog and used the script.
  EXPECT_EQ(w32_PendingAnswers(), 0);
  EXPECT_NE(UiJournal().find("dialog 211 \"Teskar Explorer\" shown"), std::string::npos) << UiJournal();
  EXPECT_EQ(TableNames(2, 4), (std::vector<std::string>{"STANDARD", "NOTES"}));
}

}  // namespace
