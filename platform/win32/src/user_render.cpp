// Draws a window with its frame, caption and controls into a PNG file, in the classic 3-D look.
#include "user_internal.h"

#if __has_include(<cairo.h>)
#include <cairo.h>
#include <strings.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <string>

namespace w32u {
namespace {

constexpr COLORREF kFace = RGB(192, 192, 192), kLight = RGB(255, 255, 255), kShadow = RGB(128, 128, 128),
                   kDark = RGB(0, 0, 0), kCaptionFrom = RGB(0, 0, 128), kCaptionTo = RGB(16, 132, 208);

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0);
}

void Fill(cairo_t* cr, double x, double y, double w, double h, COLORREF c) {
  SetColor(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// One pixel-wide bevel line: top and left in one colour, bottom and right in the other.
void Bevel(cairo_t* cr, int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
  Fill(cr, x, y, w, 1, topLeft);
  Fill(cr, x, y, 1, h, topLeft);
  Fill(cr, x, y + h - 1, w, 1, bottomRight);
  Fill(cr, x + w - 1, y, 1, h, bottomRight);
}

void Raised(cairo_t* cr, int x, int y, int w, int h) {
  Fill(cr, x, y, w, h, kFace);
  Bevel(cr, x, y, w, h, kLight, kDark);
  Bevel(cr, x + 1, y + 1, w - 2, h - 2, kFace, kShadow);
}

void Sunken(cairo_t* cr, int x, int y, int w, int h) {
  Bevel(cr, x, y, w, h, kShadow, kLight);
  Bevel(cr, x + 1, y + 1, w - 2, h - 2, kDark, kFace);
}

void Pixels(cairo_t* cr, const Object* o, double x, double y, double w, double h) {
  if (!o || o->argb.empty()) return;
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(o->argb.data())), CAIRO_FORMAT_ARGB32, o->width,
      o->height, o->width * 4);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / o->width, h / o->height);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// Windows face names mapped onto the families fontconfig always has.
struct FaceRow {
  const char* face;
  const char* family;
};
constexpr FaceRow kFaces[] = {{"Courier", "Monospace"},       {"Courier New", "Monospace"},
                              {"Fixedsys", "Monospace"},      {"Terminal", "Monospace"},
                              {"Times New Roman", "Serif"},   {"MS Serif", "Serif"}};

constexpr double kSansNarrowing = 0.86;

LOGFONTA FontOf(HFONT font) {
  const Object* o = FindObject(font, Kind::Font);
  if (!o) o = FindObject(GetStockObject(SYSTEM_FONT), Kind::Font);
  return o->font;
}

// The font's character height in pixels: a negative height is the em size, a positive one the cell.
void SelectFont(cairo_t* cr, const LOGFONTA& f) {
  const char* family = "Sans";
  for (const FaceRow& row : kFaces)
    if (strcasecmp(row.face, f.lfFaceName) == 0) family = row.family;
  cairo_select_font_face(cr, family, f.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.lfWeight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  double size = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight > 0 ? f.lfHeight * 0.8 : 12;
  // The free sans faces run wider than the Windows ones; narrowed, texts break where the form expects.
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, std::strcmp(family, "Sans") == 0 ? size * kSansNarrowing : size, size);
  cairo_set_font_matrix(cr, &m);
}

double Advance(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// Text broken at blanks into lines no wider than the box (a word longer than the box stands alone).
std::vector<std::string> Wrap(cairo_t* cr, const std::string& text, double width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && Advance(cr, candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = j == std::string::npos ? para.size() : j + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// align: 0 left, 1 centre, 2 right; a single line is centred vertically when `middle` is set.
void Text(cairo_t* cr, const std::string& text, HFONT font, double x, double y, double w, double h, int align,
          bool middle) {
  LOGFONTA f = FontOf(font);
  SelectFont(cr, f);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  std::vector<std::string> lines = middle ? std::vector<std::string>{text} : Wrap(cr, text, w);
  double top = middle ? y + (h - fe.height) / 2 : y;
  SetColor(cr, kDark);
  for (const std::string& line : lines) {
    double width = Advance(cr, line);
    double left = align == 1 ? x + (w - width) / 2 : align == 2 ? x + w - width : x;
    double base = std::round(top + fe.ascent);
    cairo_move_to(cr, std::round(left), base);
    cairo_show_text(cr, line.c_str());
    if (f.lfUnderline) Fill(cr, left, base + 1, width, 1, kDark);
    if (f.lfStrikeOut) Fill(cr, left, std::round(base - fe.ascent / 3), width, 1, kDark);
    top += fe.height;
  }
}

void CaptionButton(cairo_t* cr, int x, int y, char glyph) {
  Raised(cr, x, y, 16, 14);
  SetColor(cr, kDark);
  cairo_set_line_width(cr, 1);
  switch (glyph) {
    case 'x':
      cairo_move_to(cr, x + 4.5, y + 3.5), cairo_line_to(cr, x + 11.5, y + 10.5);
      cairo_move_to(cr, x + 11.5, y + 3.5), cairo_line_to(cr, x + 4.5, y + 10.5);
      cairo_stroke(cr);
      break;
    case 'o': Fill(cr, x + 3, y + 2, 9, 2, kDark), Bevel(cr, x + 3, y + 2, 9, 9, kDark, kDark); break;
    default: Fill(cr, x + 4, y + 9, 6, 2, kDark); break;
  }
}

void Paint(cairo_t* cr, const Window* w, int x, int y) {
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  RECT in = NonClientInsets(w->style, w->exStyle);
  int edge = in.left - ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0);
  bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  if (edge == 1) {
    Bevel(cr, x, y, width, height, kDark, kDark);
  } else if (edge > 1) {
    Raised(cr, x, y, width, height);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) Sunken(cr, x + edge, y + edge, width - 2 * edge, height - 2 * edge);
  if (caption) {
    int cx = x + edge, cy = y + edge, cw = width - 2 * edge, ch = GetSystemMetrics(SM_CYCAPTION);
    cairo_pattern_t* g = cairo_pattern_create_linear(cx, 0, cx + cw, 0);
    for (auto [offset, c] : {std::pair{0.0, kCaptionFrom}, std::pair{1.0, kCaptionTo}})
      cairo_pattern_add_color_stop_rgb(g, offset, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                       ((c >> 16) & 0xff) / 255.0);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, cx, cy, cw, ch - 1);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    HICON icon = w->iconSmall ? w->iconSmall : w->iconBig ? w->iconBig : w->cls->wc.hIcon;
    int textLeft = cx + 4;
    if (const Object* o = FindObject(icon, Kind::Icon)) {
      Pixels(cr, o, cx + 1, cy + 1, 16, 16);
      textLeft = cx + 20;
    }
    int right = cx + cw - 2;
    if (w->style & WS_SYSMENU) {
      CaptionButton(cr, right - 16, cy + 2, 'x');
      right -= 18;
      if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        CaptionButton(cr, right - 16, cy + 2, 'o');
        CaptionButton(cr, right - 32, cy + 2, '_');
        right -= 32;
      }
    }
    LOGFONTA bold{};
    bold.lfHeight = -11;
    bold.lfWeight = FW_BOLD;
    SelectFont(cr, bold);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    cairo_save(cr);
    cairo_rectangle(cr, textLeft, cy, std::max(0, right - textLeft - 2), ch);
    cairo_clip(cr);
    SetColor(cr, kLight);
    cairo_move_to(cr, textLeft, std::round(cy + (ch - 1 - fe.height) / 2 + fe.ascent));
    cairo_show_text(cr, w->text.c_str());
    cairo_restore(cr);
  }

  int left = x + in.left, top = y + in.top;
  int cw = std::max(0, width - in.left - in.right), ch = std::max(0, height - in.top - in.bottom);
  cairo_save(cr);
  cairo_rectangle(cr, left, top, cw, ch);
  cairo_clip(cr);
  COLORREF background;
  if (BackgroundColor(w->cls->wc.hbrBackground, &background)) Fill(cr, left, top, cw, ch, background);
  PaintClientImage(cr, w->self, left, top);
  const std::string& cls = w->cls->name;
  if (w->cls->system && cls == "BUTTON") {
    if (w->style & BS_DEFPUSHBUTTON) {
      Bevel(cr, left, top, cw, ch, kDark, kDark);
      Raised(cr, left + 1, top + 1, cw - 2, ch - 2);
    } else {
      Raised(cr, left, top, cw, ch);
    }
    Text(cr, w->text, w->font, left, top, cw, ch, 1, true);
  } else if (w->cls->system && cls == "STATIC") {
    DWORD type = w->style & SS_TYPEMASK;
    if (type == SS_BITMAP || type == SS_ICON) {
      const Object* o = FindObject(w->image, type == SS_BITMAP ? Kind::Bitmap : Kind::Icon);
      if (o) Pixels(cr, o, left, top, o->width, o->height);
    } else {
      Text(cr, w->text, w->font, left, top, cw, ch, type == SS_CENTER ? 1 : type == SS_RIGHT ? 2 : 0, false);
    }
  }
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    const Window* child = FindWindow(*it);
    if (child && child->visible) Paint(cr, child, left + child->rect.left, top + child->rect.top);
  }
  cairo_restore(cr);
}

}  // namespace
}  // namespace w32u

extern "C" BOOL w32_SaveWindowImage(HWND window, LPCSTR pngPath) {
  using namespace w32u;
  char path[4096];
  if (!pngPath || w32_LinuxPath(pngPath, path, sizeof path) < 0) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  const Window* w = FindWindow(window);
  if (!w) return FALSE;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return FALSE;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  Paint(cr, w, 0, 0);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

#else

extern "C" BOOL w32_SaveWindowImage(HWND, LPCSTR) { return FALSE; }

#endif
