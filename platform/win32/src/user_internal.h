// Internal state of the user part, shared by its source files.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <map>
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
// An icon, cursor or bitmap from a picture drawn as text (see W32_PICTURE).
std::unique_ptr<Object> PictureObject(int width, int height, const std::string& pixels, Kind kind);
// A module's icon or cursor (shared, never destroyed) or a new copy of its bitmap; null when missing.
void* ModulePicture(HINSTANCE module, LPCSTR name, Kind kind);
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

// What a control or a dialog keeps beyond the common window fields.
struct ControlData {
  virtual ~ControlData() = default;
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
  HWND owner = nullptr;  // the owner of a top-level window
  bool desktop = false;
  // Buttons and edit fields.
  int check = 0;
  bool pushed = false;
  size_t limit = 30000;
  DWORD selStart = 0, selEnd = 0;
  std::shared_ptr<ControlData> data;
};

template <class T>
T* DataOf(Window* w) {
  return w ? dynamic_cast<T*>(w->data.get()) : nullptr;
}

// Caller holds Lock().
Window* FindWindow(HWND window);
std::vector<HWND> TopLevelWindows(uint64_t thread);
// Frame, caption and edge widths around the client area for a style.
RECT NonClientInsets(DWORD style, DWORD exStyle);
uint64_t ThreadId();

// Paints what the GDI part drew into the window's client area, its top-left corner at (x, y).
void PaintClientImage(void* cairoContext, HWND window, int x, int y);

// A window's client-area origin in screen coordinates. Caller holds Lock().
POINT ClientOrigin(const Window* w);
// True when the window is the system's control of that class ("BUTTON", "EDIT" ...).
bool IsSystemClass(const Window* w, const char* name);
// Button type (BS_TYPEMASK part of the style).
inline DWORD ButtonType(const Window* w) { return w->style & BS_TYPEMASK; }
inline bool IsPushButton(const Window* w) {
  return IsSystemClass(w, "BUTTON") && (ButtonType(w) == BS_PUSHBUTTON || ButtonType(w) == BS_DEFPUSHBUTTON);
}

// ---- Window procedures of the system classes ----
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListProc(HWND, UINT, WPARAM, LPARAM);
// Messages every control answers alike (fonts); *handled tells whether it was one of them.
LRESULT ControlCommon(HWND window, UINT message, WPARAM wParam, bool* handled);
// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, UINT code);
// Sends WM_NOTIFY with the header filled in; answers the parent's result.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header);

// ---- Texts ----
// Width in pixels of a text in a font, from fixed character widths (so layouts do not depend on the fonts
// installed).
int TextWidth(const std::string& text, HFONT font);
int TextHeight(HFONT font);
// Copies text into a caller's buffer, cut to fit; answers the characters copied.
int CopyText(const std::string& text, LPSTR buffer, int size);

// ---- Dialogs ----
struct DialogData : ControlData {
  DLGPROC proc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR user = 0;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  int templateId = 0;
  int defId = 0;
  HFONT font = nullptr;  // made from the template, deleted with the dialog
  int baseX = 8, baseY = 16;
  HWND lastFocus = nullptr;
};

// ---- Journal and answers ----
void Journal(const std::string& line);
std::string Quote(const std::string& text);
// Runs scripted steps on a window; false with the reason when one fails.
bool RunSteps(HWND window, const std::string& steps, std::string* error);
// The next scripted answer for a modal dialog of this template, if any.
bool NextDialogAnswer(int templateId, std::string* steps);
// Lists a dialog and its controls in the journal.
void JournalDialog(HWND dialog, const std::string& what);

// ---- Tree and list views, image lists ----
struct TreeItem {
  uintptr_t token;
  std::string text;
  int image = 0, selectedImage = 0;
  LPARAM param = 0;
  UINT state = 0;
  int children = 0;  // cChildren as given
  TreeItem* parent = nullptr;
  std::vector<TreeItem*> kids;
};

struct TreeData : ControlData {
  std::map<uintptr_t, std::unique_ptr<TreeItem>> items;
  std::vector<TreeItem*> roots;
  TreeItem* caret = nullptr;
  TreeItem* drop = nullptr;
  HIMAGELIST normal = nullptr, stateList = nullptr;
};

struct ListColumn {
  std::string text;
  int fmt = LVCFMT_LEFT;
  int cx = 0;
};

struct ListItem {
  std::vector<std::string> texts;  // by sub-item
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
};

struct ListData : ControlData {
  std::vector<ListColumn> columns;
  std::vector<ListItem> items;
  HIMAGELIST normal = nullptr, small = nullptr, stateList = nullptr;
};

struct ImageListData {
  int cx = 16, cy = 16;
  UINT flags = 0;
  std::vector<std::vector<uint32_t>> images;  // premultiplied ARGB, top-down
};
// Caller holds Lock().
ImageListData* FindImageList(HIMAGELIST list);
HIMAGELIST NewImageList(int cx, int cy, UINT flags);

// Layout shared by the views and their painting (client coordinates).
constexpr int kTreeIndent = 19;  // per level, where the lines and buttons go
int TreeRowHeight(const Window* w);
std::vector<std::pair<TreeItem*, int>> TreeVisibleRows(const TreeData* d);  // item and depth
RECT TreeLabelRect(const Window* w, const TreeData* d, int row, int depth, const TreeItem* item);
int ListHeaderHeight(const Window* w);
int ListRowHeight(const Window* w, const ListData* d);

// Scripted steps on the views: select the tree item at a path ("Parent/Child") or a list item by its
// text ("#N": the N-th); drag a list item onto a tree item as the mouse would.
bool TreeSelectPath(HWND tree, const std::string& path, std::string* error);
bool ListSelect(HWND list, const std::string& item, std::string* error);
bool DragListToTree(HWND list, const std::string& item, HWND tree, const std::string& target, std::string* error);

// ---- Messages ----
// Drops what is queued or timed for a window being destroyed. Caller holds Lock().
void ForgetWindowMessages(HWND window);
// Drops the focus, capture and active window when they are this window. Caller holds Lock().
void ForgetWindowState(HWND window);
// Drops every posted message, timer and close request (w32_ResetUser). Caller holds Lock().
void ForgetAllMessages();
// Dispatches every message posted to the thread's windows (WM_QUIT stays queued); the modal loop.
void PumpPosted();

}  // namespace w32u
