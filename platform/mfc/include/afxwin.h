// The class library's application, window, dialog and control classes, message maps and dialog data
// exchange, over the Windows stand-in.
#pragma once

#include "afx.h"

#include <windows.h>

#include <cstring>
#include <map>

#define AFXAPI
#define PASCAL

class CWnd;
class CWinApp;
class CDataExchange;

// ---- Small value types ----
class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT p) : POINT(p) {}
  explicit CPoint(LPARAM lp) : POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)} {}
  void Offset(int dx, int dy) { x += dx, y += dy; }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CSize {
 public:
  CSize(int x = 0, int y = 0) : cx(x), cy(y) {}
  LONG cx, cy;
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  BOOL PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  void OffsetRect(int dx, int dy) { left += dx, right += dx, top += dy, bottom += dy; }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  operator LPRECT() { return this; }
  operator const RECT*() const { return this; }
};

// ---- Command targets and message maps ----
class CCmdTarget;
typedef void (CCmdTarget::*AFX_PMSG)(void);

// The handler signatures a message-map entry can name.
enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSig_vv,      // void ()
  AfxSig_vw,      // void (UINT): ON_COMMAND_RANGE
  AfxSig_vNMHDR,  // void (NMHDR*, LRESULT*): ON_NOTIFY
  AfxSig_lwl,     // LRESULT (WPARAM, LPARAM): ON_MESSAGE
  AfxSig_bWww,    // BOOL (CWnd*, UINT, UINT): ON_WM_SETCURSOR
  AfxSig_bHELPINFO,  // BOOL (HELPINFO*): ON_WM_HELPINFO
  AfxSig_vwp,     // void (UINT, CPoint): mouse messages
  AfxSig_vt,      // void (UINT_PTR): ON_WM_TIMER
  AfxSig_iCREATE,  // int (LPCREATESTRUCT): ON_WM_CREATE
  AfxSig_vwii,    // void (UINT, int, int): ON_WM_SIZE
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                     \
    typedef theClass ThisClass;                                                         \
    typedef baseClass TheBaseClass;                                                     \
    (void)sizeof(ThisClass);                                                            \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                        \
  {0, 0, 0, 0, AfxSig_end, nullptr}};                            \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                            \
  }

// Handlers are kept as AFX_PMSG and called back with the type they were given (all are pointers to
// members of single-inheritance classes, of one size and layout).
template <class To, class From>
inline To AfxPmsgCast(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(static_cast<void*>(&to), static_cast<const void*>(&from), sizeof to);
  return to;
}
// The compiler checks each handler's signature against the entry's first.
#define AFX_PMSG_OF(type, fn) AfxPmsgCast<AFX_PMSG>(static_cast<type>(fn))

#define ON_COMMAND(id, fn) {WM_COMMAND, 0, UINT(id), UINT(id), AfxSig_vv, AFX_PMSG_OF(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_COMMAND_RANGE(first, last, fn) \
  {WM_COMMAND, 0, UINT(first), UINT(last), AfxSig_vw, AFX_PMSG_OF(void (CCmdTarget::*)(UINT), &ThisClass::fn)},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, UINT(code), UINT(id), UINT(id), AfxSig_vv, AFX_PMSG_OF(void (CCmdTarget::*)(), &ThisClass::fn)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_NOTIFY(code, id, fn) \
  {WM_NOTIFY, UINT(code), UINT(id), UINT(id), AfxSig_vNMHDR, AFX_PMSG_OF(void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)},
#define ON_MESSAGE(message, fn) \
  {UINT(message), 0, 0, 0, AfxSig_lwl, AFX_PMSG_OF(LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)},
#define ON_WM_SETCURSOR() \
  {WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, AFX_PMSG_OF(BOOL (CWnd::*)(CWnd*, UINT, UINT), &ThisClass::OnSetCursor)},
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, AfxSig_bHELPINFO, AFX_PMSG_OF(BOOL (CWnd::*)(HELPINFO*), &ThisClass::OnHelpInfo)},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, AFX_PMSG_OF(void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, AFX_PMSG_OF(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, AFX_PMSG_OF(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp)},
#define ON_WM_LBUTTONDBLCLK() \
  {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, AFX_PMSG_OF(void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_vt, AFX_PMSG_OF(void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_PMSG_OF(void (CWnd::*)(), &ThisClass::OnDestroy)},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_vv, AFX_PMSG_OF(void (CWnd::*)(), &ThisClass::OnClose)},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, AFX_PMSG_OF(void (CWnd::*)(), &ThisClass::OnPaint)},
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_iCREATE, AFX_PMSG_OF(int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_vwii, AFX_PMSG_OF(void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)},

typedef CREATESTRUCTA* LPCREATESTRUCT;

class CObject {
 public:
  virtual ~CObject() = default;
};

// Automation of command targets (afxdisp.h, afxdispmap.h).
struct AFX_DISPMAP;
struct AFX_INTERFACEMAP;
class CTypeLibCache;
class AfxDispatchPart;

class CCmdTarget : public CObject {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  ~CCmdTarget() override;
  // Looks up a WM_COMMAND handler for (id, notification code) in the message maps, from the most derived
  // class to the base; answers whether one ran.
  virtual BOOL OnCmdMsg(UINT id, int code);

  // ---- Automation: reference counts, interfaces and the dispatch map ----
  // Gives the object its IDispatch, which serves the dispatch map.
  void EnableAutomation();
  LPDISPATCH GetIDispatch(BOOL addRef);
  static CCmdTarget* PASCAL FromIDispatch(LPDISPATCH dispatch);
  ULONG InternalAddRef();
  ULONG InternalRelease();  // the last release calls OnFinalRelease
  ULONG ExternalAddRef() { return InternalAddRef(); }
  ULONG ExternalRelease() { return InternalRelease(); }
  HRESULT ExternalQueryInterface(const void* iid, LPVOID* ppv);
  // Deletes the object.
  virtual void OnFinalRelease();
  virtual const AFX_DISPMAP* GetDispatchMap() const;
  virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
  // An interface the maps do not name (connection points, the control's own parts); null for none.
  virtual LPUNKNOWN GetInterfaceHook(const void* iid);
  // The type library that describes the object, and the IID of its dispatch interface in it.
  virtual UINT GetTypeInfoCount() { return 0; }
  virtual HRESULT GetTypeLib(LCID lcid, ITypeLib** lib);
  virtual CTypeLibCache* GetTypeLibCache() { return nullptr; }
  virtual BOOL GetDispatchIID(IID* iid);

  LONG m_dwRef = 1;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
  // The first entry of the maps for a message (and for WM_COMMAND and WM_NOTIFY a code and id), or null.
  const AFX_MSGMAP_ENTRY* FindEntry(UINT message, UINT code, UINT id) const;

 public:
  static const AFX_DISPMAP* GetThisDispatchMap();
  static const AFX_INTERFACEMAP* GetThisInterfaceMap();

 private:
  AfxDispatchPart* dispatch_ = nullptr;
};

// ---- Windows ----
class CWnd : public CCmdTarget {
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // A window still alive when its object goes is destroyed with it (a detached object leaves it alone).
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window: the permanent one attached to it, else a temporary one that lives as long as
  // the window. Null for no window or a destroyed one.
  static CWnd* PASCAL FromHandle(HWND window);
  static CWnd* PASCAL FromHandlePermanent(HWND window);
  BOOL Attach(HWND window);
  HWND Detach();
  // Routes the window's messages through this object's message map (its own procedure answers the rest).
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  virtual BOOL DestroyWindow();
  CWnd* GetDlgItem(int id) const;
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  void SetWindowText(LPCTSTR text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(LPTSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  DWORD GetStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
  DWORD GetExStyle() const { return DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
  }
  // Centres the window over its parent or owner (or the alternate owner), else over the screen.
  void CenterWindow(CWnd* alternateOwner = nullptr);
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
  }
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(LPRECT rect) const;
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  HICON SetIcon(HICON icon, BOOL big) { return HICON(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, LPARAM(icon))); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) { return ::SetTimer(m_hWnd, id, elapse, proc); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  void SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
  int GetDlgItemText(int id, LPTSTR buffer, int size) const { return int(::GetDlgItemTextA(m_hWnd, id, buffer, size)); }
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  void CheckRadioButton(int first, int last, int check) { ::CheckRadioButton(m_hWnd, first, last, check); }
  int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  static CWnd* PASCAL GetFocus() { return FromHandle(::GetFocus()); }
  static CWnd* PASCAL GetCapture() { return FromHandle(::GetCapture()); }
  static CWnd* PASCAL WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
  static CWnd* PASCAL GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  static CWnd* PASCAL GetActiveWindow() { return FromHandle(::GetActiveWindow()); }

  // Help: the application's help with this context.
  virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);

  // Message handling: the map first, then Default (the window's own procedure).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default();
  // After the last message of the window (WM_NCDESTROY): the object is detached and this runs; a window
  // object made with new deletes itself here.
  virtual void PostNcDestroy() {}
  virtual void DoDataExchange(CDataExchange*) {}

  // Handlers the maps may name; each does what the window would do without it.
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  BOOL OnHelpInfo(HELPINFO* info);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnTimer(UINT_PTR id);
  void OnDestroy();
  void OnClose();
  void OnPaint();
  int OnCreate(LPCREATESTRUCT create);
  void OnSize(UINT type, int cx, int cy);

  WNDPROC m_pfnSuper = nullptr;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
  void OnNcDestroy();

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  bool temporary_ = false;
  const MSG* current_ = nullptr;  // the message being handled, for Default
};

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Dialog data exchange ----
class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  // The control of the dialog; a missing one makes the exchange fail (a CNotSupportedException).
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id);
  // Puts the focus back into the last control and throws the CUserException that ends the exchange.
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  HWND m_hWndLastControl = nullptr;
  BOOL m_bEditLastControl = FALSE;
};

class CUserException : public CException {};
class CNotSupportedException : public CException {};

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, long& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, float& value);
void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value);
// id is the first radio button of its group; the value is the index of the checked one, -1 for none.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value);
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control);
void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void AFXAPI DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
void AFXAPI DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum);
void AFXAPI DDV_MinMaxDouble(CDataExchange* dx, double const& value, double minimum, double maximum);
void AFXAPI DDV_MinMaxFloat(CDataExchange* dx, float const& value, float minimum, float maximum);
void AFXAPI DDV_MaxChars(CDataExchange* dx, CString const& value, int count);

// ---- Dialogs ----
class CDialog : public CWnd {
 public:
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);

  // Runs the dialog modally from the template of the resource module; IDOK, IDCANCEL or what EndDialog
  // was given; -1 when the template or a control of it is missing.
  virtual INT_PTR DoModal();
  // A modeless dialog; FALSE when the template is missing.
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
  void EndDialog(int result);
  void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void GotoDlgCtrl(CWnd* control) { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, WPARAM(control->m_hWnd), 1); }
  void SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }
  DWORD GetDefID() const { return DWORD(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

  // Transfers the members to the controls (a missing control ends a modal dialog with -1); TRUE puts the
  // focus on the first control.
  virtual BOOL OnInitDialog();
  // Validates and transfers the controls to the members; on success ends the dialog with IDOK.
  virtual void OnOK();
  virtual void OnCancel();

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
  HWND ParentForModal() const;
  CString templateText_;
};

INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Controls ----
class CStatic : public CWnd {
 public:
  HICON SetIcon(HICON icon) { return HICON(SendMessage(STM_SETICON, WPARAM(icon))); }
  HICON GetIcon() const { return HICON(SendMessage(STM_GETICON)); }
  HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))); }
};

class CButton : public CWnd {
 public:
  int GetCheck() const { return int(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, WPARAM(check)); }
  UINT GetState() const { return UINT(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, WPARAM(pushed)); }
  UINT GetButtonStyle() const { return UINT(GetStyle() & 0xFF); }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  HICON SetIcon(HICON icon) { return HICON(SendMessage(BM_SETIMAGE, IMAGE_ICON, LPARAM(icon))); }
  HICON GetIcon() const { return HICON(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
  HBITMAP SetBitmap(HBITMAP bitmap) { return HBITMAP(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap))); }
};

class CEdit : public CWnd {
 public:
  void SetSel(int start, int end, BOOL noScroll = FALSE) { (void)noScroll, SendMessage(EM_SETSEL, WPARAM(start), end); }
  void GetSel(int& start, int& end) const;
  void LimitText(int count = 0) { SendMessage(EM_LIMITTEXT, WPARAM(count)); }
  void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, LPARAM(text)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
  int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
};

// ---- GDI objects ----
class CGdiObject : public CObject {
 public:
  ~CGdiObject() override { DeleteObject(); }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  HGDIOBJ m_hObject = nullptr;
};

class CBitmap : public CGdiObject {
 public:
  // From the resource module; FALSE when it has no such bitmap.
  BOOL LoadBitmap(UINT id);
  BOOL LoadBitmap(LPCTSTR name);
  int GetBitmap(BITMAP* info) const { return ::GetObjectA(m_hObject, sizeof(BITMAP), info); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

// ---- The application and the module ----
class CWinApp : public CCmdTarget {
 public:
  // The application of the module; with no name it takes the module's file name.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return 0; }
  // Calls ::WinHelp with m_pszHelpFilePath (an allocated text: replace it with free and _strdup).
  virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
  HICON LoadIcon(UINT id) const;
  HICON LoadStandardIcon(LPCTSTR name) const { return ::LoadIconA(nullptr, name); }
  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCTSTR name) const { return ::LoadCursorA(nullptr, name); }

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszHelpFilePath = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The module's state: its instance, its resource module and its application.
struct AFX_MODULE_STATE {
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  CWinApp* m_pCurrentWinApp = nullptr;
  BOOL m_bInitialized = FALSE;
};

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();

// Selects the module's state for the scope; the first selection runs the application's InitInstance, as
// the module's loading would. Put AFX_MANAGE_STATE(AfxGetStaticModuleState()) first in every export.
class AFX_MAINTAIN_STATE {
 public:
  explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE _ctlState(state)

CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);
void AFXAPI AfxEnableControlContainer();
// A message box captioned with the application's name, owned by the active window.
int AFXAPI AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AFXAPI AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));

// Registers this module's resources at load time; `table` is an array of W32_RESOURCE.
struct AfxModuleResources {
  AfxModuleResources(const W32_RESOURCE* table, int count);
};
#define AFX_MODULE_RESOURCES(table) \
  static const AfxModuleResources _afxModuleResources(table, int(sizeof(table) / sizeof((table)[0])))

// The class library's texts for failed exchanges.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_UINT 0xF117
