// The promotional form: its loaded windows against the property table, its procedures, images, version
// record, settings and picture.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "pitchlet.h"
#include "temp_folder.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#endif

// Fontconfig loses a little memory while it reads its configuration; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The fixed start of Label6's caption. The tests append a web address and " on the Web." to it, so
// the sentence is compared whole.
const std::string kInvitation =
    "To learn more, either do a Custom install from the Teskar CD and choose the Solvane demo or visit ";

// Loads Form1 with the real bindings. A test that wants to observe a click passes its own
// procedure table instead of the default. The result is null when a binding cannot be resolved, so
// callers assert on it before use. They need not close the form, since TearDown does.
forms::Form* LoadForm1(std::span<const forms::ProcedureEntry> procedures = pitchlet::Procedures()) {
  return forms::Form::Load(pitchlet::Form1(), pitchlet::Bindings(), procedures);
}

std::string Text(HWND w) {
  char buffer[512];
  GetWindowTextA(w, buffer, sizeof buffer);
  return buffer;
}

// The form's frame and caption around its client area.
RECT NonClient() {
  // Growing an empty client rectangle pushes left and top below zero, so negating those two gives
  // the thickness of each side. With a 4-pixel frame and a 22-pixel top, r becomes (-4, -22, 4, 4)
  // and the result is (4, 22, 4, 4).
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  return RECT{-r.left, -r.top, r.right, r.bottom};
}

// Each test starts as a new process would: the forms an earlier test left loaded are closed and freed,
// and what they left queued, the windows and the settings directory are gone.
class Pitchlet : public ::testing::Test {
 protected:
  void TearDown() override {
    // The close goes first so the form can unload in its own way. A window that survives it is
    // destroyed directly, because the loop would otherwise find the same window again and not end.
    while (HWND w = FindWindowA("FormsWindow", nullptr)) {
      SendMessageA(w, WM_CLOSE, 0, 0);
      if (IsWindow(w)) DestroyWindow(w);
    }
    forms::Run();  // no form is left, so this only frees them
    w32_ResetUser();
    // Without this the directory chosen by the settings test would carry over into the next test,
    // which may expect the default firm and address.
    w32_SetWindowsDirectory(nullptr);
  }
};

}  // namespace

TEST_F(Pitchlet, TheLoadedFormMatchesThePropertyTable) {
  // The expected windows. Positions are relative to the client area, and a pixel is 15 twips, so
  // Command1's left of 2400 is pixel 160. The tab indexes are 0 to 7 without repeats, as they also
  // serve as positions in the child list below.
  struct Row {
    int id;
    const char* name;
    const char* windowClass;
    std::string caption;
    int left, top, width, height, tabIndex;  // twips
    const char* face;
    double points;
    bool italic;
  } rows[] = {
      {1, "Command1", "BUTTON", "OK", 2400, 2760, 1455, 375, 7, "MS Sans Serif", 8.25, false},
      {2, "Picture1", "STATIC", "", 240, 1080, 600, 600, 0, "MS Sans Serif", 8.25, false},
      {3, "Label6", "STATIC", kInvitation + "www.example.com on the Web.", 120, 2160, 6255, 495, 6,
       "MS Sans Serif", 8.25, false},
      {4, "Label5", "STATIC", "Microsoft Access, Excel or Word.", 1800, 1800, 3015, 375, 5, "MS Sans Serif", 9.75,
       false},
      {5, "Label4", "STATIC", "automatically in seconds with Teskar and Solvane!", 1080, 1440, 4935, 255, 4,
       "MS Sans Serif", 9.75, false},
      {6, "Label3", "STATIC", "Use Microsoft Office 97 to create new AutoCAD drawings", 1080, 1200, 5055, 255, 3,
       "MS Sans Serif", 9.75, false},
      {7, "Label2", "STATIC", "Solvane by Example Software", 1920, 840, 2535, 255, 2, "MS Sans Serif", 8.25, false},
      {8, "Label1", "STATIC", "Instant AutoCAD Drawings!", 240, 240, 5775, 615, 1, "MS Sans Serif", 22.5, true},
  };
  forms::Form* form = LoadForm1();
  ASSERT_NE(form, nullptr);
  HWND w = form->Window();
  EXPECT_EQ(Text(w), "Solvane");
  EXPECT_TRUE(IsWindowVisible(w));
  RECT client;
  GetClientRect(w, &client);
  // Pixels are scaled up to twips rather than the reverse, so no rounding can hide a difference:
  // 434 * 15 = 6510 and 223 * 15 = 3345.
  EXPECT_EQ(client.right * 15, 6510);
  EXPECT_EQ(client.bottom * 15, 3345);
  RECT outer;
  GetWindowRect(w, &outer);
  RECT in = NonClient();
  // The window rectangle includes frame and caption. Adding their thickness gives the client
  // area's corner on the screen, 72 and 99 pixels.
  EXPECT_EQ((outer.left + in.left) * 15, 1080);
  EXPECT_EQ((outer.top + in.top) * 15, 1485);
  EXPECT_NE(SendMessageA(w, WM_GETICON, ICON_BIG, 0), 0);

  // GW_CHILD gives the topmost child and GW_HWNDNEXT goes down from there, so a window's index is
  // its place in the Z order. The size check must stay ahead of the loop, which indexes this list
  // by tabIndex.
  std::vector<HWND> childOrder;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) childOrder.push_back(c);
  ASSERT_EQ(childOrder.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    HWND c = GetDlgItem(w, r.id);
    ASSERT_NE(c, nullptr);
    // The lookup by name and the lookup by id must lead to the same window.
    EXPECT_EQ(form->Control(r.name), c);
    char cls[16];
    GetClassNameA(c, cls, sizeof cls);
    EXPECT_STREQ(cls, r.windowClass);
    EXPECT_EQ(Text(c), r.caption);
    RECT box;
    GetWindowRect(c, &box);
    // Both rectangles are in screen coordinates, so the form's corner and its frame are taken off
    // to get the position inside the client area.
    EXPECT_EQ((box.left - outer.left - in.left) * 15, r.left);
    EXPECT_EQ((box.top - outer.top - in.top) * 15, r.top);
    EXPECT_EQ((box.right - box.left) * 15, r.width);
    EXPECT_EQ((box.bottom - box.top) * 15, r.height);
    EXPECT_EQ(childOrder[size_t(r.tabIndex)], c) << "children follow the tab order";
    LOGFONTA lf;
    // A control without a font would give a null handle, and GetObjectA would not return the full
    // size. The assertion stops the test before lf is read unfilled.
    ASSERT_EQ(GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)), sizeof lf, &lf),
              int(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, r.face);
    // A negative height means the character height without internal leading, in pixels at 96 to
    // the inch: 8.25 points is -11, 9.75 is -13 and 22.5 is -30.
    EXPECT_EQ(lf.lfHeight, -std::lround(r.points * 96 / 72));
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic != 0, r.italic);
    EXPECT_EQ(lf.lfUnderline + lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  }
  // The static control hands back the bitmap it shows. It keeps its own 88 by 52 pixels although
  // the control is 40 pixels square.
  BITMAP bm;
  HGDIOBJ logo = reinterpret_cast<HGDIOBJ>(SendMessageA(form->Control("Picture1"), STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_EQ(GetObjectA(logo, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 88);
  EXPECT_EQ(bm.bmHeight, 52);
}

TEST_F(Pitchlet, TheFirmAndTheWebAddressComeFromTheSettings) {
  testsupport::TempFolder scratch("pitchlet");
  const std::string& dir = scratch.root();
  // The order matters: the settings file has no path, so the directory must be set before the
  // writes, and both values must be there before Form1's Load reads them. Section and key names
  // are spelled out here, so a change to the header's constants shows up as a failure.
  w32_SetWindowsDirectory(dir.c_str());
  WritePrivateProfileStringA("Pitchlet", "FirmName", "Acme Drafting", pitchlet::kSettingsFile);
  WritePrivateProfileStringA("Pitchlet", "WebAddress", "www.acme.test", pitchlet::kSettingsFile);
  forms::Form* form = LoadForm1();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Text(form->Control("Label2")), "Solvane by Acme Drafting");
  EXPECT_EQ(Text(form->Control("Label6")), kInvitation + "www.acme.test on the Web.");
}

TEST_F(Pitchlet, ClickingOkRunsCommand1ClickAndEndsTheProgram) {
  // The procedures are bound by name: a stand-in of the same name is what runs.
  static int clicks = 0;
  // Form1_Event must be in the table too: the bindings name both procedures, and one that is not
  // found makes the load return null. The counter is static so that the lambda can reach it
  // without a capture.
  const forms::ProcedureEntry spy[] = {{"Command1_Click", [](forms::Form&) { ++clicks; }},
                                       {"Form1_Event", pitchlet::Form1_Event}};
  forms::Form* spied = LoadForm1(spy);
  ASSERT_NE(spied, nullptr);
  // Label1 has no click binding, so this click must not count. The total of 1 comes from the
  // button alone.
  SendMessageA(spied->Control("Label1"), BM_CLICK, 0, 0);
  SendMessageA(spied->Control("Command1"), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(IsWindow(spied->Window())) << "the stand-in does not close the form";
  spied->Unload();
  EXPECT_EQ(forms::OpenForms(), 0);
  EXPECT_EQ(forms::Run(), 0);

  forms::Form* form = LoadForm1();
  ASSERT_NE(form, nullptr);
  HWND window = form->Window();
  // Posted, not sent, so the click waits in the queue until Run dispatches it and the closing
  // happens inside the loop. The window handle was saved beforehand because Run frees closed
  // forms, after which form must not be used.
  PostMessageA(form->Control("Command1"), BM_CLICK, 0, 0);
  EXPECT_EQ(forms::Run(), 0) << "the loop ends when the last form closes";
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Pitchlet, TheProgramBindsTwoProceduresByName) {
  std::vector<std::string> bound;
  // Each binding is flattened to one string, such as "Command1.Click=Command1_Click", so a
  // mismatch prints readably. The comparison also fixes their order.
  for (const forms::Binding& b : pitchlet::Bindings()) bound.push_back(b.object + "." + b.event + "=" + b.procedure);
  EXPECT_EQ(bound, (std::vector<std::string>{"Command1.Click=Command1_Click", "Form1.Load=Form1_Event"}));
}

TEST_F(Pitchlet, ABindingToSomethingMissingLoadsNoForm) {
  struct Case {
    forms::Binding binding;
    const char* why;
  } cases[] = {
      {{"Command9", "Click", "Command1_Click"}, "no such control"},
      {{"Label1", "Click", "Command1_Click"}, "labels have no bound event"},
      {{"Command1", "Load", "Command1_Click"}, "buttons are clicked"},
      {{"Form1", "Click", "Form1_Event"}, "the form only loads"},
      {{"Command1", "Click", "Command2_Click"}, "no such procedure"},
  };
  for (const Case& c : cases) {
    // The binding is passed alone, as a span of one, so nothing else can cause the failure. The
    // window search after it checks that a failed load leaves no half-built form behind.
    EXPECT_EQ(forms::Form::Load(pitchlet::Form1(), std::span(&c.binding, 1), pitchlet::Procedures()), nullptr)
        << c.why;
    EXPECT_EQ(FindWindowA("FormsWindow", nullptr), nullptr) << c.why;
  }
}

TEST_F(Pitchlet, TheIconAndLogoHaveTheStatedSizesAndDepths) {
  const forms::Icon& icon = *pitchlet::Form1().icon;
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  EXPECT_EQ(icon.bitsPixel, 4);
  std::set<int> colours;
  // A byte holds two 4-bit pixels, so both halves are collected: 0x3A gives 3 and 10. A set of 16
  // means the whole range of colour indexes occurs.
  for (BYTE b : icon.xorBits) colours.insert(b >> 4), colours.insert(b & 15);
  EXPECT_EQ(colours.size(), 16u);

  const forms::Dib& logo = *pitchlet::Form1().controls[1].picture;
  EXPECT_EQ(logo.header.biWidth, 88);
  EXPECT_EQ(logo.header.biHeight, 52);
  EXPECT_EQ(logo.header.biBitCount, 8);
  EXPECT_EQ(logo.header.biClrUsed, 250u);
  ASSERT_EQ(logo.palette.size(), 250u);
  std::set<uint32_t> distinct;
  // The colour is packed into one number so the set can compare it; equal sizes then prove that no
  // palette entry is repeated.
  for (const RGBQUAD& q : logo.palette) distinct.insert(uint32_t(q.rgbRed) << 16 | q.rgbGreen << 8 | q.rgbBlue);
  EXPECT_EQ(distinct.size(), 250u);
  // Bitmap rows are padded to a multiple of four bytes. 88 already is one, so the data is exactly
  // 88 * 52 = 4576 bytes.
  ASSERT_EQ(logo.bits.size(), 88u * 52u);
  std::set<BYTE> used(logo.bits.begin(), logo.bits.end());
  // The set is ordered, so its last element is the highest index used. It must stay below 250 or a
  // pixel would point past the palette.
  EXPECT_LT(*used.rbegin(), 250);
}

// The version record as a tool finds it in the built program: its section, copied out by objcopy.
TEST_F(Pitchlet, TheProgramFileCarriesItsVersionRecord) {
  if (std::system("command -v objcopy >/dev/null 2>&1") != 0) GTEST_SKIP() << "objcopy missing";
  testsupport::TempFolder scratch("pitchlet");
  const std::string& dir = scratch.root();
  const std::string out = dir + "/version.bin";
  ASSERT_EQ(std::system(("objcopy -O binary --only-section=.pitchlet_version '" + std::string(PITCHLET_EXE) +
                         "' '" + out + "'").c_str()),
            0);
  std::ifstream in(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // UTF-16LE texts, each ended by a zero unit, in key and value pairs up to an empty key.
  std::vector<std::string> texts(1);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first, and the casts keep bytes above 127 from turning negative before
    // they are combined.
    const unsigned unit = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (unit == 0) {
      if (texts.back().empty()) break;
      texts.emplace_back();
    } else {
      texts.back() += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
  }
  std::map<std::string, std::string> record;
  // The leftover empty text has no partner, so the bound of i + 1 drops it: six pairs make 13
  // texts, and the last i used is 10.
  for (size_t i = 0; i + 1 < texts.size(); i += 2) record[texts[i]] = texts[i + 1];
  EXPECT_EQ(record, (std::map<std::string, std::string>{
                        {"ProductName", "demo"},
                        {"FileVersion", "1.00"},
                        {"ProductVersion", "1.00"},
                        {"InternalName", "Pitchlet"},
                        {"OriginalFilename", std::filesystem::path(PITCHLET_EXE).filename()},
                        {"Translation", "040904B0"},  // US English, Unicode
                    }));
}

#if __has_include(<cairo.h>)
TEST_F(Pitchlet, ThePictureShowsTheForm) {
  testsupport::TempFolder scratch("pitchlet");
  const std::string& dir = scratch.root();
  std::string png = dir + "/form.png";
  forms::Form* form = LoadForm1();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(w32_SaveWindowImage(form->Window(), png.c_str()));
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  // The image covers the whole window: the 434 by 223 client area plus 4 pixels left, right and
  // below and 22 above.
  ASSERT_EQ(cairo_image_surface_get_width(s), 434 + 8);
  ASSERT_EQ(cairo_image_surface_get_height(s), 223 + 26);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Client point (x, y) as 0xRRGGBB; the client area starts at (4, 22) inside the frame and caption.
  auto at = [&](int x, int y) {
    // Rows are stride bytes apart, which may be more than the width needs. The mask drops the top
    // byte, which holds no colour.
    return *reinterpret_cast<const uint32_t*>(data + (y + 22) * stride + (x + 4) * 4) & 0xffffff;
  };
  // Taking off the client offset that at() adds makes this window pixel (300, 8), which lies in
  // the caption.
  uint32_t caption = at(300 - 4, 8 - 22);
  EXPECT_GT(caption & 0xff, 0x80u) << "blue caption";
  EXPECT_LT(caption >> 16, 0x80u);
  EXPECT_EQ(at(430, 60), 0xc0c0c0u) << "the form's face colour";
  // Command1 starts at pixel (160, 184) and is 97 by 25, so this is its bottom right pixel.
  EXPECT_EQ(at(160 + 96, 184 + 24), 0x000000u) << "the button's dark lower edge";
  // The logo's top-left pixel (palette colour 0) inside the picture box's 2-pixel sunken edge.
  const RGBQUAD& first = pitchlet::Form1().controls[1].picture->palette[0];
  EXPECT_EQ(at(16 + 2, 72 + 2), uint32_t(first.rgbRed) << 16 | first.rgbGreen << 8 | first.rgbBlue);
  // Counts dark pixels within Label1's box, 385 by 41 pixels from (16, 16). The grey background
  // lies above the limit, so the count comes from the text.
  int dark = 0;
  for (int y = 16; y < 16 + 41; ++y)
    for (int x = 16; x < 16 + 385; ++x) dark += at(x, y) < 0x404040u;
  EXPECT_GT(dark, 300) << "the headline is drawn";
  cairo_surface_destroy(s);
}
#endif

TEST_F(Pitchlet, TheProgramWritesTheFormAsAPng) {
  testsupport::TempFolder scratch("pitchlet");
  const std::string& dir = scratch.root();
  // Runs the built program with --png and returns its exit code, or -1 if it could not start or
  // was ended by a signal. An empty name leaves the argument out altogether.
  auto run = [](const std::string& file) {
    std::string exe = PITCHLET_EXE;
    std::vector<char*> argv = {exe.data(), const_cast<char*>("--png")};
    if (!file.empty()) argv.push_back(const_cast<char*>(file.c_str()));
    argv.push_back(nullptr);
    // Set in this process because the child is started with a copy of its environment.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // fontconfig's own leak in the child
    pid_t pid;
    if (posix_spawn(&pid, PITCHLET_EXE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run(dir + "/form.png"), 0);
  EXPECT_GT(std::filesystem::file_size(dir + "/form.png"), 1000u);
  EXPECT_EQ(run(dir + "/no/such/dir/form.png"), 2);
  EXPECT_EQ(run(""), 2) << "no file named";
}
