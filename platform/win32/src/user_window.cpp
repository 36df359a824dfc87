// Window classes, windows, the "BUTTON" and "STATIC" controls and the default window procedure.
#include "user_internal.h"

#include <strings.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace w32u {
namespace {

// Keeps one table of window classes and one of windows, and builds the Win32 window calls on them.
// Creation looks up a class, files a Window record under the lock and then sends WM_CREATE with
// the lock released; destruction marks a whole tree, sends its messages unlocked and erases the
// records last. Setting and reading a window's text goes through messages, which DefWindowProcA
// answers when a window's own procedure does not. Handles are tokens that FindWindow turns into
// pointers, and such a pointer is good only while the lock is held, since another thread or a
// message handler may erase the record.
constexpr DWORD kErrorInvalidWindowHandle = 1400;
constexpr DWORD kErrorClassAlreadyExists = 1410;
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorTlwWithChild = 1406;

// System metrics of the classic 96 dpi look, in pixels.
struct MetricRow {
  int index;
  int value;
};
constexpr MetricRow kMetrics[] = {
    {SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXBORDER, 1}, {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},  {SM_CYDLGFRAME, 3}, {SM_CYCAPTION, 18}, {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},     {SM_CXICON, 32},    {SM_CYICON, 32}};

constexpr int kDefaultX = 0, kDefaultY = 0, kDefaultWidth = 640, kDefaultHeight = 480;

// Countdown to an injected creation failure. At 0 it is off; at 1 the next attempt that passes the
// class and parent checks fails; at 3 two such attempts succeed and the third fails.
int gFailCreateIn = 0;
// System and registered classes draw from the same counter. The seven system classes take 0xC000
// to 0xC006, so the first class a program registers gets 0xC007. Unregistering does not give an
// atom back.
ATOM gNextAtom = 0xC000;

// Window::cls is a bare pointer into this list. The unique_ptr elements keep each class at a fixed
// address when the vector grows or another entry is erased.
std::vector<std::unique_ptr<WindowClass>>& Classes() {
  static std::vector<std::unique_ptr<WindowClass>> classes;
  return classes;
}

// Ordered by token, so walks over the table, such as the one in FindWindowA, meet the lowest token
// first.
std::map<uintptr_t, std::unique_ptr<Window>>& Windows() {
  static std::map<uintptr_t, std::unique_ptr<Window>> windows;
  return windows;
}

LRESULT DialogClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefDlgProcA(w, m, wp, lp); }
LRESULT DesktopProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return m == WM_CLOSE ? 0 : DefWindowProcA(w, m, wp, lp); }

// Called by FindClass, so the system classes exist before the first lookup finishes. The flag
// stays set for good, which is why w32_ResetUser must leave system classes in the list: they would
// not be added again.
void RegisterSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  struct Row {
    const char* name;
    WNDPROC proc;
    int background;  // system colour + 1, 0 for none
  };
  for (const Row& row : {Row{"BUTTON", ButtonProc, 0}, Row{"STATIC", StaticProc, 0},
                         Row{"EDIT", EditProc, 0}, Row{"#32770", DialogClassProc, COLOR_BTNFACE + 1},
                         Row{WC_TREEVIEWA, TreeProc, COLOR_WINDOW + 1}, Row{WC_LISTVIEWA, ListProc, COLOR_WINDOW + 1},
                         Row{"#32769", DesktopProc, 2}}) {
    auto c = std::make_unique<WindowClass>();
    c->name = row.name;
    c->atom = gNextAtom++;
    c->wc = WNDCLASSA{};
    c->wc.lpfnWndProc = row.proc;
    c->wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Win32 lets the brush field hold a system colour index plus one instead of a real brush.
    // COLOR_BTNFACE is 15, so the dialog class stores 16; 0 means no background.
    c->wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(row.background));
    c->system = true;
    Classes().push_back(std::move(c));
  }
}

// Class names are case-insensitive; an atom may stand for the name.
WindowClass* FindClass(LPCSTR name) {
  RegisterSystemClasses();
  for (auto& c : Classes()) {
    // The atom test has to come first: an atom is a small number in a pointer's place, and
    // strcasecmp would try to read memory at it.
    if (IS_INTRESOURCE(name) ? c->atom == LOWORD(name) : strcasecmp(c->name.c_str(), name) == 0)
      return c.get();
  }
  return nullptr;
}

// For calls that report a bad handle through GetLastError. Plain FindWindow serves where a missing
// window is an ordinary outcome, such as a null parent. The caller must hold the lock.
Window* Checked(HWND window) {
  Window* w = FindWindow(window);
  if (!w) SetLastError(kErrorInvalidWindowHandle);
  return w;
}

}  // namespace

// Screen position of the client area, found by adding up the offsets of the parents. With a
// captioned top-level window at (100, 50), its client area starts at (103, 71), and a borderless
// child at (10, 20) starts at (113, 91). Owners are not followed, as an owned window already has
// screen coordinates.
POINT ClientOrigin(const Window* w) {
  RECT in = NonClientInsets(w->style, w->exStyle);
  POINT p{w->rect.left + in.left, w->rect.top + in.top};
  if (const Window* parent = FindWindow(w->parent)) {
    POINT o = ClientOrigin(parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

namespace {

// A window already on its way out (a WM_DESTROY handler destroying it again) is left alone.
void DestroyTree(HWND window, std::vector<HWND>* order) {
  Window* w = FindWindow(window);
  if (!w || w->destroying) return;
  // Set before the recursion, so a window reached twice is listed once and a nested DestroyWindow
  // on it returns FALSE.
  w->destroying = true;
  // Owned windows go first, as they would on Windows, then the window and its children.
  for (auto& [token, other] : Windows())
    if (other->owner == window) DestroyTree(other->self, order);
  order->push_back(window);
  for (HWND child : w->children) DestroyTree(child, order);
}

}  // namespace

uint64_t ThreadId() { return uint64_t(syscall(SYS_gettid)); }

// The table keeps ownership. The result is null for a handle it does not hold, and dangles once
// DestroyWindow or w32_ResetUser erases the record. Takes no lock itself.
Window* FindWindow(HWND window) {
  auto it = Windows().find(reinterpret_cast<uintptr_t>(window));
  return it == Windows().end() ? nullptr : it->second.get();
}

// Owned windows are included, because their parent is null. The caller must hold the lock for the
// walk; the returned handles are copies and may outlive their windows.
std::vector<HWND> TopLevelWindows(uint64_t thread) {
  std::vector<HWND> result;
  for (auto& [token, w] : Windows())
    if (!w->parent && !w->desktop && w->thread == thread) result.push_back(w->self);
  return result;
}

// The tests run from the thickest frame to the thinnest and the first match wins. WS_THICKFRAME
// with WS_CAPTION gives an edge of 4 and a top of 22; adding WS_EX_CLIENTEDGE makes them 6 and 24.
// The horizontal metric serves for all four sides, which holds as long as kMetrics has equal CX
// and CY values.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
  int edge = 0;
  if (style & WS_THICKFRAME)
    edge = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    edge = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    edge = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain non-zero
  // test would give every bordered window a caption.
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return RECT{edge, edge + caption, edge, edge};
}

}  // namespace w32u

using namespace w32u;

extern "C" {

void w32_FailWindowCreate(int n) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  gFailCreateIn = n;
}

int WINAPI GetSystemMetrics(int index) {
  for (const MetricRow& row : kMetrics)
    if (row.index == index) return row.value;
  return 0;
}

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || (!IS_INTRESOURCE(wc->lpszClassName) &&
                                                        !*wc->lpszClassName) || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // FindClass covers the system classes too, so registering "button" fails just like repeating a
  // name of one's own. A name given as an atom is refused with the same error.
  if (IS_INTRESOURCE(wc->lpszClassName) || FindClass(wc->lpszClassName)) {
    SetLastError(kErrorClassAlreadyExists);
    return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->atom = gNextAtom++;
  c->wc = *wc;
  // The caller's strings may be gone after this call, so their pointers are not kept; the name
  // lives on in c->name.
  c->wc.lpszClassName = nullptr;
  c->wc.lpszMenuName = nullptr;
  c->system = false;
  ATOM atom = c->atom;
  Classes().push_back(std::move(c));
  return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (!c || c->system) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  // Erasing a class in use would leave the cls pointer of its windows dangling.
  for (auto& [token, w] : Windows())
    if (w->cls == c) return FALSE;  // still in use
  std::erase_if(Classes(), [&](const std::unique_ptr<WindowClass>& p) { return p.get() == c; });
  return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* out) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (!c || !out) {
    SetLastError(kErrorClassDoesNotExist);
    return FALSE;
  }
  *out = c->wc;
  // The stored pointer is null, so the caller gets back the name or atom it passed in, valid for
  // as long as its own string is.
  out->lpszClassName = className;
  return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  // These outlive the locked block, so WM_CREATE can be sent without the lock and without touching
  // the Window record again.
  HWND self;
  WNDPROC proc;
  CREATESTRUCTA cs;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    WindowClass* c = className ? FindClass(className) : nullptr;
    if (!c) {
      SetLastError(kErrorClassDoesNotExist);
      return nullptr;
    }
    if (parent && !FindWindow(parent)) {
      SetLastError(kErrorInvalidWindowHandle);
      return nullptr;
    }
    if ((style & WS_CHILD) && !parent) {
      SetLastError(kErrorTlwWithChild);
      return nullptr;
    }
    // Placed after the argument checks, so calls that fail on their own do not use up the count.
    // Set to 2, the first call lowers it to 1 and goes on, the second reaches 0 and fails, and
    // later calls are unaffected.
    if (gFailCreateIn > 0 && --gFailCreateIn == 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    // CW_USEDEFAULT in x decides y as well, whatever y holds, and width decides height in the same
    // way. The resolved numbers are also what WM_CREATE sees in its CREATESTRUCTA.
    if (x == CW_USEDEFAULT) {
      x = child ? 0 : kDefaultX;
      y = child ? 0 : kDefaultY;
    }
    if (width == CW_USEDEFAULT) {
      width = child ? 0 : kDefaultWidth;
      height = child ? 0 : kDefaultHeight;
    }
    auto w = std::make_unique<Window>();
    self = reinterpret_cast<HWND>(NewToken());
    w->self = self;
    w->cls = c;
    w->proc = proc = c->wc.lpfnWndProc;
    w->style = style;
    w->exStyle = exStyle;
    w->text = windowName ? windowName : "";
    // A top-level window given a parent is owned by it; only a child lies inside its parent.
    w->parent = child ? parent : nullptr;
    w->owner = child ? nullptr : parent;
    w->rect = RECT{x, y, x + width, y + height};
    // For a child window the menu argument carries the control id that GetDlgItem searches for.
    w->id = child ? int(reinterpret_cast<intptr_t>(menu)) : 0;
    w->instance = instance;
    w->visible = (style & WS_VISIBLE) != 0;
    w->thread = ThreadId();
    // Must precede the move below, which empties w. Appending keeps children in creation order,
    // the order GetWindow and GetDlgItem go by.
    if (Window* p = FindWindow(w->parent)) p->children.push_back(self);
    Windows()[reinterpret_cast<uintptr_t>(self)] = std::move(w);
    // The fields follow the Win32 declaration, with height before width and y before x.
    cs = CREATESTRUCTA{param, instance, menu, parent, height, width, y, x, LONG(style), windowName,
                       className, exStyle};
  }
  // The window is already in the table, so its handler can use the handle in other calls. A result
  // of -1 takes the normal way out through DestroyWindow, so the window still hears WM_DESTROY and
  // WM_NCDESTROY.
  if (proc(self, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(self);
    return nullptr;
  }
  return self;
}

// Works from a list of handles fixed at the start, in three passes: WM_DESTROY forwards,
// WM_NCDESTROY backwards, then removal. For the order B, A, C, D the second pass runs D, C, A, B.
BOOL WINAPI DestroyWindow(HWND window) {
  std::vector<HWND> order;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = Checked(window);
    if (!w || w->destroying || w->desktop) return FALSE;
    DestroyTree(window, &order);
    for (HWND h : order) FindWindow(h)->visible = false;
  }
  // The window hears WM_DESTROY first, then its children, while all of them still exist.
  for (HWND h : order) {
    // The procedure is looked up afresh for each message, as an earlier handler may have replaced
    // it with SetWindowLongPtrA, and it is called after the lock is released.
    WNDPROC proc = nullptr;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      if (Window* w = FindWindow(h)) proc = w->proc;
    }
    if (proc) proc(h, WM_DESTROY, 0, 0);
  }
  // The last message each window hears, children before their parent.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    WNDPROC proc = nullptr;
    {
      std::lock_guard<std::recursive_mutex> guard(Lock());
      if (Window* w = FindWindow(*it)) proc = w->proc;
    }
    if (proc) proc(*it, WM_NCDESTROY, 0, 0);
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (w) {
    // Only the window asked for can have a parent that survives; its descendants' parents are
    // erased along with them, and owned windows have none.
    if (Window* parent = FindWindow(w->parent)) std::erase(parent->children, window);
  }
  for (HWND h : order) {
    ForgetWindowMessages(h);
    ForgetWindowState(h);
    Windows().erase(reinterpret_cast<uintptr_t>(h));
  }
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return FindWindow(window) != nullptr;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w) return FALSE;
  BOOL was = w->visible;
  w->visible = command != SW_HIDE;
  // The style bit and the visible flag must agree, since GWL_STYLE reads the one and
  // IsWindowVisible the other. SetWindowLongPtrA does the same in the other direction.
  if (w->visible) w->style |= WS_VISIBLE; else w->style &= ~DWORD(WS_VISIBLE);
  return was;
}

// Climbs from the window to its top-level ancestor, and one hidden link makes the answer FALSE. An
// unknown handle skips the loop and is FALSE too.
BOOL WINAPI IsWindowVisible(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  for (Window* w = FindWindow(window); w; w = FindWindow(w->parent)) {
    if (!w->visible) return FALSE;
    if (!w->parent) return TRUE;
  }
  return FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) { return IsWindow(window); }

// A null argument matches anything. Owned windows are searched, children and the desktop are not,
// and with several matches the lowest token wins.
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  WindowClass* c = className ? FindClass(className) : nullptr;
  if (className && !c) return nullptr;
  for (auto& [token, w] : Windows()) {
    if (w->parent || w->desktop || (c && w->cls != c)) continue;
    if (windowName && strcasecmp(w->text.c_str(), windowName) != 0) continue;
    return w->self;
  }
  return nullptr;
}

HWND WINAPI GetParent(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  return w ? (w->parent ? w->parent : w->owner) : nullptr;
}

HWND WINAPI GetWindow(HWND window, UINT relation) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_HWNDNEXT) {
    Window* p = FindWindow(w->parent);
    if (!p) return nullptr;
    // Relies on the window being in its parent's list, where CreateWindowExA puts it. The last
    // child has no next sibling and gives null.
    auto it = std::find(p->children.begin(), p->children.end(), window);
    return it + 1 < p->children.end() ? *(it + 1) : nullptr;
  }
  return nullptr;
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(dialog);
  if (!w) return nullptr;
  for (HWND child : w->children)
    if (FindWindow(child)->id == id) return child;
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  return w ? w->id : 0;
}

int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: "BUTTON" with a size of 4 yields "BUT" and returns 3.
  int n = std::min(int(w->cls->name.size()), size - 1);
  std::memcpy(buffer, w->cls->name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return LONG_PTR(w->style);
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    case GWL_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    default: break;
  }
  // The DWLP indexes start at 0 while the GWL ones are negative, so the two switches cannot clash.
  // Without dialog data these indexes end in the error below.
  if (DialogData* d = DataOf<DialogData>(w)) {
    switch (index) {
      case DWLP_MSGRESULT: return d->msgResult;
      case DWLP_DLGPROC: return reinterpret_cast<LONG_PTR>(d->proc);
      case DWLP_USER: return d->user;
      default: break;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG WINAPI GetWindowLongA(HWND window, int index) { return LONG(GetWindowLongPtrA(window, index)); }

LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w) return 0;
  // The getter takes the lock again, which works because the mutex is recursive.
  LONG_PTR previous = GetWindowLongPtrA(window, index);
  switch (index) {
    case GWL_STYLE: w->style = DWORD(value); w->visible = (w->style & WS_VISIBLE) != 0; break;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWL_ID: w->id = int(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWLP_WNDPROC:
      // Keeps w->proc non-null, as RegisterClassA does for the class procedure it starts from.
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    default: {
      DialogData* d = DataOf<DialogData>(w);
      if (d && index == DWLP_MSGRESULT) d->msgResult = value;
      else if (d && index == DWLP_DLGPROC) d->proc = reinterpret_cast<DLGPROC>(value);
      else if (d && index == DWLP_USER) d->user = value;
      else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
    }
  }
  return previous;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Leaves an empty string if the message goes unanswered and nothing writes to the buffer.
  buffer[0] = 0;
  return int(SendMessageA(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLengthA(HWND window) { return int(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w || !rect) return FALSE;
  *rect = w->rect;
  // A child's rect is stored relative to its parent's client area, so the parent's origin turns it
  // into screen coordinates.
  if (Window* parent = FindWindow(w->parent)) {
    POINT o = ClientOrigin(parent);
    rect->left += o.x, rect->right += o.x, rect->top += o.y, rect->bottom += o.y;
  }
  return TRUE;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w || !rect) return FALSE;
  RECT in = NonClientInsets(w->style, w->exStyle);
  // A 640 by 480 window with WS_CAPTION has insets of 3, 21, 3 and 3, leaving 634 by 456. A window
  // smaller than its frame is clamped to 0.
  LONG width = w->rect.right - w->rect.left - in.left - in.right;
  LONG height = w->rect.bottom - w->rect.top - in.top - in.bottom;
  *rect = RECT{0, 0, std::max<LONG>(width, 0), std::max<LONG>(height, 0)};
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = Checked(window);
  if (!w) return FALSE;
  w->rect = RECT{x, y, x + width, y + height};
  return TRUE;
}

// The reverse of GetClientRect: a client area of (0, 0, 634, 456) with WS_CAPTION becomes (-3,
// -21, 637, 459), which is 640 by 480.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT in = NonClientInsets(style, exStyle);
  rect->left -= in.left, rect->top -= in.top, rect->right += in.right, rect->bottom += in.bottom;
  return TRUE;
}

// Handled in two stages. Messages that lead to other window procedures come first, with no lock
// held across those calls; the rest only read or change this window's record and run under the
// lock.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_CREATE: return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so 0xF063 still counts as SC_CLOSE.
      // Sending WM_CLOSE rather than destroying outright lets the window's own procedure refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_SETCURSOR:
    case WM_HELP: {
      // A child asks its parent first; a cursor not set there is the class cursor in the client area.
      HWND parent;
      HCURSOR cursor = nullptr;
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        Window* w = FindWindow(window);
        if (!w) return 0;
        parent = w->parent;
        cursor = w->cls->wc.hCursor;
      }
      if (parent && SendMessageA(parent, message, wParam, lParam)) return TRUE;
      if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && cursor) {
        SetCursor(cursor);
        return TRUE;
      }
      return FALSE;
    }
    default: break;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return TRUE;
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      // wParam counts the terminator: "hello" with a size of 4 copies "hel" and returns 3. The
      // zero check above keeps the subtraction from wrapping around.
      size_t n = std::min(w->text.size(), size_t(wParam) - 1);
      std::memcpy(reinterpret_cast<char*>(lParam), w->text.data(), n);
      reinterpret_cast<char*>(lParam)[n] = 0;
      return LRESULT(n);
    }
    case WM_SETICON: {
      // Any wParam other than ICON_SMALL means the big icon. The icon replaced is handed back, not
      // freed.
      HICON& slot = wParam == ICON_SMALL ? w->iconSmall : w->iconBig;
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? w->iconSmall : w->iconBig);
    default: return 0;
  }
}

// Drops the windows without sending them any message. Handles are gathered first, so that
// ForgetWindowState is not called during a walk over the table.
void w32_ResetUser(void) {
  using namespace w32u;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  std::vector<HWND> gone;
  for (auto& [token, w] : Windows())
    if (!w->desktop) gone.push_back(w->self);
  for (HWND h : gone) ForgetWindowState(h);
  std::erase_if(Windows(), [](const auto& entry) { return !entry.second->desktop; });
  // Only desktop windows are left, and the children they listed have just been erased.
  for (auto& [token, w] : Windows()) w->children.clear();
  // Comes after the windows, whose cls pointers refer to these classes.
  std::erase_if(Classes(), [](const std::unique_ptr<WindowClass>& c) { return !c->system; });
  ForgetAllMessages();
}

}  // extern "C"
