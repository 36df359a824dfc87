// Window classes, windows, controls and the default window procedure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One message as Recorder received it. Entries from all windows share one list in order of
// arrival, so the order between parents and children can be compared.
struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool existed;  // IsWindow(window) while the message was handled
};
// Tests clear this after building their windows when only the later messages matter.
std::vector<Seen> seen;
// The answer Recorder gives to WM_CREATE: 0 lets the creation go on, -1 refuses the window.
LRESULT createResult = 0;
void* createParam = nullptr;

// The message is stored before it is handled, so one that the default procedure sends from inside
// another, such as WM_DESTROY out of WM_CLOSE, stands after it in the list. IsWindow has to be
// asked here because the handle may be dead by the time a test looks. WM_CREATE never reaches the
// default procedure.
LRESULT CALLBACK Recorder(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  seen.push_back({w, m, wp, lp, IsWindow(w) != 0});
  if (m == WM_CREATE) {
    // The CREATESTRUCTA is good only while WM_CREATE is handled, so the pointer in it is copied
    // out now.
    createParam = reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams;
    return createResult;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// Answers 0 when the class is refused, also when the name is taken. Most tests ignore the result,
// since an earlier test in the same process may have left "Probe" registered with this same
// procedure.
ATOM Register(const char* name, WNDPROC proc = Recorder) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

// The place and size are those of the whole window, frame included; the rectangle test counts on
// 10, 20, 300 and 200. The default style lacks WS_VISIBLE.
HWND Top(const char* cls = "Probe", DWORD style = WS_OVERLAPPEDWINDOW) {
  return CreateWindowExA(0, cls, "Title", style, 10, 20, 300, 200, nullptr, nullptr, nullptr, nullptr);
}

// For a child window the menu parameter carries the control's id. Going through intptr_t widens
// the int to pointer size before the cast. x and y count from the parent's client area.
HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x = 5, int y = 6) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, 80, 24, parent,
                         reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

std::vector<UINT> MessagesTo(HWND w) {
  std::vector<UINT> r;
  for (const Seen& s : seen)
    if (s.window == w) r.push_back(s.message);
  return r;
}

// What the recorder saw and answers belongs to one test.
class Recording : public ::testing::Test {
 protected:
  // The recorder's state is global and outlives a test, so it is reset before each one; windows
  // and classes are not touched here.
  void SetUp() override {
    seen.clear();
    createResult = 0;
    createParam = nullptr;
  }
};
using UserClasses = Recording;
using UserWindows = Recording;
using UserControls = Recording;

}  // namespace

TEST_F(UserClasses, RegistrationKeepsTheClassAndRefusesItsNameTwiceInAnyCase) {
  ATOM atom = Register("Probe");
  ASSERT_NE(atom, 0);
  // Class names are compared without regard to case, so this collides with "Probe" and gets no
  // atom.
  EXPECT_EQ(Register("PROBE"), 0);
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(nullptr, "probe", &wc));
  EXPECT_EQ(wc.style, UINT(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(wc.lpfnWndProc, &Recorder);
  EXPECT_EQ(wc.hbrBackground, GetStockObject(LTGRAY_BRUSH));
  EXPECT_EQ(wc.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
  // The atom stands for the name.
  HWND w = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(w, nullptr);
  EXPECT_FALSE(UnregisterClassA("Probe", nullptr)) << "a class in use stays";
  DestroyWindow(w);
  // The same call failed two steps earlier; the window had to be destroyed first, as it was the
  // last one using the class.
  EXPECT_TRUE(UnregisterClassA("Probe", nullptr));
  EXPECT_FALSE(GetClassInfoA(nullptr, "Probe", &wc));
  // The retired atom no longer names a class, so creating a window by it fails just as an unknown
  // name does.
  EXPECT_EQ(CreateWindowExA(0, MAKEINTRESOURCEA(atom), "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_NE(Register("Probe"), atom) << "registered again, under a new atom";
  EXPECT_TRUE(GetClassInfoA(nullptr, "button", &wc)) << "system classes exist from the start";
}

TEST_F(UserClasses, IncompleteClassesAreRefused) {
  WNDCLASSA noProc{};
  noProc.lpszClassName = "NoProc";
  WNDCLASSA noName{};
  noName.lpfnWndProc = Recorder;
  // Copied after the procedure is set, so that the empty name is the only thing wrong with it.
  WNDCLASSA emptyName = noName;
  emptyName.lpszClassName = "";
  // The cases lack a procedure, a name and a non-empty name; the last is no class at all. The cast
  // gives the null the type of its neighbours, without which the list's type could not be deduced.
  for (const WNDCLASSA* wc : {&noProc, &noName, &emptyName, static_cast<WNDCLASSA*>(nullptr)})
    EXPECT_EQ(RegisterClassA(wc), 0);
}

TEST_F(UserWindows, CreationSendsWmCreateWithTheParametersWhileTheWindowExists) {
  Register("Probe");
  int token = 0;
  HWND w = CreateWindowExA(WS_EX_ACCEPTFILES, "Probe", "Daver", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr,
                           &token);
  ASSERT_NE(w, nullptr);
  // Exactly one entry: creating a hidden window is expected to send no WM_NCCREATE, size or show
  // message to the procedure.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, w);
  EXPECT_EQ(seen[0].message, UINT(WM_CREATE));
  EXPECT_TRUE(seen[0].existed);
  EXPECT_EQ(createParam, &token);
  EXPECT_FALSE(IsWindowVisible(w)) << "a window without WS_VISIBLE stays hidden";
  EXPECT_EQ(GetWindowLongA(w, GWL_EXSTYLE), LONG(WS_EX_ACCEPTFILES));
  char text[16];
  // The count leaves out the closing zero, so "Daver" gives 5.
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "Daver");
  // The class name matches in any case and a null title matches every title. In the next call the
  // class fits but the title does not, and both must.
  EXPECT_EQ(FindWindowA("PROBE", nullptr), w);
  EXPECT_EQ(FindWindowA("Probe", "Other"), nullptr);
}

TEST_F(UserWindows, AWindowRefusingWmCreateIsDestroyedAndNotReturned) {
  Register("Probe");
  createResult = -1;
  EXPECT_EQ(Top(), nullptr);
  // WM_CREATE answered with -1, then the two messages of the destruction that follows. As Top
  // returned null, the recorded entry is the only source of the handle checked below.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].message, UINT(WM_DESTROY));
  EXPECT_EQ(seen[2].message, UINT(WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(seen[0].window));
}

TEST_F(UserWindows, CreationFailsForBadClassesParentsAndInjectedFaults) {
  Register("Probe");
  // A handle that was good once, as opposed to the made-up number in the last case; both must be
  // refused as parents.
  HWND stale = Top();
  DestroyWindow(stale);
  struct Case {
    const char* what;
    const char* cls;
    DWORD style;
    HWND parent;
  } cases[] = {
      {"unknown class", "NoSuchClass", 0, nullptr},
      {"child without parent", "Probe", WS_CHILD, nullptr},
      {"destroyed parent", "Probe", WS_CHILD, stale},
      {"forged parent", "Probe", WS_CHILD, reinterpret_cast<HWND>(intptr_t(12345))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CreateWindowExA(0, c.cls, "", c.style, 0, 0, 1, 1, c.parent, nullptr, nullptr, nullptr), nullptr)
        << c.what;
  }
  // Counts creations from this call on, and the fault strikes once: the first Top succeeds, the
  // second fails, the third succeeds. It is set after the loop so that the failing cases do not
  // come between.
  w32_FailWindowCreate(2);
  EXPECT_NE(Top(), nullptr);
  EXPECT_EQ(Top(), nullptr) << "the second creation fails";
  EXPECT_NE(Top(), nullptr) << "then creation works again";
}

TEST_F(UserWindows, DestroySendsWmDestroyToTheWindowThenItsChildrenAndFreesTheHandles) {
  Register("Probe");
  HWND top = Top();
  HWND a = Child(top, "Probe", "a", 0, 1);
  HWND b = Child(top, "Probe", "b", 0, 2);
  // The tree is now top with children a and b, and aa below a; the nesting tells depth-first order
  // from level by level.
  HWND aa = Child(a, "Probe", "aa", 0, 3);
  SetTimer(top, 7, 100, nullptr);
  // Posted, not sent, so it is still waiting in the queue when the window goes.
  PostMessageA(top, WM_USER, 0, 0);
  seen.clear();
  ASSERT_TRUE(DestroyWindow(top));
  // WM_DESTROY receivers go into the first list and WM_NCDESTROY receivers into the second, each
  // in order of arrival.
  std::vector<HWND> order, last;
  for (const Seen& s : seen) {
    EXPECT_TRUE(s.existed);
    (s.message == WM_DESTROY ? order : last).push_back(s.window);
    EXPECT_TRUE(s.message == WM_DESTROY || s.message == WM_NCDESTROY);
  }
  // Parents come first and each branch is finished before the next: a, then its child aa, then b.
  // The second list is the exact reverse.
  EXPECT_EQ(order, (std::vector<HWND>{top, a, aa, b}));
  EXPECT_EQ(last, (std::vector<HWND>{b, aa, a, top})) << "WM_NCDESTROY last, children before their parent";
  for (HWND h : {top, a, b, aa}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
  // Sending to a dead handle is harmless and answers 0.
  EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 0);
  EXPECT_FALSE(KillTimer(top, 7)) << "its timers went with it";
  // Its posted message went too: only the quit message is left.
  PostQuitMessage(5);
  MSG m;
  // GetMessageA answers FALSE only for the quit message, whose exit code is in wParam. Posted
  // messages are delivered before it, so a leftover WM_USER would have come out first with TRUE.
  EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
  EXPECT_EQ(m.wParam, WPARAM(5));
}

// Tries to destroy the window from inside its own destruction, then hands the message to Recorder
// so that it is still listed.
LRESULT CALLBACK DestroysAgain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DESTROY) {
    EXPECT_FALSE(DestroyWindow(w)) << "already on its way out";
  }
  return Recorder(w, m, wp, lp);
}

TEST_F(UserWindows, DestroyingAWindowAgainFromItsWmDestroyIsRefused) {
  Register("Again", DestroysAgain);
  HWND w = Top("Again");
  seen.clear();
  EXPECT_TRUE(DestroyWindow(w));
  // Had the nested call been carried out, the pair would appear twice.
  EXPECT_EQ(MessagesTo(w), (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(UserWindows, DefaultHandlingOfCloseDestroysTheWindow) {
  Register("Probe");
  HWND w = Top();
  seen.clear();
  EXPECT_EQ(SendMessageA(w, WM_CLOSE, 0, 0), 0);
  // The default procedure answers WM_CLOSE by destroying the window inside the same SendMessageA
  // call, so all three are recorded when it returns.
  EXPECT_EQ(MessagesTo(w), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(UserWindows, TextIsSetAndReadThroughMessagesAndCutToTheBuffer) {
  Register("Probe");
  HWND w = Top();
  EXPECT_TRUE(SetWindowTextA(w, "Solvane"));
  EXPECT_EQ(GetWindowTextLengthA(w), 7);
  char small[4] = "xxx";
  // Four bytes hold three characters and the closing zero, so 3 of the 7 characters of "Solvane"
  // are copied and counted.
  EXPECT_EQ(GetWindowTextA(w, small, sizeof small), 3);
  EXPECT_STREQ(small, "Sol");
  EXPECT_EQ(MessagesTo(w).back(), UINT(WM_GETTEXT)) << "the window procedure hears it";
}

TEST_F(UserWindows, FramesAndCaptionsSurroundTheClientArea) {
  struct Case {
    DWORD style, exStyle;
    RECT insets;  // left, top, right, bottom
  } cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, {4, 22, 4, 4}},
      {WS_CAPTION | WS_SYSMENU, 0, {3, 21, 3, 3}},
      {WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
      {WS_POPUP, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The rectangle is the wanted client area and is grown outwards, so left and top shrink while
    // right and bottom increase. With the first case it becomes 96, 78, 204, 154: a frame of 4 on
    // each side and a caption of 18 on top.
    RECT r{100, 100, 200, 150};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
    EXPECT_EQ(100 - r.left, c.insets.left) << std::hex << c.style;
    EXPECT_EQ(100 - r.top, c.insets.top) << std::hex << c.style;
    EXPECT_EQ(r.right - 200, c.insets.right) << std::hex << c.style;
    EXPECT_EQ(r.bottom - 150, c.insets.bottom) << std::hex << c.style;
  }
}

TEST_F(UserWindows, ChildRectanglesAreReportedInScreenCoordinates) {
  Register("Probe");
  HWND top = Top();  // at (10,20), 300 x 200, sizing frame 4 and caption 18
  HWND child = Child(top, "Probe", "", WS_BORDER, 9, 30, 40);
  RECT r;
  ASSERT_TRUE(GetClientRect(top, &r));
  // Two frame sides of 4 are lost across; down it is 22 for frame and caption on top and 4 at the
  // bottom.
  EXPECT_EQ(r.right, 300 - 8);
  EXPECT_EQ(r.bottom, 200 - 26);
  ASSERT_TRUE(GetWindowRect(child, &r));
  // Window corner, then the parent's left frame, then the child's place in the client area: 44.
  // Down, the same sum gives 82.
  EXPECT_EQ(r.left, 10 + 4 + 30);
  EXPECT_EQ(r.top, 20 + 22 + 40);
  EXPECT_EQ(r.right - r.left, 80);
  ASSERT_TRUE(GetClientRect(child, &r));
  // WS_BORDER takes one pixel on each side of the 80.
  EXPECT_EQ(r.right, 78);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_EQ(GetDlgItem(top, 9), child);
  EXPECT_EQ(GetDlgCtrlID(child), 9);
}

TEST_F(UserControls, ChildrenKeepCreationOrder) {
  Register("Probe");
  HWND top = Top();
  HWND first = Child(top, "STATIC", "1", SS_LEFT, 1);
  HWND second = Child(top, "BUTTON", "2", BS_PUSHBUTTON, 2);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
  char cls[16];
  // The length without the closing zero.
  EXPECT_EQ(GetClassNameA(second, cls, sizeof cls), 6);
  EXPECT_STREQ(cls, "BUTTON");
}

TEST_F(UserControls, AClickedButtonTellsItsParentUnlessDisabled) {
  Register("Probe");
  HWND top = Top();
  HWND ok = Child(top, "BUTTON", "OK", BS_DEFPUSHBUTTON, 1);
  HWND off = Child(top, "BUTTON", "Off", WS_DISABLED, 2);
  seen.clear();
  SendMessageA(ok, BM_CLICK, 0, 0);
  SendMessageA(off, BM_CLICK, 0, 0);
  // Just one message for two clicks: the disabled button stays silent. The buttons have system
  // classes that do not record, so the first entry is the parent's. Its low word holds the
  // button's id, its high word the notification code, and lParam the button's handle.
  ASSERT_EQ(MessagesTo(top), (std::vector<UINT>{WM_COMMAND}));
  EXPECT_EQ(LOWORD(seen[0].wParam), 1);
  EXPECT_EQ(HIWORD(seen[0].wParam), BN_CLICKED);
  EXPECT_EQ(seen[0].lParam, reinterpret_cast<LPARAM>(ok));
}

TEST_F(UserControls, ControlsHoldTheirFontAndImage) {
  Register("Probe");
  HWND top = Top();
  HWND label = Child(top, "STATIC", "text", SS_LEFT, 1);
  HWND picture = Child(top, "STATIC", nullptr, SS_BITMAP, 2);
  LOGFONTA lf{};
  lf.lfHeight = -30;
  lf.lfItalic = 1;
  std::strcpy(lf.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirectA(&lf);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), font);
  // A row of two 24-bit pixels takes 6 bytes, padded to 8, so two rows fill the 16 bytes below.
  // Without a palette the header alone can serve as the BITMAPINFO.
  BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  BYTE bits[16] = {};
  HBITMAP bitmap = CreateDIBitmap(nullptr, &h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
  ASSERT_NE(bitmap, nullptr);
  // The answer is the image shown before, and there was none yet.
  EXPECT_EQ(SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
}

TEST(UserObjects, StockObjectsAreSharedAndNeverDeleted) {
  HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(GetStockObject(LTGRAY_BRUSH), brush);
  EXPECT_NE(GetStockObject(WHITE_BRUSH), brush);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetStockObject(9), nullptr) << "no stock object has that number";
  LOGFONTA lf;
  // Success is reported as the number of bytes written, 0 meaning failure.
  ASSERT_EQ(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf), int(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(GetObjectA(brush, sizeof lf, &lf), 0) << "a brush has no font description";
}

TEST(UserObjects, FontsAndBitmapsDescribeThemselvesUntilDeleted) {
  // Zeroed in full, including the bytes behind the end of the face name, because the whole
  // structure is compared byte by byte below.
  LOGFONTA in{};
  in.lfHeight = -13;
  in.lfWeight = FW_NORMAL;
  in.lfCharSet = ANSI_CHARSET;
  std::strcpy(in.lfFaceName, "MS Sans Serif");
  HFONT font = CreateFontIndirectA(&in);
  LOGFONTA out;
  // A short buffer is refused outright, not filled in part.
  EXPECT_EQ(GetObjectA(font, 4, &out), 0) << "buffer too small";
  ASSERT_EQ(GetObjectA(font, sizeof out, &out), int(sizeof out));
  EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(DeleteObject(font));
  EXPECT_EQ(GetObjectA(font, sizeof out, &out), 0);

  struct Case {
    WORD bits;
    LONG width, height;
    DWORD compression;
    bool ok;
  } cases[] = {
      {8, 88, 52, BI_RGB, true},   {4, 3, -2, BI_RGB, true},   {1, 9, 1, BI_RGB, true},
      {24, 1, 1, BI_RGB, true},    {16, 4, 4, BI_RGB, false},  {8, 0, 4, BI_RGB, false},
      {8, 4, 0, BI_RGB, false},    {8, 4, 4, 1 /*BI_RLE8*/, false}, {8, 100000, 1, BI_RGB, false},
  };
  // Depths of 1, 4, 8 and 24 bits without compression pass; 16 bits, an empty side, compression
  // and an excessive width do not. A negative height means rows stored top-down and is reported as
  // positive, so -2 comes back as 2.
  for (const Case& c : cases) {
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), c.width, c.height, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
    // Without CBM_INIT no pixels are read, so the bits and the colour table may be null.
    HBITMAP b = CreateDIBitmap(nullptr, &h, 0, nullptr, nullptr, DIB_RGB_COLORS);
    ASSERT_EQ(b != nullptr, c.ok) << c.bits << " bits " << c.width << "x" << c.height;
    if (!b) continue;
    BITMAP bm;
    ASSERT_EQ(GetObjectA(b, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, c.height < 0 ? -c.height : c.height);
  }
}

TEST(UserObjects, OnlyTheSystemsOwnIconsAndCursorsLoad) {
  HICON app = LoadIconA(nullptr, IDI_APPLICATION);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), app);
  EXPECT_NE(LoadIconA(nullptr, IDI_HAND), app);
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
  int module;
  // The address of a local variable serves as a module handle that is not null, which turns the
  // search from the system's icons to a program's own.
  EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(&module), "Logo"), nullptr) << "programs have no resources";
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(5)), nullptr);
  EXPECT_FALSE(DestroyIcon(app)) << "system icons stay";

  // Rows are padded to 16 bits, hence two bytes each for both images. The leftmost pixel sits in
  // the highest bits: 0x40 sets the mask bit of pixel 1, and 0x1f gives pixel 0 colour 1 and pixel
  // 1 colour 15.
  BYTE andBits[2 * 2] = {0x40, 0, 0, 0};  // row 0: pixel 1 clear
  BYTE xorBits[2 * 2] = {0x1f, 0, 0, 0};
  HICON own = CreateIcon(nullptr, 2, 2, 1, 4, andBits, xorBits);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(CreateIcon(nullptr, 2, 2, 1, 8, andBits, xorBits), nullptr) << "8 bits per pixel is not offered";
  EXPECT_EQ(CreateIcon(nullptr, 2, 2, 2, 4, andBits, xorBits), nullptr) << "one plane only";
  EXPECT_TRUE(DestroyIcon(own));
  EXPECT_FALSE(DestroyIcon(own));
}
