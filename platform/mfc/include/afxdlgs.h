// The class library's common dialogs: the file open and save dialogs.
#pragma once

#include "afxwin.h"

class CFileDialog : public CDialog {
 public:
  // The filter is given as "Text|pattern|Text|pattern||"; the default extension without its dot.
  explicit CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension = nullptr, LPCTSTR fileName = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                       CWnd* parent = nullptr);
  // IDOK with the chosen path, IDCANCEL when cancelled (or when the path does not fit).
  INT_PTR DoModal() override;
  CString GetPathName() const { return CString(m_ofn.lpstrFile); }
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

 private:
  char file_[MAX_PATH] = "";
  char title_[MAX_PATH] = "";
  std::string filter_, extension_;
};
