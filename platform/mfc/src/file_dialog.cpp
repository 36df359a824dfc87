// The class library's file dialog over the common dialogs.
#include <afxdlgs.h>

#include <cstring>

// Wraps one OPENFILENAME for both the open and the save dialog. The structure holds only pointers,
// so the path, title, extension and filter live in members that last as long as the object.
// DoModal lets the system write the chosen path and its offsets there, and the getters cut name,
// extension and title out of it, so call them after DoModal has returned IDOK.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExtension, LPCTSTR fileName, DWORD flags,
                         LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog) {
  m_pParentWnd = parent;
  m_ofn.lStructSize = sizeof(OPENFILENAME);
  m_ofn.lpstrFile = file_;
  m_ofn.nMaxFile = sizeof file_;
  m_ofn.lpstrFileTitle = title_;
  m_ofn.nMaxFileTitle = sizeof title_;
  m_ofn.Flags = flags | OFN_EXPLORER;
  if (fileName) lstrcpynA(file_, fileName, int(sizeof file_));
  if (defaultExtension) {
    extension_ = defaultExtension;
    m_ofn.lpstrDefExt = extension_.c_str();
  }
  if (filter) {
    // "A|*.a|B|*.b||" becomes the pairs of texts the dialog takes, each ended by a 0.
    filter_ = filter;
    for (char& c : filter_)
      if (c == '|') c = '\0';
    // With the string's own closing zero this ends the list in two zeros, even for a filter
    // without the final bars such as "A|*.a".
    filter_.push_back('\0');
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = m_pParentWnd ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  BOOL chosen = m_bOpenFileDialog ? GetOpenFileNameA(&m_ofn) : GetSaveFileNameA(&m_ofn);
  return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetFileName() const { return CString(m_ofn.lpstrFile + m_ofn.nFileOffset); }

CString CFileDialog::GetFileExt() const {
  size_t length = std::strlen(m_ofn.lpstrFile);
  // The offset is 0 for a name without an extension and equals the length when the name ends in a
  // dot; both give an empty text.
  return m_ofn.nFileExtension && m_ofn.nFileExtension < length ? CString(m_ofn.lpstrFile + m_ofn.nFileExtension) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  // The last dot counts: "a.tar.gz" gives "a.tar".
  int dot = -1;
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == '.') dot = i;
  return dot < 0 ? name : name.Left(dot);
}
