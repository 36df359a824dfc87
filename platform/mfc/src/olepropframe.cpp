// Property pages and the modal frame that shows them.
#include <afxctl.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kApply = 0x3021;
constexpr int kTab = 0x3020;

// The frame: the page's caption as its tab, the page below it, and the buttons (dialog units).
const W32_DIALOGITEM kFrameItems[] = {
    {"STATIC", "", kTab, SS_LEFT | WS_BORDER, 0, 6, 4, 60, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 92, 86, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 148, 86, 50, 14},
    {"BUTTON", "Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP, 0, 204, 86, 50, 14},
};
const W32_DIALOG kFrame = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                           0,
                           0,
                           0,
                           262,
                           106,
                           "Properties",
                           8,
                           "MS Sans Serif",
                           kFrameItems,
                           int(sizeof kFrameItems / sizeof kFrameItems[0])};
const W32_RESOURCE kFrameResources[] = {{RT_DIALOG, AFX_IDD_PROPERTYFRAME, &kFrame}};
// Left, top, right and bottom in dialog units: the area starts 2 units below the tab, which ends
// at 4 + 12 = 16, and stops 6 above the buttons at 86.
const RECT kPageArea = {6, 18, 256, 80};

class CPropertyFrame : public CDialog {
 public:
  // The page pointers are borrowed: the caller keeps its references until DoModal has returned.
  CPropertyFrame(CWnd* owner, CString caption, std::vector<IPropertyPage*> pages)
      : CDialog(AFX_IDD_PROPERTYFRAME, owner), caption_(std::move(caption)), pages_(std::move(pages)) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    // A copy, since MapDialogRect turns the dialog units into pixels in place.
    RECT area = kPageArea;
    ::MapDialogRect(m_hWnd, &area);
    for (size_t i = 0; i < pages_.size(); ++i) {
      if (i == 0) {
        char title[256] = "";
        pages_[i]->GetTitle(title, sizeof title);
        SetDlgItemText(kTab, title);
        pages_[i]->Activate(m_hWnd, &area, TRUE);  // the first page is shown; the others wait for their tab
      }
    }
    return TRUE;
  }
  void OnOK() override {
    // The pages are read while their windows still exist, so this comes before the dialog is
    // closed.
    OnApply();
    CDialog::OnOK();
  }
  void OnApply() {
    // A page not yet activated has no window, and COlePropertyPage's Apply answers S_OK for it
    // without reading anything.
    for (IPropertyPage* p : pages_) p->Apply();
  }

 private:
  CString caption_;
  std::vector<IPropertyPage*> pages_;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPropertyFrame, CDialog)
ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

}  // namespace

HRESULT AFXAPI AfxOleShowPropertyFrame(HWND owner, LPCTSTR objectName, ULONG cPages, const CLSID* pages) {
  // The template is added on the first call only and the outcome is remembered: after a failure,
  // later calls return E_FAIL too.
  static const bool added = w32_AddResources(AfxGetInstanceHandle(), kFrameResources, 1) != FALSE;
  if (!added) return E_FAIL;
  std::vector<IPropertyPage*> made;
  HRESULT hr = S_OK;
  // A page that cannot be made ends the loop and no frame is shown, but the pages already made are
  // still released below.
  for (ULONG i = 0; i < cPages && SUCCEEDED(hr); ++i) {
    void* p = nullptr;
    hr = CoCreateInstance(pages[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, &p);
    if (SUCCEEDED(hr)) made.push_back(static_cast<IPropertyPage*>(p));
  }
  if (SUCCEEDED(hr)) {
    CString caption = objectName;
    caption += " Properties";
    CPropertyFrame frame(CWnd::FromHandle(owner), caption, made);
    // DoModal gives -1 when the dialog could not be made. Closing it with OK or with Cancel is
    // success either way.
    if (frame.DoModal() == -1) hr = E_FAIL;
  }
  for (IPropertyPage* p : made) {
    p->Deactivate();
    p->Release();
  }
  return hr;
}

// ---- Property pages ----

class COlePropertyPage::Part final : public IPropertyPage {
 public:
  explicit Part(COlePropertyPage* owner) : owner_(owner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    // Identity and reference count are the page's, so the part has no life of its own; the page's
    // destructor deletes it.
    return owner_->ExternalQueryInterface(&riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_->ExternalAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_->ExternalRelease(); }
  HRESULT STDMETHODCALLTYPE Activate(HWND parent, const tagRECT* rect, BOOL) override {
    // A page that already has its window is left as it is, so a second call makes no second
    // window.
    if (owner_->m_hWnd) return S_OK;
    if (!owner_->Create(owner_->m_idTemplate, CWnd::FromHandle(parent))) return E_FAIL;
    if (rect)
      owner_->SetWindowPos(nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                           SWP_NOZORDER);
    owner_->ShowWindow(SW_SHOW);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Deactivate() override {
    if (owner_->m_hWnd) owner_->DestroyWindow();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTitle(char* out, size_t outSize) override {
    if (!out || !outSize) return E_POINTER;
    out[0] = 0;
    LoadStringA(AfxGetResourceHandle(), owner_->m_idCaption, out, int(outSize));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Apply() override {
    // Without a window there is nothing to collect. Otherwise UpdateData runs the page's exchange,
    // and a failed validation comes back as E_FAIL.
    if (!owner_->m_hWnd) return S_OK;
    return owner_->UpdateData(TRUE) ? S_OK : E_FAIL;
  }

 private:
  COlePropertyPage* owner_;
};

COlePropertyPage::COlePropertyPage(UINT idTemplate, UINT idCaption)
    : CDialog(idTemplate), m_idTemplate(idTemplate), m_idCaption(idCaption), part_(new Part(this)) {
  EnableAutomation();
  // From here to its destructor the page counts as a live object of the module, and
  // AfxDllCanUnloadNow answers S_FALSE meanwhile.
  AfxOleLockApp();
}

COlePropertyPage::~COlePropertyPage() {
  // The window goes while the object is still a COlePropertyPage, before part_ is deleted and the
  // base destructors run.
  if (m_hWnd) DestroyWindow();
  delete part_;
  AfxOleUnlockApp();
}

HRESULT COlePropertyPage::GetClassID(LPCLSID) { return E_NOTIMPL; }

LPUNKNOWN COlePropertyPage::GetInterfaceHook(const void* iid) {
  return *static_cast<const IID*>(iid) == IID_IPropertyPage ? part_ : nullptr;
}

void AFXAPI DDP_PostProcessing(CDataExchange*) {}
