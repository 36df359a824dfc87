// The "BUTTON", "STATIC" and "EDIT" controls and what every control shares.
#include "user_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace w32u {
namespace {

// Writes the id only when the control still exists. Parent and id are read under one lock, so they
// belong together, and the lock is released before the caller sends anything to the parent.
HWND ParentOf(HWND control, int* id) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(control);
  if (!w) return nullptr;
  *id = w->id;
  return w->parent;
}

// The class is tested first because GroupOf hands over siblings of other classes, whose low style
// bits mean something else.
bool IsRadio(const Window* w) {
  return IsSystemClass(w, "BUTTON") && (ButtonType(w) == BS_RADIOBUTTON || ButtonType(w) == BS_AUTORADIOBUTTON);
}

bool Checkable(const Window* w) {
  DWORD t = ButtonType(w);
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE || t == BS_RADIOBUTTON ||
         t == BS_AUTORADIOBUTTON;
}

// The other radio buttons of the control's group: from the control that starts the group (WS_GROUP)
// to the one before the next group. Caller holds Lock().
std::vector<Window*> GroupOf(Window* w) {
  // The list holds each sibling in the range, w itself and non-radio controls included, so the
  // caller has to filter it.
  std::vector<Window*> group;
  Window* parent = FindWindow(w->parent);
  if (!parent) return group;
  auto& kids = parent->children;
  auto at = std::find(kids.begin(), kids.end(), w->self);
  auto first = at;
  while (first != kids.begin() && !(FindWindow(*first)->style & WS_GROUP)) --first;
  // The WS_GROUP flag of the first control opens the range and must not end it. With siblings A
  // (WS_GROUP), B, C, D (WS_GROUP) and w = C, the walk goes back to A and the loop collects A, B
  // and C.
  for (auto it = first; it != kids.end(); ++it) {
    Window* c = FindWindow(*it);
    if (it != first && (c->style & WS_GROUP)) break;
    group.push_back(c);
  }
  return group;
}

// Changes the check state first and tells the parent afterwards, so a parent that asks for
// BM_GETCHECK while handling BN_CLICKED reads the new state.
void Click(HWND window) {
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w || (w->style & WS_DISABLED)) return;
  }
  SetFocus(window);
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // Looked up again because SetFocus runs window procedures without this function's lock, and
    // one of them may have destroyed the button.
    Window* w = FindWindow(window);
    if (!w) return;
    switch (ButtonType(w)) {
      case BS_AUTOCHECKBOX: w->check = w->check ? 0 : 1; break;
      // Cycles 0, 1, 2 and back to 0.
      case BS_AUTO3STATE: w->check = (w->check + 1) % 3; break;
      case BS_AUTORADIOBUTTON:
        // GroupOf includes w, so clearing must come before w's own mark is set.
        for (Window* other : GroupOf(w))
          if (IsRadio(other)) other->check = 0;
        w->check = 1;
        break;
      // Plain check boxes, 3-state buttons and radio buttons keep their state. Their parent gets
      // BN_CLICKED and decides.
      default: break;
    }
  }
  NotifyParent(window, BN_CLICKED);
}

// Typing one character into an edit field, with its limits and styles.
void Type(HWND window, char c) {
  // The outcome is carried out of the locked block in these flags, so the parent is notified
  // without the lock held here.
  bool changed = false, full = false;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w || (w->style & (ES_READONLY | WS_DISABLED))) return;
    std::string insert(1, c);
    if (c == '\r' || c == '\n') {
      if (!(w->style & ES_MULTILINE)) return;
      // A line break is stored as two characters and counts as two against the limit.
      insert = "\r\n";
    } else if (c == '\b') {
      insert.clear();
      // Backspace becomes "replace the selection with nothing". Without a selection it first
      // selects the character before the caret: in "abc" with the caret at 3, the range 2 to 3
      // goes and "ab" is left.
      if (w->selStart == w->selEnd && w->selStart > 0) --w->selStart;
    } else if ((w->style & ES_NUMBER) && !(c >= '0' && c <= '9')) {
      return;
    }
    if (w->style & ES_UPPERCASE) std::transform(insert.begin(), insert.end(), insert.begin(), ::toupper);
    if (w->style & ES_LOWERCASE) std::transform(insert.begin(), insert.end(), insert.begin(), ::tolower);
    // The stored positions are clamped to the text and put in order, since EM_SETSEL can store a
    // start behind the end.
    size_t start = std::min<size_t>(w->selStart, w->text.size()), end = std::min<size_t>(w->selEnd, w->text.size());
    if (start > end) std::swap(start, end);
    // Compares the length the text would have afterwards. With limit 5 and "hello", typing over a
    // selection of two gives 5 - 2 + 1 = 4 and fits; with no selection it gives 6 and is refused
    // whole.
    if (w->text.size() - (end - start) + insert.size() > w->limit) {
      full = true;
    } else {
      w->text.replace(start, end - start, insert);
      w->selStart = w->selEnd = DWORD(start + insert.size());
      changed = true;
    }
  }
  if (full) NotifyParent(window, EN_MAXTEXT);
  if (changed) {
    NotifyParent(window, EN_UPDATE);
    NotifyParent(window, EN_CHANGE);
  }
}

// Fixed advance widths of the classic 8-point sans dialog face, by character.
int CharWidth(unsigned char c) {
  // strchr also matches the terminator, so a zero byte inside a text counts as 2. Characters in
  // none of the lists, such as digits, get 5.
  if (std::strchr("ilj!|.,:;'", c)) return 2;
  if (std::strchr("frtI()[]{}`\"- ", c)) return 3;
  if (std::strchr("ABCDEFGHKNOPRSTUVXYZ&#", c)) return 7;
  if (std::strchr("mwMW%@Q", c)) return 9;
  return 5;
}

}  // namespace

// Adds up the widths for an 11-pixel font and scales the sum once at the end, so rounding does not
// build up per character. "OK" is 7 + 7 = 14 at 11 pixels and 28 at 22.
int TextWidth(const std::string& text, HFONT font) {
  LOGFONTA f{};
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const Object* o = FindObject(font, Kind::Font);
    // A null or unknown font handle is measured as the default GUI font.
    if (!o) o = FindObject(GetStockObject(DEFAULT_GUI_FONT), Kind::Font);
    f = o->font;
  }
  // A negative lfHeight is the character height itself. A positive one is the cell height, of
  // which 0.8 is taken: 16 gives 12. Zero falls back to 11. TextHeight repeats this rule, and the
  // two must stay in step.
  int em = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight > 0 ? int(f.lfHeight * 0.8) : 11;
  int width = 0;
  for (unsigned char c : text) width += CharWidth(c);
  // Bold adds one pixel per character before scaling.
  if (f.lfWeight >= FW_BOLD) width += int(text.size());
  return int(std::lround(width * em / 11.0));
}

int TextHeight(HFONT font) {
  LOGFONTA f{};
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const Object* o = FindObject(font, Kind::Font);
    if (!o) o = FindObject(GetStockObject(DEFAULT_GUI_FONT), Kind::Font);
    f = o->font;
  }
  int em = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight > 0 ? int(f.lfHeight * 0.8) : 11;
  // The line is a fifth higher than the characters: 11 pixels give 13.
  return int(std::lround(em * 1.2));
}

// Returns the number of characters copied, without the terminator. A text that is too long is cut:
// "hello" into a buffer of 4 becomes "hel" and returns 3.
int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  int n = std::min(int(text.size()), size - 1);
  std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

// Call it without holding Lock(), because the parent's procedure runs inside this call. Nothing is
// sent when the control is gone or has no parent.
void NotifyParent(HWND control, UINT code) {
  int id = 0;
  HWND parent = ParentOf(control, &id);
  if (parent) SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

// The header is the start of the caller's notification structure. Its three fields are filled in
// here, the rest must be ready before the call, and the parent's answer is returned.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header) {
  int id = 0;
  HWND parent = ParentOf(control, &id);
  if (!parent) return 0;
  header->hwndFrom = control;
  header->idFrom = UINT_PTR(id);
  header->code = code;
  return SendMessageA(parent, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(header));
}

// The first step of each control procedure in this namespace. A window that no longer exists also
// counts as handled, which makes the caller return 0 at once.
LRESULT ControlCommon(HWND window, UINT message, WPARAM wParam, bool* handled) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  *handled = true;
  if (!w) return 0;
  switch (message) {
    case WM_SETFONT: w->font = reinterpret_cast<HFONT>(wParam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(w->font);
    default: *handled = false; return 0;
  }
}

LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r = ControlCommon(window, message, wParam, &handled);
  if (handled) return r;
  if (message == STM_SETIMAGE || message == STM_SETICON || message == STM_GETIMAGE || message == STM_GETICON) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(window);
    if (!w) return 0;
    // Read before any change, so the set messages return the old picture and the get messages the
    // current one.
    LRESULT previous = reinterpret_cast<LRESULT>(w->image);
    // STM_SETICON carries the handle in wParam; STM_SETIMAGE has the picture type there and the
    // handle in lParam.
    if (message == STM_SETICON) w->image = reinterpret_cast<HGDIOBJ>(wParam);
    if (message == STM_SETIMAGE) w->image = reinterpret_cast<HGDIOBJ>(lParam);
    return previous;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r = ControlCommon(window, message, wParam, &handled);
  if (handled) return r;
  // Messages that call out to other windows come first and take the lock only for short blocks.
  // The plain state messages further down run wholly under it.
  switch (message) {
    case BM_CLICK: Click(window); return 0;
    case WM_LBUTTONDOWN: {
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        Window* w = FindWindow(window);
        if (!w || (w->style & WS_DISABLED)) return 0;
        w->pushed = true;
      }
      SetCapture(window);
      return 0;
    }
    case WM_LBUTTONUP: {
      bool inside = false;
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        Window* w = FindWindow(window);
        // A release without a press on this button is no click.
        if (!w || !w->pushed) return 0;
        w->pushed = false;
        int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
        // With the mouse captured, the release may lie outside the button, even at negative
        // coordinates. The right and bottom edges are exclusive: a button 75 wide takes x from 0
        // to 74.
        inside = x >= 0 && y >= 0 && x < w->rect.right - w->rect.left && y < w->rect.bottom - w->rect.top;
      }
      // The capture is given up before the click, whose handler may open another window.
      if (GetCapture() == window) ReleaseCapture();
      if (inside) Click(window);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      bool notify;
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        Window* w = FindWindow(window);
        notify = w && (w->style & BS_NOTIFY);
      }
      if (notify) NotifyParent(window, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
      return 0;
    }
    default: break;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w) return 0;
  switch (message) {
    case BM_GETCHECK: return w->check;
    case BM_SETCHECK:
      if (Checkable(w)) {
        DWORD t = ButtonType(w);
        int most = t == BS_3STATE || t == BS_AUTO3STATE ? 2 : 1;
        // Out-of-range values are clamped, so 2 becomes 1 on a two-state button. No notification
        // is sent and other radio buttons of the group stay as they are.
        w->check = std::clamp(int(wParam), 0, most);
      }
      return 0;
    // The check state fills the two lowest bits, and the flags lie above it: checked with focus is
    // 1 | 8 = 9.
    case BM_GETSTATE: return w->check | (w->pushed ? BST_PUSHED : 0) | (GetFocus() == window ? BST_FOCUS : 0);
    case BM_SETSTATE: w->pushed = wParam != 0; return 0;
    // Only the low word, which holds the button styles, is replaced. The WS_ flags in the high
    // word survive.
    case BM_SETSTYLE: w->style = (w->style & 0xFFFF0000u) | DWORD(LOWORD(wParam)); return 0;
    case BM_GETIMAGE: return reinterpret_cast<LRESULT>(w->image);
    case BM_SETIMAGE: {
      LRESULT previous = reinterpret_cast<LRESULT>(w->image);
      w->image = reinterpret_cast<HGDIOBJ>(lParam);
      return previous;
    }
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r = ControlCommon(window, message, wParam, &handled);
  if (handled) return r;
  switch (message) {
    case WM_CHAR: Type(window, char(wParam)); return 0;
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> guard(Lock());
        Window* w = FindWindow(window);
        if (!w) return FALSE;
        // The text limit is not applied here, so the text may be longer than w->limit afterwards.
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (w->style & ES_UPPERCASE) std::transform(w->text.begin(), w->text.end(), w->text.begin(), ::toupper);
        if (w->style & ES_LOWERCASE) std::transform(w->text.begin(), w->text.end(), w->text.begin(), ::tolower);
        w->selStart = w->selEnd = 0;
      }
      NotifyParent(window, EN_UPDATE);
      NotifyParent(window, EN_CHANGE);
      return TRUE;
    }
    case EM_REPLACESEL: {
      for (const char* p = lParam ? reinterpret_cast<LPCSTR>(lParam) : ""; *p; ++p) {
        // Type turns '\r' into a full line break, so the '\n' of a pair is skipped. "a\r\nb" is
        // stored as four characters, not six. The pointer test keeps p[-1] from reading before the
        // string.
        if (*p == '\n' && p > reinterpret_cast<LPCSTR>(lParam) && p[-1] == '\r') continue;
        Type(window, *p);
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: NotifyParent(window, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS); return 0;
    default: break;
  }
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* w = FindWindow(window);
  if (!w) return 0;
  switch (message) {
    // Zero asks for the largest limit.
    case EM_LIMITTEXT: w->limit = wParam ? size_t(wParam) : size_t(0x7FFFFFFE); return 0;
    case EM_GETLIMITTEXT: return LRESULT(w->limit);
    case EM_SETSEL: {
      intptr_t start = intptr_t(wParam), end = lParam;
      intptr_t size = intptr_t(w->text.size());
      // A negative start drops the selection and leaves the caret at its old end.
      if (start < 0) {
        w->selStart = w->selEnd = DWORD(std::min<intptr_t>(w->selEnd, size));
        return 0;
      }
      // A negative end means the end of the text: 0 and -1 select everything.
      if (end < 0 || end > size) end = size;
      w->selStart = DWORD(std::min(start, size));
      w->selEnd = DWORD(end);
      return 0;
    }
    case EM_GETSEL: {
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = w->selStart;
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = w->selEnd;
      // The return value has only 16 bits for each position; the two pointers receive the full
      // values.
      return MAKELPARAM(w->selStart, w->selEnd);
    }
    case EM_SETREADONLY:
      if (wParam) w->style |= ES_READONLY; else w->style &= ~DWORD(ES_READONLY);
      return TRUE;
    // An empty text counts as one line, and "a\r\nb" as two.
    case EM_GETLINECOUNT: return LRESULT(1 + std::count(w->text.begin(), w->text.end(), '\n'));
    default: break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace w32u
