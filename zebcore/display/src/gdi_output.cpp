// Window output: a display's lines, polygons and colours drawn onto a window's device context with
// one solid pen and brush per colour, made once for every display of the process.
#include <windows.h>

#include <cmath>

#include "colors.h"
#include "display.h"
#include "engine_memory.h"

namespace {

constexpr int kTableSize = 256;
constexpr int kMaxPolygon = 20;

struct WindowsOutputInfo {
  HDC dc;  // only while a drawing call runs
  int32_t color;
};

HPEN g_pens[kTableSize];
HBRUSH g_brushes[kTableSize];
int g_colorMap[kTableSize];
int32_t g_paletteCount = -1;
int32_t g_displayCount = 0;

// Colour index bands of a 16-colour device, above its own colours.
struct Band {
  int from, to, index;
};
constexpr Band kBands[] = {{16, 39, 1},    {40, 69, 2},    {70, 119, 3}, {120, 149, 4},
                           {150, 199, 5}, {200, 249, 6}, {250, 255, 8}};

WindowsOutputInfo* infoOf(Grip* display) { return static_cast<WindowsOutputInfo*>(ZEBV_GetUserInfo(display)); }

// A screen coordinate as a device coordinate; false for one no device can take (not finite, or
// beyond what 32 bits hold), so such a line or polygon is left out instead of converted.
bool devicePoint(const double* p, POINT* out) {
  constexpr double kLimit = 1 << 30;
  if (!(std::fabs(p[0]) < kLimit && std::fabs(p[1]) < kLimit)) return false;
  out->x = static_cast<LONG>(p[0]);
  out->y = static_cast<LONG>(p[1]);
  return true;
}

void lineProc(Grip* display, double* from, double* to) {
  WindowsOutputInfo* info = infoOf(display);
  POINT a, b;
  if (info == nullptr || info->dc == nullptr || !devicePoint(from, &a) || !devicePoint(to, &b)) return;
  MoveToEx(info->dc, a.x, a.y, nullptr);
  LineTo(info->dc, b.x, b.y);
  LineTo(info->dc, b.x + 1, b.y);  // the end pixel that a line leaves out
  MoveToEx(info->dc, b.x, b.y, nullptr);
}

void polygonProc(Grip* display, double* points, int32_t count) {
  WindowsOutputInfo* info = infoOf(display);
  if (info == nullptr || info->dc == nullptr || count < 2 || count > kMaxPolygon) return;
  POINT device[kMaxPolygon];
  for (int32_t i = 0; i < count; ++i)
    if (!devicePoint(points + 3 * i, &device[i])) return;
  Polygon(info->dc, device, count);
}

void select(HDC dc, int32_t color) {
  // Colour numbers beyond the table (from a file) are drawn in colour 7, the contrasting colour.
  int index = g_colorMap[color >= 0 && color < kTableSize ? color : 7];
  if (g_pens[index]) SelectObject(dc, g_pens[index]);
  if (g_brushes[index]) SelectObject(dc, g_brushes[index]);
}

void colorProc(Grip* display, int32_t color) {
  WindowsOutputInfo* info = infoOf(display);
  if (info == nullptr || info->dc == nullptr || color == info->color) return;
  select(info->dc, color);
  info->color = color;
}

void makeTables(int32_t n, int32_t light) {
  g_paletteCount = n;
  const int m = n < kTableSize ? n : kTableSize;
  for (int i = 1; i < m; ++i) {
    int16_t r = 0, g = 0, b = 0;
    if (m == kTableSize) zeb_ColorToRgb(i, light, &r, &g, &b);
    else zeb_ColorToRgb16(i, light, &r, &g, &b);
    COLORREF color = RGB(r & 0xff, g & 0xff, b & 0xff);
    g_pens[i] = CreatePen(PS_SOLID, 1, color);
    g_brushes[i] = CreateSolidBrush(color);
    g_colorMap[i] = i;
  }
  if (m < kTableSize)
    for (const Band& band : kBands)
      for (int i = band.from; i <= band.to; ++i) g_colorMap[i] = band.index;
}

void deleteTables() {
  for (int i = 0; i < kTableSize; ++i) {
    if (g_pens[i]) DeleteObject(g_pens[i]);
    if (g_brushes[i]) DeleteObject(g_brushes[i]);
    g_pens[i] = nullptr;
    g_brushes[i] = nullptr;
    g_colorMap[i] = 0;
  }
  g_paletteCount = -1;
}

// Runs one drawing call with the window's device context, released before answering.
template <typename Draw>
int32_t withDeviceContext(Grip* display, void* window, Draw draw) {
  WindowsOutputInfo* info = infoOf(display);
  if (info == nullptr) return 0;
  HWND w = static_cast<HWND>(window);
  info->dc = GetDC(w);
  if (info->dc == nullptr) return 0;
  int index = g_colorMap[info->color >= 0 && info->color < kTableSize ? info->color : 7];
  HGDIOBJ oldPen = g_pens[index] ? SelectObject(info->dc, g_pens[index]) : nullptr;
  HGDIOBJ oldBrush = g_brushes[index] ? SelectObject(info->dc, g_brushes[index]) : nullptr;
  int32_t result = draw();
  info = infoOf(display);  // the callbacks may not detach the display, but look again
  if (info != nullptr && info->dc != nullptr) {
    if (oldBrush) SelectObject(info->dc, oldBrush);
    if (oldPen) SelectObject(info->dc, oldPen);
    ReleaseDC(w, info->dc);
    info->dc = nullptr;  // never used after its release
  }
  return result;
}

}  // namespace

ZEB_API int32_t TOV_StartWindowsDisplay(Grip* display, int32_t colourCount, int32_t lightBackground) {
  if (zebv_DisplayOfGrip(display) == nullptr || ZEBV_GetUserInfo(display) != nullptr) return 0;
  auto* info = static_cast<WindowsOutputInfo*>(zeb_Calloc(sizeof(WindowsOutputInfo)));
  if (info == nullptr) return 0;
  info->color = 1;
  ZEBV_SetUserInfo(display, info);
  ZEBV_SetOutput(display, lineProc, polygonProc, colorProc);
  ZEBV_SetPortOrigin(display, 1);
  if (g_paletteCount == -1) makeTables(colourCount, lightBackground);
  g_displayCount += 1;
  return 1;
}

ZEB_API int32_t TOV_EndWindowsDisplay(Grip* display) {
  WindowsOutputInfo* info = infoOf(display);
  if (info == nullptr) return 0;
  if (g_displayCount > 0) g_displayCount -= 1;
  if (g_displayCount == 0 && g_paletteCount != -1) deleteTables();
  zeb_Free(info);
  ZEBV_SetUserInfo(display, nullptr);
  return 1;
}

ZEB_API int32_t TOV_DisplayStuff(Grip* display, void* window, int32_t n) {
  return withDeviceContext(display, window, [&] { return ZEBV_DisplayEntities(display, n); });
}

ZEB_API int32_t TOV_DisplayEntity(Grip* display, Grip* entity, void* window) {
  return withDeviceContext(display, window, [&] { return ZEBV_DisplayEntity(display, entity); });
}
