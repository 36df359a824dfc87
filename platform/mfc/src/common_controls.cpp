// Image lists, tree views and list views of the class library.
#include <afxcmn.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Wrappers for lists that were met only as handles, keyed by handle so that the same one gives the
// same object.
std::map<HIMAGELIST, std::unique_ptr<CImageList>>& TemporaryLists() {
  static std::map<HIMAGELIST, std::unique_ptr<CImageList>> lists;
  return lists;
}

}  // namespace

CImageList::~CImageList() {
  // A temporary wrapper only borrows its handle, which belongs to someone else.
  if (!temporary_) DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // A failed creation gives a null handle, which Attach turns into FALSE.
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  CBitmap bitmap;
  BITMAP info{};
  if (!bitmap.LoadBitmap(bitmapId) || !bitmap.GetBitmap(&info)) return FALSE;
  // The image height is that of the bitmap, and cx cuts it into images: a bitmap 64 wide and 16
  // high with cx 16 gives four of 16 by 16. Pixels in the mask color become transparent.
  if (!Create(cx, info.bmHeight, ILC_MASK | ILC_COLOR, 1, grow)) return FALSE;
  // Add gives the index of the first new image, or -1 on failure. The pixels are copied into the
  // list, so the local bitmap can go when the function returns.
  return Add(&bitmap, mask) >= 0;
}

BOOL CImageList::DeleteImageList() {
  if (!m_hImageList) return FALSE;
  // Pointers that FromHandle returned for this handle are no longer valid after this.
  TemporaryLists().erase(m_hImageList);
  BOOL done = ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  return done;
}

BOOL CImageList::Attach(HIMAGELIST list) {
  if (m_hImageList || !list) return FALSE;
  m_hImageList = list;
  return TRUE;
}

HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  // Emptied so that the destructor leaves the list alone; destroying it is now up to the caller.
  m_hImageList = nullptr;
  return list;
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  if (!list) return nullptr;
  // Looking up a new handle adds an empty slot, which is filled below. The map owns the wrapper,
  // so callers must not delete it.
  auto& slot = TemporaryLists()[list];
  if (!slot) {
    slot = std::make_unique<CImageList>();
    slot->m_hImageList = list;
    // Without this mark, destroying the wrapper would destroy a list it does not own.
    slot->temporary_ = true;
  }
  return slot.get();
}

// ---- Tree views ----

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* insert) {
  return HTREEITEM(SendMessage(TVM_INSERTITEM, 0, LPARAM(insert)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT mask, LPCTSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                                LPARAM param, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCT insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  // The mask tells the control which of the fields to read. The shorter overloads rely on this and
  // pass zeros for the rest.
  insert.item.mask = mask;
  // The structure also serves for reading text, so its pointer is not const. Inserting only reads
  // from it.
  insert.item.pszText = const_cast<LPSTR>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  insert.item.state = state;
  insert.item.stateMask = stateMask;
  insert.item.lParam = param;
  return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, image, selectedImage, 0, 0, 0, parent, after);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
  // The control does not say how long the text is, so the buffer grows from 256 to 1024, 4096 and
  // so on until the text clearly fits.
  for (int size = 256;; size *= 4) {
    std::string buffer(size_t(size), '\0');
    TVITEM info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer.data();
    info.cchTextMax = size;
    if (!GetItem(&info)) return CString();
    // Text that fills the buffer may have been cut. A label of 300 characters comes back as 255 at
    // first, which is not below 255, so the next pass uses 1024. The limit on size ends the loop
    // even if the text never fits.
    if (int(std::strlen(buffer.c_str())) < size - 1 || size > (1 << 20)) return CString(buffer.c_str());
  }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text) {
  TVITEM info{};
  info.mask = TVIF_TEXT;
  info.hItem = item;
  info.pszText = const_cast<LPSTR>(text);
  return SetItem(&info);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
  TVITEM info{};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  // A result of 0 can mean either a failed query or an item whose data is 0.
  return GetItem(&info) ? DWORD_PTR(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  TVITEM info{};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  info.lParam = LPARAM(data);
  return SetItem(&info);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEM info{};
  info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  info.hItem = item;
  // On failure both outputs keep the values the caller gave them.
  if (!GetItem(&info)) return FALSE;
  image = info.iImage;
  selectedImage = info.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  // The message expects the item's handle at the start of the rectangle that it then overwrites
  // with the answer. The handle is as wide as a pointer, so in a 64-bit build it covers left and
  // top, and memcpy avoids writing it through a wrongly typed pointer.
  std::memcpy(rect, &item, sizeof item);
  return BOOL(SendMessage(TVM_GETITEMRECT, textOnly, LPARAM(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const {
  TVHITTESTINFO info{point, 0, nullptr};
  HTREEITEM item = HitTest(&info);
  if (flags) *flags = info.flags;
  return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type) {
  // Returns the list used before, as a temporary wrapper, or null if there was none. A null
  // argument takes the present list away.
  return CImageList::FromHandle(HIMAGELIST(SendMessage(TVM_SETIMAGELIST, WPARAM(type), LPARAM(list ? list->m_hImageList : nullptr))));
}

// ---- List views ----

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMN info{};
  info.mask = LVCF_FMT | LVCF_TEXT;
  info.fmt = format;
  info.pszText = const_cast<LPSTR>(heading);
  // A width of -1 means not given: the mask bit stays off and the control uses its default. The
  // comma puts both assignments under the one condition, as in the subitem line that follows.
  if (width != -1) info.mask |= LVCF_WIDTH, info.cx = width;
  if (subItem != -1) info.mask |= LVCF_SUBITEM, info.iSubItem = subItem;
  return InsertColumn(column, &info);
}

int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM param) {
  LVITEM info{};
  info.mask = mask;
  info.iItem = item;
  info.pszText = const_cast<LPSTR>(text);
  info.state = state;
  info.stateMask = stateMask;
  info.iImage = image;
  info.lParam = param;
  return InsertItem(&info);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  LVITEM info{};
  // The row travels in the message's first parameter, so only the column has to be set in the
  // structure.
  info.iSubItem = subItem;
  info.pszText = const_cast<LPSTR>(text);
  return BOOL(SendMessage(LVM_SETITEMTEXT, WPARAM(item), LPARAM(&info)));
}

int CListCtrl::GetItemText(int item, int subItem, LPTSTR buffer, int size) const {
  LVITEM info{};
  info.iSubItem = subItem;
  info.pszText = buffer;
  info.cchTextMax = size;
  // The result is the number of characters copied, without the terminator, and the loop in the
  // other overload depends on it.
  return int(SendMessage(LVM_GETITEMTEXT, WPARAM(item), LPARAM(&info)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  for (int size = 256;; size *= 4) {
    std::string buffer(size_t(size), '\0');
    int n = GetItemText(item, subItem, buffer.data(), size);
    // A count of size - 1 means that the buffer was filled and the text may be cut, so a buffer
    // four times as large is tried. The size limit bounds the attempts.
    if (n < size - 1 || size > (1 << 20)) return CString(buffer.c_str());
  }
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
  LVITEM info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  return GetItem(&info) ? DWORD_PTR(info.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
  LVITEM info{};
  info.mask = LVIF_PARAM;
  info.iItem = item;
  info.lParam = LPARAM(data);
  return SetItem(&info);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEM info{};
  info.state = state;
  // Only the bits in mask change. With state LVIS_SELECTED and a mask of LVIS_SELECTED |
  // LVIS_FOCUSED, the item is selected and loses the focus. An item of -1 applies the change to
  // all items.
  info.stateMask = mask;
  return BOOL(SendMessage(LVM_SETITEMSTATE, WPARAM(item), LPARAM(&info)));
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
  // The rectangle carries the request in: the control reads from left which part of the item is
  // wanted, then overwrites all four sides.
  rect->left = LONG(code);
  return BOOL(SendMessage(LVM_GETITEMRECT, WPARAM(item), LPARAM(rect)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  // The item starts at -1, the value that stands for no item under the point.
  LVHITTESTINFO info{point, 0, -1, 0};
  int item = int(SendMessage(LVM_HITTEST, 0, LPARAM(&info)));
  if (flags) *flags = info.flags;
  return item;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  return CImageList::FromHandle(HIMAGELIST(SendMessage(LVM_SETIMAGELIST, WPARAM(type), LPARAM(list ? list->m_hImageList : nullptr))));
}

CImageList* CListCtrl::CreateDragImage(int item, LPPOINT point) {
  HIMAGELIST made = HIMAGELIST(SendMessage(LVM_CREATEDRAGIMAGE, WPARAM(item), LPARAM(point)));
  if (!made) return nullptr;
  // The caller owns both the new object and the list inside it, and deleting the object destroys
  // the list. Attach cannot refuse here, because the object is empty and the handle is not null.
  auto* list = new CImageList;
  list->Attach(made);
  return list;
}
