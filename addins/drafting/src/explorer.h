// The Drawing Explorer: the named tables of every open drawing, a tree of drawings and table kinds on the
// left, the selected table's entries on the right; an entry dragged onto another drawing is copied there.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

enum : UINT { IDD_EXPLORER = 211, IDC_EXPLORER_TREE = 1078, IDC_EXPLORER_LIST = 1079 };
// The eight small pictures, as bitmaps of the module from this number on.
inline constexpr int kExplorerImageCount = 8;
inline constexpr UINT kExplorerFirstBitmap = 212;

class CExplorerDlg : public CDialog {
 public:
  explicit CExplorerDlg(CWnd* parent = nullptr);
  ~CExplorerDlg() override;

  CTreeCtrl m_tree;
  CListCtrl m_list;
  CImageList m_images;
  CImageList* m_dragImage = nullptr;
  BOOL m_dragging = FALSE;
  int m_dragItem = 0;
  HTREEITEM m_dropItem = nullptr;
  int m_documentIndex = 0;
  int m_tableKind = 0;  // 0 none, 1 layers ... 7 named views

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnSelChanged(NMHDR* header, LRESULT* result);
  void OnBeginDrag(NMHDR* header, LRESULT* result);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void FillList(int document, int kind);
  void CopyEntry();
};
