// Device contexts of windows: defaults, lines without their last pixel, even-odd polygons, the recorder.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>

#include <fstream>
#include <string>


namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kBlue = RGB(0, 0, 255);

struct Canvas : ::testing::Test {
  HWND window = nullptr;
  HDC dc = nullptr;
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Plain;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Canvas";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "Canvas", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override {
    if (dc) ReleaseDC(window, dc);
    DestroyWindow(window);
  }
  std::string Row(int y, int from, int to) {  // 'x' for each pixel that is not the background
    std::string row;
    for (int x = from; x <= to; ++x) row += GetPixel(dc, x, y) == kWhite ? '.' : 'x';
    return row;
  }
};

}  // namespace

TEST_F(Canvas, LinesStartAtTheCurrentPositionAndLeaveOutTheirLastPixel) {
  // A fresh context draws with a black pen from (0, 0).
  ASSERT_TRUE(LineTo(dc, 3, 0));
  EXPECT_EQ(Row(0, 0, 4), "xxx..");
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  POINT previous{};
  ASSERT_TRUE(MoveToEx(dc, 5, 5, &previous));
  EXPECT_EQ(previous.x, 3);
  EXPECT_EQ(previous.y, 0);
  LineTo(dc, 5, 8);  // y grows downwards: pixels 5, 6 and 7 of column 5
  EXPECT_EQ(GetPixel(dc, 5, 7), kBlack);
  EXPECT_EQ(GetPixel(dc, 5, 8), kWhite);
  // A line to where it starts draws nothing; one further pixel to the right draws exactly the start.
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 10, 10);
  EXPECT_EQ(GetPixel(dc, 10, 10), kWhite);
  LineTo(dc, 11, 10);
  EXPECT_EQ(Row(10, 9, 12), ".x..");
}

TEST_F(Canvas, SelectedPenAndBrushDrawAndTheReplacedOnesAreAnswered) {
  HPEN red = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH blue = CreateSolidBrush(kBlue);
  HGDIOBJ oldPen = SelectObject(dc, red);
  HGDIOBJ oldBrush = SelectObject(dc, blue);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  POINT square[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
  ASSERT_TRUE(Polygon(dc, square, 4));
  EXPECT_EQ(GetPixel(dc, 2, 2), kRed);   // outline
  EXPECT_EQ(GetPixel(dc, 8, 8), kRed);   // the closing edges reach every corner
  EXPECT_EQ(GetPixel(dc, 5, 5), kBlue);  // inside
  EXPECT_EQ(GetPixel(dc, 9, 5), kWhite);
  EXPECT_EQ(SelectObject(dc, oldPen), red);
  EXPECT_EQ(SelectObject(dc, nullptr), nullptr);  // neither pen nor brush
  SelectObject(dc, oldBrush);
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_TRUE(DeleteObject(blue));
}

TEST_F(Canvas, PolygonsFillEvenOdd) {
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // A five-pointed star drawn in one path: its centre crosses two edges each way and stays empty.
  POINT star[] = {{20, 2}, {26, 26}, {6, 10}, {34, 10}, {14, 26}};
  ASSERT_TRUE(Polygon(dc, star, 5));
  EXPECT_EQ(GetPixel(dc, 20, 15), kWhite);
  EXPECT_EQ(GetPixel(dc, 20, 5), kBlack);   // a point of the star
  EXPECT_EQ(GetPixel(dc, 9, 11), kBlack);
  EXPECT_FALSE(Polygon(dc, star, 1));
}

TEST_F(Canvas, AReleasedContextIsRefusedAndUnknownWindowsHaveNone) {
  ASSERT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_FALSE(LineTo(dc, 5, 5));
  EXPECT_FALSE(MoveToEx(dc, 1, 1, nullptr));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(ReleaseDC(window, dc), 0);
  dc = nullptr;
  EXPECT_EQ(GetDC(nullptr), nullptr);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
  // What was drawn stays with the window for the next context.
  HDC again = GetDC(window);
  MoveToEx(again, 0, 1, nullptr);
  LineTo(again, 2, 1);
  ReleaseDC(window, again);
  dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 1, 1), kBlack);
}

TEST_F(Canvas, TheRecorderKeepsEveryCallInOrder) {
  w32_GdiRecord(TRUE);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(dc, pen);
  MoveToEx(dc, 1, 2, nullptr);
  LineTo(dc, 3, 4);
  POINT tri[] = {{0, 0}, {5, 0}, {0, 5}};
  Polygon(dc, tri, 3);
  w32_GdiRecord(FALSE);
  LineTo(dc, 9, 9);  // not recorded
  char text[512];
  int length = w32_GdiRecorded(text, sizeof text);
  EXPECT_EQ(std::string(text),
            "CreatePen 0 1 030201\nSelectObject pen 030201\nMoveToEx 1 2\nLineTo 3 4\nPolygon 0,0 5,0 0,5\n");
  EXPECT_EQ(length, int(std::string(text).size()));
  EXPECT_EQ(w32_GdiRecorded(text, sizeof text), 0);  // taken
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(Canvas, TheWindowPictureShowsWhatWasDrawn) {
  auto picture = [&] {
    char path[] = "/tmp/gdi_pictureXXXXXX";
    int fd = mkstemp(path);
    close(fd);
    EXPECT_TRUE(w32_SaveWindowImage(window, path));
    std::ifstream in(path, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(path);
    return png;
  };
  std::string before = picture();
  MoveToEx(dc, 0, 15, nullptr);
  LineTo(dc, 40, 15);
  std::string after = picture();
  ASSERT_EQ(before.substr(1, 3), "PNG");
  EXPECT_NE(before, after);
}
