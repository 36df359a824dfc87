// Modules and their resources, dialogs made from templates, the default dialog procedure and the
// modal loop that takes its answers from the script.
#include "user_internal.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace w32u {
namespace {

constexpr DWORD kResourceTypeNotFound = 1813, kResourceNameNotFound = 1814;

// Owns its strings, so a template does not depend on the caller's table after w32_AddResources. An
// item has either a text or a resource number; resource is -1 when it has none.
struct DialogItemCopy {
  std::string className;
  std::string text;
  int resource = -1;  // MAKEINTRESOURCE text
  int id;
  DWORD style, exStyle;
  short x, y, cx, cy;
};

// The head is a plain copy of the caller's structure. Use caption, face and items from here and
// not the pointers inside head, which belong to the caller's memory or are null.
struct DialogCopy {
  W32_DIALOG head;
  std::string caption, face;
  std::vector<DialogItemCopy> items;
};

// One character per pixel, exactly width * height of them; w32_AddResources checks this.
struct PictureCopy {
  int width, height;
  std::string pixels;
};

// Holds everything by value except the handles, so a whole module can be copied and swapped in, as
// w32_AddResources does.
struct Module {
  const void* base;
  std::string name;
  std::map<UINT, DialogCopy> dialogs;
  std::map<std::pair<int, UINT>, PictureCopy> pictures;  // (RT_ number, id)
  std::map<UINT, std::string> strings;
  std::map<std::pair<int, UINT>, void*> loaded;  // shared icons and cursors
};

// Never destroyed: modules release their resources from their own static destructors, which may run
// after this library's statics are gone.
std::map<uintptr_t, Module>& Modules() {
  static auto* modules = new std::map<uintptr_t, Module>;
  return *modules;
}

// Caller holds Lock(). The pointer stays good while other modules are added, because map nodes do
// not move, but not beyond w32_ReleaseModule.
Module* FindModule(HINSTANCE module) {
  auto it = Modules().find(reinterpret_cast<uintptr_t>(module));
  return it == Modules().end() ? nullptr : &it->second;
}

// A resource name: MAKEINTRESOURCE(n) or "#n".
bool NameToId(LPCSTR name, UINT* id) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    *id = LOWORD(name);
    return true;
  }
  if (name[0] != '#') return false;
  // The whole rest must be a number: "#102" gives 102, while "#12a" and "#" fail. Other string
  // names are not supported and fail above.
  auto r = std::from_chars(name + 1, name + std::strlen(name), *id);
  return r.ec == std::errc() && *r.ptr == 0;
}

// A type given as a string becomes -1, which matches no known type and ends in the "type not
// found" error.
int TypeNumber(LPCSTR type) { return IS_INTRESOURCE(type) ? LOWORD(type) : -1; }

// A null pointer or a resource number becomes an empty string, because a number must not be read
// as an address.
std::string Text(LPCSTR s) { return s && !IS_INTRESOURCE(s) ? s : ""; }

// The result points into the module's own map, which the next w32_AddResources replaces, so the
// caller has to copy the template before going on.
const DialogCopy* FindDialog(HINSTANCE module, LPCSTR name, UINT* id) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  if (!m || !NameToId(name, id)) return nullptr;
  auto it = m->dialogs.find(*id);
  return it == m->dialogs.end() ? nullptr : &it->second;
}

HWND FirstTabStop(HWND dialog) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* d = FindWindow(dialog);
  if (!d) return nullptr;
  for (HWND h : d->children) {
    Window* c = FindWindow(h);
    if ((c->style & WS_TABSTOP) && c->visible && !(c->style & WS_DISABLED)) return h;
  }
  return nullptr;
}

bool Usable(const Window* c) { return c->visible && !(c->style & WS_DISABLED); }

// Works in a fixed order: copy the template, work out font and base units, create the hidden
// window, attach its DialogData, create the controls, send WM_INITDIALOG, show. It returns null if
// any part cannot be made or if the dialog is destroyed during WM_INITDIALOG.
HWND MakeDialog(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param, bool modal) {
  UINT id = 0;
  const DialogCopy* t = FindDialog(module, name, &id);
  if (!t) {
    SetLastError(kResourceNameNotFound);
    Journal("dialog " + (IS_INTRESOURCE(name) || (name && name[0] == '#') ? std::to_string(id) : Quote(Text(name))) +
            ": no such template");
    return nullptr;
  }
  DialogCopy tpl = *t;  // the module may add resources while the dialog runs
  HFONT font = nullptr;
  // The base units for a template without a font, the same as GetDialogBaseUnits reports.
  int baseX = 8, baseY = 16;
  if (tpl.head.style & DS_SETFONT) {
    LOGFONTA lf{};
    // Points to pixels at 96 per inch; the 36 rounds to nearest. 8 points give (768 + 36) / 72 =
    // 11 pixels, and from that base units of 6 by 13.
    int pixels = (tpl.head.pointSize * 96 + 36) / 72;
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    // The structure starts zeroed and the last byte is not written, so a long face name is cut but
    // still terminated.
    std::strncpy(lf.lfFaceName, tpl.face.c_str(), LF_FACESIZE - 1);
    font = CreateFontIndirectA(&lf);
    baseY = pixels + 2;
    baseX = (pixels * 6 + 5) / 11;
  }
  // Horizontal dialog units are quarters of baseX, vertical ones eighths of baseY. With 6 by 13, a
  // size of 50 by 14 becomes 75 by 22 pixels.
  auto px = [&](int v) { return (v * baseX) / 4; };
  auto py = [&](int v) { return (v * baseY) / 8; };
  // The window is created hidden, so that it is not seen before its controls exist and
  // WM_INITDIALOG has run. The template's own flag is looked at again at the end.
  DWORD style = tpl.head.style & ~DWORD(WS_VISIBLE);
  DWORD exStyle = tpl.head.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTEXTHELP) exStyle |= WS_EX_CONTEXTHELP;
  bool child = (style & WS_CHILD) != 0;
  // The template gives the size of the client area; AdjustWindowRectEx adds the frame around it.
  RECT r{0, 0, px(tpl.head.cx), py(tpl.head.cy)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int x = px(tpl.head.x), y = py(tpl.head.y);
  // The area for DS_CENTER: the screen, unless a parent of a non-child dialog replaces it below.
  RECT owner{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (parent && !child) {
    POINT o{0, 0};
    ClientToScreen(parent, &o);
    // Template positions count from the parent's client area, except with DS_ABSALIGN, where they
    // are screen positions.
    if (!(style & DS_ABSALIGN)) x += o.x, y += o.y;
    GetWindowRect(parent, &owner);
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  if (style & DS_CENTER) {
    // With an owner from 100 to 500 and a dialog 200 wide, x is 100 + (400 - 200) / 2 = 200.
    x = owner.left + ((owner.right - owner.left) - w) / 2;
    y = owner.top + ((owner.bottom - owner.top) - h) / 2;
  }
  HWND dialog = CreateWindowExA(exStyle, "#32770", tpl.caption.c_str(), style, x, y, w, h, parent,
                                child ? reinterpret_cast<HMENU>(intptr_t(0)) : nullptr, module, nullptr);
  if (!dialog) {
    // No DialogData holds the font yet, so it has to be deleted here.
    if (font) DeleteObject(font);
    return nullptr;
  }
  // DefDlgProcA passes messages to the dialog's procedure only once this data is attached. That is
  // why it happens after the window exists and before the first control is made.
  auto data = std::make_shared<DialogData>();
  data->proc = proc;
  data->modal = modal;
  data->templateId = int(id);
  data->font = font;
  data->baseX = baseX;
  data->baseY = baseY;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    FindWindow(dialog)->data = data;
    FindWindow(dialog)->font = font;
  }
  for (const DialogItemCopy& item : tpl.items) {
    DWORD cs = item.style, cx = item.exStyle;
    if (!(cs & WS_POPUP)) cs |= WS_CHILD | WS_VISIBLE;
    // The 3-D look: a bordered edit field or view is drawn sunken.
    bool sunken = strcasecmp(item.className.c_str(), "EDIT") == 0 ||
                  strcasecmp(item.className.c_str(), WC_TREEVIEWA) == 0 ||
                  strcasecmp(item.className.c_str(), WC_LISTVIEWA) == 0;
    if (sunken && (cs & WS_BORDER)) cs &= ~DWORD(WS_BORDER), cx |= WS_EX_CLIENTEDGE;
    // The corners are mapped, as MapDialogRect maps them.
    int left = px(item.x), top = py(item.y), right = px(item.x + item.cx), bottom = py(item.y + item.cy);
    // A control that shows a picture gets an empty text; the picture follows below, once the
    // control exists.
    HWND c = CreateWindowExA(cx, item.className.c_str(), item.resource >= 0 ? "" : item.text.c_str(), cs, left, top,
                             right - left, bottom - top, dialog, reinterpret_cast<HMENU>(intptr_t(item.id)), module,
                             nullptr);
    if (!c) {
      Journal("dialog " + std::to_string(id) + ": control " + std::to_string(item.id) + " of class " +
              Quote(item.className) + " cannot be made");
      // A dialog is made whole or not at all: one missing control or picture takes the window down
      // again.
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (item.resource >= 0) {
      // SS_BITMAP is one value within a type field and needs the mask, whereas BS_BITMAP is a
      // single flag.
      bool bitmap = (strcasecmp(item.className.c_str(), "STATIC") == 0 && (cs & SS_TYPEMASK) == SS_BITMAP) ||
                    (strcasecmp(item.className.c_str(), "BUTTON") == 0 && (cs & BS_BITMAP));
      LPCSTR res = MAKEINTRESOURCEA(item.resource);
      HGDIOBJ image = bitmap ? static_cast<HGDIOBJ>(LoadBitmapA(module, res)) : LoadIconA(module, res);
      if (!image) {
        Journal("dialog " + std::to_string(id) + ": control " + std::to_string(item.id) + " shows picture " +
                std::to_string(item.resource) + ", which the module does not have");
        DestroyWindow(dialog);
        return nullptr;
      }
      UINT type = bitmap ? IMAGE_BITMAP : IMAGE_ICON;
      SendMessageA(c, strcasecmp(item.className.c_str(), "BUTTON") == 0 ? BM_SETIMAGE : STM_SETIMAGE, type,
                   reinterpret_cast<LPARAM>(image));
    }
  }
  HWND first = FirstTabStop(dialog);
  if (SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && IsWindow(dialog)) {
    // Searched again because the WM_INITDIALOG handler may have hidden, disabled or created
    // controls.
    HWND focus = FirstTabStop(dialog);
    if (focus) SetFocus(focus);
  }
  if (!IsWindow(dialog)) return nullptr;
  if (tpl.head.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace

void* ModulePicture(HINSTANCE module, LPCSTR name, Kind kind) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  UINT id;
  // These must be the numbers under which w32_AddResources files the pictures.
  int type = kind == Kind::Icon ? 14 : kind == Kind::Cursor ? 12 : 2;
  if (!m || !NameToId(name, &id)) {
    SetLastError(kResourceNameNotFound);
    return nullptr;
  }
  auto it = m->pictures.find({type, id});
  if (it == m->pictures.end()) {
    SetLastError(kResourceNameNotFound);
    return nullptr;
  }
  // Each bitmap request makes a new object, unlike icons and cursors.
  if (kind == Kind::Bitmap) return AddObject(PictureObject(it->second.width, it->second.height, it->second.pixels, kind));
  // A reference into the map, so the handle made below is kept for later calls. Loading the same
  // icon twice returns the same handle.
  void*& shared = m->loaded[{type, id}];
  if (!shared) {
    auto o = PictureObject(it->second.width, it->second.height, it->second.pixels, kind);
    o->stock = true;
    shared = AddObject(std::move(o));
  }
  return shared;
}

// Collects the text under the lock and writes it to the journal after releasing it. Each child
// gets one line with its id, class, state and text.
void JournalDialog(HWND dialog, const std::string& what) {
  std::string head, lines;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    Window* d = FindWindow(dialog);
    if (!d) return;
    DialogData* data = DataOf<DialogData>(d);
    head = "dialog " + std::to_string(data ? data->templateId : 0) + " " + Quote(d->text) + " " + what;
    for (HWND h : d->children) {
      Window* c = FindWindow(h);
      std::string line = "  " + std::to_string(c->id) + " " + c->cls->name;
      // Push buttons and group boxes have no check state to show. The others get [x], [-] for the
      // third state, or [ ].
      if (IsSystemClass(c, "BUTTON") && ButtonType(c) != BS_PUSHBUTTON && ButtonType(c) != BS_DEFPUSHBUTTON &&
          ButtonType(c) != BS_GROUPBOX)
        line += " [" + std::string(c->check == 1 ? "x" : c->check == 2 ? "-" : " ") + "]";
      if (TreeData* t = DataOf<TreeData>(c)) line += " " + std::to_string(t->items.size()) + " items";
      if (ListData* l = DataOf<ListData>(c))
        line += " " + std::to_string(l->columns.size()) + " columns, " + std::to_string(l->items.size()) + " items";
      // An edit field shows its text even when empty, so the journal tells an empty field from a
      // control without text.
      if (!c->text.empty() || IsSystemClass(c, "EDIT")) line += " " + Quote(c->text);
      if (c->style & WS_DISABLED) line += " disabled";
      if (!c->visible) line += " hidden";
      lines += line + "\n";
    }
  }
  Journal(head);
  if (!lines.empty()) {
    // Drops the line break after the last child.
    lines.pop_back();
    Journal(lines);
  }
}

}  // namespace w32u

using namespace w32u;

extern "C" {

HINSTANCE w32_ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info) || !info.dli_fbase) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // All addresses inside one loaded object share its base, so they lead to the same handle,
  // however often and from wherever this is called.
  for (auto& [token, m] : Modules())
    if (m.base == info.dli_fbase) return reinterpret_cast<HINSTANCE>(token);
  uintptr_t token = NewToken();
  Module& m = Modules()[token];
  m.base = info.dli_fbase;
  std::string file = info.dli_fname ? info.dli_fname : "";
  // When there is no slash, find_last_of returns npos and the + 1 wraps to 0, which keeps the
  // whole name.
  file = file.substr(file.find_last_of('/') + 1);
  // "libdemo.so.2" loses its prefix here and becomes "demo" at the first dot. A file without ".so"
  // keeps a leading "lib", since there it is part of the name.
  if (file.rfind("lib", 0) == 0 && file.find(".so") != std::string::npos) file.erase(0, 3);
  m.name = file.substr(0, file.find('.'));
  return reinterpret_cast<HINSTANCE>(token);
}

int w32_ModuleName(HINSTANCE module, LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  return m ? CopyText(m->name, buffer, size) : 0;
}

BOOL w32_AddResources(HINSTANCE module, const W32_RESOURCE* table, int count) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  // A null table is accepted when the count is 0.
  if (!m || (!table && count) || count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Entries go into a copy that replaces the module only after the last one is accepted. An error
  // halfway through leaves the module as it was. An entry with a known id replaces the earlier
  // one.
  Module staged = *m;
  for (int i = 0; i < count; ++i) {
    const W32_RESOURCE& r = table[i];
    int type = TypeNumber(r.type);
    // Ids must fit into 16 bits, because FindResourceA packs them into the low word of its handle.
    if (!r.data || r.id > 0xFFFF) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    if (type == 5) {
      const W32_DIALOG* d = static_cast<const W32_DIALOG*>(r.data);
      if (d->itemCount < 0 || (d->itemCount && !d->items)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      DialogCopy copy;
      copy.head = *d;
      copy.caption = Text(d->caption);
      copy.face = Text(d->faceName);
      for (int k = 0; k < d->itemCount; ++k) {
        const W32_DIALOGITEM& it = d->items[k];
        // Control classes must be given by name; a class given as a number is refused.
        if (!it.className || IS_INTRESOURCE(it.className)) {
          SetLastError(ERROR_INVALID_PARAMETER);
          return FALSE;
        }
        DialogItemCopy c{it.className, Text(it.text), it.text && IS_INTRESOURCE(it.text) ? int(LOWORD(it.text)) : -1,
                         it.id, it.style, it.exStyle, it.x, it.y, it.cx, it.cy};
        copy.items.push_back(std::move(c));
      }
      // The items now live in copy.items, and the pointer into the caller's table must not be
      // followed later.
      copy.head.items = nullptr;
      staged.dialogs[r.id] = std::move(copy);
    } else if (type == 14 || type == 12 || type == 2) {
      const W32_PICTURE* p = static_cast<const W32_PICTURE*>(r.data);
      // The size is checked before the pixel string, whose length must match exactly: a 16 by 16
      // picture needs 256 characters.
      if (p->width <= 0 || p->height <= 0 || p->width > 256 || p->height > 256 || !p->pixels ||
          std::strlen(p->pixels) != size_t(p->width) * size_t(p->height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
      }
      staged.pictures[{type, r.id}] = PictureCopy{p->width, p->height, p->pixels};
    } else if (type == 6) {
      staged.strings[r.id] = static_cast<LPCSTR>(r.data);
    } else {
      SetLastError(kResourceTypeNotFound);
      return FALSE;
    }
  }
  *m = std::move(staged);
  return TRUE;
}

// The handle is unknown from now on and lookups with it fail. Open dialogs do not need the
// module's templates, since MakeDialog works on its own copy. An unknown handle is ignored.
void w32_ReleaseModule(HINSTANCE module) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Modules().erase(reinterpret_cast<uintptr_t>(module));
}

HRSRC WINAPI FindResourceA(HINSTANCE module, LPCSTR name, LPCSTR type) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  UINT id;
  if (!m || !NameToId(name, &id)) {
    SetLastError(kResourceNameNotFound);
    return nullptr;
  }
  bool found = false;
  switch (TypeNumber(type)) {
    case 5: found = m->dialogs.count(id) != 0; break;
    case 6: found = m->strings.count(id) != 0; break;
    case 2: case 12: case 14: found = m->pictures.count({TypeNumber(type), id}) != 0; break;
    // Types 3 and 1 have no entries of their own; they are answered from the pictures filed under
    // 14 and 12.
    case 3: found = m->pictures.count({14, id}) != 0; break;
    case 1: found = m->pictures.count({12, id}) != 0; break;
    default: SetLastError(kResourceTypeNotFound); return nullptr;
  }
  if (!found) {
    SetLastError(kResourceNameNotFound);
    return nullptr;
  }
  // The handle is no pointer but the type in the high part and the id in the low word: type 5 with
  // id 101 gives 5 * 65536 + 101 = 327781. As the type is at least 1, it is not null for a found
  // resource.
  return reinterpret_cast<HRSRC>(uintptr_t(TypeNumber(type)) << 16 | id);
}

int WINAPI LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Module* m = FindModule(module);
  // Emptied first, so the caller has a valid string even when the lookup fails.
  if (buffer && size > 0) buffer[0] = 0;
  if (!m || !m->strings.count(id)) {
    SetLastError(kResourceNameNotFound);
    return 0;
  }
  return CopyText(m->strings[id], buffer, size);
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE module, LPCSTR name) {
  return static_cast<HBITMAP>(ModulePicture(module, name, Kind::Bitmap));
}

HWND WINAPI CreateDialogParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  HWND dialog = MakeDialog(module, name, parent, proc, param, false);
  if (dialog) JournalDialog(dialog, "opened");
  return dialog;
}

// Runs until EndDialog marks the dialog or its window disappears. Each turn delivers posted
// messages and then plays one scripted answer. Returns -1 if the dialog cannot be made or is
// destroyed before the loop reads its result.
INT_PTR WINAPI DialogBoxParamA(HINSTANCE module, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  // The owner takes no input while the dialog runs.
  HWND owner = parent;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    // The parent may be a control or a child window; the window to disable is the top one above
    // it.
    Window* o = FindWindow(owner);
    while (o && o->parent) o = FindWindow(o->parent);
    owner = o ? o->self : nullptr;
  }
  // Remembered so that an owner that was already disabled, for example by an outer dialog, is not
  // enabled at the end.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  HWND dialog = MakeDialog(module, name, parent, proc, param, true);
  if (!dialog) return -1;
  ShowWindow(dialog, SW_SHOW);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  JournalDialog(dialog, "shown");
  int templateId = 0;
  // Looks the dialog up afresh each time, because any message may have destroyed it. It also
  // fetches the template id, which the script needs, so it must run before NextDialogAnswer.
  auto ended = [&](INT_PTR* result) {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    DialogData* d = DataOf<DialogData>(FindWindow(dialog));
    if (!d) {
      *result = -1;
      return true;  // destroyed from inside
    }
    templateId = d->templateId;
    *result = d->result;
    return d->ended;
  };
  INT_PTR result = 0;
  while (!ended(&result)) {
    PumpPosted();
    // Asked again because a posted message may have ended the dialog, and then no answer must be
    // used up.
    if (ended(&result)) break;
    std::string steps, error;
    if (!NextDialogAnswer(templateId, &steps)) {
      Journal("  no answer left: cancelled");
      // Without an answer the dialog gets a chance to cancel itself. If its procedure does not end
      // it, EndDialog does, so the loop cannot wait forever.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      PumpPosted();
      if (!ended(&result)) EndDialog(dialog, IDCANCEL);
      ended(&result);
      break;
    }
    // Steps that fail are journaled and the loop goes on with the next answer.
    if (!RunSteps(dialog, steps, &error)) Journal("  " + error);
  }
  Journal("dialog " + std::to_string(templateId) + " ended " + std::to_string(result));
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  return result;
}

// Only marks the dialog as ended and stores the result. DialogBoxParamA destroys a modal one after
// its loop has seen the mark; a modeless one is hidden and its window stays.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  bool modal;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    DialogData* d = DataOf<DialogData>(FindWindow(dialog));
    if (!d) return FALSE;
    d->ended = true;
    d->result = result;
    modal = d->modal;
  }
  if (!modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Asks the dialog's own procedure first and acts itself only when that returns 0. The procedure
// runs without the lock taken here, so the data has to be looked up again afterwards.
LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DLGPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    DialogData* d = DataOf<DialogData>(FindWindow(dialog));
    if (!d) return DefWindowProcA(dialog, message, wParam, lParam);
    proc = d->proc;
    // Cleared for each message, so an answer left from an earlier one is not returned for this
    // one.
    d->msgResult = 0;
  }
  INT_PTR r = proc ? proc(dialog, message, wParam, lParam) : FALSE;
  // A unique_lock, so that branches which send messages or move the focus can release it early.
  std::unique_lock<std::recursive_mutex> guard(Lock());
  DialogData* d = DataOf<DialogData>(FindWindow(dialog));
  if (!d) return r;
  if (r) {
    if (message == WM_INITDIALOG) return r;
    // A nonzero return only says "handled"; the actual answer is the one stored in msgResult.
    // WM_INITDIALOG is the exception, whose return value counts directly.
    return d->msgResult;
  }
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
      guard.unlock();
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // Closing is turned into a press on the cancel button, so a disabled one blocks it. Without
      // such a button the command is still sent, with a null handle.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case DM_GETDEFID: {
      Window* w = FindWindow(dialog);
      // An id set by DM_SETDEFID wins; otherwise the first button with the default style counts. A
      // result of 0 means there is none.
      if (d->defId) return MAKELPARAM(d->defId, DC_HASDEFID);
      for (HWND h : w->children) {
        Window* c = FindWindow(h);
        if (IsSystemClass(c, "BUTTON") && ButtonType(c) == BS_DEFPUSHBUTTON) return MAKELPARAM(c->id, DC_HASDEFID);
      }
      return 0;
    }
    case DM_SETDEFID: {
      d->defId = int(wParam);
      Window* w = FindWindow(dialog);
      for (HWND h : w->children) {
        Window* c = FindWindow(h);
        if (!IsPushButton(c)) continue;
        // Only the type bits change. Each other push button loses the default look, so at most the
        // buttons with this id keep it.
        c->style = (c->style & ~BS_TYPEMASK) | (c->id == int(wParam) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      }
      return TRUE;
    }
    case WM_NEXTDLGCTL: {
      guard.unlock();
      // The low word of lParam decides what wParam is: a window handle if it is nonzero, otherwise
      // the direction, nonzero for backwards.
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam ? TRUE : FALSE);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_SETFOCUS: {
      guard.unlock();
      // The dialog itself does not keep the focus if it has a usable tab stop.
      HWND first = FirstTabStop(dialog);
      if (first) SetFocus(first);
      return 0;
    }
    case WM_COMMAND:
    case WM_NOTIFY: return 0;
    default: guard.unlock(); return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

LONG WINAPI GetDialogBaseUnits(void) { return MAKELPARAM(8, 16); }

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  DialogData* d = DataOf<DialogData>(FindWindow(dialog));
  if (!d || !rect) return FALSE;
  // Each edge is mapped, not the width. With baseX 6, left 7 and right 14 become 10 and 21, so a
  // neighbour that starts at 14 touches without a gap, although a width of 7 alone would map to
  // 10.
  rect->left = rect->left * d->baseX / 4, rect->right = rect->right * d->baseX / 4;
  rect->top = rect->top * d->baseY / 8, rect->bottom = rect->bottom * d->baseY / 8;
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* d = FindWindow(dialog);
  if (!d || d->children.empty()) return nullptr;
  std::vector<HWND> stops;
  for (HWND h : d->children) {
    Window* c = FindWindow(h);
    if ((c->style & WS_TABSTOP) && Usable(c)) stops.push_back(h);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), control);
  // A control that is no tab stop, or null, starts at the end the direction comes from.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = size_t(it - stops.begin()), n = stops.size();
  // Wraps around. Adding n before subtracting keeps the unsigned index from going below zero: from
  // 0 of 3, backwards gives 2.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::lock_guard<std::recursive_mutex> guard(Lock());
  Window* d = FindWindow(dialog);
  Window* c = FindWindow(control);
  // Only direct children of the dialog have a group here.
  if (!d || !c || c->parent != dialog) return nullptr;
  auto& kids = d->children;
  auto at = std::find(kids.begin(), kids.end(), control);
  auto first = at;
  while (first != kids.begin() && !(FindWindow(*first)->style & WS_GROUP)) --first;
  // Starts behind the control, so its own WS_GROUP flag does not end the group. In A (WS_GROUP),
  // B, C, D (WS_GROUP), the group of B is A, B and C, and going on from C leads back to A.
  auto last = at + 1;
  while (last != kids.end() && !(FindWindow(*last)->style & WS_GROUP)) ++last;
  std::vector<HWND> group;
  for (auto it = first; it != last; ++it)
    if (Usable(FindWindow(*it))) group.push_back(*it);
  auto me = std::find(group.begin(), group.end(), control);
  // A hidden or disabled control is not in the list: the first usable one is returned, or the
  // control itself if there is none.
  if (me == group.end()) return group.empty() ? control : group.front();
  size_t i = size_t(me - group.begin()), n = group.size();
  return group[previous ? (i + n - 1) % n : (i + 1) % n];
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowTextA(c, text) : FALSE;
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  HWND c = GetDlgItem(dialog, id);
  return c ? UINT(GetWindowTextA(c, buffer, size)) : 0;
}

BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" otherwise.
  std::string text = isSigned ? std::to_string(int(value)) : std::to_string(value);
  return SetDlgItemTextA(dialog, id, text.c_str());
}

// Returns 0 for failure as well as for the number 0; only translated tells them apart.
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  // One character more than the text, for the terminator; the resize cuts the string to what was
  // copied.
  std::string text(size_t(std::max(0, GetWindowTextLengthA(c))) + 1, '\0');
  text.resize(size_t(GetWindowTextA(c, text.data(), int(text.size()))));
  size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
  if (b == std::string::npos) return 0;
  text = text.substr(b, e - b + 1);
  const char* p = text.c_str();
  bool negative = isSigned && *p == '-';
  if (*p == '-' || *p == '+') {
    // The sign is taken off by hand because from_chars accepts none for an unsigned type. A minus
    // makes an unsigned reading fail.
    if (*p == '-' && !isSigned) return 0;
    ++p;
  }
  uint64_t v = 0;
  auto r = std::from_chars(p, text.c_str() + text.size(), v);
  // The rest must be digits to the end, so "12a", "+" and "+-5" fail, as does a number too large
  // for 64 bits.
  if (r.ec != std::errc() || *r.ptr || p == text.c_str() + text.size()) return 0;
  // The negative side reaches one further: -2147483648 is accepted, +2147483648 is not.
  if (isSigned ? v > (negative ? 2147483648ull : 2147483647ull) : v > 0xFFFFFFFFull) return 0;
  if (translated) *translated = TRUE;
  // Negated in 64 bits, because 2147483648 has no 32-bit signed form.
  return negative ? UINT(-int64_t(v)) : UINT(v);
}

BOOL WINAPI CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessageA(c, BM_SETCHECK, check, 0);
  // TRUE means the control exists, not that it took the state: a push button ignores BM_SETCHECK.
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? UINT(SendMessageA(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL WINAPI CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!IsWindow(dialog)) return FALSE;
  // Goes by the id range and not by WS_GROUP. Ids without a control are skipped, and a checkId
  // outside the range clears all of them.
  for (int id = firstId; id <= lastId; ++id)
    if (HWND c = GetDlgItem(dialog, id)) SendMessageA(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessageA(c, message, wParam, lParam) : 0;
}

}  // extern "C"
