// Dialogs over the window layer's templates, and dialog data exchange with the class library's texts.
#include <afxwin.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

// ---- Dialogs ----

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId), m_pParentWnd(parent) {}

// The template name is either a text or a small integer id packed into the pointer. A text is
// copied to templateText_ and m_lpszTemplateName points at that copy, so the caller's buffer need
// not live until DoModal; an id has nothing to copy and is stored as it is.
CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_pParentWnd(parent) {
  if (templateName && !IS_INTRESOURCE(templateName)) {
    templateText_ = templateName;
    m_lpszTemplateName = templateText_;
  } else {
    m_lpszTemplateName = templateName;
  }
}

// The given parent wins while its window still exists; after that the thread's active window is
// taken, but only if it is visible. Null leaves the dialog without an owner.
HWND CDialog::ParentForModal() const {
  if (m_pParentWnd && ::IsWindow(m_pParentWnd->m_hWnd)) return m_pParentWnd->m_hWnd;
  HWND active = ::GetActiveWindow();
  return active && ::IsWindow(active) && ::IsWindowVisible(active) ? active : nullptr;
}

INT_PTR CDialog::DoModal() {
  // One object serves one window at a time. DialogBoxParamA also returns -1 when it cannot make
  // the dialog, so callers need a single test.
  if (m_hWnd) return -1;
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  // The object travels as the init parameter and comes back as lParam of WM_INITDIALOG, where
  // AfxDlgProc binds it to the window. The call returns only once the dialog has ended, with the
  // value given to EndDialog.
  return ::DialogBoxParamA(module, m_lpszTemplateName, ParentForModal(), AfxDlgProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
  if (m_hWnd) return FALSE;
  // When the caller passes the stored m_lpszTemplateName itself, nothing is reassigned: that
  // pointer may lead into templateText_, and overwriting the text would pull it from under the
  // argument.
  if (templateName != m_lpszTemplateName) {
    templateText_ = templateName && !IS_INTRESOURCE(templateName) ? templateName : "";
    m_lpszTemplateName = templateName && !IS_INTRESOURCE(templateName) ? LPCTSTR(templateText_) : templateName;
  }
  // A null parent keeps the one given to the constructor.
  if (parent) m_pParentWnd = parent;
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HWND made = ::CreateDialogParamA(module, m_lpszTemplateName, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr,
                                   AfxDlgProc, reinterpret_cast<LPARAM>(this));
  // A handle alone is not success: m_hWnd must hold the same window, which shows that the object
  // was bound to it during WM_INITDIALOG.
  return made != nullptr && m_hWnd == made;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  return Create(MAKEINTRESOURCEA(templateId), parent);
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// Fills the controls from the members. AfxDlgProc hands the result to the dialog manager, for
// which TRUE means that it may set the default focus itself.
BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    // A control the exchange needs is missing: the caller sees -1.
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  // A refused entry leaves the dialog open for correction, so IDOK is returned only after a
  // complete exchange.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// No UpdateData(TRUE) runs here, so cancelling does not copy the controls into the members.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Acts on WM_INITDIALOG alone; FALSE for any other message leaves it to the dialog manager's
// default handling.
INT_PTR AfxDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* d = reinterpret_cast<CDialog*>(lParam);
  // Binding comes before OnInitDialog, which needs the window handle to find controls and to end
  // the dialog.
  if (!d || !d->SubclassWindow(dialog)) return FALSE;
  // An exception must not travel through the system's dialog code that called this procedure. It
  // stops here, a CException is deleted because it was thrown by pointer, and the dialog ends with
  // -1.
  try {
    return d->OnInitDialog();
  } catch (CException* e) {
    e->Delete();
  } catch (...) {
  }
  ::EndDialog(dialog, -1);
  return FALSE;
}

// ---- Data exchange ----

namespace {

void Journal(const std::string& line) { w32_JournalLine(line.c_str()); }

std::string TextOf(HWND control) {
  // The extra character is room for the closing zero: a text of 5 gets a buffer of 6,
  // GetWindowTextA returns 5, and the resize drops the zero again.
  std::string text(size_t(std::max(0, GetWindowTextLengthA(control))) + 1, '\0');
  text.resize(size_t(GetWindowTextA(control, text.data(), int(text.size()))));
  return text;
}

std::string Trimmed(const std::string& s) {
  // For " 42 " b is 1 and e is 2, so two characters from position 1 remain. A text of blanks only
  // has no first position and gives an empty string.
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A whole number with an optional sign and blanks around it; anything else (or one too large) fails.
template <class T>
bool ParseWhole(const std::string& text, T* value) {
  std::string s = Trimmed(text);
  // from_chars accepts a leading minus but no plus, so "+7" is cut to "7" first.
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
  // The whole text must be used up: "12a" stops after the 2 and fails. A number too large for T
  // fails through r.ec, and for an unsigned T a minus sign is no match at all.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseReal(const std::string& text, double* value) {
  std::string s = Trimmed(text);
  // The plus stays when a minus follows or nothing does, so "+-5" and a lone "+" reach from_chars
  // unchanged and fail there.
  if (!s.empty() && s[0] == '+' && s.size() > 1 && s[1] != '-') s.erase(0, 1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
  // from_chars also reads "inf" and "nan", which the last test turns away.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*value);
}

// The class library's form for reals: up to `digits` significant digits, as %g gives them.
std::string RealText(double value, int digits) {
  // Ample for the 15 digits asked for at most: sign, digits, point and an exponent such as e-300
  // make 22 characters. to_chars writes no closing zero, so the string is cut at r.ptr.
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, r.ptr);
}

// The message comes before Fail because Fail sets the focus, which a box opened afterwards would
// take away again. Fail throws, so control does not come back to the caller.
[[noreturn]] void FailWith(CDataExchange* dx, const std::string& text, UINT help) {
  AfxMessageBox(text.c_str(), MB_ICONEXCLAMATION, help);
  dx->Fail();
}

template <class T>
void TextWhole(CDataExchange* dx, int id, T& value, const char* message, UINT help) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // Parsing goes into a local, so a refused entry leaves the member as it was.
    T parsed;
    if (!ParseWhole(TextOf(control), &parsed)) FailWith(dx, message, help);
    value = parsed;
  } else {
    SetWindowTextA(control, std::to_string(value).c_str());
  }
}

void TextReal(CDataExchange* dx, int id, double& value, int digits) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    double parsed;
    if (!ParseReal(TextOf(control), &parsed)) FailWith(dx, "Please enter a number.", AFX_IDP_PARSE_REAL);
    value = parsed;
  } else {
    SetWindowTextA(control, RealText(value, digits).c_str());
  }
}

// Range("an integer", "1", "10") gives "Please enter an integer between 1 and 10."
std::string Range(const char* kind, const std::string& low, const std::string& high) {
  return std::string("Please enter ") + kind + " between " + low + " and " + high + ".";
}

}  // namespace

HWND CDataExchange::PrepareCtrl(int id) {
  HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (!control) {
    // The caption names the dialog in the journal, since the exception itself carries neither the
    // dialog nor the control id.
    char caption[256] = "";
    if (m_pDlgWnd) ::GetWindowTextA(m_pDlgWnd->m_hWnd, caption, sizeof caption);
    Journal("dialog \"" + std::string(caption) + "\": no control " + std::to_string(id) + " to exchange");
    throw new CNotSupportedException;
  }
  // Remembered for Fail and DDV_MaxChars: the DDV checks get no control id and rely on the control
  // prepared last.
  m_hWndLastControl = control;
  m_bEditLastControl = FALSE;
  return control;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND control = PrepareCtrl(id);
  // Has to follow PrepareCtrl, which clears the flag.
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  // The focus moves only when saving, where the user has an entry to correct. Selecting from 0 to
  // -1 marks the whole text, so that typing replaces it.
  if (m_bSaveAndValidate && m_hWndLastControl) {
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
  }
  // The throw abandons the rest of the exchange: members saved before this point keep their new
  // values, later ones their old.
  throw new CUserException;
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND control = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) value = TextOf(control).c_str();
  else SetWindowTextA(control, value);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, int& value) {
  TextWhole(dx, id, value, "Please enter an integer.", AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, long& value) {
  TextWhole(dx, id, value, "Please enter an integer.", AFX_IDP_PARSE_INT);
}

void AFXAPI DDX_Text(CDataExchange* dx, int id, UINT& value) {
  TextWhole(dx, id, value, "Please enter a positive integer.", AFX_IDP_PARSE_UINT);
}

// A double holds any decimal of 15 significant digits faithfully, so 0.1 is shown as 0.1 and not
// with the binary remainder behind it.
void AFXAPI DDX_Text(CDataExchange* dx, int id, double& value) { TextReal(dx, id, value, 15); }

// Goes through a double and shows 6 digits, what a float holds faithfully. A refused entry throws
// inside TextReal, before value is touched.
void AFXAPI DDX_Text(CDataExchange* dx, int id, float& value) {
  double d = value;
  TextReal(dx, id, d, 6);
  if (dx->m_bSaveAndValidate) value = float(d);
}

void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    // The check state is 0 for unchecked, 1 for checked and 2 for the indeterminate state of a
    // three-state box.
    value = int(SendMessageA(control, BM_GETCHECK, 0, 0));
  } else {
    // The correction also changes the caller's member, because value is a reference.
    if (value < 0 || value > 2) value = 0;
    SendMessageA(control, BM_SETCHECK, WPARAM(value), 0);
  }
}

// The id names the first radio button of a group, and value is the zero-based index of the checked
// one. -1 means none: saving starts from it, and loading it unchecks the whole group.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND control = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = control; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    // The next control with WS_GROUP begins another group. The first control is exempt because it
    // normally carries that style itself.
    if (h != control && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP)) break;
    char cls[16] = "";
    GetClassNameA(h, cls, sizeof cls);
    // Button types are numbers in the low bits, not separate flags, so they are masked out and
    // compared whole.
    DWORD type = DWORD(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK;
    // Other controls inside the group are passed over without counting: radio, label, radio gives
    // the indexes 0 and 1.
    if (strcasecmp(cls, "BUTTON") != 0 || (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) continue;
    if (dx->m_bSaveAndValidate) {
      if (SendMessageA(h, BM_GETCHECK, 0, 0)) value = index;
    } else {
      SendMessageA(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    ++index;
  }
}

void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // The exchange runs again with each UpdateData, but a window is attached only once.
  if (control.m_hWnd) return;
  HWND h = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(h)) throw new CNotSupportedException;
}

// Both bounds are allowed: with 1 to 10, 10 passes and 11 is refused. Call it right after the DDX
// call for the same value, because Fail returns the focus to the control prepared last.
void AFXAPI DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum))
    FailWith(dx, Range("an integer", std::to_string(minimum), std::to_string(maximum)), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum))
    FailWith(dx, Range("an integer", std::to_string(minimum), std::to_string(maximum)), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum))
    FailWith(dx, Range("an integer", std::to_string(minimum), std::to_string(maximum)), AFX_IDP_PARSE_INT_RANGE);
}

void AFXAPI DDV_MinMaxDouble(CDataExchange* dx, double const& value, double minimum, double maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum))
    FailWith(dx, Range("a number", RealText(minimum, 15), RealText(maximum, 15)), AFX_IDP_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MinMaxFloat(CDataExchange* dx, float const& value, float minimum, float maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum))
    FailWith(dx, Range("a number", RealText(minimum, 6), RealText(maximum, 6)), AFX_IDP_PARSE_REAL_RANGE);
}

void AFXAPI DDV_MaxChars(CDataExchange* dx, CString const& value, int count) {
  if (!dx->m_bSaveAndValidate) {
    // While loading, the limit is set on the edit control to stop further typing. EM_LIMITTEXT
    // does not shorten text already there, so the length is tested again when saving.
    if (dx->m_hWndLastControl && dx->m_bEditLastControl) SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, WPARAM(count), 0);
    return;
  }
  if (value.GetLength() > count)
    FailWith(dx, "Please enter no more than " + std::to_string(count) + " characters.", AFX_IDP_PARSE_STRING_SIZE);
}
