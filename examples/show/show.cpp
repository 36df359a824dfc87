// show: draws a drawing into a window and writes the window as a PNG.
//
//   show DRAWING PNG [WIDTH HEIGHT]
//
// The drawing is fitted to its extents in a window of WIDTH x HEIGHT pixels (800 x 600 when not
// given), dark lines on a white background. Exit code 0 when the PNG was written, 1 on a bad
// command line, 2 when the drawing cannot be opened, 3 when the picture cannot be made.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "zebview.h"

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

int Size(const char* text, int fallback) {
  if (text == nullptr) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return end && *end == '\0' && value >= 1 && value <= 8192 ? static_cast<int>(value) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: show DRAWING PNG [WIDTH HEIGHT]\n");
    return 1;
  }
  const int width = Size(argc == 5 ? argv[3] : nullptr, 800), height = Size(argc == 5 ? argv[4] : nullptr, 600);
  if (width < 0 || height < 0) {
    std::fprintf(stderr, "show: the size must be 1 to 8192 pixels each way\n");
    return 1;
  }
  Grip* drawing = ZEB_OpenDrawing(argv[1]);
  if (drawing == nullptr) {
    std::fprintf(stderr, "show: cannot open %s (error %d)\n", argv[1], ZEB_GetError(nullptr));
    return 2;
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = Plain;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "ShowDrawing";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "ShowDrawing", argv[1], WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                nullptr, nullptr);
  Grip* display = window ? ZEBV_OpenDisplay(drawing) : nullptr;
  int status = 3;
  if (display != nullptr && TOV_StartWindowsDisplay(display, 256, 1)) {
    ZEBV_SetWindow(display, 0, 0, width, height);
    ZEBV_SetExtents(display);
    while (TOV_DisplayStuff(display, window, 1000)) {
    }
    TOV_EndWindowsDisplay(display);
    if (w32_SaveWindowImage(window, argv[2])) status = 0;
  }
  if (status != 0) std::fprintf(stderr, "show: cannot draw %s into %s\n", argv[1], argv[2]);
  if (display) ZEBV_CloseDisplay(display);
  if (window) DestroyWindow(window);
  ZEB_CloseDrawing(drawing);
  return status;
}
