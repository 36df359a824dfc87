// Command targets, message maps, window objects and their handle maps.
#include <afxwin.h>
#include <afxcmn.h>
#include <afxdisp.h>

#include <memory>

namespace {

// The message being handled on this thread, for CWnd::Default (the object may be gone when it returns).
thread_local MSG gCurrent{};

// A local static is built on first use, so a window object made during static initialization finds
// the map ready. The pointers are not owned: Attach enters them and Detach removes them.
std::map<HWND, CWnd*>& Permanent() {
  static std::map<HWND, CWnd*> map;
  return map;
}

// Unlike the permanent map, this one owns its objects: erasing an entry deletes the wrapper but
// leaves the window alone.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
  static std::map<HWND, std::unique_ptr<CWnd>> map;
  return map;
}

// A temporary object is of the control's own class, so that the usual cast of GetDlgItem's answer to
// that class names an object of it.
std::unique_ptr<CWnd> MakeTemporary(HWND window) {
  char name[32] = "";
  GetClassNameA(window, name, int(sizeof name));
  // Window class names ignore case, so the comparison does too.
  auto is = [&](const char* c) { return lstrcmpiA(name, c) == 0; };
  if (is("EDIT")) return std::make_unique<CEdit>();
  if (is("BUTTON")) return std::make_unique<CButton>();
  if (is("STATIC")) return std::make_unique<CStatic>();
  if (is(WC_TREEVIEWA)) return std::make_unique<CTreeCtrl>();
  if (is(WC_LISTVIEWA)) return std::make_unique<CListCtrl>();
  return std::make_unique<CWnd>();
}

// What an uncaught exception of a handler shows; the handler ends there and the window lives on.
void ReportHandlerException(CException* e) {
  CString text = "Internal application error.";
  if (auto* d = dynamic_cast<COleDispatchException*>(e)) {
    if (!d->m_strDescription.IsEmpty()) text = d->m_strDescription;
  }
  // A CUserException stays silent: by the library's convention the user has already been told when
  // it is thrown.
  if (!dynamic_cast<CUserException*>(e)) AfxMessageBox(text, MB_ICONSTOP);
  e->Delete();
}

}  // namespace

// ---- Command targets ----

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Holds just the end marker, and the null base in the map below ends the walk in FindEntry.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const {
  bool keyed = message == WM_COMMAND || message == WM_NOTIFY;
  // The walk goes from the most derived class to its bases and takes the first match, so a derived
  // handler hides a base one for the same message.
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nSig != AfxSig_end; ++e) {
      if (e->nMessage != message) continue;
      // Commands and notifications must also match the code and fall in the id range: an entry for
      // 100 to 110 takes 105 and passes over 111. Other messages ignore both values.
      if (keyed && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_COMMAND, UINT(code), id);
  if (!e) return FALSE;
  // A handler with this signature is told which id was chosen, so one entry can serve a whole
  // range.
  if (e->nSig == AfxSig_vw) (this->*AfxPmsgCast<void (CCmdTarget::*)(UINT)>(e->pfn))(id);
  else (this->*e->pfn)();
  return TRUE;
}

// ---- Windows ----

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::~CWnd() {
  // A temporary wrapper only borrows its window and must not destroy it.
  if (!m_hWnd || temporary_) return;
  HWND window = m_hWnd;
  // The object is going: the window falls back to its own procedure before it is destroyed.
  if (m_pfnSuper) UnsubclassWindow(); else Detach();
  if (IsWindow(window)) ::DestroyWindow(window);
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  auto it = Permanent().find(window);
  return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  if (CWnd* w = FromHandlePermanent(window)) return w;
  auto& temps = Temporary();
  // Wrappers of dead windows are dropped on the way, so a pointer from an earlier call holds only
  // as long as its window. The test above comes first because a permanent object takes precedence
  // over a wrapper.
  std::erase_if(temps, [](auto& entry) { return !IsWindow(entry.first); });
  auto& slot = temps[window];
  if (!slot) {
    slot = MakeTemporary(window);
    slot->m_hWnd = window;
    slot->temporary_ = true;
  }
  return slot.get();
}

BOOL CWnd::Attach(HWND window) {
  // Keeps the pairing one to one: the object must have no window yet, and the window no permanent
  // object.
  if (m_hWnd || !window || !IsWindow(window) || FromHandlePermanent(window)) return FALSE;
  Permanent()[window] = this;
  m_hWnd = window;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND window = m_hWnd;
  // A temporary wrapper has no entry here, so the entry is erased only if it names this object.
  // The window itself lives on.
  if (window && FromHandlePermanent(window) == this) Permanent().erase(window);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  // The map entry must exist before the procedure is changed: AfxWndProc finds the object by
  // handle, and without an entry it would skip the control's own procedure.
  if (!Attach(window)) return FALSE;
  auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  // If the window already runs AfxWndProc, m_pfnSuper stays unset. Storing it would make
  // DefWindowProc call AfxWndProc again without end.
  if (old != AfxWndProc) {
    m_pfnSuper = old;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  }
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND control = parent ? ::GetDlgItem(parent->m_hWnd, int(id)) : nullptr;
  return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The old procedure goes back before Detach clears m_hWnd, the handle this call needs.
  if (m_pfnSuper && IsWindow(m_hWnd)) SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  HWND window = m_hWnd;
  // A window routed through this object detaches it on WM_NCDESTROY, where PostNcDestroy may delete it:
  // then nothing of the object may be touched after the window is gone.
  bool routed = FromHandlePermanent(window) == this &&
                reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) == &AfxWndProc;
  BOOL done = ::DestroyWindow(window);
  // A window only attached (not routed through this object) never told it that it went.
  if (!routed && done && m_hWnd == window && !IsWindow(window)) Detach();
  return done;
}

CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }

void CWnd::GetWindowText(CString& text) const {
  int n = GetWindowTextLength();
  // One more than the length, for the terminator: a text of 3 characters needs 4. ReleaseBuffer
  // then sets the string's length from the text found there.
  LPTSTR buffer = text.GetBuffer(n + 1);
  ::GetWindowTextA(m_hWnd, buffer, n + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  // Emptied first, so a missing control gives an empty text and a length of 0.
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
  // Bits are removed before others are added, so a bit in both ends up set: 5 with 4 removed and 2
  // added gives 3. FALSE means that nothing changed.
  DWORD style = GetStyle(), changed = (style & ~remove) | add;
  if (style == changed) return FALSE;
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, LONG_PTR(changed));
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
  DWORD style = GetExStyle(), changed = (style & ~remove) | add;
  if (style == changed) return FALSE;
  SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, LONG_PTR(changed));
  return TRUE;
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetParent(m_hWnd);
  CRect mine, area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  GetWindowRect(&mine);
  if (over && IsWindow(over)) ::GetWindowRect(over, &area);
  // Half the difference in size is the margin: over an owner at 100 that is 400 wide, a window of
  // 200 starts at 100 + 100 = 200. A larger window gets a negative margin.
  POINT p{area.left + (area.Width() - mine.Width()) / 2, area.top + (area.Height() - mine.Height()) / 2};
  bool child = (GetStyle() & WS_CHILD) != 0;
  // A child is placed in its parent's client coordinates, a top-level window in screen
  // coordinates; only the latter is kept on the screen.
  if (child) {
    ::ScreenToClient(::GetParent(m_hWnd), &p);
  } else {
    // The lower bound is applied last, so a window wider than the screen starts at 0 instead of
    // left of it.
    p.x = std::max<LONG>(0, std::min<LONG>(p.x, GetSystemMetrics(SM_CXSCREEN) - mine.Width()));
    p.y = std::max<LONG>(0, std::min<LONG>(p.y, GetSystemMetrics(SM_CYSCREEN) - mine.Height()));
  }
  ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::ClientToScreen(LPRECT rect) const {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ::ClientToScreen(m_hWnd, &a), ::ClientToScreen(m_hWnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

void CWnd::ScreenToClient(LPRECT rect) const {
  POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
  ::ScreenToClient(m_hWnd, &a), ::ScreenToClient(m_hWnd, &b);
  *rect = RECT{a.x, a.y, b.x, b.y};
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) {
  return ::MessageBoxA(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  // The exchange reports failure by throwing. These two kinds become FALSE; other exceptions pass
  // on to the caller, which for a message handler ends at AfxWndProc.
  try {
    DoDataExchange(&dx);
    return TRUE;
  } catch (CUserException* e) {
    e->Delete();
  } catch (CNotSupportedException* e) {
    e->Delete();
  }
  return FALSE;
}

void CWnd::WinHelp(DWORD_PTR data, UINT command) {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(data, command);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// The low word is the control or menu id, the high word the notification code, matched against the
// WM_COMMAND entries.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header) return FALSE;
  // The signature is not checked after this, so a WM_NOTIFY entry has to name a handler taking
  // NMHDR* and LRESULT*.
  const AFX_MSGMAP_ENTRY* e = FindEntry(WM_NOTIFY, header->code, UINT(header->idFrom));
  if (!e) return FALSE;
  (this->*AfxPmsgCast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(e->pfn))(header, result);
  return TRUE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
  if (!e) return FALSE;
  AFX_PMSG pfn = e->pfn;
  // The signature tells how to unpack the parameters and which type to cast back to. It must agree
  // with the handler's real type, as a call through another type is undefined.
  switch (e->nSig) {
    case AfxSig_vv: (this->*pfn)(); break;
    case AfxSig_lwl: *result = (this->*AfxPmsgCast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam); break;
    case AfxSig_bWww:
      *result = (this->*AfxPmsgCast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(
          FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
      break;
    case AfxSig_bHELPINFO:
      *result = (this->*AfxPmsgCast<BOOL (CWnd::*)(HELPINFO*)>(pfn))(reinterpret_cast<HELPINFO*>(lParam));
      break;
    case AfxSig_vwp: (this->*AfxPmsgCast<void (CWnd::*)(UINT, CPoint)>(pfn))(UINT(wParam), CPoint(lParam)); break;
    case AfxSig_vt: (this->*AfxPmsgCast<void (CWnd::*)(UINT_PTR)>(pfn))(UINT_PTR(wParam)); break;
    case AfxSig_iCREATE:
      *result = (this->*AfxPmsgCast<int (CWnd::*)(LPCREATESTRUCT)>(pfn))(reinterpret_cast<LPCREATESTRUCT>(lParam));
      break;
    // The casts to short keep the sign: a low word of 0xFFFF arrives as -1, not 65535.
    case AfxSig_vwii:
      (this->*AfxPmsgCast<void (CWnd::*)(UINT, int, int)>(pfn))(UINT(wParam), short(LOWORD(lParam)), short(HIWORD(lParam)));
      break;
    // A signature not listed counts as unhandled, so WindowProc passes the message to the default
    // procedure.
    default: return FALSE;
  }
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed control still needs its original procedure, which does its drawing and editing.
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message as it arrived, from gCurrent, so a handler that changed its own arguments
// does not affect it.
LRESULT CWnd::Default() { return DefWindowProc(gCurrent.message, gCurrent.wParam, gCurrent.lParam); }

// The handlers from here to OnSize let a derived handler call its base and reach the window's
// default behaviour.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return BOOL(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
int CWnd::OnCreate(LPCREATESTRUCT) { return int(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }

void CWnd::OnNcDestroy() {
  // The order matters: Default needs both m_hWnd and m_pfnSuper, and PostNcDestroy comes last
  // because it may delete the object.
  Default();  // the window's own procedure frees what it holds
  Detach();
  m_pfnSuper = nullptr;
  PostNcDestroy();
}

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* w = CWnd::FromHandlePermanent(window);
  if (!w) return ::DefWindowProcA(window, message, wParam, lParam);
  // Handlers can send messages and so re-enter this function. Each level keeps the outer message
  // on its stack, so Default works for the outer handler once the inner call is done.
  MSG saved = gCurrent;
  gCurrent = MSG{window, message, wParam, lParam, 0, POINT{0, 0}};
  LRESULT result = 0;
  // Nothing is thrown back into the window layer: a handler's exception is shown and ends the handler.
  try {
    // Bypasses the message map, so the object is detached even if a derived class has an entry for
    // this message.
    if (message == WM_NCDESTROY) w->OnNcDestroy();
    else result = w->WindowProc(message, wParam, lParam);
  } catch (CException* e) {
    ReportHandlerException(e);
  } catch (...) {
    AfxMessageBox("Internal application error.", MB_ICONSTOP);
  }
  // Reached after an exception too, as both catch blocks fall through to it. From here on w is not
  // used, since its handler may have deleted it.
  gCurrent = saved;
  return result;
}
