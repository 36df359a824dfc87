// show: draws a drawing into a window and writes the window as a PNG.
//
//   show DRAWING PNG [WIDTH HEIGHT] [model|paper]
//
// The picture shows what is drawn, centred with a small margin, dark lines on a white background,
// in a window of WIDTH x HEIGHT pixels (800 x 600 when not given). Without a space, a drawing that
// can be shown in paperspace (or whose $TILEMODE is 0) is drawn in paperspace, the sheet with the
// model inside its viewports; "model" draws the model space alone, "paper" the sheet. The header
// extents frame the picture when they hold everything drawn; otherwise a first pass measures it.
// Exit code 0 when the PNG was written, 1 on a bad command line, 2 when the drawing cannot be
// opened, 3 when the picture cannot be made.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zebview.h"
// after zebview.h, which brings the engine's basic declarations
#include "zebcore_accessors.h"

namespace {

LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

int Size(const char* text, int fallback) {
  if (text == nullptr) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  return end && *end == '\0' && value >= 1 && value <= 8192 ? static_cast<int>(value) : -1;
}

enum class Space { Automatic, Model, Paper };

struct Box {
  double min[3], max[3];
};

bool Holds(const Box& outer, const Box& inner) {
  for (int i = 0; i < 2; ++i)
    if (inner.min[i] < outer.min[i] || inner.max[i] > outer.max[i]) return false;
  return true;
}

// The header's extents of the space, false when the drawing left them unset (the far ends of the
// number range) or they are not a box.
bool HeaderExtents(Grip* drawing, bool paper, Box* box) {
  const bool read = paper ? ZEB_GetPExtentsMin(drawing, box->min) == 1 && ZEB_GetPExtentsMax(drawing, box->max) == 1
                          : ZEB_GetExtentsMin(drawing, box->min) == 1 && ZEB_GetExtentsMax(drawing, box->max) == 1;
  if (!read) return false;
  for (int i = 0; i < 2; ++i)
    if (!std::isfinite(box->min[i]) || !std::isfinite(box->max[i]) || std::fabs(box->min[i]) >= 1e19 ||
        std::fabs(box->max[i]) >= 1e19 || box->min[i] > box->max[i])
      return false;
  return true;
}

// What one pass draws measures, without output; false when it draws nothing.
bool MeasuredExtents(Grip* display, Box* box) {
  ZEBV_CalcExtents(display, 1);
  ZEBV_DisplayDrawing(display);
  ZEBV_CalcExtents(display, 0);
  return ZEBV_GetCalcedExtents(display, box->min, box->max) == 1;
}

// The view: the box centred in the window with a margin of 2% on each side, widened to the
// window's shape.
void Fit(Grip* display, const Box& box, int width, int height) {
  double w = box.max[0] - box.min[0], h = box.max[1] - box.min[1];
  const double cx = box.min[0] + w / 2, cy = box.min[1] + h / 2;
  if (w <= 0 && h <= 0) w = h = 1;
  w *= 1.04, h *= 1.04;
  const double shape = static_cast<double>(height) / width;
  if (h < w * shape) h = w * shape;
  else w = h / shape;
  ZEBV_SetViewSettings(display, cx, cy, w, h, nullptr, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  Space space = Space::Automatic;
  if (argc == 4 || argc == 6) {
    const char* name = argv[argc - 1];
    if (std::strcmp(name, "model") == 0) space = Space::Model;
    else if (std::strcmp(name, "paper") == 0) space = Space::Paper;
    else argc = 0;
    --argc;
  }
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: show DRAWING PNG [WIDTH HEIGHT] [model|paper]\n");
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
  if (display != nullptr) {
    if (space == Space::Automatic && !ZEBV_CanDisplayPaperspace(drawing)) {
      ZEB_ClearError(drawing);
      // Releases before paperspace have no $TILEMODE: the read fails.
      if (ZEB_GetTileMode(drawing) == 0 && ZEB_GetError(drawing) == 0) space = Space::Paper;
    }
    if (space == Space::Paper) {
      // A drawing without viewport entries (a DXF file) is shown in paperspace all the same.
      ZEBV_SetPaperspaceCapable(drawing, 1);
    }
    const bool paper = space != Space::Model && ZEBV_CanDisplayPaperspace(drawing);
    if (space == Space::Paper && !paper) std::fprintf(stderr, "show: %s has no paperspace\n", argv[1]);
    ZEBV_SetWindow(display, 0, 0, width, height);
    // Measured in the space alone: the model seen through viewports is no part of the sheet.
    ZEBV_SetDisplaySpace(display, paper ? 2 : 1);
    Box drawn{}, header{};
    const bool measured = MeasuredExtents(display, &drawn);
    if (HeaderExtents(drawing, paper, &header) && (!measured || Holds(header, drawn))) Fit(display, header, width, height);
    else if (measured) Fit(display, drawn, width, height);
    if (paper) {
      // The view just fitted stays: the sheet's own viewport does not set it again.
      double t[3], s[3], r[9];
      ZEBV_GetTrans(display, t, s, r);
      ZEBV_SetTrans(display, t, s, r);
    }
    ZEBV_SetDisplaySpace(display, space == Space::Model ? 1 : 0);
    if ((space != Space::Paper || paper) && TOV_StartWindowsDisplay(display, 256, 1)) {
      while (TOV_DisplayStuff(display, window, 1000)) {
      }
      TOV_EndWindowsDisplay(display);
      if (w32_SaveWindowImage(window, argv[2])) status = 0;
    }
  }
  if (status != 0) std::fprintf(stderr, "show: cannot draw %s into %s\n", argv[1], argv[2]);
  if (display) ZEBV_CloseDisplay(display);
  if (window) DestroyWindow(window);
  ZEB_CloseDrawing(drawing);
  return status;
}
