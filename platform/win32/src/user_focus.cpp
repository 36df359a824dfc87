// Positions, the enabled state, the keyboard focus, the mouse capture, the cursor and the desktop window.
#include "user_internal.h"

#include <strings.h>

namespace w32u {
namespace {

// Keeps the focus, capture, active window, cursor and pointer position as plain globals guarded by
// Lock(), and answers position and hit-test questions from the window table. EnableWindow,
// SetFocus and ReleaseCapture change the state inside a locked scope and send their message after
// that scope closes, so a window procedure already sees the new state and can call back in. Child
// rectangles are relative to the parent's client area, so hit tests and point conversions go
// through ClientOrigin. WindowFromPoint picks a top-level window first and then descends through
// its children.
HWND gFocus = nullptr, gCapture = nullptr, gActive = nullptr;
HCURSOR gCursor = nullptr;
POINT gCursorPos{0, 0};

// Right and bottom edges are exclusive: with left 0 and right 10, x = 9 is inside and x = 10 is
// not, so adjoining windows never both claim a point.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT ScreenRect(const Window* w) {
  RECT r = w->rect;
  // A top-level window finds no parent here and keeps its rectangle, which is already in screen
  // coordinates.
  if (const Window* parent = FindWindow(w->parent)) {
    POINT o = ClientOrigin(parent);
    r.left += o.x, r.right += o.x, r.top += o.y, r.bottom += o.y;
  }
  return r;
}

// Group boxes and plain statics let the mouse through to what lies below them, as on Windows.
bool Transparent(const Window* w) {
  if (IsSystemClass(w, "STATIC")) return !(w->style & SS_NOTIFY);
  return IsSystemClass(w, "BUTTON") && ButtonType(w) == BS_GROUPBOX;
}

// Relies on children being stored topmost first: the first visible, non-transparent child under
// the point wins and siblings below it are not tried.
HWND Deepest(const Window* w, POINT p) {
  for (HWND h : w->children) {
    const Window* c = FindWindow(h);
    if (!c || !c->visible || Transparent(c) || !Contains(ScreenRect(c), p)) continue;
    // A disabled child yields its parent rather than a sibling underneath.
    if (c->style & WS_DISABLED) return w->self;
    return Deepest(c, p);
  }
  return w->self;
}

// Null when the handle is unknown or a parent on the way up no longer exists.
HWND TopLevelOf(HWND window) {
  Window* w = FindWindow(window);
  while (w && w->parent) w = FindWindow(w->parent);
  return w ? w->self : nullptr;
}

}  // namespace

// The tests are independent because one window can hold several of these roles at once. No message
// is sent.
void ForgetWindowState(HWND window) {
  if (gFocus == window) gFocus = nullptr;
  if (gCapture == window) gCapture = nullptr;
  if (gActive == window) gActive = nullptr;
}

// The system flag keeps an application's own class of the same name from being treated as a
// built-in control. Case is ignored, as in Windows class names.
bool IsSystemClass(const Window* w, const char* name) {
  return w->cls->system && strcasecmp(w->cls->name.c_str(), name) == 0;
}

}  // namespace w32u

using namespace w32u;

extern "C" {

// Takes no lock of its own around the call, so the procedure can run freely.
LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc || !IsWindow(window)) return 0;
  return proc(window, message, wParam, lParam);
}

// The insert-after handle is ignored, so the stacking order stays as it is.
BOOL WINAPI SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w) {
      SetLastError(1400);
      return FALSE;
    }
    RECT r = w->rect;
    // The move comes first because the size is measured from the resulting corner. {10,10,110,60}
    // moved to (30,40) becomes {30,40,130,90}; a size of 200x20 then makes it {30,40,230,60}.
    if (!(flags & SWP_NOMOVE)) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    if (!(flags & SWP_NOSIZE)) r.right = r.left + width, r.bottom = r.top + height;
    w->rect = r;
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

// Returns the previous state, not success: nonzero means the window was disabled before.
BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  BOOL wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) w->style &= ~DWORD(WS_DISABLED); else w->style |= WS_DISABLED;
    // Must precede the early return below, so that the focus is dropped even if the window was
    // disabled already. IsChild locks again, which the recursive mutex allows.
    if (!enable && (gFocus == window || IsChild(window, gFocus))) gFocus = nullptr;
    // WM_ENABLE is sent on a real change only: disabling a disabled window compares true with true
    // and returns here.
    if (bool(wasDisabled) == !enable) return wasDisabled;
  }
  SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Looks at the window's own style; a disabled parent does not count.
BOOL WINAPI IsWindowEnabled(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  return w && !(w->style & WS_DISABLED);
}

// Matches an ancestor at any depth, but a window is not its own child. The loop stops at a
// top-level window, so owners are not followed.
BOOL WINAPI IsChild(HWND parent, HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (Window* w = FindWindow(window); w && w->parent; w = FindWindow(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// Records no dirty area; the result just tells whether the handle is valid, and null is accepted.
BOOL WINAPI InvalidateRect(HWND window, const RECT*, BOOL) { return window ? IsWindow(window) : TRUE; }

HWND WINAPI SetFocus(HWND window) {
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    // Null is let through to clear the focus. A refused window leaves the focus alone and returns
    // null, the same answer as when nothing had it before.
    if (window && (!w || (w->style & WS_DISABLED))) return nullptr;
    old = gFocus;
    if (old == window) return old;
    gFocus = window;
    // Clearing the focus leaves the active window unchanged.
    if (window) gActive = TopLevelOf(window);
  }
  // Each handle is checked again right before its message, since the WM_KILLFOCUS handler may
  // destroy either window.
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && IsWindow(window)) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND WINAPI GetFocus(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return gFocus;
}

HWND WINAPI GetActiveWindow(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return gActive;
}

HWND WINAPI SetActiveWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HWND old = gActive;
  // A child activates its top-level window; an unknown handle changes nothing. The focus is not
  // moved.
  if (FindWindow(window)) gActive = TopLevelOf(window);
  return old;
}

HWND WINAPI SetCapture(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HWND old = gCapture;
  // Null or an unknown handle leaves the capture where it is; ReleaseCapture is the call that
  // gives it up.
  if (FindWindow(window)) gCapture = window;
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    old = gCapture;
    // Cleared before the message goes out, so the handler sees no capture and may set a new one.
    gCapture = nullptr;
  }
  if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND WINAPI GetCapture(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return gCapture;
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  HCURSOR old = gCursor;
  gCursor = cursor;
  return old;
}

HCURSOR WINAPI GetCursor(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return gCursor;
}

BOOL WINAPI GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  *point = gCursorPos;
  return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Just stores the point, without clipping it to the screen or sending a mouse message.
  gCursorPos = POINT{x, y};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, POINT* point) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w || !point) return FALSE;
  // With a client origin of (104,130), client point (5,5) becomes (109,135); ScreenToClient
  // subtracts the same origin.
  POINT o = ClientOrigin(w);
  point->x += o.x, point->y += o.y;
  return TRUE;
}

BOOL WINAPI ScreenToClient(HWND window, POINT* point) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x, point->y -= o.y;
  return TRUE;
}

int WINAPI MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // A null window means the screen, whose origin is (0,0).
  POINT a{0, 0}, b{0, 0};
  if (from) {
    Window* w = FindWindow(from);
    if (!w) return 0;
    a = ClientOrigin(w);
  }
  if (to) {
    Window* w = FindWindow(to);
    if (!w) return 0;
    b = ClientOrigin(w);
  }
  // From origin (100,50) to origin (30,20) the shift is (70,30), so (5,5) becomes (75,35). The
  // result packs dx in the low word and dy in the high one; 0 can also mean that the origins
  // coincide.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) points[i].x += dx, points[i].y += dy;
  return MAKELPARAM(dx, dy);
}

HWND WINAPI GetDesktopWindow(void) {
  static HWND desktop = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The cached handle is looked up again because the window may have been destroyed; a new one
    // is then made.
    if (desktop && FindWindow(desktop)) return desktop;
  }
  // Created outside the locked scope, because creating a window can run its procedure.
  HWND made = CreateWindowExA(0, "#32769", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                              nullptr, nullptr);
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (Window* w = FindWindow(made)) {
    w->desktop = true;
    w->thread = 0;
  }
  desktop = made;
  return desktop;
}

HWND WINAPI WindowFromPoint(POINT point) {
  // Fetched before locking, as it may have to create the window.
  HWND desktop = GetDesktopWindow();
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // The newest top-level window lies on top.
  HWND best = nullptr;
  uintptr_t bestToken = 0;
  for (HWND h : TopLevelWindows(ThreadId())) {
    const Window* w = FindWindow(h);
    if (!w->visible || !Contains(w->rect, point)) continue;
    // Handles are counter tokens, so the larger value is taken as the newer window: of 5 and 9
    // under the point, 9 wins.
    if (reinterpret_cast<uintptr_t>(h) > bestToken) best = h, bestToken = reinterpret_cast<uintptr_t>(h);
  }
  if (!best) return desktop;
  const Window* w = FindWindow(best);
  // A disabled top-level window is returned itself, without searching its children.
  if (w->style & WS_DISABLED) return best;
  return Deepest(w, point);
}

}  // extern "C"
