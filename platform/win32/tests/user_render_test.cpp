// Windows drawn into PNG files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <fstream>
#include <string>

// Fontconfig loses a little memory while it reads its configuration; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Width and height from a PNG file's header, or 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes each.
  // Width and height therefore sit at bytes 16 and 20, and 24 bytes are enough.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  // A file that is missing or shorter than 24 bytes leaves the stream failed. The letters PNG
  // start at the signature's second byte.
  if (!in || std::string(reinterpret_cast<char*>(h) + 1, 3) != "PNG") return {0, 0};
  // PNG numbers have their high byte first: 00 00 01 BA is 256 + 186 = 442.
  auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | h[at + 2] << 8 | h[at + 3]; };
  return {be(16), be(20)};
}

}  // namespace

TEST(UserRender, AWindowIsWrittenAsAPngOfItsOuterSize) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Plain;
  // A system colour is passed as a brush by adding 1, so that colour number 0 does not look like
  // no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "Form";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "Form", "Solvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 72, 99, 442, 249, nullptr, nullptr,
                           nullptr, nullptr);
  HWND label = CreateWindowExA(0, "STATIC", "Instant drawings, wrapped over several lines of text",
                               WS_CHILD | WS_VISIBLE, 16, 16, 120, 60, w, nullptr, nullptr, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 160, 184, 97, 25, w, nullptr, nullptr,
                  nullptr);
  // The process id keeps test processes running at the same time from writing the same file.
  std::string path = "/tmp/user_render_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(w32_SaveWindowImage(w, path.c_str()));
  // The picture has the full size given to CreateWindowExA, caption and frame included, not the
  // smaller client area.
  EXPECT_EQ(PngSize(path), std::make_pair(442u, 249u));
  unlink(path.c_str());

  // Three ways to fail: a handle that is no window, a directory that does not exist, and a window
  // already destroyed.
  EXPECT_FALSE(w32_SaveWindowImage(reinterpret_cast<HWND>(intptr_t(5)), path.c_str()));
  EXPECT_FALSE(w32_SaveWindowImage(w, "/nonexistent-dir/x.png"));
  DestroyWindow(w);
  EXPECT_FALSE(w32_SaveWindowImage(w, path.c_str()));
}

#if __has_include(<cairo.h>)
#include <cairo.h>

namespace {

// A form of controls drawn into a PNG, read back pixel by pixel.
class ControlPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ControlForm";
    RegisterClassA(&wc);
    // A plain popup has no caption or border, so a control's position in the form is also its
    // pixel position in the picture.
    form_ = CreateWindowExA(0, "ControlForm", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                            nullptr);
    path_ = "/tmp/user_render_controls_" + std::to_string(getpid()) + ".png";
  }
  void TearDown() override {
    // The image stays null when a test ends before a picture was loaded.
    if (image_) cairo_surface_destroy(image_);
    // The window goes before its class, since a class still in use cannot be unregistered. The
    // next test registers the same name again.
    DestroyWindow(form_);
    UnregisterClassA("ControlForm", nullptr);
    unlink(path_.c_str());
  }

  HWND Add(const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, DWORD exStyle = 0) {
    HWND c = CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, form_, nullptr, nullptr,
                             nullptr);
    // FALSE asks for no repaint; the controls are painted later, when Draw saves the form.
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return c;
  }

  // Each call puts a new surface in image_ without releasing the old one, so a test that draws
  // twice destroys the first image in between.
  void Draw() {
    ASSERT_TRUE(w32_SaveWindowImage(form_, path_.c_str()));
    image_ = cairo_image_surface_create_from_png(path_.c_str());
    ASSERT_EQ(cairo_surface_status(image_), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(image_);
  }

  COLORREF At(int x, int y) const {
    // The stride is in bytes and may exceed the width times 4, so the row is found on the byte
    // pointer before the cast to pixels.
    const unsigned char* row = cairo_image_surface_get_data(image_) + y * cairo_image_surface_get_stride(image_);
    uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    // Cairo keeps red in bits 16 to 23, while a COLORREF keeps it in the lowest byte. Navy is
    // 0x000080 in the picture and 0x800000 as a COLORREF.
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  }

  // Pixels of the box (right and bottom excluded) that pass the test.
  template <class Test>
  int Count(int left, int top, int right, int bottom, Test test) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += test(At(x, y)) ? 1 : 0;
    return n;
  }
  // All three channels must be below 80, which takes in black text and marks but leaves out the
  // grey edges at 128 and the navy highlight, whose blue is 128.
  int Dark(int left, int top, int right, int bottom) const {
    return Count(left, top, right, bottom,
                 [](COLORREF c) { return (c & 0xff) < 80 && ((c >> 8) & 0xff) < 80 && ((c >> 16) & 0xff) < 80; });
  }
  // Only exact matches count. Smoothed letter edges have colours in between, so the tests ask for
  // a minimum rather than an exact number.
  int Of(COLORREF colour, int left, int top, int right, int bottom) const {
    return Count(left, top, right, bottom, [&](COLORREF c) { return c == colour; });
  }

  HWND form_ = nullptr;
  std::string path_;
  cairo_surface_t* image_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255), kFace = RGB(192, 192, 192), kShadow = RGB(128, 128, 128),
                   kNavy = RGB(0, 0, 128);

}  // namespace

TEST_F(ControlPicture, CheckBoxesRadioButtonsAndGroupBoxesShowTheirStateWhereTheBoxesAre) {
  HWND on = Add("BUTTON", "&Detailed", BS_AUTOCHECKBOX, 10, 10, 100, 16);
  Add("BUTTON", "Plain", BS_AUTOCHECKBOX, 10, 30, 100, 16);
  HWND dot = Add("BUTTON", "Lines", BS_AUTORADIOBUTTON, 10, 50, 100, 16);
  Add("BUTTON", "Arcs", BS_AUTORADIOBUTTON, 10, 70, 100, 16);
  Add("BUTTON", "Mode", BS_GROUPBOX, 150, 10, 120, 80);
  SendMessageA(on, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageA(dot, BM_SETCHECK, BST_CHECKED, 0);
  Draw();
  // The squares are 13 pixels, centred on the 16-pixel rows: inside (2..10) white, the mark dark.
  EXPECT_GT(Dark(12, 13, 21, 22), 10) << "the check mark";
  EXPECT_EQ(Dark(12, 33, 21, 42), 0) << "an unchecked box is empty";
  // The box is 9 x 9, so nearly all of its 81 pixels must be white.
  EXPECT_GT(Of(kWhite, 12, 33, 21, 42), 70);
  EXPECT_GT(Of(kShadow, 10, 31, 23, 32), 10) << "the square's sunken edge";
  // The square covers x 10 to 22, so from 24 on only the label can be dark.
  EXPECT_GT(Dark(24, 10, 110, 26), 20) << "the label beside the box";
  // Radio circles are 12 pixels: a dot at the centre only when checked.
  EXPECT_GT(Dark(14, 55, 18, 59), 8);
  // The same 4 x 4 centre as in the checked circle, 20 pixels further down.
  EXPECT_EQ(Dark(14, 75, 18, 79), 0);
  EXPECT_EQ(At(16, 77), kWhite);
  // The group box: an etched frame below the middle of its title, the title over it.
  EXPECT_GT(Of(kShadow, 150, 10, 151, 90), 60) << "the frame's left edge";
  // The group box covers rows 10 to 89, and its shadow line runs one row above the last.
  EXPECT_GT(Of(kShadow, 200, 88, 260, 89), 50) << "the frame's bottom edge";
  EXPECT_GT(Dark(157, 10, 190, 24), 10) << "the title";
  // The frame itself is grey and does not count as dark, so the range may run right up to it.
  EXPECT_EQ(Dark(150, 24, 270, 88), 0) << "nothing inside";
}

TEST_F(ControlPicture, EditFieldsShowTheirTextAndTheSelectionOfTheFocusedOne) {
  HWND full = Add("EDIT", "0.5", ES_AUTOHSCROLL, 10, 10, 80, 18, WS_EX_CLIENTEDGE);
  Add("EDIT", "", ES_AUTOHSCROLL, 10, 40, 80, 18, WS_EX_CLIENTEDGE);
  Add("EDIT", "fixed", ES_READONLY, 10, 70, 80, 18, WS_EX_CLIENTEDGE);
  Draw();
  EXPECT_GT(Dark(14, 14, 40, 26), 5) << "the text at the field's left";
  EXPECT_EQ(Dark(50, 14, 86, 26), 0);
  EXPECT_EQ(Dark(13, 43, 87, 55), 0) << "an empty field";
  // The client edge takes 2 pixels on each side. The box starts one pixel further in and holds 74
  // x 12 = 888 pixels.
  EXPECT_GT(Of(kWhite, 13, 43, 87, 55), 800);
  EXPECT_GT(Of(kFace, 13, 73, 87, 85), 500) << "a read-only field is grey";
  EXPECT_GT(Dark(13, 73, 87, 85), 5);

  // An edit field without ES_NOHIDESEL hides its selection while unfocused, so the focus is needed
  // for the highlight to show.
  SetFocus(full);
  // From 0 to -1 selects the whole text.
  SendMessageA(full, EM_SETSEL, 0, -1);
  cairo_surface_destroy(image_);
  Draw();
  EXPECT_GT(Of(kNavy, 13, 13, 40, 27), 60) << "the selected text in the highlight";
  EXPECT_GT(Of(kWhite, 13, 13, 30, 27), 3) << "white letters on it";
}

TEST_F(ControlPicture, TreeRowsAndListColumnsAreDrawnWithTheirSelection) {
  HWND tree =
      Add("SysTreeView32", "", TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT, 10, 10, 150, 120, WS_EX_CLIENTEDGE);
  TVINSERTSTRUCTA in{};
  in.hParent = TVI_ROOT;
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT;
  in.item.pszText = const_cast<char*>("Blocks");
  auto root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
  // The structure is used again: with the parent changed, the next two items become children of
  // "Blocks", in the order they are added.
  in.hParent = root;
  in.item.pszText = const_cast<char*>("Door");
  auto door = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in)));
  in.item.pszText = const_cast<char*>("Window");
  SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in));
  // A collapsed parent would hide "Door", and no highlighted row could be found in the picture.
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(door));

  HWND list = Add("SysListView32", "", LVS_REPORT | LVS_SHOWSELALWAYS, 170, 10, 220, 120, WS_EX_CLIENTEDGE);
  LVCOLUMNA col{};
  col.mask = LVCF_TEXT | LVCF_WIDTH;
  col.cx = 100;
  col.pszText = const_cast<char*>("Name");
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  col.pszText = const_cast<char*>("Layer");
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&col));
  for (const char* name : {"Door", "Window"}) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // An index past the end appends, so the rows land at 0 and 1. The index that comes back, not
    // this one, is used to set the second column.
    item.iItem = 9;
    item.pszText = const_cast<char*>(name);
    int at = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    item.iSubItem = 1;
    item.pszText = const_cast<char*>("WALLS");
    SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(at), reinterpret_cast<LPARAM>(&item));
  }
  LVITEMA state{};
  // Only bits named in stateMask change; the message below applies them to row 1, "Window".
  state.state = state.stateMask = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
  // With the focus here the tree's selection is navy, while the list, which has LVS_SHOWSELALWAYS,
  // shows its own in grey.
  SetFocus(tree);
  Draw();

  // Rows of the tree (client at 12,12): the selected child, second row, in the highlight.
  RECT door_rect{};
  std::memcpy(&door_rect, &door, sizeof door);  // the item goes in, its rectangle comes out
  // TRUE asks for the rectangle of the text alone, so its left side separates the text from the
  // lines and buttons checked below.
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&door_rect)));
  // Item rectangles are relative to the client area, which starts at 10 + 2 for the sunken edge.
  int rowTop = 12 + door_rect.top, rowBottom = 12 + door_rect.bottom;
  EXPECT_GT(Of(kNavy, 12 + door_rect.left, rowTop, 12 + door_rect.right, rowBottom), 100);
  EXPECT_EQ(Of(kNavy, 12, 12, 160, rowTop), 0) << "the parent row is not selected";
  // The parent's text may reach further right than "Door", hence the extra 20 pixels.
  EXPECT_GT(Dark(12 + door_rect.left, 12, 12 + door_rect.right + 20, rowTop), 10) << "the parent's text";
  EXPECT_GT(Of(kShadow, 12, 12, 12 + door_rect.left, rowBottom + 20), 10) << "lines and the button";

  // The list (client at 172,12): a raised header with both titles, rows below it.
  int header = 172, top = 12;
  EXPECT_GT(Of(kFace, header + 2, top + 2, header + 98, top + 10), 300) << "the first column's header";
  EXPECT_GT(Dark(header + 100, top, header + 200, top + 15), 10) << "the second column's title";
  EXPECT_EQ(At(header + 100, top + 3), kWhite) << "the second header's light edge";
  RECT first{}, second{};
  // On the way in, left holds the code for which rectangle is wanted; the call overwrites it with
  // the result.
  first.left = second.left = LVIR_BOUNDS;
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second)));
  EXPECT_GT(Dark(header + 2, top + first.top, header + 100, top + first.bottom), 5) << "the first row's name";
  EXPECT_GT(Dark(header + 100, top + first.top, header + 200, top + first.bottom), 5) << "its layer";
  // Grey is the unfocused selection colour, so none of it here means that the first row is not
  // selected.
  EXPECT_EQ(Of(kFace, header + 2, top + first.top, header + 200, top + first.bottom), 0);
  EXPECT_GT(Of(kFace, header + 2, top + second.top, header + 40, top + second.bottom), 100)
      << "the selected row stays grey without the focus";
  // The client area is 216 x 116, the control's size less 2 pixels on each side, so this covers
  // the whole list.
  EXPECT_EQ(Of(kNavy, header, top, header + 216, top + 116), 0);
}
#endif
