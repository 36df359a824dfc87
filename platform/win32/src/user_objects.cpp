// Icons, cursors, stock objects, fonts and bitmaps: the objects windows hold and draw with.
#include "user_internal.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace w32u {

// Keeps one table that maps handle values to Object records, with Win32-style calls that fill,
// read and empty it. A handle is a number from NewToken cast to a pointer, not an address, so
// FindObject looks it up and checks its kind. The Create functions build an Object first and then
// add it under Lock(). Stock objects and system icons and cursors are built on first request,
// cached per function and marked stock, which makes DeleteObject and DestroyIcon refuse them. The
// lock is recursive because code that holds it calls NewToken, which takes it again.
std::recursive_mutex& Lock() {
  static std::recursive_mutex lock;
  return lock;
}

// Counts up in steps of 4, so the first token is 0x10004 and the number of a deleted object is not
// handed to the next one. Tokens also stay clear of the values 1 to 31, which BackgroundColor
// reads as system colours.
uintptr_t NewToken() {
  static uintptr_t next = 0x10000;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  next += 4;
  return next;
}

namespace {

std::map<uintptr_t, std::unique_ptr<Object>>& Objects() {
  static std::map<uintptr_t, std::unique_ptr<Object>> objects;
  return objects;
}

// Takes ownership of the object and returns its token as the handle. Only NewToken locks here, not
// the write to the table, so the caller must already hold Lock().
void* Add(std::unique_ptr<Object> object) {
  uintptr_t token = NewToken();
  Objects()[token] = std::move(object);
  return reinterpret_cast<void*>(token);
}

}  // namespace

void* AddObject(std::unique_ptr<Object> object) { return Add(std::move(object)); }

namespace {

// Turns a COLORREF (0x00BBGGRR) into an opaque ARGB pixel by swapping red and blue. RGB(128, 0, 0)
// is 0x00000080 and becomes 0xff800000.
uint32_t Opaque(COLORREF c) {
  return 0xff000000u | (uint32_t(c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}

// The 16 standard colours of 4-bit images, in their index order.
constexpr COLORREF kStandard16[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// One row per stock object. Rows with a face fill the font record; for brushes and pens only the
// colour and the null flag count, and null marks one that paints nothing.
struct StockRow {
  int index;
  Kind kind;
  bool null;
  COLORREF color;
  const char* face;
  LONG height;
  LONG weight;
  BYTE pitch;  // 1 fixed, 2 variable
};

constexpr StockRow kStock[] = {
    {WHITE_BRUSH, Kind::Brush, false, RGB(255, 255, 255), nullptr, 0, 0, 0},
    {LTGRAY_BRUSH, Kind::Brush, false, RGB(192, 192, 192), nullptr, 0, 0, 0},
    {GRAY_BRUSH, Kind::Brush, false, RGB(128, 128, 128), nullptr, 0, 0, 0},
    {DKGRAY_BRUSH, Kind::Brush, false, RGB(64, 64, 64), nullptr, 0, 0, 0},
    {BLACK_BRUSH, Kind::Brush, false, RGB(0, 0, 0), nullptr, 0, 0, 0},
    {NULL_BRUSH, Kind::Brush, true, 0, nullptr, 0, 0, 0},
    {WHITE_PEN, Kind::Pen, false, RGB(255, 255, 255), nullptr, 0, 0, 0},
    {BLACK_PEN, Kind::Pen, false, RGB(0, 0, 0), nullptr, 0, 0, 0},
    {NULL_PEN, Kind::Pen, true, 0, nullptr, 0, 0, 0},
    {OEM_FIXED_FONT, Kind::Font, false, 0, "Terminal", 12, FW_NORMAL, 1},
    {ANSI_FIXED_FONT, Kind::Font, false, 0, "Courier", 12, FW_NORMAL, 1},
    {ANSI_VAR_FONT, Kind::Font, false, 0, "MS Sans Serif", 12, FW_NORMAL, 2},
    {SYSTEM_FONT, Kind::Font, false, 0, "System", 16, FW_BOLD, 2},
    {DEVICE_DEFAULT_FONT, Kind::Font, false, 0, "System", 16, FW_BOLD, 2},
    {SYSTEM_FIXED_FONT, Kind::Font, false, 0, "Fixedsys", 15, FW_NORMAL, 1},
    {DEFAULT_GUI_FONT, Kind::Font, false, 0, "MS Sans Serif", -11, FW_NORMAL, 2},
};

// System icons are drawn as a small window (title bar and frame) in a colour of their own.
struct SystemIconRow {
  WORD id;
  COLORREF title;
};
constexpr SystemIconRow kSystemIcons[] = {
    {32512, RGB(0, 0, 128)}, {32513, RGB(192, 0, 0)}, {32514, RGB(0, 0, 255)},
    {32515, RGB(192, 160, 0)}, {32516, RGB(0, 128, 128)}};
constexpr WORD kSystemCursors[] = {32512, 32513, 32514, 32515};

// Returns the cached handle for id, or runs make once and remembers the result. This holds only
// for objects marked stock: a deletable one would leave a dead handle in the cache. The caller
// holds Lock() for both the cache and the table.
void* Cached(std::map<WORD, void*>& cache, WORD id, const std::function<std::unique_ptr<Object>()>& make) {
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  return cache[id] = Add(make());
}

}  // namespace

// Builds a picture from text with one hex digit per pixel, row by row from the top. Digits index
// kStandard16, so '9' or "c" gives an opaque colour. The object is returned unregistered and has
// no handle until it is added to the table.
std::unique_ptr<Object> PictureObject(int width, int height, const std::string& pixels, Kind kind) {
  auto o = std::make_unique<Object>();
  o->kind = kind;
  o->width = width;
  o->height = height;
  o->bitsPixel = kind == Kind::Bitmap ? 32 : 4;
  o->argb.resize(size_t(width) * height);
  for (size_t i = 0; i < o->argb.size(); ++i) {
    // Text shorter than width * height is padded with '.', which is no hex digit and so counts as
    // background.
    char c = i < pixels.size() ? pixels[i] : '.';
    int index = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    // Background is light grey (entry 7) in a bitmap, which has no transparency here, and fully
    // transparent in other kinds.
    if (index < 0) o->argb[i] = kind == Kind::Bitmap ? Opaque(kStandard16[7]) : 0;
    else o->argb[i] = Opaque(kStandard16[index]);
  }
  return o;
}

// Returns null for an unknown handle and also for a known one of another kind, so a font handle is
// never read as a bitmap. The pointer belongs to the table and is valid only until the object is
// deleted, so hold Lock() while using it.
const Object* FindObject(const void* handle, Kind kind) {
  auto it = Objects().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Objects().end() || it->second->kind != kind) return nullptr;
  return it->second.get();
}

COLORREF SysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    default: return RGB(192, 192, 192);
  }
}

// Resolves a class background to a colour. False means that nothing is to be filled: no brush, an
// unknown handle or the null brush; *color is then left unset.
bool BackgroundColor(HBRUSH brush, COLORREF* color) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value == 0) return false;
  // A window class may give a system colour index plus one in place of a brush handle.
  // COLOR_WINDOW is 5, so the value 6 yields white.
  if (value <= 31) {
    *color = SysColor(int(value) - 1);
    return true;
  }
  const Object* o = FindObject(brush, Kind::Brush);
  if (!o || o->null) return false;
  *color = o->color;
  return true;
}

}  // namespace w32u

using namespace w32u;

extern "C" {

// Finds the row for the index and builds its object on the first call; later calls return the same
// handle. An index without a row gives null.
HGDIOBJ WINAPI GetStockObject(int index) {
  static std::map<WORD, void*> cache;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (const StockRow& row : kStock) {
    if (row.index != index) continue;
    return Cached(cache, WORD(index), [&] {
      auto o = std::make_unique<Object>();
      o->kind = row.kind;
      o->stock = true;
      o->null = row.null;
      o->color = row.color;
      if (row.face) {
        o->font.lfHeight = row.height;
        o->font.lfWeight = row.weight;
        o->font.lfCharSet = ANSI_CHARSET;
        o->font.lfPitchAndFamily = row.pitch;
        std::strncpy(o->font.lfFaceName, row.face, LF_FACESIZE - 1);
      }
      return o;
    });
  }
  return nullptr;
}

// Copies the caller's LOGFONTA, so the structure may go away after the call.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto o = std::make_unique<Object>();
  o->kind = Kind::Font;
  o->font = *font;
  // A face name may fill the whole array. Without this terminator, later string comparisons would
  // run past its end.
  o->font.lfFaceName[LF_FACESIZE - 1] = 0;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return static_cast<HFONT>(Add(std::move(o)));
}

// Converts an uncompressed 1, 4, 8 or 24 bit DIB to top-down opaque ARGB at once, so neither the
// bits nor the palette are needed afterwards. The device context is ignored.
HBITMAP WINAPI CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                              const BITMAPINFO* info, UINT usage) {
  constexpr LONG kMaxSide = 16384;
  // The side limits keep the size arithmetic small, and the lower bound on biHeight makes the
  // negation below valid. A negative height is allowed and marks a top-down image.
  if (!header || header->biWidth <= 0 || header->biWidth > kMaxSide || header->biHeight == 0 ||
      header->biHeight > kMaxSide || header->biHeight < -kMaxSide || header->biCompression != BI_RGB ||
      usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int bpp = header->biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  int w = header->biWidth, h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  auto o = std::make_unique<Object>();
  o->kind = Kind::Bitmap;
  o->width = w;
  o->height = h;
  o->bitsPixel = 32;
  // Without CBM_INIT, or without bits, the bitmap stays opaque black.
  o->argb.assign(size_t(w) * h, 0xff000000u);
  if ((init & CBM_INIT) && bits) {
    if (bpp <= 8 && !info) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    DWORD palette = 0;
    if (bpp <= 8) {
      // Zero colours used means a full palette, 16 entries at 4 bits. Larger counts are cut to
      // that, since an index cannot reach further.
      palette = header->biClrUsed ? header->biClrUsed : (1u << bpp);
      if (palette > (1u << bpp)) palette = 1u << bpp;
    }
    // DIB rows are padded to 4 bytes. Ten pixels at 4 bits are 40 bits, which round up to two
    // 32-bit units, or 8 bytes.
    size_t stride = ((size_t(w) * bpp + 31) / 32) * 4;
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (int y = 0; y < h; ++y) {
      // A positive height means the rows are stored bottom-up, so output row 0 is read from stored
      // row h - 1.
      const BYTE* row = src + stride * size_t(header->biHeight > 0 ? h - 1 - y : y);
      for (int x = 0; x < w; ++x) {
        uint32_t pixel;
        if (bpp == 24) {
          const BYTE* p = row + size_t(x) * 3;
          pixel = 0xff000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        } else {
          unsigned bit = unsigned(x) * bpp;
          // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts at bit
          // 12, so it is the low half of row[1], shifted by 8 - 4 - 4 = 0.
          unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
          pixel = 0xff000000u;  // an index past the palette shows black
          if (index < palette) {
            const RGBQUAD& q = info->bmiColors[index];
            pixel |= (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
          }
        }
        o->argb[size_t(y) * w + x] = pixel;
      }
    }
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return static_cast<HBITMAP>(Add(std::move(o)));
}

// Answers for fonts and bitmaps only. A null buffer asks for the size needed; a buffer that is too
// small gives 0 and is not written to.
int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (const Object* o = FindObject(handle, Kind::Font)) {
    if (!buffer) return int(sizeof(LOGFONTA));
    if (size < int(sizeof(LOGFONTA))) return 0;
    std::memcpy(buffer, &o->font, sizeof(LOGFONTA));
    return int(sizeof(LOGFONTA));
  }
  if (const Object* o = FindObject(handle, Kind::Bitmap)) {
    if (!buffer) return int(sizeof(BITMAP));
    if (size < int(sizeof(BITMAP))) return 0;
    // Describes the stored 32-bit form, 4 bytes a pixel, not the format the bitmap was created
    // from. The pixel pointer is always null.
    BITMAP b{0, o->width, o->height, o->width * 4, 1, WORD(o->bitsPixel), nullptr};
    std::memcpy(buffer, &b, sizeof(BITMAP));
    return int(sizeof(BITMAP));
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// Erasing the entry destroys the Object and ends the life of pointers got from FindObject. Icons
// are left to DestroyIcon, and cursors and stock objects stay.
BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto it = Objects().find(reinterpret_cast<uintptr_t>(handle));
  if (it == Objects().end() || it->second->stock || it->second->kind == Kind::Icon ||
      it->second->kind == Kind::Cursor)
    return FALSE;
  Objects().erase(it);
  return TRUE;
}

// A null instance with a numeric name selects a system icon, drawn on first use. With an instance
// the name goes to ModulePicture, even when its number equals a system id.
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  static std::map<WORD, void*> cache;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!instance && IS_INTRESOURCE(name)) {
    WORD id = LOWORD(name);
    for (const SystemIconRow& row : kSystemIcons) {
      if (row.id != id) continue;
      return static_cast<HICON>(Cached(cache, id, [&] {
        auto o = std::make_unique<Object>();
        o->kind = Kind::Icon;
        o->stock = true;
        o->width = o->height = 32;
        o->argb.assign(32 * 32, 0);
        // The little window covers columns 2 to 29 and rows 3 to 28 of the 32 by 32 square; the
        // pixels around it stay transparent.
        for (int y = 3; y < 29; ++y)
          for (int x = 2; x < 30; ++x) {
            bool edge = x == 2 || x == 29 || y == 3 || y == 28;
            // The edge is tested first, so row 3 is black, rows 4 to 8 show the title colour and
            // the rest is white.
            COLORREF c = edge ? RGB(0, 0, 0) : y < 9 ? row.title : RGB(255, 255, 255);
            o->argb[y * 32 + x] = Opaque(c);
          }
        return o;
      }));
    }
  }
  if (instance) return static_cast<HICON>(ModulePicture(instance, name, Kind::Icon));
  SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
  return nullptr;
}

// Follows the same path as LoadIconA, but a system cursor is a bare object without pixels: it only
// gives callers a stable handle.
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  static std::map<WORD, void*> cache;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!instance && IS_INTRESOURCE(name)) {
    for (WORD id : kSystemCursors) {
      if (id != LOWORD(name)) continue;
      return static_cast<HCURSOR>(Cached(cache, id, [] {
        auto o = std::make_unique<Object>();
        o->kind = Kind::Cursor;
        o->stock = true;
        return o;
      }));
    }
  }
  if (instance) return static_cast<HCURSOR>(ModulePicture(instance, name, Kind::Cursor));
  SetLastError(1814);
  return nullptr;
}

// Combines the two masks into one ARGB image. Both are read top-down, and the caller's arrays are
// not needed after the call.
HICON WINAPI CreateIcon(HINSTANCE, int width, int height, BYTE planes, BYTE bitsPixel, const BYTE* andBits,
                        const BYTE* xorBits) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || planes != 1 || !andBits || !xorBits ||
      (bitsPixel != 1 && bitsPixel != 4 && bitsPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Icon mask rows are padded to 2 bytes, not 4 as in a DIB: 17 pixels at 1 bit take 4 bytes.
  auto rowBytes = [](int w, int bpp) { return ((size_t(w) * bpp + 15) / 16) * 2; };
  size_t andStride = rowBytes(width, 1), xorStride = rowBytes(width, bitsPixel);
  auto o = std::make_unique<Object>();
  o->kind = Kind::Icon;
  o->width = width;
  o->height = height;
  o->bitsPixel = bitsPixel;
  o->argb.resize(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool clear = (andBits[andStride * y + x / 8] >> (7 - x % 8)) & 1;
      const BYTE* row = xorBits + xorStride * y;
      uint32_t pixel;
      if (bitsPixel == 32) {
        const BYTE* p = row + size_t(x) * 4;
        pixel = 0xff000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      } else if (bitsPixel == 4) {
        // The even pixel of each pair is in the high half of the byte, the odd one in the low
        // half.
        pixel = Opaque(kStandard16[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]);
      } else {
        pixel = ((row[x / 8] >> (7 - x % 8)) & 1) ? 0xffffffffu : 0xff000000u;
      }
      // A set AND bit makes the pixel transparent whatever the XOR mask holds. All other pixels
      // are opaque, so the result is also valid premultiplied ARGB.
      o->argb[size_t(y) * width + x] = clear ? 0 : pixel;
    }
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return static_cast<HICON>(Add(std::move(o)));
}

// Removes icons only, and not the shared system ones, whose handles LoadIconA keeps in its cache.
BOOL WINAPI DestroyIcon(HICON icon) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  auto it = Objects().find(reinterpret_cast<uintptr_t>(icon));
  if (it == Objects().end() || it->second->kind != Kind::Icon || it->second->stock) return FALSE;
  Objects().erase(it);
  return TRUE;
}

}  // extern "C"
