// Windows drawn into PNG files.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <fstream>
#include <string>

// Fontconfig loses a little memory while it reads its configuration; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// Width and height from a PNG file's header, or 0 x 0 when it is none.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || std::string(reinterpret_cast<char*>(h) + 1, 3) != "PNG") return {0, 0};
  auto be = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | h[at + 2] << 8 | h[at + 3]; };
  return {be(16), be(20)};
}

}  // namespace

TEST(UserRender, AWindowIsWrittenAsAPngOfItsOuterSize) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "Form";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "Form", "Solvane", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 72, 99, 442, 249, nullptr,
                           nullptr, nullptr, nullptr);
  HWND label = CreateWindowExA(0, "STATIC", "Instant drawings, wrapped over several lines of text",
                               WS_CHILD | WS_VISIBLE, 16, 16, 120, 60, w, nullptr, nullptr, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
  CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 160, 184, 97, 25, w, nullptr,
                  nullptr, nullptr);
  std::string path = "/tmp/user_render_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(w32_SaveWindowImage(w, path.c_str()));
  EXPECT_EQ(PngSize(path), std::make_pair(442u, 249u));
  unlink(path.c_str());

  EXPECT_FALSE(w32_SaveWindowImage(reinterpret_cast<HWND>(intptr_t(5)), path.c_str()));
  EXPECT_FALSE(w32_SaveWindowImage(w, "/nonexistent-dir/x.png"));
  DestroyWindow(w);
  EXPECT_FALSE(w32_SaveWindowImage(w, path.c_str()));
}
