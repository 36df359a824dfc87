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

// Renders a window tree into an image surface and writes it as a PNG. w32_SaveWindowImage holds
// the lock, finds the window and calls Paint, which draws frame, caption, background and client
// image, then the control's own look, then the visible children by calling itself. PaintControl
// picks the drawing function by class name, and these build on Fill, Bevel, Text and Pixels. The
// cairo context carries colour, font and clip from call to call, so a font must be selected before
// text is measured, and each Clip needs a matching cairo_restore.
constexpr COLORREF kFace = RGB(192, 192, 192), kLight = RGB(255, 255, 255), kShadow = RGB(128, 128, 128),
                   kDark = RGB(0, 0, 0), kCaptionFrom = RGB(0, 0, 128), kCaptionTo = RGB(16, 132, 208);

// A COLORREF keeps red in its lowest byte, and cairo wants each channel from 0 to 1. The colour
// stays set for later drawing.
void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, (c & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, ((c >> 16) & 0xff) / 255.0);
}

// Whole-number coordinates lie on pixel edges in cairo, so such boxes come out sharp. The colour
// stays current afterwards.
void Fill(cairo_t* cr, double x, double y, double w, double h, COLORREF c) {
  SetColor(cr, c);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// One pixel-wide bevel line: top and left in one colour, bottom and right in the other.
void Bevel(cairo_t* cr, int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
  Fill(cr, x, y, w, 1, topLeft);
  Fill(cr, x, y, 1, h, topLeft);
  // Drawn after the top and left lines, so the top right and bottom left corners take this colour.
  Fill(cr, x, y + h - 1, w, 1, bottomRight);
  Fill(cr, x + w - 1, y, 1, h, bottomRight);
}

// A filled face with a two-pixel border: light against black outside, face colour against shadow
// inside. Content should stay 2 pixels clear of each side.
void Raised(cairo_t* cr, int x, int y, int w, int h) {
  Fill(cr, x, y, w, h, kFace);
  Bevel(cr, x, y, w, h, kLight, kDark);
  Bevel(cr, x + 1, y + 1, w - 2, h - 2, kFace, kShadow);
}

// Draws only the two-pixel border, with the shading of Raised turned round. The inside is left as
// it was.
void Sunken(cairo_t* cr, int x, int y, int w, int h) {
  Bevel(cr, x, y, w, h, kShadow, kLight);
  Bevel(cr, x + 1, y + 1, w - 2, h - 2, kDark, kFace);
}

// Premultiplied ARGB pixels, top-down, scaled into the box.
void Pixels(cairo_t* cr, const uint32_t* argb, int width, int height, double x, double y, double w, double h) {
  if (!argb || width <= 0 || height <= 0) return;
  // The surface uses the caller's pixels in place, so they must outlive it. Cairo only reads them
  // here, which is why the const_cast holds.
  cairo_surface_t* s = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(argb)), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // The scale has to be set before the source, because the source is fixed in the coordinates of
  // that moment. A 32-pixel icon in a 16-pixel box gets a factor of 0.5.
  cairo_scale(cr, w / width, h / height);
  cairo_set_source_surface(cr, s, 0, 0);
  // Takes the nearest source pixel, so hard icon edges do not blur when scaled.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(s);
}

// Accepts a missing object or one without pixels, such as a system cursor, and draws nothing.
void Pixels(cairo_t* cr, const Object* o, double x, double y, double w, double h) {
  if (o && !o->argb.empty()) Pixels(cr, o->argb.data(), o->width, o->height, x, y, w, h);
}

// Image `index` of an image list at its own size; false when the list or the image is missing.
bool ListImage(cairo_t* cr, HIMAGELIST list, int index, double x, double y) {
  const ImageListData* l = list ? FindImageList(list) : nullptr;
  // An index out of range, including the negative ones that stand for no image, is caught before
  // the vector is read.
  if (!l || index < 0 || index >= int(l->images.size())) return false;
  Pixels(cr, l->images[size_t(index)].data(), l->cx, l->cy, x, y, l->cx, l->cy);
  return true;
}

// Windows face names mapped onto the families fontconfig always has.
struct FaceRow {
  const char* face;
  const char* family;
};
constexpr FaceRow kFaces[] = {{"Courier", "Monospace"},  {"Courier New", "Monospace"}, {"Fixedsys", "Monospace"},
                              {"Terminal", "Monospace"}, {"Times New Roman", "Serif"}, {"MS Serif", "Serif"}};

// Width factor for the Sans family alone; SelectFont applies it across and leaves the height
// untouched.
constexpr double kSansNarrowing = 0.86;

// Falls back to the system stock font for a null, deleted or wrong handle. That object is marked
// stock and cannot be deleted, so the second lookup finds it. The result is a copy.
LOGFONTA FontOf(HFONT font) {
  const Object* o = FindObject(font, Kind::Font);
  if (!o) o = FindObject(GetStockObject(SYSTEM_FONT), Kind::Font);
  return o->font;
}

// The font's character height in pixels: a negative height is the em size, a positive one the cell.
void SelectFont(cairo_t* cr, const LOGFONTA& f) {
  const char* family = "Sans";
  // Face names compare without regard to case, and a face not in the table stays Sans.
  for (const FaceRow& row : kFaces)
    if (strcasecmp(row.face, f.lfFaceName) == 0) family = row.family;
  cairo_select_font_face(cr, family, f.lfItalic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.lfWeight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // A height of -11 gives 11 pixels and 16 gives 12.8, because a cell also holds space above and
  // below the em. Zero takes the default of 12.
  double size = f.lfHeight < 0 ? -f.lfHeight : f.lfHeight > 0 ? f.lfHeight * 0.8 : 12;
  // The free sans faces run wider than the Windows ones; narrowed, texts break where the form expects.
  cairo_matrix_t m;
  // Only the horizontal scale shrinks: Sans at 11 pixels becomes 9.46 wide and 11 high.
  cairo_matrix_init_scale(&m, std::strcmp(family, "Sans") == 0 ? size * kSansNarrowing : size, size);
  cairo_set_font_matrix(cr, &m);
}

// Measures with the font currently selected. It uses the advance and not the inked width, so
// trailing blanks count and the pieces of a line add up.
double Advance(cairo_t* cr, const std::string& s) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// Text broken at blanks into lines no wider than the box (a word longer than the box stands alone).
std::vector<std::string> Wrap(cairo_t* cr, const std::string& text, double width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes the end of the text, so an empty text still yields one empty line, and "a\n"
  // yields "a" and an empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      // A line breaks only when it already holds something. Without that test a word too long for
      // the box would first push out an empty line.
      if (!line.empty() && Advance(cr, candidate) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      // Steps over exactly one blank. A second blank gives an empty word, so double blanks inside
      // a line survive.
      i = j == std::string::npos ? para.size() : j + 1;
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A line with its "&" prefix taken out: "&&" is an "&", "&x" underlines x (at `underline`, else npos).
std::string StripPrefix(const std::string& line, size_t* underline) {
  std::string out;
  *underline = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    // A lone "&" at the very end has nothing to mark and is kept as a character.
    if (line[i] == '&' && i + 1 < line.size()) {
      ++i;
      // The position counts in the output, not the input: "Sa&ve" becomes "Save" with the mark at
      // 2. Only the first mnemonic is recorded.
      if (line[i] != '&' && *underline == std::string::npos) *underline = out.size();
    }
    out += line[i];
  }
  return out;
}

// How Text lays out and colours a string. With disabled set, the colour given here is not used.
struct TextStyle {
  int align = 0;        // 0 left, 1 centre, 2 right
  bool middle = false;  // one line, centred vertically
  bool prefix = true;   // "&" marks the mnemonic
  COLORREF color = kDark;
  bool disabled = false;  // grey, embossed
};

// Draws the text in one colour, which the caller passes separately so that Text can draw it twice.
// It selects the font itself and leaves it selected. Nothing is clipped here, so callers that need
// a limit set it first.
void TextLines(cairo_t* cr, const std::string& text, HFONT font, double x, double y, double w, double h,
               const TextStyle& st, COLORREF color) {
  LOGFONTA f = FontOf(font);
  SelectFont(cr, f);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Vertically centred text is always a single line, even if it is wider than the box.
  std::vector<std::string> lines = st.middle ? std::vector<std::string>{text} : Wrap(cr, text, w);
  double top = st.middle ? y + (h - fe.height) / 2 : y;
  SetColor(cr, color);
  for (const std::string& raw : lines) {
    size_t mark = std::string::npos;
    std::string line = st.prefix ? StripPrefix(raw, &mark) : raw;
    double width = Advance(cr, line);
    // In a box at x = 10 that is 100 wide, a text 40 wide starts at 10, 40 or 70 for left, centre
    // and right. Rounding puts each line on a whole pixel.
    double left = std::round(st.align == 1 ? x + (w - width) / 2 : st.align == 2 ? x + w - width : x);
    // Cairo places text by its baseline, so the ascent is added to the top of the line.
    double base = std::round(top + fe.ascent);
    cairo_move_to(cr, left, base);
    cairo_show_text(cr, line.c_str());
    if (f.lfUnderline) Fill(cr, left, base + 1, width, 1, color);
    if (f.lfStrikeOut) Fill(cr, left, std::round(base - fe.ascent / 3), width, 1, color);
    if (mark != std::string::npos) {
      // The underline starts where the text before the marked character ends, and is at least one
      // pixel long.
      double from = std::round(left + Advance(cr, line.substr(0, mark)));
      Fill(cr, from, base + 1, std::max(1.0, std::round(Advance(cr, line.substr(mark, 1)))), 1, color);
      SetColor(cr, color);
    }
    top += fe.height;
  }
}

void Text(cairo_t* cr, const std::string& text, HFONT font, double x, double y, double w, double h,
          const TextStyle& st) {
  // Disabled text is drawn twice: a light copy one pixel down and right, then the grey one over
  // it. The other order would let the light copy cover the grey.
  if (st.disabled) {
    TextLines(cr, text, font, x + 1, y + 1, w, h, st, kLight);
    TextLines(cr, text, font, x, y, w, h, st, kShadow);
  } else {
    TextLines(cr, text, font, x, y, w, h, st, st.color);
  }
}

// A raised button of 16 by 14 pixels with its glyph: 'x' closes, 'o' is a small window with a
// thick top, and other values give the bar of the minimize button.
void CaptionButton(cairo_t* cr, int x, int y, char glyph) {
  Raised(cr, x, y, 16, 14);
  SetColor(cr, kDark);
  cairo_set_line_width(cr, 1);
  switch (glyph) {
    case 'x':
      // The half-pixel offsets put the one-pixel strokes on pixel centres.
      cairo_move_to(cr, x + 4.5, y + 3.5), cairo_line_to(cr, x + 11.5, y + 10.5);
      cairo_move_to(cr, x + 11.5, y + 3.5), cairo_line_to(cr, x + 4.5, y + 10.5);
      cairo_stroke(cr);
      break;
    case 'o': Fill(cr, x + 3, y + 2, 9, 2, kDark), Bevel(cr, x + 3, y + 2, 9, 9, kDark, kDark); break;
    default: Fill(cr, x + 4, y + 9, 6, 2, kDark); break;
  }
}

constexpr COLORREF kWindow = RGB(255, 255, 255), kHighlight = RGB(0, 0, 128);

bool Disabled(const Window* w) { return (w->style & WS_DISABLED) != 0; }

// The focus window, or whether the selection of a view shows as the focused one's.
bool Focused(const Window* w) { return GetFocus() == w->self; }

// Opens a saved state that the caller must close with cairo_restore, or the clip would stay on for
// later drawing. A negative size becomes zero and hides everything instead of turning the
// rectangle round.
void Clip(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, std::max(0.0, w), std::max(0.0, h));
  cairo_clip(cr);
}

// Draws ring, face and content in that order. A pushed button gets a flat shadow border, and its
// content moves one pixel down and right.
void PushButton(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  bool def = (w->style & BS_DEFPUSHBUTTON) || GetFocus() == w->self;
  int x = left, y = top, bw = cw, bh = ch;
  // The black ring takes one pixel on each side, and the face shrinks to fit inside. The content
  // is still centred on the full button, so it does not move when the ring appears.
  if (def) {
    Bevel(cr, x, y, bw, bh, kDark, kDark);
    ++x, ++y, bw -= 2, bh -= 2;
  }
  int shift = 0;
  if (w->pushed) {
    Fill(cr, x, y, bw, bh, kFace);
    Bevel(cr, x, y, bw, bh, kShadow, kShadow);
    shift = 1;
  } else {
    Raised(cr, x, y, bw, bh);
  }
  DWORD kind = w->style & (BS_ICON | BS_BITMAP);
  // The image is looked up only when a style bit asks for one. If the handle does not resolve, the
  // button shows its text instead.
  const Object* image = kind ? FindObject(w->image, kind == BS_ICON ? Kind::Icon : Kind::Bitmap) : nullptr;
  if (image) {
    // An image larger than the button is cut to its face, as a row of small square buttons shows it.
    Clip(cr, x + 1, y + 1, bw - 2, bh - 2);
    Pixels(cr, image, left + (cw - image->width) / 2 + shift, top + (ch - image->height) / 2 + shift, image->width,
           image->height);
    cairo_restore(cr);
  } else {
    TextStyle st;
    st.align = 1, st.middle = true, st.disabled = Disabled(w);
    Text(cr, w->text, w->font, left + shift, top + shift, cw, ch, st);
  }
}

// The 13-pixel square of a check box: sunken, white, a check mark when checked, grey when indeterminate.
void CheckBox(cairo_t* cr, int x, int y, int check, bool disabled) {
  Bevel(cr, x, y, 13, 13, kShadow, kLight);
  Bevel(cr, x + 1, y + 1, 11, 11, kDark, kFace);
  // Grey stands for both a disabled box and an indeterminate one; the mark drawn below follows the
  // same test.
  Fill(cr, x + 2, y + 2, 9, 9, check == BST_INDETERMINATE || disabled ? kFace : kWindow);
  if (check == BST_UNCHECKED) return;
  COLORREF mark = check == BST_INDETERMINATE || disabled ? kShadow : kDark;
  // The mark: a short stroke down to the right, then a long one up, three pixels thick.
  for (int i = 0; i < 7; ++i) {
    // The lowest column, i = 3, starts at y + 8 and ends at y + 10, which is the last row inside
    // the border.
    int cx = x + 3 + i, cy = i < 3 ? y + 5 + i : y + 9 - (i - 2);
    Fill(cr, cx, cy, 1, 3, mark);
  }
}

// The 12-pixel circle of a radio button with its dot when checked.
void RadioCircle(cairo_t* cr, int x, int y, bool checked, bool disabled) {
  auto arc = [&](double r, double from, double to, COLORREF c) {
    SetColor(cr, c);
    cairo_set_line_width(cr, 1);
    // Starts a fresh path, since cairo_arc would otherwise draw a line from the current point to
    // the start of the arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 6, y + 6, r, from, to);
    cairo_stroke(cr);
  };
  const double pi = 3.14159265358979323846;
  SetColor(cr, disabled ? kFace : kWindow);
  cairo_arc(cr, x + 6, y + 6, 5, 0, 2 * pi);
  cairo_fill(cr);
  // Cairo's angles grow clockwise on the screen. From 0.75 pi to 1.75 pi the arc runs from the
  // lower left over the top to the upper right; the other half closes the circle in the light
  // colours, which makes it look sunken.
  arc(5.5, 0.75 * pi, 1.75 * pi, kShadow);
  arc(5.5, -0.25 * pi, 0.75 * pi, kLight);
  arc(4.5, 0.75 * pi, 1.75 * pi, kDark);
  arc(4.5, -0.25 * pi, 0.75 * pi, kFace);
  if (checked) {
    SetColor(cr, disabled ? kShadow : kDark);
    cairo_arc(cr, x + 6, y + 6, 2, 0, 2 * pi);
    cairo_fill(cr);
  }
}

void GroupBox(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  // The frame's top line runs through the middle of the caption: with a text height of 16 it lies
  // 8 pixels down.
  int half = TextHeight(w->font) / 2;
  // Etched: a shadow line with a light one inside it.
  Bevel(cr, left, top + half, cw - 1, ch - half - 1, kShadow, kShadow);
  Bevel(cr, left + 1, top + half + 1, cw - 1, ch - half - 1, kLight, kLight);
  Bevel(cr, left, top + half, cw - 1, ch - half - 1, kShadow, kShadow);
  if (w->text.empty()) return;
  size_t mark;
  int width = TextWidth(StripPrefix(w->text, &mark), w->font) + 4;
  // Clears the frame behind the caption. The extra 4 pixels leave a gap of 2 on each side, as the
  // text starts at left + 9, and the limit keeps the gap inside the box.
  Fill(cr, left + 7, top, std::min(width, cw - 9), TextHeight(w->font), kFace);
  TextStyle st;
  st.disabled = Disabled(w);
  Clip(cr, left + 7, top, cw - 9, ch);
  Text(cr, w->text, w->font, left + 9, top, cw - 11, TextHeight(w->font), st);
  cairo_restore(cr);
}

// Sorts the button styles into group box, push button, check box and radio button. The style's
// type is a number, not a set of flags, so it is compared as a whole.
void Button(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  DWORD type = ButtonType(w);
  bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  if (type == BS_GROUPBOX) return GroupBox(cr, w, left, top, cw, ch);
  if ((!check && !radio) || (w->style & BS_PUSHLIKE)) {
    // An owner-drawn button gets no look here; what shows is the client image that Paint has
    // already laid down.
    if (type == BS_OWNERDRAW) return;
    return PushButton(cr, w, left, top, cw, ch);
  }
  int box = check ? 13 : 12;
  bool leftText = (w->style & BS_LEFTTEXT) != 0;
  // The box sits at the outer edge, on the right with BS_LEFTTEXT, and is centred vertically. A
  // height of 17 puts a 13-pixel box 2 pixels down.
  int bx = leftText ? left + cw - box : left, by = top + (ch - box) / 2;
  if (check)
    CheckBox(cr, bx, by, w->check, Disabled(w));
  else
    RadioCircle(cr, bx, by, w->check != 0, Disabled(w));
  TextStyle st;
  st.middle = true, st.disabled = Disabled(w), st.align = leftText ? 2 : 0;
  // The text gets what is left beside the box after a gap of 4 pixels, and the clip keeps a long
  // label out of the box.
  int tx = leftText ? left : left + box + 4, tw = cw - box - 4;
  Clip(cr, tx, top, tw, ch);
  Text(cr, w->text, w->font, tx, top, tw, ch, st);
  cairo_restore(cr);
}

// Draws the field's background and text; the border comes from Paint. An "&" is plain text in a
// field, so prefix handling is off.
void Edit(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  bool grey = (w->style & ES_READONLY) || Disabled(w);
  Fill(cr, left, top, cw, ch, grey ? kFace : kWindow);
  std::string text = w->text;
  // One star for each byte, so the selection offsets still fit the masked text.
  if (w->style & ES_PASSWORD) text.assign(text.size(), '*');
  bool multi = (w->style & ES_MULTILINE) != 0;
  // Lines end in "\r\n", and Wrap splits at '\n' only, so the '\r' would otherwise be measured and
  // drawn as a character.
  if (multi) std::erase(text, '\r');
  int align = (w->style & ES_RIGHT) ? 2 : (w->style & ES_CENTER) ? 1 : 0;
  Clip(cr, left + 1, top, cw - 2, ch);
  TextStyle st;
  st.align = align, st.prefix = false, st.disabled = Disabled(w);
  // The selection may run backwards, so its ends are put in order, and both are held to the length
  // of the text.
  size_t from = std::min<size_t>(std::min(w->selStart, w->selEnd), text.size());
  size_t to = std::min<size_t>(std::max(w->selStart, w->selEnd), text.size());
  if (!multi && Focused(w) && from < to) {
    // The selection in the system's highlight, as a field shows it with the focus.
    SelectFont(cr, FontOf(w->font));
    double full = Advance(cr, text), x0 = left + 2;
    // These starts equal what TextLines works out for a box at left + 2 of width cw - 4, so the
    // highlight lines up with the glyphs.
    if (align == 2) x0 = left + cw - 2 - full;
    if (align == 1) x0 = left + (cw - full) / 2;
    double a = std::round(x0 + Advance(cr, text.substr(0, from))), b = std::round(x0 + Advance(cr, text.substr(0, to)));
    Text(cr, text, w->font, left + 2, top + 1, cw - 4, TextHeight(w->font), st);
    Fill(cr, a, top + 1, b - a, TextHeight(w->font), kHighlight);
    // The text is drawn in its normal colour, covered by the bar, and drawn again in white. The
    // clip limits the second pass to the bar, so only the selected part changes colour.
    Clip(cr, a, top, b - a, ch);
    st.color = kWindow;
    Text(cr, text, w->font, left + 2, top + 1, cw - 4, TextHeight(w->font), st);
    cairo_restore(cr);
  } else if (multi) {
    Text(cr, text, w->font, left + 2, top + 1, cw - 4, ch - 1, st);
  } else {
    st.middle = false;
    // One line: never wrapped, however long.
    TextLines(cr, text, w->font, left + 2, top + 1, 1e6, TextHeight(w->font), st, st.disabled ? kShadow : st.color);
  }
  cairo_restore(cr);
}

// Draws a picture, a rectangle, a frame, an etched line or text, by the type number in the style.
// Types without a case fall through to text, which wraps at the control's width.
void Static(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  DWORD type = w->style & SS_TYPEMASK;
  switch (type) {
    case SS_BITMAP:
    case SS_ICON: {
      const Object* o = FindObject(w->image, type == SS_BITMAP ? Kind::Bitmap : Kind::Icon);
      // Without a picture the control stays blank; its text is not used as a substitute.
      if (!o) return;
      bool centre = (w->style & SS_CENTERIMAGE) != 0;
      Pixels(cr, o, centre ? left + (cw - o->width) / 2 : left, centre ? top + (ch - o->height) / 2 : top, o->width,
             o->height);
      return;
    }
    case SS_BLACKRECT: return Fill(cr, left, top, cw, ch, kDark);
    case SS_GRAYRECT: return Fill(cr, left, top, cw, ch, kShadow);
    case SS_WHITERECT: return Fill(cr, left, top, cw, ch, kLight);
    case SS_BLACKFRAME: return Bevel(cr, left, top, cw, ch, kDark, kDark);
    case SS_GRAYFRAME: return Bevel(cr, left, top, cw, ch, kShadow, kShadow);
    case SS_WHITEFRAME: return Bevel(cr, left, top, cw, ch, kLight, kLight);
    // A shadow line directly above a light one reads as a groove. The control's height does not
    // matter here.
    case SS_ETCHEDHORZ: return Bevel(cr, left, top, cw, 2, kShadow, kLight);
    case SS_ETCHEDVERT: return Bevel(cr, left, top, 2, ch, kShadow, kLight);
    case SS_ETCHEDFRAME:
      // Two frames one pixel apart, with the shading of the inner one reversed, form a groove all
      // round.
      Bevel(cr, left, top, cw, ch, kShadow, kLight);
      return Bevel(cr, left + 1, top + 1, cw - 2, ch - 2, kLight, kShadow);
    default: break;
  }
  TextStyle st;
  st.align = type == SS_CENTER ? 1 : type == SS_RIGHT ? 2 : 0;
  st.prefix = !(w->style & SS_NOPREFIX);
  st.disabled = Disabled(w);
  Text(cr, w->text, w->font, left, top, cw, ch, st);
}

// A dotted line of the tree's lines, every other pixel.
void Dots(cairo_t* cr, int x, int y, int length, bool across) {
  // A length of 9 gives dots at 0, 2, 4, 6 and 8; zero or less draws nothing.
  for (int i = 0; i < length; i += 2) Fill(cr, across ? x + i : x, across ? y : y + i, 1, 1, kShadow);
}

// Where a view's selection shows: in the highlight with the focus, grey without it when asked to stay.
bool SelectionColors(const Window* w, bool drop, bool showAlways, COLORREF* back, COLORREF* fore) {
  // A drop target shows in the highlight even when the view does not have the focus.
  if (drop || Focused(w)) {
    *back = kHighlight, *fore = kWindow;
    return true;
  }
  if (!(w->style & showAlways)) return false;
  *back = kFace, *fore = kDark;
  return true;
}

// Draws the visible rows from the top until the control is full. TreeVisibleRows supplies each
// item with its depth, and TreeLabelRect the label's place relative to the client area, from which
// icon, button and lines are set out leftwards.
void Tree(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  Fill(cr, left, top, cw, ch, kWindow);
  const auto* d = dynamic_cast<const TreeData*>(w->data.get());
  // With no tree data of the expected type, the white background is all that shows.
  if (!d) return;
  const ImageListData* icons = d->normal ? FindImageList(d->normal) : nullptr;
  int h = TreeRowHeight(w), indent = kTreeIndent;
  bool atRoot = (w->style & TVS_LINESATROOT) != 0;
  auto rows = TreeVisibleRows(d);
  for (size_t n = 0; n < rows.size() && int(n) * h < ch; ++n) {
    auto [item, depth] = rows[n];
    RECT label = TreeLabelRect(w, d, int(n), depth, item);
    int y = top + label.top, mid = y + h / 2;
    // The icon stands left of the label with 3 pixels between them. Without an image list this is
    // the label's own left edge.
    int iconLeft = left + label.left - (icons ? icons->cx + 3 : 0);
    // Lines and the expand button sit in the indent before the item's icon.
    if (depth > 0 || atRoot) {
      int bx = iconLeft - indent / 2 - 1;
      if (w->style & TVS_HASLINES) {
        Dots(cr, bx, mid, iconLeft - bx - 1, true);
        const auto& siblings = item->parent ? item->parent->kids : d->roots;
        bool first = !siblings.empty() && siblings.front() == item, last = !siblings.empty() && siblings.back() == item;
        // The line covers the whole row for an item in the middle. The very first root starts it
        // at mid height and the last sibling ends it there, which forms the corners.
        int from = first && !item->parent ? mid : y, to = last ? mid : y + h;
        Dots(cr, bx, from, to - from, false);
        // The lines of the item's ancestors that have siblings still to come.
        int ax = bx;
        for (const TreeItem* a = item->parent; a; a = a->parent) {
          ax -= indent;
          const auto& level = a->parent ? a->parent->kids : d->roots;
          // An ancestor that is the last of its level has no line to continue. The start moves to
          // an even distance from the top to keep the dots in step: with rows 17 high, the second
          // begins at 18, after the dot at 16.
          if (level.back() != a && (a->parent || atRoot)) Dots(cr, ax, y + ((y - top) & 1), h, false);
        }
      }
      // A positive children count is enough for a button, even while the item has no kids in the
      // tree.
      if ((w->style & TVS_HASBUTTONS) && (!item->kids.empty() || item->children > 0)) {
        Fill(cr, bx - 4, mid - 4, 9, 9, kWindow);
        Bevel(cr, bx - 4, mid - 4, 9, 9, kShadow, kShadow);
        Fill(cr, bx - 2, mid, 5, 1, kDark);
        // The upright stroke turns the minus into a plus, so an expanded item keeps the minus.
        if (!(item->state & TVIS_EXPANDED)) Fill(cr, bx, mid - 2, 1, 5, kDark);
      }
    }
    // The caret item counts as selected even if its state bit is not set, both for the choice of
    // image and for the colours.
    bool selected = (item->state & TVIS_SELECTED) || item == d->caret;
    if (icons) {
      int image = selected ? item->selectedImage : item->image;
      ListImage(cr, d->normal, image, iconLeft, y + (h - icons->cy) / 2);
    }
    COLORREF back = kWindow, fore = kDark;
    bool drop = (item->state & TVIS_DROPHILITED) || item == d->drop;
    if ((selected || drop) && SelectionColors(w, drop, TVS_SHOWSELALWAYS, &back, &fore))
      Fill(cr, left + label.left, y, label.right - label.left, h, back);
    TextStyle st;
    st.middle = true, st.prefix = false, st.color = fore;
    Text(cr, item->text, w->font, left + label.left + 2, y, label.right - label.left - 2, h, st);
  }
}

// Draws header and rows. Report style shows every column; the other styles are drawn as plain rows
// with the first column only.
void List(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  Fill(cr, left, top, cw, ch, kWindow);
  const auto* d = dynamic_cast<const ListData*>(w->data.get());
  if (!d) return;
  int header = ListHeaderHeight(w), rowH = ListRowHeight(w, d);
  bool report = (w->style & LVS_TYPEMASK) == LVS_REPORT;
  std::vector<std::pair<int, int>> cells;  // left and width of each column
  int x = left;
  // Columns follow one another without gaps: widths 100 and 50 from left = 10 give {10, 100} and
  // {110, 50}. Afterwards x is the right end of the last column.
  for (const ListColumn& c : d->columns) cells.push_back({x, c.cx}), x += c.cx;
  // Guarantees that cells[0] exists, since the rows below read it even when the list has no
  // columns.
  if (cells.empty()) cells.push_back({left, cw});
  auto align = [&](size_t c) {
    int fmt = c < d->columns.size() ? d->columns[c].fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
    return fmt == LVCFMT_RIGHT ? 2 : fmt == LVCFMT_CENTER ? 1 : 0;
  };
  if (report && header > 0) {
    for (size_t c = 0; c < d->columns.size(); ++c) {
      auto [cx, width] = cells[c];
      Raised(cr, cx, top, width, header);
      TextStyle st;
      st.middle = true, st.prefix = false, st.align = align(c);
      Clip(cr, cx + 1, top, width - 2, header);
      Text(cr, d->columns[c].text, w->font, cx + 6, top, width - 12, header, st);
      cairo_restore(cr);
    }
    // Fills the header strip to the right of the last column with an empty raised piece.
    if (x < left + cw) Raised(cr, x, top, left + cw - x, header);
  }
  const ImageListData* icons = d->small ? FindImageList(d->small) : nullptr;
  int icon = icons ? icons->cx : 0;
  // Rows start below the header, and the loop stops at the first one that would begin under the
  // lower edge.
  for (size_t n = 0; n < d->items.size() && header + int(n) * rowH < ch; ++n) {
    const ListItem& item = d->items[n];
    int y = top + header + int(n) * rowH;
    if (icons) ListImage(cr, d->small, item.image, left + 2, y + (rowH - icons->cy) / 2);
    COLORREF back = kWindow, fore = kDark;
    bool drop = (item.state & LVIS_DROPHILITED) != 0;
    bool shown = ((item.state & LVIS_SELECTED) || drop) && SelectionColors(w, drop, LVS_SHOWSELALWAYS, &back, &fore);
    // At least one column and never more than cells holds, so the index below stays in range.
    size_t columns = report ? std::max<size_t>(1, d->columns.size()) : 1;
    for (size_t c = 0; c < columns; ++c) {
      auto [cx, width] = cells[c];
      // Only the first column makes room for the icon: 16 pixels wide, it puts the text area 2 +
      // 16 + 2 = 20 pixels from the column's left.
      int textLeft = c == 0 ? cx + 2 + icon + (icon ? 2 : 0) : cx;
      int textWidth = cx + width - textLeft;
      // An item may hold fewer texts than there are columns; the missing ones are blank.
      std::string text = c < item.texts.size() ? item.texts[c] : "";
      if (c == 0 && shown) {
        // The highlight covers the first column's text with 2 pixels on each side, cut at the
        // column's edge, and not the whole row.
        int used = std::min(textWidth, TextWidth(text, w->font) + 4);
        Fill(cr, textLeft, y, used, rowH, back);
      }
      TextStyle st;
      st.middle = true, st.prefix = false, st.align = align(c), st.color = c == 0 ? fore : kDark;
      Clip(cr, textLeft, y, textWidth, rowH);
      Text(cr, text, w->font, textLeft + 2, y, textWidth - (c == 0 ? 2 : 6), rowH, st);
      cairo_restore(cr);
    }
  }
}

// Chooses the drawing by class name. A class not listed here adds nothing to what Paint has
// already drawn.
void PaintControl(cairo_t* cr, const Window* w, int left, int top, int cw, int ch) {
  const std::string& cls = w->cls->name;
  if (cls == "BUTTON")
    Button(cr, w, left, top, cw, ch);
  else if (cls == "STATIC")
    Static(cr, w, left, top, cw, ch);
  else if (cls == "EDIT")
    Edit(cr, w, left, top, cw, ch);
  else if (cls == WC_TREEVIEWA)
    Tree(cr, w, left, top, cw, ch);
  else if (cls == WC_LISTVIEWA)
    List(cr, w, left, top, cw, ch);
}

// Draws one window with its outer corner at x, y, then its children inside the client area. The
// order matters, since later steps cover earlier ones.
void Paint(cairo_t* cr, const Window* w, int x, int y) {
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  RECT in = NonClientInsets(w->style, w->exStyle);
  // The left inset includes 2 pixels for a client edge; without them it is the thickness of the
  // outer frame alone.
  int edge = in.left - ((w->exStyle & WS_EX_CLIENTEDGE) ? 2 : 0);
  // WS_CAPTION consists of two bits, one of which is WS_BORDER, so both must be set. A simple test
  // for non-zero would give bordered windows a title bar.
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
    // One pixel less than the caption height, which leaves a line of the face colour under the
    // bar.
    cairo_rectangle(cr, cx, cy, cw, ch - 1);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // The window's small icon comes first, then its big one, then the icon of its class.
    HICON icon = w->iconSmall ? w->iconSmall : w->iconBig ? w->iconBig : w->cls->wc.hIcon;
    int textLeft = cx + 4;
    if (const Object* o = FindObject(icon, Kind::Icon)) {
      // Scaled to 16 by 16 whatever its own size; the title then starts 20 pixels in instead of 4.
      Pixels(cr, o, cx + 1, cy + 1, 16, 16);
      textLeft = cx + 20;
    }
    // The buttons are placed from the right, and right moves along as the limit for the title.
    // From 194 the close button stands at 178, the next two at 160 and 144, and the title ends at
    // 142.
    int right = cx + cw - 2;
    if (w->style & WS_SYSMENU) {
      CaptionButton(cr, right - 16, cy + 2, 'x');
      right -= 18;
      // Either style brings both buttons, placed side by side after a gap of 2 pixels from the
      // close button.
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
    // Cuts a long title before the buttons; in a very narrow window the width becomes zero and no
    // title shows.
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
  // Holds the client image, the control and all children inside the client area. Clips of nested
  // windows intersect, so a grandchild is also cut by its grandparent.
  cairo_rectangle(cr, left, top, cw, ch);
  cairo_clip(cr);
  COLORREF background;
  // Without a background brush nothing is filled, and what lies beneath shows through.
  if (BackgroundColor(w->cls->wc.hbrBackground, &background)) Fill(cr, left, top, cw, ch, background);
  PaintClientImage(cr, w->self, left, top);
  if (w->cls->system) PaintControl(cr, w, left, top, cw, ch);
  // Runs from the back of the list to the front, so the first child is painted last and ends up on
  // top.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    const Window* child = FindWindow(*it);
    // A child's rectangle is relative to its parent's client area, so the client origin is added
    // and not the window's corner. A hidden child hides its whole subtree.
    if (child && child->visible) Paint(cr, child, left + child->rect.left, top + child->rect.top);
  }
  cairo_restore(cr);
}

}  // namespace
}  // namespace w32u

// Saves the window, frame included, at its own size. It returns FALSE for a bad path, an unknown
// window, a size out of range or a failed write. The window itself need not be visible.
extern "C" BOOL w32_SaveWindowImage(HWND window, LPCSTR pngPath) {
  using namespace w32u;
  char path[4096];
  if (!pngPath || w32_LinuxPath(pngPath, path, sizeof path) < 0) return FALSE;
  // Held until the image is written, because the painting works with bare pointers to windows and
  // objects that other threads could otherwise delete.
  std::lock_guard<std::recursive_mutex> guard(Lock());
  const Window* w = FindWindow(window);
  if (!w) return FALSE;
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  // Refuses an empty window and sides over 8192 pixels before the surface is allocated.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return FALSE;
  // The new surface is fully transparent, so parts that nothing paints stay transparent in the
  // PNG.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  Paint(cr, w, 0, 0);
  cairo_destroy(cr);
  // Cairo carries earlier errors along in the surface, so a surface that could not be created also
  // ends here as a failure.
  bool ok = cairo_surface_write_to_png(surface, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

#else

// Built when the cairo header is not available: callers can still link and learn at run time that
// no image was written.
extern "C" BOOL w32_SaveWindowImage(HWND, LPCSTR) { return FALSE; }

#endif
