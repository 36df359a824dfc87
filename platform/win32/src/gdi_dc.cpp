// Device contexts of windows: each window's client area is an image of premultiplied ARGB pixels that
// its contexts draw into and the window's picture shows. Lines and polygons are rasterised here, pixel
// exact, so that what a program draws is what it would get on a device: one-pixel lines without their
// last pixel, polygons filled even-odd and outlined with the selected pen.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "user_internal.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#endif

namespace w32u {
namespace {

// A drawn pixel cannot be mistaken for an undrawn one, because Pixel sets the alpha byte: drawn
// black is 0xff000000, not 0.
struct ClientImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // top-down rows; 0 = not drawn (the background shows)
};

struct DeviceContext {
  HWND window;
  HGDIOBJ pen, brush;
  // What the selected objects draw with, copied at selection so that drawing looks nothing up.
  bool penNull, brushNull;
  uint32_t penPixel, brushPixel;
  POINT position;
  ClientImage* image;  // the window's, looked up once per context
};

// Contexts keep pointers to these images. That works because a std::map does not move its elements
// when others are added, and ImageOf resizes an image in place; another container could leave the
// pointers dangling.
std::map<uintptr_t, ClientImage>& Images() {
  static std::map<uintptr_t, ClientImage> images;
  return images;
}

std::map<uintptr_t, DeviceContext>& Contexts() {
  static std::map<uintptr_t, DeviceContext> contexts;
  return contexts;
}

bool g_recording = false;
std::string& Record() {
  static std::string record;
  return record;
}

void Note(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Does nothing while recording is off. The format attribute on the declaration lets the compiler
// check the arguments, and a line is cut at 255 characters.
void Note(const char* format, ...) {
  if (!g_recording) return;
  char line[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Record() += line;
  Record() += '\n';
}

// A COLORREF has red in its lowest byte, the image has blue there, so the two swap: RGB(255, 128,
// 0) is 0x000080ff and becomes 0xffff8000.
uint32_t Pixel(COLORREF c) { return 0xff000000u | (uint32_t(c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff); }
COLORREF ColorOf(uint32_t p) { return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff); }

// The pointer holds until ReleaseDC erases the context; callers take the lock first and use it
// under that lock.
DeviceContext* FindContext(HDC dc) {
  auto it = Contexts().find(reinterpret_cast<uintptr_t>(dc));
  return it == Contexts().end() ? nullptr : &it->second;
}

// The window's image sized to its client area now; what was drawn stays where it was.
ClientImage* ImageOf(HWND window) {
  RECT client;
  if (!FindWindow(window) || !GetClientRect(window, &client)) return nullptr;
  ClientImage& image = Images()[reinterpret_cast<uintptr_t>(window)];
  int width = client.right, height = client.bottom;
  // Rows lie one after another, so a new width moves the start of each row but the first: going
  // from 100 to 120 pixels, row 1 moves from index 100 to 120. Rows are therefore copied one by
  // one; new area is 0, and what no longer fits is dropped.
  if (width != image.width || height != image.height) {
    std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height), 0);
    for (int y = 0; y < std::min(height, image.height); ++y)
      std::copy_n(&image.pixels[std::size_t(y) * image.width], std::min(width, image.width),
                  &pixels[std::size_t(y) * width]);
    image.pixels.swap(pixels);
    image.width = width;
    image.height = height;
  }
  return &image;
}

// Clips pixel by pixel, so Line may walk outside the image on its way across it.
void Plot(ClientImage* image, long long x, long long y, uint32_t pixel) {
  if (x >= 0 && y >= 0 && x < image->width && y < image->height) image->pixels[std::size_t(y) * image->width + x] = pixel;
}

// Bresenham from a to b, b itself left out.
void Line(ClientImage* image, long long x0, long long y0, long long x1, long long y1, uint32_t pixel) {
  // A line wholly beside the image is not walked at all.
  if (std::max(x0, x1) < 0 || std::max(y0, y1) < 0 || std::min(x0, x1) >= image->width ||
      std::min(y0, y1) >= image->height)
    return;
  // dy is kept negative so that one error term serves all slopes. From (0,0) to (3,1) it starts at
  // 3 - 1 = 2, and the loop plots (0,0), (1,0) and (2,1), then stops at (3,1) without plotting it.
  long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long error = dx + dy;
  while (x0 != x1 || y0 != y1) {
    Plot(image, x0, y0, pixel);
    int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

// Even-odd fill: a pixel is inside when its centre is.
void Fill(ClientImage* image, const POINT* p, int n, uint32_t pixel) {
  long top = p[0].y, bottom = p[0].y;
  for (int i = 1; i < n; ++i) {
    top = std::min<long>(top, p[i].y);
    bottom = std::max<long>(bottom, p[i].y);
  }
  // Rows outside the image are cut off here, which keeps the index below in range and spares a
  // walk over invisible rows.
  top = std::max<long>(top, 0);
  bottom = std::min<long>(bottom, image->height - 1);
  std::vector<double> crossings;
  for (long y = top; y <= bottom; ++y) {
    // Corners have whole coordinates, so a row's centre at y + 0.5 cannot hit one. Horizontal
    // edges fall out in the test below, which also keeps the division from dividing by zero, and a
    // closed outline gives an even number of crossings.
    double yc = y + 0.5;
    crossings.clear();
    for (int i = 0; i < n; ++i) {
      const POINT& a = p[i];
      const POINT& b = p[(i + 1) % n];
      if ((a.y <= yc) == (b.y <= yc)) continue;
      crossings.push_back(a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
      // Rounds to the first pixel whose centre is at or right of the crossing. Crossings at 2.0
      // and 5.0 fill pixels 2, 3 and 4; a neighbour sharing the edge at 5.0 starts with pixel 5,
      // so nothing overlaps or is left open.
      long from = std::max<long>(long(std::ceil(crossings[k] - 0.5)), 0);
      long to = std::min<long>(long(std::ceil(crossings[k + 1] - 0.5)), image->width);
      for (long x = from; x < to; ++x) image->pixels[std::size_t(y) * image->width + x] = pixel;
    }
  }
}

}  // namespace

void PaintClientImage(void* cairoContext, HWND window, int x, int y) {
#if __has_include(<cairo.h>)
  // find and not [], so painting a window that was not drawn into adds no empty image.
  auto it = Images().find(reinterpret_cast<uintptr_t>(window));
  if (it == Images().end() || it->second.width == 0 || it->second.height == 0) return;
  ClientImage& image = it->second;
  auto* cr = static_cast<cairo_t*>(cairoContext);
  // The pixels are already in cairo's format and are used in place, without a copy. Those at 0 are
  // transparent and let the background through.
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                                           CAIRO_FORMAT_ARGB32, image.width, image.height,
                                                           image.width * 4);
  cairo_set_source_surface(cr, s, x, y);
  cairo_paint(cr);
  cairo_surface_destroy(s);
#else
  (void)cairoContext, (void)window, (void)x, (void)y;
#endif
}

}  // namespace w32u

using namespace w32u;

extern "C" {

HDC WINAPI GetDC(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Also brings the image to the present client size, which LineTo and Polygon do not do. Contexts
  // of the same window share that image, but each has its own pen, brush and position.
  ClientImage* image = ImageOf(window);
  if (!image) {
    Note("GetDC failed");
    return nullptr;
  }
  uintptr_t token = NewToken();
  HGDIOBJ pen = GetStockObject(BLACK_PEN), brush = GetStockObject(WHITE_BRUSH);
  Contexts()[token] = DeviceContext{window, pen, brush, false, false, Pixel(RGB(0, 0, 0)),
                                    Pixel(RGB(255, 255, 255)), POINT{0, 0}, image};
  Note("GetDC");
  return reinterpret_cast<HDC>(token);
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  // A context is released only together with the window it was made for; any other pair returns 0
  // and leaves the context in place.
  if (!c || c->window != window) {
    Note("ReleaseDC failed");
    return 0;
  }
  Contexts().erase(reinterpret_cast<uintptr_t>(dc));
  Note("ReleaseDC");
  return 1;
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto o = std::make_unique<Object>();
  o->kind = Kind::Pen;
  o->null = style == PS_NULL;
  // The top byte of a COLORREF is no part of the colour and is dropped.
  o->color = color & 0xffffff;
  o->width = width;
  Note("CreatePen %d %d %06x", style, width, unsigned(o->color));
  return static_cast<HPEN>(AddObject(std::move(o)));
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto o = std::make_unique<Object>();
  o->kind = Kind::Brush;
  o->color = color & 0xffffff;
  Note("CreateSolidBrush %06x", unsigned(o->color));
  return static_cast<HBRUSH>(AddObject(std::move(o)));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  if (!c) {
    Note("SelectObject failed");
    return nullptr;
  }
  HGDIOBJ previous = nullptr;
  // The kind of the object decides which slot changes, and the previous object of that same kind
  // is returned, so the caller can select it back. An object that is neither leaves the context as
  // it was.
  if (const Object* pen = FindObject(object, Kind::Pen)) {
    previous = c->pen;
    c->pen = object;
    c->penNull = pen->null;
    c->penPixel = Pixel(pen->color);
    Note("SelectObject pen %06x", unsigned(pen->color));
  } else if (const Object* brush = FindObject(object, Kind::Brush)) {
    previous = c->brush;
    c->brush = object;
    c->brushNull = brush->null;
    c->brushPixel = Pixel(brush->color);
    Note("SelectObject brush %06x", unsigned(brush->color));
  } else {
    Note("SelectObject failed");
  }
  return previous;
}

BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  // Both formats take the same two numbers, so one call serves success and failure.
  Note(c ? "MoveToEx %d %d" : "MoveToEx failed %d %d", x, y);
  if (!c) return FALSE;
  if (previous) *previous = c->position;
  c->position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI LineTo(HDC dc, int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  Note(c ? "LineTo %d %d" : "LineTo failed %d %d", x, y);
  if (!c) return FALSE;
  if (!c->penNull) Line(c->image, c->position.x, c->position.y, x, y, c->penPixel);
  // The position moves even with a null pen. The end point left out by Line is drawn as the first
  // pixel of the next one: after (0,0) to (3,0), a line on to (3,3) begins by plotting (3,0).
  c->position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI Polygon(HDC dc, const POINT* points, int count) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  if (g_recording) {
    std::string line = c ? "Polygon" : "Polygon failed";
    for (int i = 0; points && i < count; ++i)
      line += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
    Note("%s", line.c_str());
  }
  if (!c || !points || count < 2) return FALSE;
  ClientImage* image = c->image;
  // The fill comes first, so that the outline lies on top of it.
  if (!c->brushNull) Fill(image, points, count, c->brushPixel);
  if (!c->penNull)
    for (int i = 0; i < count; ++i) {
      const POINT& a = points[i];
      // The modulo joins the last point to the first. As each edge starts where the one before
      // stopped short, the corners are drawn.
      const POINT& b = points[(i + 1) % count];
      Line(image, a.x, a.y, b.x, b.y, c->penPixel);
    }
  return TRUE;
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DeviceContext* c = FindContext(dc);
  // The image is sized afresh, so the bounds below are those of the present client area.
  ClientImage* image = c ? ImageOf(c->window) : nullptr;
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return CLR_INVALID;
  uint32_t p = image->pixels[std::size_t(y) * image->width + x];
  if (p == 0) {
    // Nothing drawn there: the class background.
    const Window* w = FindWindow(c->window);
    // White remains the answer when the window is not found or BackgroundColor stores nothing.
    COLORREF background = RGB(255, 255, 255);
    if (w) BackgroundColor(w->cls->wc.hbrBackground, &background);
    return background;
  }
  return ColorOf(p);
}

void w32_GdiRecord(BOOL on) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  g_recording = on != FALSE;
}

int w32_GdiRecorded(LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::string& record = Record();
  // One byte is kept for the terminating zero: a size of 10 yields at most 9 characters.
  int length = int(std::min<std::size_t>(record.size(), size > 0 ? std::size_t(size - 1) : 0));
  if (buffer && size > 0) {
    std::memcpy(buffer, record.data(), std::size_t(length));
    buffer[length] = '\0';
  }
  // The record is emptied on every call, even when the buffer was null or held only part of it, so
  // the buffer must be large enough the first time.
  record.clear();
  return length;
}

}  // extern "C"
