// The module's state, its application object, resources and message boxes, and the GDI object wrappers.
#include <afxwin.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// One per module: the class library is compiled into each module, so each has its own copy of this.
AFX_MODULE_STATE& State() {
  // Being local to the function, the state is built on the first call, so constructors of static
  // objects in other source files can use it whatever order they run in.
  static AFX_MODULE_STATE state;
  // The handle is found from the address of State itself, which lies in this module, so a DLL gets
  // its own handle and not that of the process. While the handle is null, each call looks again.
  if (!state.m_hCurrentInstanceHandle) {
    state.m_hCurrentInstanceHandle = w32_ModuleFromAddress(reinterpret_cast<const void*>(&State));
    state.m_hCurrentResourceHandle = state.m_hCurrentInstanceHandle;
  }
  return state;
}

// Forgets the module's resources when the module is unloaded.
struct ModuleRelease {
  ~ModuleRelease() {
    if (HINSTANCE module = State().m_hCurrentInstanceHandle) w32_ReleaseModule(module);
  }
} gModuleRelease;

// Made with strdup, so the copy must go back through free, as the CWinApp destructor does. Null
// becomes an empty string that can be freed the same way.
char* Copy(const char* text) { return strdup(text ? text : ""); }

std::string ModuleName() {
  char name[260] = "";
  w32_ModuleName(AfxGetInstanceHandle(), name, sizeof name);
  return name;
}

}  // namespace

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() { return &State(); }
AFX_MODULE_STATE* AFXAPI AfxGetModuleState() { return &State(); }

namespace {

// Ends the started application with its ExitInstance when the module's static objects go (the module
// unloaded, or the process ending). Made after the application object, it goes before it.
struct ExitAtUnload {
  AFX_MODULE_STATE* state;
  ~ExitAtUnload() {
    CWinApp* app = state->m_pCurrentWinApp;
    // The application's destructor clears m_pCurrentWinApp, so an application that is already gone
    // is not called here.
    if (!app || !state->m_bInitialized) return;
    state->m_bInitialized = FALSE;
    // An exception leaving a destructor would end the process, so nothing passes this point. Class
    // library exceptions are thrown as pointers and are freed with Delete.
    try {
      app->ExitInstance();
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
};

}  // namespace

// Starts the application on demand: the first guard built for a state runs InitInstance and later
// ones return at once. The result of InitInstance is not looked at, and a start that throws is not
// tried again.
AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state) {
  if (!state || state->m_bInitialized) return;
  // Set before InitInstance runs, because a guard built from inside it would otherwise start the
  // application again without end.
  state->m_bInitialized = TRUE;
  if (CWinApp* app = state->m_pCurrentWinApp) {
    // Built before InitInstance is called, so ExitInstance still runs at unload when InitInstance
    // throws.
    static ExitAtUnload exit{state};
    try {
      app->InitInstance();
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
}

CWinApp* AFXAPI AfxGetApp() { return State().m_pCurrentWinApp; }
CWnd* AFXAPI AfxGetMainWnd() { return AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr; }
LPCTSTR AFXAPI AfxGetAppName() { return AfxGetApp() ? AfxGetApp()->m_pszAppName : ""; }
HINSTANCE AFXAPI AfxGetInstanceHandle() { return State().m_hCurrentInstanceHandle; }
HINSTANCE AFXAPI AfxGetResourceHandle() { return State().m_hCurrentResourceHandle; }
void AFXAPI AfxSetResourceHandle(HINSTANCE module) { State().m_hCurrentResourceHandle = module; }
void AFXAPI AfxEnableControlContainer() {}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR name, LPCTSTR type) {
  HINSTANCE resources = AfxGetResourceHandle();
  if (FindResourceA(resources, name, type)) return resources;
  if (FindResourceA(AfxGetInstanceHandle(), name, type)) return AfxGetInstanceHandle();
  // Neither module has the resource. The current resource module is returned anyway, so the
  // caller's own load fails there and reports it.
  return resources;
}

int AFXAPI AfxMessageBox(LPCTSTR text, UINT type, UINT) {
  return ::MessageBoxA(::GetActiveWindow(), text, AfxGetAppName(), type);
}

int AFXAPI AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
  CString text;
  text.LoadString(promptId);
  // A help id of -1 stands for "same as the prompt". A string that is not found leaves the text
  // empty, and the box still appears.
  return AfxMessageBox(text, type, helpId == UINT(-1) ? promptId : helpId);
}

AfxModuleResources::AfxModuleResources(const W32_RESOURCE* table, int count) {
  w32_AddResources(AfxGetInstanceHandle(), table, count);
}

// ---- The application ----

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) {
  std::string module = ModuleName();
  // All three names are copies owned by this object, so the caller's appName need not outlive the
  // constructor. A module named "calc" gets "calc.hlp" as its help file.
  m_pszAppName = Copy(appName ? appName : module.c_str());
  m_pszExeName = Copy(module.c_str());
  m_pszHelpFilePath = Copy((module + ".hlp").c_str());
  m_hInstance = AfxGetInstanceHandle();
  State().m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
  free(const_cast<char*>(m_pszAppName));
  free(const_cast<char*>(m_pszExeName));
  free(const_cast<char*>(m_pszHelpFilePath));
  // Cleared only when it still points here, since an application built later may have taken the
  // place.
  if (State().m_pCurrentWinApp == this) State().m_pCurrentWinApp = nullptr;
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) {
  ::WinHelpA(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, m_pszHelpFilePath, command, data);
}

HICON CWinApp::LoadIcon(UINT id) const {
  // An icon id names the group resource, which lists the single images, so the search uses
  // RT_GROUP_ICON and not RT_ICON.
  return ::LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_ICON), MAKEINTRESOURCEA(id));
}

HCURSOR CWinApp::LoadCursor(UINT id) const {
  return ::LoadCursorA(AfxFindResourceHandle(MAKEINTRESOURCEA(id), RT_GROUP_CURSOR), MAKEINTRESOURCEA(id));
}

// ---- GDI objects ----

BOOL CGdiObject::Attach(HGDIOBJ object) {
  // A wrapper that already holds a handle refuses a new one, which would otherwise overwrite and
  // leak the first. Refusing null lets callers pass a load result straight in and return the
  // answer.
  if (m_hObject || !object) return FALSE;
  m_hObject = object;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  BOOL done = ::DeleteObject(m_hObject);
  // The handle is forgotten even when the system refuses to delete it, so the wrapper can be
  // attached again.
  m_hObject = nullptr;
  return done;
}

BOOL CBitmap::LoadBitmap(LPCTSTR name) {
  // The old bitmap must go first, because Attach refuses a wrapper that is in use. If the load
  // then fails, the wrapper stays empty.
  DeleteObject();
  return Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }

void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  // The positions come back through the pointers because the packed return value has only 16 bits
  // for each.
  SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
  start = int(s);
  end = int(e);
}

// ---- Strings ----

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy, taken before the
  // first one starts.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  // One extra byte holds the terminator that vsnprintf writes. Formatting 42 with "%d" measures 2,
  // writes into 3 bytes and is cut back to 2. A negative measure, meaning an error, gives an empty
  // string.
  std::string out(size_t(std::max(n, 0)) + 1, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size(), format, again);
  va_end(again);
  out.resize(size_t(std::max(n, 0)));
  // The text is built apart and moved in last, so an argument may point into this string's own
  // text.
  s_ = std::move(out);
}

LPTSTR CString::GetBuffer(int minLength) {
  // Only grows, filling with zeros. The string keeps this larger size until ReleaseBuffer cuts it
  // back to the text written.
  if (minLength > int(s_.size())) s_.resize(size_t(minLength));
  return s_.data();
}

void CString::ReleaseBuffer(int length) {
  // A negative length means up to the first zero. Other lengths are held to the present size, so
  // asking for 10 on a 4-character buffer keeps 4.
  size_t n = length < 0 ? std::strlen(s_.c_str()) : std::min(size_t(length), s_.size());
  s_.resize(n);
}

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold.
void CString::MakeUpper() { std::transform(s_.begin(), s_.end(), s_.begin(), [](unsigned char c) { return char(std::toupper(c)); }); }
void CString::MakeLower() { std::transform(s_.begin(), s_.end(), s_.begin(), [](unsigned char c) { return char(std::tolower(c)); }); }

int CString::Find(TCHAR c, int start) const {
  size_t at = start < 0 ? std::string::npos : s_.find(c, size_t(start));
  return at == std::string::npos ? -1 : int(at);
}

int CString::Find(LPCTSTR sub, int start) const {
  size_t at = start < 0 || !sub ? std::string::npos : s_.find(sub, size_t(start));
  return at == std::string::npos ? -1 : int(at);
}

CString CString::Left(int count) const { return CString(s_.substr(0, size_t(std::max(count, 0))).c_str()); }

CString CString::Mid(int first, int count) const {
  first = std::max(first, 0);
  // Without this test substr would throw for a start past the end. On "abcdef", Mid(4, 10) gives
  // "ef" and Mid(6, 1) gives an empty string.
  if (size_t(first) >= s_.size()) return CString();
  return CString(s_.substr(size_t(first), count < 0 ? std::string::npos : size_t(count)).c_str());
}

CString CString::Right(int count) const {
  // Limiting n to the size keeps the unsigned subtraction below from wrapping.
  size_t n = std::min(size_t(std::max(count, 0)), s_.size());
  return CString(s_.substr(s_.size() - n).c_str());
}

int CString::CompareNoCase(LPCTSTR other) const { return strcasecmp(s_.c_str(), other ? other : ""); }

BOOL CString::LoadString(UINT id) {
  char buffer[4096];
  int n = LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer);
  if (n == 0 && AfxGetInstanceHandle() != AfxGetResourceHandle())
    n = LoadStringA(AfxGetInstanceHandle(), id, buffer, sizeof buffer);
  // When neither module has the string, n is 0 and the old text is replaced by an empty one.
  s_.assign(buffer, size_t(n));
  return n > 0;
}
