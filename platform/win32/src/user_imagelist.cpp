// Image lists and the drag image.
#include "user_internal.h"

#include <algorithm>

namespace w32u {
namespace {

// Stores image lists as arrays of pixels in one map that owns them, keyed by the token that serves
// as the handle, so a stale handle is simply not found. Bitmaps enter through AddCut, which slices
// them and asks its caller's test which pixels are transparent; icons are scaled in by
// ImageList_ReplaceIcon. A drag starts with ImageList_BeginDrag, which copies one image into a
// private list; enter, move, show and leave then update gDrag until ImageList_EndDrag frees that
// list. Nothing here paints: w32_DragState reports the drag. Lock() guards both the map and gDrag.
std::map<uintptr_t, std::unique_ptr<ImageListData>>& Lists() {
  static std::map<uintptr_t, std::unique_ptr<ImageListData>> lists;
  return lists;
}

// A null image means that no drag is running, which is what the drag calls test first. The default
// values are the idle state, so assigning Drag{} resets everything.
struct Drag {
  HIMAGELIST image = nullptr;  // a private one-image list
  HWND lock = nullptr;
  POINT position{0, 0};
  int hotX = 0, hotY = 0;
  bool entered = false, shown = false;
};
Drag gDrag;

// Swaps red and blue, since a COLORREF holds red in its low byte: 0x00332211 becomes 0xff112233.
// Alpha is full, so premultiplying changes no channel.
uint32_t Premultiplied(COLORREF c) {
  return 0xff000000u | (uint32_t(c & 0xff) << 16) | (c & 0xff00) | ((c >> 16) & 0xff);
}

// Cuts a bitmap into images of the list's size; `clear(x, y, pixel)` tells the transparent pixels.
template <class Clear>
int AddCut(HIMAGELIST list, HBITMAP image, Clear clear) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  ImageListData* l = FindImageList(list);
  const Object* b = FindObject(image, Kind::Bitmap);
  // The bitmap must hold at least one whole image, which also keeps the pixel reads below within
  // its rows.
  if (!l || !b || b->width < l->cx || b->height < l->cy) return -1;
  int first = int(l->images.size());
  // Leftover columns are dropped: a bitmap 50 wide cut at 16 gives three images and ignores the
  // last two columns. Rows below the list's height are ignored too.
  for (int n = 0; n < b->width / l->cx; ++n) {
    std::vector<uint32_t> pixels(size_t(l->cx) * l->cy);
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < l->cx; ++x) {
        // The test gets the column in the whole bitmap, not in the slice: image 2, x = 3 at width
        // 16 is column 35.
        int sx = n * l->cx + x;
        uint32_t p = b->argb[size_t(y) * b->width + sx];
        // Without ILC_MASK the test is not consulted and pixels are kept as they are. Zero is a
        // fully transparent premultiplied pixel.
        pixels[size_t(y) * l->cx + x] = (l->flags & ILC_MASK) && clear(sx, y, p) ? 0 : p;
      }
    l->images.push_back(std::move(pixels));
  }
  return first;
}

}  // namespace

// The map keeps ownership; the pointer is good until that list is erased, and adding other lists
// does not move it.
ImageListData* FindImageList(HIMAGELIST list) {
  auto it = Lists().find(reinterpret_cast<uintptr_t>(list));
  return it == Lists().end() ? nullptr : it->second.get();
}

// Does not check the size; callers pass dimensions already validated. Caller holds Lock().
HIMAGELIST NewImageList(int cx, int cy, UINT flags) {
  auto l = std::make_unique<ImageListData>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  uintptr_t token = NewToken();
  Lists()[token] = std::move(l);
  return reinterpret_cast<HIMAGELIST>(token);
}

}  // namespace w32u

using namespace w32u;

extern "C" {

HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // Sides from 1 to 256 are accepted. The last two arguments are ignored, as the image vector
  // grows on demand.
  if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return NewImageList(cx, cy, flags);
}

BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return Lists().erase(reinterpret_cast<uintptr_t>(list)) ? TRUE : FALSE;
}

int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  // Held across AddCut, which locks again, so that the mask pointer captured below stays valid
  // during the cut.
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Without a usable mask no pixel is cleared; pixels beyond the mask's edges also stay opaque.
  const Object* m = FindObject(mask, Kind::Bitmap);
  return AddCut(list, image, [&](int x, int y, uint32_t) {
    // A white mask pixel is transparent.
    return m && x < m->width && y < m->height && (m->argb[size_t(y) * m->width + x] & 0xffffff) == 0xffffff;
  });
}

int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  uint32_t key = Premultiplied(mask);
  // CLR_NONE needs its own test because its key would come out as opaque white and clear white
  // pixels. The comparison includes alpha, so only fully opaque pixels match.
  return AddCut(list, image, [&](int, int, uint32_t p) { return mask != CLR_NONE && p == key; });
}

int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  ImageListData* l = FindImageList(list);
  const Object* o = FindObject(icon, Kind::Icon);
  // Index -1 appends; any other index must name an existing image.
  if (!l || !o || index < -1 || index >= int(l->images.size())) return -1;
  std::vector<uint32_t> pixels(size_t(l->cx) * l->cy);
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x)
      pixels[size_t(y) * l->cx + x] = o->argb[size_t(y * o->height / l->cy) * o->width + size_t(x * o->width / l->cx)];
  if (index == -1) {
    l->images.push_back(std::move(pixels));
    return int(l->images.size()) - 1;
  }
  l->images[size_t(index)] = std::move(pixels);
  return index;
}

int WINAPI ImageList_GetImageCount(HIMAGELIST list) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  ImageListData* l = FindImageList(list);
  return l ? int(l->images.size()) : 0;
}

BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  ImageListData* l = FindImageList(list);
  // Both outputs are required, and neither is written on failure.
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL WINAPI ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  ImageListData* l = FindImageList(list);
  // A bad list or index is refused before the current drag is touched.
  if (!l || index < 0 || index >= int(l->images.size())) return FALSE;
  if (gDrag.image) ImageList_EndDrag();
  // Copied, so the drag survives changes to the source list or its destruction.
  std::vector<uint32_t> pixels = l->images[size_t(index)];
  // The new drag starts neither entered nor shown; ImageList_DragEnter turns both on.
  gDrag = Drag{};
  gDrag.image = NewImageList(l->cx, l->cy, l->flags);
  FindImageList(gDrag.image)->images.push_back(std::move(pixels));
  gDrag.hotX = hotX;
  gDrag.hotY = hotY;
  return TRUE;
}

BOOL WINAPI ImageList_DragEnter(HWND lock, int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!gDrag.image || (lock && !IsWindow(lock))) return FALSE;
  // A null window stands for the desktop.
  gDrag.lock = lock ? lock : GetDesktopWindow();
  gDrag.position = POINT{x, y};
  gDrag.entered = gDrag.shown = true;
  return TRUE;
}

BOOL WINAPI ImageList_DragMove(int x, int y) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!gDrag.image) return FALSE;
  // Accepted even before entering or while hidden, so the position stays current.
  gDrag.position = POINT{x, y};
  return TRUE;
}

BOOL WINAPI ImageList_DragShowNolock(BOOL show) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // Showing works only between enter and leave.
  if (!gDrag.image || !gDrag.entered) return FALSE;
  gDrag.shown = show != FALSE;
  return TRUE;
}

BOOL WINAPI ImageList_DragLeave(HWND) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!gDrag.image) return FALSE;
  // The image and position are kept, so the same drag can enter another window. The window
  // argument is ignored.
  gDrag.entered = gDrag.shown = false;
  gDrag.lock = nullptr;
  return TRUE;
}

void WINAPI ImageList_EndDrag(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // The private list is erased before the reset, which loses its handle. With no drag running the
  // call just resets idle state.
  if (gDrag.image) Lists().erase(reinterpret_cast<uintptr_t>(gDrag.image));
  gDrag = Drag{};
}

// Includes the drag's private list: two created lists and a running drag count as 3.
int w32_ImageListCount(void) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  return int(Lists().size());
}

// Each output is optional, and none is written when no drag is running. Between begin and enter it
// succeeds with a null window and shown false.
BOOL w32_DragState(HWND* lock, POINT* position, BOOL* shown) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  if (!gDrag.image) return FALSE;
  if (lock) *lock = gDrag.lock;
  if (position) *position = gDrag.position;
  if (shown) *shown = gDrag.shown;
  return TRUE;
}

// Has no work to do for image lists, as their map is built on first use.
void WINAPI InitCommonControls(void) {}

}  // extern "C"
