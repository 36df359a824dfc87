// The tree view and the list view (report mode), with the scripted selection and drag on them.
#include "user_internal.h"

#include <algorithm>
#include <cstring>

namespace w32u {
namespace {

// Runs a tree control and a report-style list control, and lets a script select their items or
// drag a list row onto a tree item. TreeProc and ListProc attach the data at WM_CREATE, then pass
// messages under the lock to TreeMessage or ListMessage. Those two only change data and note what
// happened; the procedures send the notifications after their lock scope ends. Tree items are
// owned by a map keyed by token, while roots and kids hold bare pointers into it. Drawn positions
// are not stored but worked out from expansion, fonts and image sizes. The scripted helpers go
// through the same messages and notifications as a click.
constexpr int kIndent = kTreeIndent;

// A handle is a token looked up in the map, not a pointer, so a handle to a deleted item yields
// null instead of a dangling pointer. The pointer returned is good only until the item is erased,
// so don't keep it after the lock is dropped.
TreeItem* Item(TreeData* d, HTREEITEM h) {
  auto it = d->items.find(reinterpret_cast<uintptr_t>(h));
  return it == d->items.end() ? nullptr : it->second.get();
}

HTREEITEM Handle(const TreeItem* i) { return i ? reinterpret_cast<HTREEITEM>(i->token) : nullptr; }

// Top-level items have no parent and live in roots. The reference is to the live list, so erasing
// through it changes the tree.
std::vector<TreeItem*>& Siblings(TreeData* d, TreeItem* i) { return i->parent ? i->parent->kids : d->roots; }

// A null item gives a null handle and zero fields, which is how a notification says that there was
// no old caret or will be no new one. The text is not supplied, and the mask says so by leaving
// out TVIF_TEXT.
void FillItem(const TreeItem* i, TVITEMA* out) {
  out->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  out->hItem = Handle(i);
  out->state = i ? i->state : 0;
  out->stateMask = 0xFFFF;
  out->lParam = i ? i->param : 0;
  out->iImage = i ? i->image : 0;
  out->iSelectedImage = i ? i->selectedImage : 0;
}

// Changes the caret item, with the notifications. Takes and drops the lock itself.
bool SelectCaret(HWND tree, HTREEITEM h, UINT action) {
  // The work is split into two locked blocks with TVN_SELCHANGINGA between them, so the handler
  // runs outside this function's lock. False means that the window or item is unknown, or that the
  // handler refused the change.
  NMTREEVIEWA nm{};
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    TreeData* d = DataOf<TreeData>(FindWindow(tree));
    if (!d) return false;
    TreeItem* next = h ? Item(d, h) : nullptr;
    if (h && !next) return false;
    // Selecting the current caret again succeeds without any notification. This also covers a null
    // handle when there is no caret.
    if (next == d->caret) return true;
    nm.action = action;
    FillItem(d->caret, &nm.itemOld);
    FillItem(next, &nm.itemNew);
  }
  // A nonzero answer vetoes the change; nothing has been modified yet, so there is nothing to
  // undo.
  if (SendNotify(tree, TVN_SELCHANGINGA, &nm.hdr)) return false;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The handler may have destroyed the window or deleted items, so the data and the items are
    // looked up afresh. Pointers from the first block must not be used here.
    TreeData* d = DataOf<TreeData>(FindWindow(tree));
    if (!d) return false;
    if (d->caret) d->caret->state &= ~UINT(TVIS_SELECTED);
    // If the new item was deleted during the notification, the lookup gives null and the tree ends
    // up with no caret.
    d->caret = Item(d, nm.itemNew.hItem);
    if (d->caret) {
      d->caret->state |= TVIS_SELECTED;
      // Opening the ancestors puts the new caret among the rows that TreeVisibleRows returns. The
      // item's own expansion is left as it was.
      for (TreeItem* p = d->caret->parent; p; p = p->parent) p->state |= TVIS_EXPANDED;
    }
    // Filled again so that TVN_SELCHANGEDA carries the state with TVIS_SELECTED set; the first
    // copy was taken before the change.
    FillItem(d->caret, &nm.itemNew);
  }
  SendNotify(tree, TVN_SELCHANGEDA, &nm.hdr);
  return true;
}

// Removes a whole branch, children before their parent, and records handle and param for the later
// delete notifications. The caret and drop pointers are cleared before the map entry goes, because
// erasing it frees the item. The caller must take the branch's top item out of its sibling list,
// since only the map is cleaned here.
void Forget(TreeData* d, TreeItem* i, std::vector<std::pair<HTREEITEM, LPARAM>>* gone) {
  for (TreeItem* k : i->kids) Forget(d, k, gone);
  if (d->caret == i) d->caret = nullptr;
  if (d->drop == i) d->drop = nullptr;
  gone->push_back({Handle(i), i->param});
  d->items.erase(i->token);
}

// Expects the lock to be held by the caller, with w and d belonging to tree. Deleted items are
// added to gone rather than announced here. Setting handled to false hands the message back to
// TreeProc, which then ignores the return value.
LRESULT TreeMessage(HWND tree, Window* w, TreeData* d, UINT message, WPARAM wParam, LPARAM lParam,
                    std::vector<std::pair<HTREEITEM, LPARAM>>* gone, bool* handled) {
  *handled = true;
  switch (message) {
    case TVM_INSERTITEMA: {
      auto* is = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      if (!is) return 0;
      TreeItem* parent = nullptr;
      // A null parent or TVI_ROOT means the top level. An unknown parent handle fails the insert
      // before anything has been created.
      if (is->hParent && is->hParent != TVI_ROOT && !(parent = Item(d, is->hParent))) return 0;
      auto item = std::make_unique<TreeItem>();
      item->token = NewToken();
      const TVITEMA& in = is->item;
      if ((in.mask & TVIF_TEXT) && in.pszText) item->text = in.pszText;
      if (in.mask & TVIF_IMAGE) item->image = in.iImage;
      // Without an image of its own for the selected state, the item uses its normal one, so this
      // must follow the line that reads iImage.
      item->selectedImage = (in.mask & TVIF_SELECTEDIMAGE) ? in.iSelectedImage : item->image;
      if (in.mask & TVIF_PARAM) item->param = in.lParam;
      // The selected and drop-highlight bits are stripped because they mirror d->caret and
      // d->drop. Letting a caller set them here would mark an item that those pointers don't name.
      if (in.mask & TVIF_STATE) item->state = in.state & in.stateMask & ~UINT(TVIS_SELECTED | TVIS_DROPHILITED);
      if (in.mask & TVIF_CHILDREN) item->children = in.cChildren;
      item->parent = parent;
      std::vector<TreeItem*>& list = parent ? parent->kids : d->roots;
      auto at = list.end();
      if (is->hInsertAfter == TVI_FIRST) {
        at = list.begin();
      } else if (is->hInsertAfter == TVI_SORT) {
        // Inserts before the first sibling with a greater text, so equal texts keep their order of
        // insertion. Adding \"b\" to a, b, c gives a, b, b, c with the new one third. The
        // comparison is by bytes, and the result is sorted only if the siblings already were.
        at = std::find_if(list.begin(), list.end(), [&](TreeItem* o) { return o->text > item->text; });
      } else if (is->hInsertAfter != TVI_LAST && is->hInsertAfter) {
        // If the given item is unknown or sits under another parent, it is not found in this list
        // and the new item goes to the end.
        TreeItem* after = Item(d, is->hInsertAfter);
        auto it = std::find(list.begin(), list.end(), after);
        if (it != list.end()) at = it + 1;
      }
      // The handle is taken while item still owns the object. After the move into the map item is
      // empty, but the object stays at the same address, so the bare pointer put into the list
      // remains good.
      HTREEITEM h = Handle(item.get());
      list.insert(at, item.get());
      d->items[item->token] = std::move(item);
      return reinterpret_cast<LRESULT>(h);
    }
    case TVM_DELETEITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      // Both TVI_ROOT and a null handle empty the whole tree.
      if (h == TVI_ROOT || !h) {
        for (TreeItem* r : std::vector<TreeItem*>(d->roots)) Forget(d, r, gone);
        d->roots.clear();
        return TRUE;
      }
      TreeItem* i = Item(d, h);
      if (!i) return FALSE;
      // The unlinking must come first: Forget frees the item, and Siblings needs its parent field.
      std::erase(Siblings(d, i), i);
      Forget(d, i, gone);
      return TRUE;
    }
    case TVM_EXPAND: {
      TreeItem* i = Item(d, reinterpret_cast<HTREEITEM>(lParam));
      if (!i) return FALSE;
      // The low two bits hold the action and any further flags are dropped. TVE_TOGGLE on an
      // expanded item makes open false and so collapses it; TVE_COLLAPSE does the same whatever
      // the state was.
      UINT code = UINT(wParam) & 3;
      bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(i->state & TVIS_EXPANDED));
      if (open) i->state |= TVIS_EXPANDED; else i->state &= ~UINT(TVIS_EXPANDED);
      return TRUE;
    }
    case TVM_GETCOUNT: return LRESULT(d->items.size());
    case TVM_GETINDENT: return kIndent;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? d->stateList : d->normal);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? d->stateList : d->normal;
      // The previous list goes back to the caller and is not destroyed here.
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: {
      TreeItem* i = Item(d, reinterpret_cast<HTREEITEM>(lParam));
      // These requests need no starting item, so they are answered before the check of i. The
      // second switch holds the ones that are relative to i.
      switch (wParam) {
        case TVGN_ROOT: return reinterpret_cast<LRESULT>(d->roots.empty() ? nullptr : Handle(d->roots.front()));
        case TVGN_CARET: return reinterpret_cast<LRESULT>(Handle(d->caret));
        case TVGN_DROPHILITE: return reinterpret_cast<LRESULT>(Handle(d->drop));
        case TVGN_FIRSTVISIBLE: {
          auto rows = TreeVisibleRows(d);
          return reinterpret_cast<LRESULT>(rows.empty() ? nullptr : Handle(rows.front().first));
        }
        default: break;
      }
      if (!i) return 0;
      switch (wParam) {
        case TVGN_PARENT: return reinterpret_cast<LRESULT>(Handle(i->parent));
        case TVGN_CHILD: return reinterpret_cast<LRESULT>(i->kids.empty() ? nullptr : Handle(i->kids.front()));
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          auto& list = Siblings(d, i);
          auto it = std::find(list.begin(), list.end(), i);
          if (wParam == TVGN_NEXT) return reinterpret_cast<LRESULT>(it + 1 < list.end() ? Handle(*(it + 1)) : nullptr);
          return reinterpret_cast<LRESULT>(it != list.begin() ? Handle(*(it - 1)) : nullptr);
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
          // Neighbours are taken from the flattened rows and so may lie on another level: after an
          // expanded parent comes its first child. An item inside a collapsed branch has no row
          // and gives 0.
          auto rows = TreeVisibleRows(d);
          for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].first != i) continue;
            if (wParam == TVGN_NEXTVISIBLE) return reinterpret_cast<LRESULT>(r + 1 < rows.size() ? Handle(rows[r + 1].first) : nullptr);
            return reinterpret_cast<LRESULT>(r ? Handle(rows[r - 1].first) : nullptr);
          }
          return 0;
        }
        default: return 0;
      }
    }
    case TVM_SELECTITEM: {
      auto h = reinterpret_cast<HTREEITEM>(lParam);
      if (h && !Item(d, h)) return FALSE;
      // The drop highlight moves at once and without notifications. A null handle passes the check
      // above and serves to remove the highlight.
      if (wParam == TVGN_DROPHILITE) {
        if (d->drop) d->drop->state &= ~UINT(TVIS_DROPHILITED);
        d->drop = Item(d, h);
        if (d->drop) d->drop->state |= TVIS_DROPHILITED;
        return TRUE;
      }
      // Accepted without effect: the rows are laid out from the top with no scroll offset.
      if (wParam == TVGN_FIRSTVISIBLE) return TRUE;
      *handled = false;  // the caret: with notifications, outside the lock
      return 0;
    }
    case TVM_GETITEMA:
    case TVM_SETITEMA: {
      auto* item = reinterpret_cast<TVITEMA*>(lParam);
      TreeItem* i = item ? Item(d, item->hItem) : nullptr;
      if (!i) return FALSE;
      if (message == TVM_GETITEMA) {
        if (item->mask & TVIF_TEXT) CopyText(i->text, item->pszText, item->cchTextMax);
        if (item->mask & TVIF_IMAGE) item->iImage = i->image;
        if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = i->selectedImage;
        if (item->mask & TVIF_PARAM) item->lParam = i->param;
        if (item->mask & TVIF_STATE) item->state = i->state & item->stateMask;
        // A count set by the caller wins; otherwise the answer is derived. With children at 0 and
        // two kids the result is 1, not 2.
        if (item->mask & TVIF_CHILDREN) item->cChildren = i->children ? i->children : int(!i->kids.empty());
        return TRUE;
      }
      if ((item->mask & TVIF_TEXT) && item->pszText) i->text = item->pszText;
      if (item->mask & TVIF_IMAGE) i->image = item->iImage;
      if (item->mask & TVIF_SELECTEDIMAGE) i->selectedImage = item->iSelectedImage;
      if (item->mask & TVIF_PARAM) i->param = item->lParam;
      if (item->mask & TVIF_STATE) {
        // As on insertion, the two bits tied to caret and drop cannot be changed this way. Bits
        // outside the mask keep their old value.
        UINT mask = item->stateMask & ~UINT(TVIS_SELECTED | TVIS_DROPHILITED);
        i->state = (i->state & ~mask) | (item->state & mask);
      }
      if (item->mask & TVIF_CHILDREN) i->children = item->cChildren;
      return TRUE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM asked;
      // On input the rectangle's first bytes hold the item handle, by the convention of this
      // message. It must be read before *r is overwritten, and memcpy avoids reading a RECT
      // through a handle pointer.
      std::memcpy(&asked, r, sizeof asked);
      TreeItem* i = Item(d, asked);
      auto rows = TreeVisibleRows(d);
      for (size_t n = 0; n < rows.size(); ++n) {
        // An item in a collapsed branch, or an unknown handle, matches no row and the call ends
        // with FALSE.
        if (rows[n].first != i) continue;
        RECT label = TreeLabelRect(w, d, int(n), rows[n].second, i);
        RECT client;
        GetClientRect(tree, &client);
        *r = wParam ? label : RECT{0, label.top, client.right, label.bottom};
        return TRUE;
      }
      return FALSE;
    }
    case TVM_HITTEST: {
      auto* hit = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!hit) return 0;
      hit->hItem = nullptr;
      hit->flags = TVHT_NOWHERE;
      RECT client;
      GetClientRect(tree, &client);
      if (hit->pt.x < 0 || hit->pt.y < 0 || hit->pt.x >= client.right || hit->pt.y >= client.bottom) return 0;
      auto rows = TreeVisibleRows(d);
      // With rows 17 high, y = 40 gives row 2, which spans 34 to 50. The client check above has
      // already excluded negative values.
      int row = hit->pt.y / TreeRowHeight(w);
      if (row >= int(rows.size())) return 0;
      RECT label = TreeLabelRect(w, d, row, rows[size_t(row)].second, rows[size_t(row)].first);
      hit->hItem = Handle(rows[size_t(row)].first);
      // Reverses the icon offset added by TreeLabelRect. With the label at 40 and icons 16 wide,
      // the icon zone starts at 40 - 3 - 16 = 21, and the button zone is the kIndent pixels to the
      // left of that. Without an image list the icon zone is empty.
      int iconLeft = d->normal ? label.left - 3 - FindImageList(d->normal)->cx : label.left;
      if (hit->pt.x >= label.left && hit->pt.x < label.right) hit->flags = TVHT_ONITEMLABEL;
      else if (hit->pt.x >= iconLeft && hit->pt.x < label.left) hit->flags = TVHT_ONITEMICON;
      else if (hit->pt.x >= label.right) hit->flags = TVHT_ONITEMRIGHT;
      else if (hit->pt.x >= iconLeft - kIndent) hit->flags = TVHT_ONITEMBUTTON;
      else hit->flags = TVHT_ONITEMINDENT;
      return reinterpret_cast<LRESULT>(hit->hItem);
    }
    case TVM_ENSUREVISIBLE: {
      TreeItem* i = Item(d, reinterpret_cast<HTREEITEM>(lParam));
      if (!i) return FALSE;
      // Only the ancestors are opened, which is enough to give the item a row. No notification is
      // sent.
      for (TreeItem* p = i->parent; p; p = p->parent) p->state |= TVIS_EXPANDED;
      return TRUE;
    }
    default: *handled = false; return 0;
  }
}

// Text such as \"#2\" picks a row by its zero-based index, here the third row, and gives -1 if
// there is no such row. Anything else, including a lone \"#\", must equal the first column
// exactly; the first match wins.
int FindListItem(const ListData* d, const std::string& text) {
  if (text.size() > 1 && text[0] == '#') {
    int n = std::atoi(text.c_str() + 1);
    return n >= 0 && n < int(d->items.size()) ? n : -1;
  }
  for (size_t i = 0; i < d->items.size(); ++i)
    if (!d->items[i].texts.empty() && d->items[i].texts[0] == text) return int(i);
  return -1;
}

// Walks down one level for each part between slashes: \"a/b\" finds a among the roots, then b
// among its kids. Matching is exact and takes the first sibling with that text, without trying a
// later twin if the rest of the path fails. A trailing slash asks for a child with empty text.
// Collapsed branches are searched too.
HTREEITEM FindTreePath(HWND tree, const std::string& path) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  TreeData* d = DataOf<TreeData>(FindWindow(tree));
  if (!d) return nullptr;
  const std::vector<TreeItem*>* level = &d->roots;
  TreeItem* found = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto it = std::find_if(level->begin(), level->end(), [&](TreeItem* i) { return i->text == part; });
    if (it == level->end()) return nullptr;
    found = *it;
    level = &found->kids;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return Handle(found);
}

// Only bits in mask change: state 3 with mask 2 and new value 0 becomes 1. A real change is added
// to changes for ListProc to send after the lock scope; setting the same state again records
// nothing. The index must already be checked.
void SetListState(HWND list, ListData* d, int index, UINT state, UINT mask, std::vector<NMLISTVIEW>* changes) {
  ListItem& item = d->items[size_t(index)];
  UINT old = item.state;
  item.state = (item.state & ~mask) | (state & mask);
  if (item.state != old) {
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.uNewState = item.state;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = item.param;
    changes->push_back(nm);
  }
  (void)list;
}

// The counterpart of TreeMessage, also called with the lock held. State changes are collected in
// changes, and handled comes back false for messages that ListProc must deal with itself.
LRESULT ListMessage(HWND list, Window* w, ListData* d, UINT message, WPARAM wParam, LPARAM lParam,
                    std::vector<NMLISTVIEW>* changes, bool* handled) {
  *handled = true;
  int count = int(d->items.size());
  // WPARAM is unsigned, so the signed cast is what makes an index of -1 fail the first test.
  auto valid = [&](WPARAM i) { return intptr_t(i) >= 0 && intptr_t(i) < count; };
  switch (message) {
    case LVM_GETITEMCOUNT: return count;
    case LVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? d->small : wParam == LVSIL_STATE ? d->stateList : d->normal);
    case LVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == LVSIL_SMALL ? d->small : wParam == LVSIL_STATE ? d->stateList : d->normal;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!c) return -1;
      int at = std::clamp(int(wParam), 0, int(d->columns.size()));
      ListColumn col;
      if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      // A column inserted without a width is fitted to its heading plus 12 pixels of padding.
      col.cx = (c->mask & LVCF_WIDTH) ? std::max(0, c->cx) : TextWidth(col.text, w->font) + 12;
      d->columns.insert(d->columns.begin() + at, col);
      // Cells must move along with the columns. Inserting at 1 turns the cells a, b into a, empty,
      // b. A row with no cell at or after that position needs no change, because missing cells
      // read as empty text.
      for (ListItem& item : d->items)
        if (int(item.texts.size()) > at) item.texts.insert(item.texts.begin() + at, std::string());
      return at;
    }
    case LVM_DELETECOLUMN: {
      if (wParam >= d->columns.size()) return FALSE;
      d->columns.erase(d->columns.begin() + intptr_t(wParam));
      for (ListItem& item : d->items)
        if (item.texts.size() > wParam) item.texts.erase(item.texts.begin() + intptr_t(wParam));
      return TRUE;
    }
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!c || wParam >= d->columns.size()) return FALSE;
      ListColumn& col = d->columns[wParam];
      if (message == LVM_GETCOLUMNA) {
        if (c->mask & LVCF_TEXT) CopyText(col.text, c->pszText, c->cchTextMax);
        if (c->mask & LVCF_FMT) c->fmt = col.fmt;
        if (c->mask & LVCF_WIDTH) c->cx = col.cx;
        if (c->mask & LVCF_SUBITEM) c->iSubItem = int(wParam);
      } else {
        if ((c->mask & LVCF_TEXT) && c->pszText) col.text = c->pszText;
        if (c->mask & LVCF_FMT) col.fmt = c->fmt;
        if (c->mask & LVCF_WIDTH) col.cx = std::max(0, c->cx);
      }
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: return wParam < d->columns.size() ? d->columns[wParam].cx : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (wParam >= d->columns.size()) return FALSE;
      int cx = int(lParam);
      // Both special values fit the column to its widest cell, and LVSCW_AUTOSIZE_USEHEADER counts
      // the heading as well. With a heading of 50 and a widest cell of 70 the width becomes 82.
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int widest = cx == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(d->columns[wParam].text, w->font) : 0;
        for (const ListItem& item : d->items)
          if (item.texts.size() > wParam) widest = std::max(widest, TextWidth(item.texts[wParam], w->font));
        cx = widest + 12;
      }
      d->columns[wParam].cx = std::max(0, cx);
      return TRUE;
    }
    case LVM_GETSTRINGWIDTHA: return lParam ? TextWidth(reinterpret_cast<LPCSTR>(lParam), w->font) : 0;
    case LVM_INSERTITEMA: {
      auto* in = reinterpret_cast<const LVITEMA*>(lParam);
      // Only whole rows can be inserted. Further cells are filled later through LVM_SETITEMA or
      // LVM_SETITEMTEXTA.
      if (!in || in->iSubItem != 0) return -1;
      // A position past the end appends: 1000 in a list of 3 rows becomes 3. The caller must use
      // the returned index.
      int at = std::clamp(in->iItem, 0, count);
      ListItem item;
      item.texts.push_back((in->mask & LVIF_TEXT) && in->pszText ? in->pszText : "");
      if (in->mask & LVIF_IMAGE) item.image = in->iImage;
      if (in->mask & LVIF_PARAM) item.param = in->lParam;
      if (in->mask & LVIF_STATE) item.state = in->state & in->stateMask;
      d->items.insert(d->items.begin() + at, item);
      return at;
    }
    case LVM_SETITEMA:
    case LVM_GETITEMA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (!it || !valid(WPARAM(it->iItem)) || it->iSubItem < 0) return FALSE;
      ListItem& item = d->items[size_t(it->iItem)];
      size_t sub = size_t(it->iSubItem);
      if (message == LVM_GETITEMA) {
        if (it->mask & LVIF_TEXT) CopyText(sub < item.texts.size() ? item.texts[sub] : "", it->pszText, it->cchTextMax);
        if (it->mask & LVIF_IMAGE) it->iImage = item.image;
        if (it->mask & LVIF_PARAM) it->lParam = item.param;
        if (it->mask & LVIF_STATE) it->state = item.state & it->stateMask;
        return TRUE;
      }
      if (it->mask & LVIF_TEXT) {
        // Rows store only as many cells as were set, so writing cell 3 of a one-cell row first
        // adds empty ones up to it.
        if (item.texts.size() <= sub) item.texts.resize(sub + 1);
        item.texts[sub] = it->pszText ? it->pszText : "";
      }
      // Image, param and state belong to the row, so these fields are ignored when the call
      // addresses another column.
      if (sub == 0 && (it->mask & LVIF_IMAGE)) item.image = it->iImage;
      if (sub == 0 && (it->mask & LVIF_PARAM)) item.param = it->lParam;
      if (sub == 0 && (it->mask & LVIF_STATE)) SetListState(list, d, it->iItem, it->state, it->stateMask, changes);
      return TRUE;
    }
    case LVM_SETITEMTEXTA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      if (!it || !valid(wParam) || it->iSubItem < 0) return FALSE;
      ListItem& item = d->items[wParam];
      size_t sub = size_t(it->iSubItem);
      if (item.texts.size() <= sub) item.texts.resize(sub + 1);
      item.texts[sub] = it->pszText ? it->pszText : "";
      return TRUE;
    }
    case LVM_GETITEMTEXTA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (!it || !valid(wParam) || it->iSubItem < 0) return 0;
      const ListItem& item = d->items[wParam];
      size_t sub = size_t(it->iSubItem);
      return CopyText(sub < item.texts.size() ? item.texts[sub] : "", it->pszText, it->cchTextMax);
    }
    case LVM_DELETEITEM:
      if (!valid(wParam)) return FALSE;
      d->items.erase(d->items.begin() + intptr_t(wParam));
      return TRUE;
    case LVM_DELETEALLITEMS: d->items.clear(); return TRUE;
    case LVM_GETNEXTITEM: {
      UINT flags = UINT(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
      // The search starts after the given row, so -1 starts at row 0. With both flags a row must
      // have both states; with neither, the next row matches.
      for (int i = int(intptr_t(wParam)) + 1; i < count; ++i) {
        UINT want = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0);
        if ((d->items[size_t(i)].state & want) == want) return i;
      }
      return -1;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      if (!it) return FALSE;
      if (intptr_t(wParam) == -1) {
        for (int i = 0; i < count; ++i) SetListState(list, d, i, it->state, it->stateMask, changes);
        return TRUE;
      }
      if (!valid(wParam)) return FALSE;
      // In a single-selection list the other rows are deselected first, so their change
      // notifications precede the one for the newly selected row.
      if ((w->style & LVS_SINGLESEL) && (it->state & it->stateMask & LVIS_SELECTED))
        for (int i = 0; i < count; ++i)
          if (i != int(wParam)) SetListState(list, d, i, 0, LVIS_SELECTED, changes);
      SetListState(list, d, int(wParam), it->state, it->stateMask, changes);
      return TRUE;
    }
    case LVM_GETITEMSTATE: return valid(wParam) ? LRESULT(d->items[wParam].state & UINT(lParam)) : 0;
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !valid(wParam)) return FALSE;
      // The wanted part arrives in r->left and must be read before the rectangle is overwritten.
      // With a header of 20 and rows of 16, row 2 has its top at 20 + 2 * 16 = 52.
      int code = r->left, top = ListHeaderHeight(w) + int(wParam) * ListRowHeight(w, d);
      int total = 0;
      for (const ListColumn& c : d->columns) total += c.cx;
      int icon = d->small ? FindImageList(d->small)->cx : 0;
      int first = d->columns.empty() ? total : d->columns[0].cx;
      switch (code) {
        case LVIR_ICON: *r = RECT{2, top, 2 + icon, top + ListRowHeight(w, d)}; break;
        case LVIR_LABEL: *r = RECT{2 + icon + (icon ? 2 : 0), top, first, top + ListRowHeight(w, d)}; break;
        default: *r = RECT{0, top, total, top + ListRowHeight(w, d)}; break;
      }
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) return -1;
      hit->iItem = -1;
      hit->iSubItem = 0;
      hit->flags = LVHT_NOWHERE;
      int y = hit->pt.y - ListHeaderHeight(w);
      // This check must precede the division: integer division rounds toward zero, so a point just
      // above the first row would otherwise count as row 0.
      if (y < 0 || hit->pt.x < 0) return -1;
      int row = y / ListRowHeight(w, d);
      int total = 0;
      for (const ListColumn& c : d->columns) total += c.cx;
      if (row >= count || hit->pt.x >= total) return -1;
      hit->iItem = row;
      hit->flags = LVHT_ONITEMLABEL;
      int x = 0;
      // x is the left edge of column c, and the step adds that column's width before c moves on.
      // Columns of zero width can never be hit.
      for (size_t c = 0; c < d->columns.size(); x += d->columns[c].cx, ++c)
        if (hit->pt.x >= x && hit->pt.x < x + d->columns[c].cx) hit->iSubItem = int(c);
      return row;
    }
    case LVM_CREATEDRAGIMAGE: {
      if (!valid(wParam)) return 0;
      const ListItem& item = d->items[wParam];
      ImageListData* icons = d->small ? FindImageList(d->small) : nullptr;
      int icon = icons ? icons->cx : 0;
      // Icon, a gap of 2, then the text with 4 pixels to spare. An icon of 16 and a text of 40
      // give 62, with the label box covering columns 18 to 61.
      int width = icon + 2 + TextWidth(item.texts.empty() ? "" : item.texts[0], w->font) + 4;
      int height = ListRowHeight(w, d);
      HIMAGELIST made = NewImageList(width, height, ILC_MASK | ILC_COLOR32);
      std::vector<uint32_t> pixels(size_t(width) * height, 0);
      // Without a valid image index the icon area stays at zero. The copy stops at the smaller of
      // the two heights, so neither pixel buffer is overrun.
      if (icons && item.image >= 0 && item.image < int(icons->images.size()))
        for (int y = 0; y < std::min(height, icons->cy); ++y)
          for (int x = 0; x < icon; ++x) pixels[size_t(y) * width + x] = icons->images[size_t(item.image)][size_t(y) * icons->cx + x];
      // The label as a framed box: the drag shows where the text goes.
      for (int y = 0; y < height; ++y)
        for (int x = icon + 2; x < width; ++x)
          pixels[size_t(y) * width + x] = (y == 0 || y == height - 1 || x == icon + 2 || x == width - 1) ? 0xff000000u : 0xffffffffu;
      FindImageList(made)->images.push_back(std::move(pixels));
      // The caller's point is optional and receives the row's upper left corner in client
      // coordinates.
      if (auto* p = reinterpret_cast<POINT*>(lParam)) *p = POINT{0, ListHeaderHeight(w) + int(wParam) * height};
      return reinterpret_cast<LRESULT>(made);
    }
    default: *handled = false; return 0;
  }
}

}  // namespace

// Takes the taller of text plus 3 and icon plus 1: text of 13 with icons of 16 gives 17. Hit
// testing and label rectangles both rely on this value, so they agree on where a row lies.
int TreeRowHeight(const Window* w) {
  int h = TextHeight(w->font) + 3;
  if (const TreeData* d = dynamic_cast<const TreeData*>(w->data.get()))
    if (const ImageListData* l = d->normal ? FindImageList(d->normal) : nullptr) h = std::max(h, l->cy + 1);
  return h;
}

// Lists the items in display order, parent before kids, with their depth, and enters only expanded
// items. The position in the result is the row number used for layout and hit testing. The
// pointers are bare, so use the result only while the lock is held.
std::vector<std::pair<TreeItem*, int>> TreeVisibleRows(const TreeData* d) {
  std::vector<std::pair<TreeItem*, int>> rows;
  auto walk = [&](auto& self, const std::vector<TreeItem*>& level, int depth) -> void {
    for (TreeItem* i : level) {
      rows.push_back({i, depth});
      if (i->state & TVIS_EXPANDED) self(self, i->kids, depth + 1);
    }
  };
  walk(walk, d->roots, 0);
  return rows;
}

// The left edge is the indent for the depth, one more indent with TVS_LINESATROOT, a margin of 3,
// and the icon width plus 3 if there are images. At depth 1 with that style and icons of 16, it is
// 2 * kIndent + 22. TVM_HITTEST undoes the icon part, so change both together.
RECT TreeLabelRect(const Window* w, const TreeData* d, int row, int depth, const TreeItem* item) {
  int h = TreeRowHeight(w);
  int left = depth * kIndent + ((w->style & TVS_LINESATROOT) ? kIndent : 0) + 3;
  if (const ImageListData* l = d->normal ? FindImageList(d->normal) : nullptr) left += l->cx + 3;
  return RECT{left, row * h, left + TextWidth(item->text, w->font) + 4, row * h + h};
}

// Other list styles have no header, and their rows start at y = 0.
int ListHeaderHeight(const Window* w) {
  return (w->style & LVS_TYPEMASK) == LVS_REPORT ? TextHeight(w->font) + 4 : 0;
}

int ListRowHeight(const Window* w, const ListData* d) {
  int h = TextHeight(w->font) + 1;
  if (const ImageListData* l = d->small ? FindImageList(d->small) : nullptr) h = std::max(h, l->cy + 1);
  return h;
}

// ControlCommon gets the first chance at a message. The data exists only from WM_CREATE on; until
// then messages fall through to DefWindowProcA. TreeMessage runs inside the lock scope, while
// notifications, caret changes and mouse clicks are dealt with after it.
LRESULT TreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r = ControlCommon(tree, message, wParam, &handled);
  if (handled) return r;
  if (message == WM_CREATE) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Window* w = FindWindow(tree)) w->data = std::make_shared<TreeData>();
    return 0;
  }
  std::vector<std::pair<HTREEITEM, LPARAM>> gone;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(tree);
    TreeData* d = DataOf<TreeData>(w);
    if (!d) return DefWindowProcA(tree, message, wParam, lParam);
    r = TreeMessage(tree, w, d, message, wParam, lParam, &gone, &handled);
  }
  // The items are already gone from the map, so a handler can use only the saved handle and param.
  // Children are reported before their parent.
  for (auto& [h, param] : gone) {
    NMTREEVIEWA nm{};
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = h;
    nm.itemOld.lParam = param;
    SendNotify(tree, TVN_DELETEITEMA, &nm.hdr);
  }
  if (handled) return r;
  // TreeMessage checked the handle but left the caret alone, since SelectCaret has to send
  // notifications between its own locked blocks.
  if (message == TVM_SELECTITEM) return SelectCaret(tree, reinterpret_cast<HTREEITEM>(lParam), TVC_UNKNOWN);
  if (message == WM_LBUTTONDOWN) {
    TVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, nullptr};
    SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    SetFocus(tree);
    // A click on the button toggles the branch, and one on the icon or label moves the caret.
    // Clicks in the indent or to the right of the label only set the focus.
    if (hit.hItem && (hit.flags & TVHT_ONITEMBUTTON)) SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(hit.hItem));
    else if (hit.hItem && (hit.flags & TVHT_ONITEM)) SelectCaret(tree, hit.hItem, TVC_BYMOUSE);
    return 0;
  }
  return DefWindowProcA(tree, message, wParam, lParam);
}

// Follows the same steps as TreeProc, with ListData attached at WM_CREATE and the collected state
// changes sent after the lock scope.
LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled;
  LRESULT r = ControlCommon(list, message, wParam, &handled);
  if (handled) return r;
  if (message == WM_CREATE) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (Window* w = FindWindow(list)) w->data = std::make_shared<ListData>();
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // The list frees its image lists unless it was told that they are shared.
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(list);
    ListData* d = DataOf<ListData>(w);
    if (d && !(w->style & LVS_SHAREIMAGELISTS)) {
      for (HIMAGELIST l : {d->normal, d->small, d->stateList})
        if (l) ImageList_Destroy(l);
      // Cleared so that the data no longer names destroyed lists.
      d->normal = d->small = d->stateList = nullptr;
    }
    return 0;
  }
  std::vector<NMLISTVIEW> changes;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* w = FindWindow(list);
    ListData* d = DataOf<ListData>(w);
    if (!d) return DefWindowProcA(list, message, wParam, lParam);
    r = ListMessage(list, w, d, message, wParam, lParam, &changes, &handled);
  }
  // Sent before the handled check and outside the lock scope, from copies, so a handler may change
  // or delete rows meanwhile.
  for (NMLISTVIEW& nm : changes) SendNotify(list, LVN_ITEMCHANGED, &nm.hdr);
  if (handled) return r;
  if (message == WM_LBUTTONDOWN) {
    LVHITTESTINFO hit{POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0, -1, 0};
    SendMessageA(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    SetFocus(list);
    if (hit.iItem >= 0) {
      LVITEMA state{};
      state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      // A list with multiple selection must be cleared explicitly, while LVM_SETITEMSTATE does
      // this itself for LVS_SINGLESEL. A click below the last row never gets here and keeps the
      // selection.
      if (!(GetWindowLongA(list, GWL_STYLE) & LVS_SINGLESEL)) {
        LVITEMA none{};
        none.stateMask = LVIS_SELECTED;
        SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
      }
      SendMessageA(list, LVM_SETITEMSTATE, WPARAM(hit.iItem), reinterpret_cast<LPARAM>(&state));
    }
    return 0;
  }
  return DefWindowProcA(list, message, wParam, lParam);
}

// The path has the form that FindTreePath reads. True means the item was found; a handler may
// still have refused the move. On failure error is written, so it must not be null.
bool TreeSelectPath(HWND tree, const std::string& path, std::string* error) {
  HTREEITEM h = FindTreePath(tree, path);
  if (!h) {
    *error = "the tree has no item " + Quote(path);
    return false;
  }
  SetFocus(tree);
  SelectCaret(tree, h, TVC_BYMOUSE);
  return true;
}

// Looks up the row under the lock, then drops it before sending messages, because those lead to
// notifications. Selection and focus are cleared on all rows first, so that the chosen row alone
// carries them.
bool ListSelect(HWND list, const std::string& text, std::string* error) {
  int index;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    ListData* d = DataOf<ListData>(FindWindow(list));
    index = d ? FindListItem(d, text) : -1;
  }
  if (index < 0) {
    *error = "the list has no item " + Quote(text);
    return false;
  }
  SetFocus(list);
  LVITEMA none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&none));
  LVITEMA state{};
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&state));
  return true;
}

// Plays a whole drag: select the row, announce LVN_BEGINDRAG, move the mouse in steps and release
// it over the target. An unknown target is noticed only after the row has been selected, and that
// selection stays.
bool DragListToTree(HWND list, const std::string& item, HWND tree, const std::string& target, std::string* error) {
  if (!ListSelect(list, item, error)) return false;
  HTREEITEM h = FindTreePath(tree, target);
  if (!h) {
    *error = "the tree has no item " + Quote(target);
    return false;
  }
  // ListSelect reports only success, so the index is read back as the first selected row.
  int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  RECT from{LVIR_LABEL, 0, 0, 0};
  SendMessageA(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&from));
  POINT start{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
  // An item in a collapsed branch has no row, and TVM_GETITEMRECT would fail; opening its
  // ancestors must come first.
  SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
  RECT to{};
  // Passes the handle in the rectangle's first bytes, as TVM_GETITEMRECT expects it.
  std::memcpy(&to, &h, sizeof h);
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&to));
  POINT end{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
  NMLISTVIEW nm{};
  nm.iItem = index;
  nm.ptAction = start;
  // Comes before any movement so that the handler can capture the mouse and receive the moves. It
  // also precedes the conversion to screen coordinates, since ptAction holds a point in the list's
  // client area.
  SendNotify(list, LVN_BEGINDRAG, &nm.hdr);
  ClientToScreen(list, &start);
  ClientToScreen(tree, &end);
  // The mouse travels in a few steps, each heard by the window that has captured it or lies under it.
  auto at = [&](POINT p, UINT message, WPARAM keys) {
    SetCursorPos(p.x, p.y);
    // Asked anew at each step, because a handler may take or release the capture during the drag.
    HWND to = GetCapture() ? GetCapture() : WindowFromPoint(p);
    ScreenToClient(to, &p);
    SendMessageA(to, message, keys, MAKELPARAM(p.x, p.y));
  };
  // Five moves, including both ends: from x = 100 to 200 they fall on 100, 125, 150, 175 and 200.
  // Multiplying before dividing by 4 keeps short distances from being rounded away.
  for (int k = 0; k <= 4; ++k)
    at(POINT{start.x + (end.x - start.x) * k / 4, start.y + (end.y - start.y) * k / 4}, WM_MOUSEMOVE, MK_LBUTTON);
  // The key state is 0 because the left button is no longer down once it has been released.
  at(end, WM_LBUTTONUP, 0);
  return true;
}

}  // namespace w32u
