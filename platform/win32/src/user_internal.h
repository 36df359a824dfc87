// Internal state of the user part, shared by its source files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace w32u {

// One lock guards every table below; it is never held while a window procedure runs, so a procedure
// may call back into any function here.
std::recursive_mutex& Lock();

// Every handle (window, icon, cursor, GDI object) is a token from one counter that never repeats, so a
// stale or forged handle is recognised and refused instead of dereferenced.
uintptr_t NewToken();

// ---- Icons, cursors and GDI objects ----
enum class Kind { Brush, Pen, Font, Bitmap, Icon, Cursor };

struct Object {
  Kind kind;
  bool stock = false;
  bool null = false;  // NULL_BRUSH, NULL_PEN
  COLORREF color = 0;
  LOGFONTA font{};
  int width = 0, height = 0;
  int bitsPixel = 0;
  std::vector<uint32_t> argb;  // top-down rows, premultiplied alpha as Cairo wants it
};

// A new handle for an object (pens and brushes of the GDI part). Caller holds Lock().
void* AddObject(std::unique_ptr<Object> object);
// The object behind a handle when it is of the kind asked for, else null. Caller holds Lock().
const Object* FindObject(const void* handle, Kind kind);
// The colour a class background paints: a brush handle or a system colour index + 1; false for none.
bool BackgroundColor(HBRUSH brush, COLORREF* color);
COLORREF SysColor(int index);

// ---- Windows ----
struct WindowClass {
  std::string name;
  ATOM atom;
  WNDCLASSA wc;  // lpszClassName/lpszMenuName are not kept
  bool system;
};

struct Window {
  HWND self;
  const WindowClass* cls;
  WNDPROC proc;
  DWORD style, exStyle;
  std::string text;
  HWND parent;
  std::vector<HWND> children;  // top of the z-order first, which is creation order
  RECT rect;                   // in the parent's client coordinates, screen coordinates when top-level
  int id;
  HINSTANCE instance;
  LONG_PTR userData = 0;
  HFONT font = nullptr;
  HICON iconBig = nullptr, iconSmall = nullptr;
  HGDIOBJ image = nullptr;  // what a "STATIC" of style SS_BITMAP or SS_ICON shows
  bool visible;
  bool destroying = false;
  uint64_t thread;
};

// Caller holds Lock().
Window* FindWindow(HWND window);
std::vector<HWND> TopLevelWindows(uint64_t thread);
// Frame, caption and edge widths around the client area for a style.
RECT NonClientInsets(DWORD style, DWORD exStyle);
uint64_t ThreadId();

// Paints what the GDI part drew into the window's client area, its top-left corner at (x, y).
void PaintClientImage(void* cairoContext, HWND window, int x, int y);

// ---- Messages ----
// Drops what is queued or timed for a window being destroyed. Caller holds Lock().
void ForgetWindowMessages(HWND window);

}  // namespace w32u
