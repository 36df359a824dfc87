/*
 * Turns a form description into a window with controls and leads their messages back to the bound
 * procedures. Load resolves the bindings, Create builds the windows, and Proc turns a button's
 * click into Fire, which looks up the procedure by name. Window and form know each other through
 * GWLP_USERDATA and window_, and the link is cut when either side goes. A closed form's object
 * lives on until Run has left its loop and frees them all.
 */
#include "forms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace forms {
namespace {

constexpr char kFormClass[] = "FormsWindow";

// Loaded forms, kept until the run loop ends so that a procedure may unload its own form safely.
std::vector<std::unique_ptr<Form>>& Loaded() {
  static std::vector<std::unique_ptr<Form>> forms;
  return forms;
}
// Counts forms whose window still stands, not the objects in Loaded(). Load raises it; WM_DESTROY
// or the destructor lowers it, never both for one form.
int openForms = 0;

// Rounds to the nearest pixel: 7 twips give 0, 8 give 1.
int Pixels(int twips) { return int(std::lround(double(twips) / kTwipsPerPixel)); }

struct KindRow {
  Kind kind;
  const char* windowClass;
  DWORD style, exStyle;
  const char* event;  // the one event a control of this kind can bind
};
constexpr KindRow kKinds[] = {
    {Kind::CommandButton, "BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, "Click"},
    {Kind::PictureBox, "STATIC", SS_BITMAP, WS_EX_CLIENTEDGE, nullptr},
    {Kind::Label, "STATIC", SS_LEFT, 0, nullptr},
};
const KindRow& RowOf(Kind kind) {
  // Every Kind needs a row in the table, because the result is used without a test for the end.
  return *std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindRow& r) { return r.kind == kind; });
}

HFONT MakeFont(const Font& f) {
  LOGFONTA lf{};
  // A negative height asks for the size of the characters without the extra line space. At 96
  // pixels per inch 8.25 points become -11 and 22.5 become -30.
  lf.lfHeight = -LONG(std::lround(f.points * 96 / 72));
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strikeOut;
  lf.lfCharSet = f.charSet;
  // Longer names are cut to 31 characters; the last byte stays zero from the initialisation.
  std::strncpy(lf.lfFaceName, f.face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

HBITMAP MakeBitmap(const Dib& dib) {
  // The system expects the palette directly behind the header in one block, while Dib keeps the
  // two apart.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + dib.palette.size() * sizeof(RGBQUAD));
  std::memcpy(info.data(), &dib.header, sizeof(BITMAPINFOHEADER));
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), dib.palette.data(), dib.palette.size() * sizeof(RGBQUAD));
  return CreateDIBitmap(nullptr, &dib.header, CBM_INIT, dib.bits.data(),
                        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
}

void RegisterFormClass(WNDPROC proc) {
  WNDCLASSA wc{};
  if (GetClassInfoA(nullptr, kFormClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour stands for a brush as its index plus one, so that index 0 is not taken for no
  // brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kFormClass;
  RegisterClassA(&wc);
}

}  // namespace

Form* Form::Load(const FormDescription& description, std::span<const Binding> bindings,
                 std::span<const ProcedureEntry> procedures) {
  // Owned from the start, so each early return frees it. The form keeps a reference to the
  // description, which must outlive it.
  auto form = std::unique_ptr<Form>(new Form(description));
  for (const Binding& b : bindings) {
    // Stays null for kinds without an event, so that binding anything to a label or picture box is
    // refused below.
    const char* event = nullptr;
    if (b.object == description.name) {
      event = "Load";
    } else {
      auto c = std::find_if(description.controls.begin(), description.controls.end(),
                            [&](const ControlDescription& c) { return c.name == b.object; });
      if (c == description.controls.end()) return nullptr;
      event = RowOf(c->kind).event;
    }
    auto p = std::find_if(procedures.begin(), procedures.end(),
                          [&](const ProcedureEntry& e) { return b.procedure == e.name; });
    if (!event || b.event != event || p == procedures.end()) return nullptr;
    form->bound_.push_back({b.object, b.event, p->procedure});
  }
  if (!form->Create()) return nullptr;
  Form* raw = form.get();
  // The list takes ownership and the count rises before the Load procedure runs, because that
  // procedure may already unload the form. If the list grows, only the pointers move, so raw stays
  // good.
  Loaded().push_back(std::move(form));
  ++openForms;
  raw->Fire(description.name, "Load");
  // Null when the Load procedure has closed the form.
  if (raw->window_) ShowWindow(raw->window_, SW_SHOWNORMAL);
  return raw;
}

bool Form::Create() {
  RegisterFormClass(Proc);
  const FormDescription& d = description_;
  RECT r{Pixels(d.left), Pixels(d.top), Pixels(d.left + d.width), Pixels(d.top + d.height)};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  window_ = CreateWindowExA(0, kFormClass, d.caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
  if (!window_) return false;
  // Messages sent during creation find no form yet and get the default handling.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (d.icon) {
    icon_ = CreateIcon(nullptr, d.icon->width, d.icon->height, 1, d.icon->bitsPixel, d.icon->andBits.data(),
                       d.icon->xorBits.data());
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  }
  HFONT formFont = MakeFont(d.font);
  objects_.push_back(formFont);
  // Controls are made in tab order, which makes it their order among the form's children.
  std::vector<const ControlDescription*> order;
  for (const ControlDescription& c : d.controls) order.push_back(&c);
  // Controls with equal tab indexes keep the order of the description.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->tabIndex < b->tabIndex; });
  for (const ControlDescription* c : order) {
    const KindRow& row = RowOf(c->kind);
    HWND w = CreateWindowExA(row.exStyle, row.windowClass, c->caption.c_str(), WS_CHILD | WS_VISIBLE | row.style,
                             Pixels(c->left), Pixels(c->top), Pixels(c->width), Pixels(c->height), window_,
                             reinterpret_cast<HMENU>(intptr_t(c->id)), nullptr, nullptr);
    if (!w) {
      // Unhooked first, so that WM_DESTROY does not lower a count that Load has not yet raised.
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
      window_ = nullptr;
      return false;
    }
    HFONT font = formFont;
    if (c->font) objects_.push_back(font = MakeFont(*c->font));
    SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (c->picture) {
      HBITMAP bitmap = MakeBitmap(*c->picture);
      objects_.push_back(bitmap);
      SendMessageA(w, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    }
  }
  return true;
}

Form::~Form() {
  if (window_) {
    // Unhooked so that Proc does not count this window too. It goes before the fonts and bitmaps,
    // which its controls still use.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    --openForms;
  }
  for (HGDIOBJ o : objects_) DeleteObject(o);
  if (icon_) DestroyIcon(icon_);
}

HWND Form::Control(const std::string& name) const {
  for (const ControlDescription& c : description_.controls)
    if (c.name == name) return GetDlgItem(window_, c.id);
  return nullptr;
}

void Form::Unload() {
  // Sent, not posted: the default handling destroys the window, and window_ is null on return.
  if (window_) SendMessageA(window_, WM_CLOSE, 0, 0);
}

void Form::Fire(const std::string& object, const std::string& event) {
  for (const Bound& b : bound_) {
    if (b.object == object && b.event == event) {
      // Nothing in the form is touched after the call.
      b.procedure(*this);
      return;
    }
  }
}

LRESULT CALLBACK Form::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Form* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (form && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    for (const ControlDescription& c : form->description_.controls)
      if (c.id == LOWORD(wParam)) form->Fire(c.name, "Click");
    return 0;
  }
  if (form && message == WM_DESTROY) {
    form->window_ = nullptr;
    if (--openForms == 0) PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int Run() {
  MSG msg;
  int code = 0;
  // With no form open, no quit message might ever come and the loop would wait for ever.
  if (openForms > 0) {
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    code = int(msg.wParam);
  }
  Loaded().clear();
  return code;
}

int OpenForms() { return openForms; }

}  // namespace forms
