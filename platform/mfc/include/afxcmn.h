// The class library's common controls: image lists, the tree view and the list view.
#pragma once

#include "afxwin.h"

#include <commctrl.h>

// Wraps the common controls' image lists by handle and turns tree view and list view calls into
// window messages. The inline image list calls pass the held handle to the ImageList functions,
// while those of the two controls go through SendMessage, so the control's window must exist
// first. Neither control class declares data of its own: items, selection and texts live in the
// window. Image lists reach a control as objects but are read back as bare handles, which
// FromHandle wraps again.
class CImageList : public CObject {
 public:
  CImageList() = default;
  // Copying is barred because the destructor frees the held list, and two objects with one handle
  // would free it twice.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;
  // Frees the list it holds (a list already freed by a control that owned it is refused harmlessly).
  ~CImageList() override;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // From the resource module's bitmap, cut into images cx wide, `mask` transparent.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }
  // A temporary object for a list it does not own.
  static CImageList* PASCAL FromHandle(HIMAGELIST list);

  // A bitmap wider than one image adds several: 48 pixels in a list of 16-pixel images gives
  // three. The answer is the index of the first, or -1 on failure. The list copies the pixels, so
  // the bitmap stays the caller's. Only the mask may be null.
  int Add(CBitmap* bitmap, CBitmap* mask) { return ImageList_Add(m_hImageList, *bitmap, mask ? HBITMAP(*mask) : nullptr); }
  int Add(CBitmap* bitmap, COLORREF mask) { return ImageList_AddMasked(m_hImageList, *bitmap, mask); }
  // Index -1 appends the icon; an existing index would replace that image.
  int Add(HICON icon) { return ImageList_ReplaceIcon(m_hImageList, -1, icon); }
  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }

  // A drag runs BeginDrag, DragEnter, DragMove for each mouse move, DragLeave, EndDrag. The later
  // calls are static because the image list library keeps the drag's state, one drag at a time.
  // The hot spot is measured from the image's top-left corner.
  BOOL BeginDrag(int image, CPoint hotSpot) { return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y); }
  // Points count from the window's top-left corner, not its client area: with the window at (100,
  // 50), a mouse at screen (130, 90) is (30, 40). A null window means screen coordinates.
  static BOOL PASCAL DragEnter(CWnd* lock, CPoint point) {
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y);
  }
  static BOOL PASCAL DragMove(CPoint point) { return ImageList_DragMove(point.x, point.y); }
  // Hide the drag image before the window beneath repaints, such as for a new drop highlight, and
  // show it afterwards, or traces of it may remain.
  static BOOL PASCAL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
  static BOOL PASCAL DragLeave(CWnd* lock) { return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr); }
  static void PASCAL EndDrag() { ImageList_EndDrag(); }

  HIMAGELIST m_hImageList = nullptr;

 private:
  bool temporary_ = false;
};

class CTreeCtrl : public CWnd {
 public:
  HTREEITEM InsertItem(const TVINSERTSTRUCT* insert);
  HTREEITEM InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                       LPARAM param, HTREEITEM parent, HTREEITEM after);
  HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                       HTREEITEM after = TVI_LAST);
  BOOL DeleteItem(HTREEITEM item) { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(item))); }
  BOOL DeleteAllItems() { return BOOL(SendMessage(TVM_DELETEITEM, 0, LPARAM(TVI_ROOT))); }
  BOOL Expand(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_EXPAND, code, LPARAM(item))); }
  UINT GetCount() const { return UINT(SendMessage(TVM_GETCOUNT)); }
  // The navigation calls below rest on this one. Null means no such item, which ends a walk from
  // GetChildItem through GetNextSiblingItem.
  HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return HTREEITEM(SendMessage(TVM_GETNEXTITEM, code, LPARAM(item))); }
  HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
  HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
  HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
  HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
  HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
  HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
  // Looks for a child actually inserted, so an item that merely displays an expand button answers
  // FALSE.
  BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
  BOOL Select(HTREEITEM item, UINT code) { return BOOL(SendMessage(TVM_SELECTITEM, code, LPARAM(item))); }
  BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
  // Moves only the drop highlight and leaves the selection alone; null removes the highlight.
  BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
  // The caller sets the item's handle and mask first, and for text also a buffer and its size.
  BOOL GetItem(TVITEM* item) const { return BOOL(SendMessage(TVM_GETITEM, 0, LPARAM(item))); }
  BOOL SetItem(TVITEM* item) { return BOOL(SendMessage(TVM_SETITEM, 0, LPARAM(item))); }
  CString GetItemText(HTREEITEM item) const;
  BOOL SetItemText(HTREEITEM item, LPCTSTR text);
  DWORD_PTR GetItemData(HTREEITEM item) const;
  BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
  BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
  BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
  HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
  HTREEITEM HitTest(TVHITTESTINFO* info) const { return HTREEITEM(SendMessage(TVM_HITTEST, 0, LPARAM(info))); }
  BOOL EnsureVisible(HTREEITEM item) { return BOOL(SendMessage(TVM_ENSUREVISIBLE, 0, LPARAM(item))); }
  // The tree does not own the list: it stays the caller's to free.
  CImageList* SetImageList(CImageList* list, int type);
  CImageList* GetImageList(UINT type) const { return CImageList::FromHandle(HIMAGELIST(SendMessage(TVM_GETIMAGELIST, type))); }
};

class CListCtrl : public CWnd {
 public:
  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  int InsertColumn(int column, const LVCOLUMN* info) { return int(SendMessage(LVM_INSERTCOLUMN, column, LPARAM(info))); }
  BOOL DeleteColumn(int column) { return BOOL(SendMessage(LVM_DELETECOLUMN, column)); }
  int GetColumnWidth(int column) const { return int(SendMessage(LVM_GETCOLUMNWIDTH, column)); }
  BOOL SetColumnWidth(int column, int cx) { return BOOL(SendMessage(LVM_SETCOLUMNWIDTH, column, cx)); }
  // Measures the text alone; a column needs extra room for padding or the text is cut off.
  int GetStringWidth(LPCTSTR text) const { return int(SendMessage(LVM_GETSTRINGWIDTH, 0, LPARAM(text))); }
  int InsertItem(const LVITEM* item) { return int(SendMessage(LVM_INSERTITEM, 0, LPARAM(item))); }
  // The mask names only the text, so the zeros after it are placeholders the control ignores.
  int InsertItem(int item, LPCTSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }
  int InsertItem(int item, LPCTSTR text, int image) { return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0); }
  int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM param);
  BOOL SetItem(const LVITEM* item) { return BOOL(SendMessage(LVM_SETITEM, 0, LPARAM(item))); }
  BOOL GetItem(LVITEM* item) const { return BOOL(SendMessage(LVM_GETITEM, 0, LPARAM(item))); }
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  CString GetItemText(int item, int subItem) const;
  int GetItemText(int item, int subItem, LPTSTR buffer, int size) const;
  DWORD_PTR GetItemData(int item) const;
  BOOL SetItemData(int item, DWORD_PTR data);
  // Later rows move up by one, so a loop deleting several rows should run from the last to the
  // first.
  BOOL DeleteItem(int item) { return BOOL(SendMessage(LVM_DELETEITEM, item)); }
  BOOL DeleteAllItems() { return BOOL(SendMessage(LVM_DELETEALLITEMS)); }
  int GetItemCount() const { return int(SendMessage(LVM_GETITEMCOUNT)); }
  // The search starts after the given row, and -1 starts at the top. With rows 1 and 4 selected,
  // LVNI_SELECTED answers 1 from -1, 4 from 1, and -1 from 4.
  int GetNextItem(int item, int flags) const { return int(SendMessage(LVM_GETNEXTITEM, WPARAM(item), flags)); }
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const { return UINT(SendMessage(LVM_GETITEMSTATE, item, mask)); }
  BOOL GetItemRect(int item, LPRECT rect, UINT code) const;
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  // Without LVS_SHAREIMAGELISTS the list frees its image lists when it is destroyed.
  CImageList* SetImageList(CImageList* list, int type);
  CImageList* GetImageList(int type) const { return CImageList::FromHandle(HIMAGELIST(SendMessage(LVM_GETIMAGELIST, type))); }
  // A new image list (the caller deletes it) showing the item; `point` gets its top-left corner.
  CImageList* CreateDragImage(int item, LPPOINT point);
};
