// The palettes' icons and the Drawing Explorer's small pictures, drawn once at load from short
// descriptions: a colour, lines, boxes, circles and ellipses, and a word in a small block font.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "explorer.h"
#include "palettes.h"

namespace {

// 3 x 5 block letters, row by row, '#' set.
const char* Glyph(char c) {
  // Small letters are folded to capitals by subtracting 32. A character without a picture comes
  // out blank but still takes up its width in Word.
  switch (c >= 'a' && c <= 'z' ? char(c - 32) : c) {
    // Read in threes, this is .#. then #.# then ### then #.# then #.#, an A. Each string must hold
    // exactly 15 characters, because Word indexes it up to 14.
    case 'A': return ".#.#.####.##.##";
    case 'B': return "##.#.###.#.###.";
    case 'C': return ".###..#..#...##";
    case 'D': return "##.#.##.##.###.";
    case 'E': return "####..###..####";
    case 'F': return "####..###..#...";
    case 'H': return "#.##.####.##.##";
    case 'I': return "###.#..#..#.###";
    case 'L': return "#..#..#..#..###";
    case 'M': return "#.####.##.##.##";
    case 'N': return "##.#.##.##.##.#";
    case 'O': return ".#.#.##.##.#.#.";
    case 'P': return "##.#.###.#..#..";
    case 'R': return "##.#.###.#.##.#";
    case 'S': return ".###...#...###.";
    case 'T': return "###.#..#..#..#.";
    case 'U': return "#.##.##.##.####";
    case 'V': return "#.##.##.##.#.#.";
    case 'W': return "#.##.##.#####.#";
    case 'X': return "#.##.#.#.#.##.#";
    case 'Y': return "#.##.#.#..#..#.";
    case 'Z': return "###..#.#.#..###";
    case 'G': return ".###..#.##.#.##";
    case 'K': return "#.##.###.#.##.#";
    case 'J': return "..#..#..##.#.#.";
    case 'Q': return ".#.#.##.##.#.##";
    default: return "...............";
  }
}

// A picture held as text, one character per pixel, row after row from the top: '.' where nothing
// was drawn, otherwise the colour digit. On a canvas 32 wide, pixel (3, 2) is character 67.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w * h), '.') {}
  void Set(int x, int y) {
    // Pixels outside are dropped, which lets a description use shapes larger than the canvas. Icon
    // 194 does so, with a circle of radius 20 about (6, 26) of which only a part shows.
    if (x >= 0 && y >= 0 && x < w_ && y < h_) px_[size_t(y * w_ + x)] = colour_;
  }
  void Line(int x1, int y1, int x2, int y2) {
    // One pixel per step along the longer direction leaves no gaps. From (0,0) to (4,2) n is 4 and
    // the division gives y = 0, 0, 1, 1, 2. When both ends coincide n is 0, and the test in the
    // loop avoids dividing by it, so a single pixel is set.
    int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int i = 0; i <= n; ++i) Set(x1 + (n ? (x2 - x1) * i / n : 0), y1 + (n ? (y2 - y1) * i / n : 0));
  }
  void Ellipse(int cx, int cy, int rx, int ry) {
    // The outline is 96 separate points, not joined up. At radius 14 neighbours lie about 0.9
    // pixel apart; larger radii space them wider.
    for (int i = 0; i < 96; ++i) {
      double a = i * 6.283185307179586 / 96;
      Set(cx + int(std::lround(rx * std::cos(a))), cy + int(std::lround(ry * std::sin(a))));
    }
  }
  void Word(int x, int y, const std::string& word, int scale) {
    for (char c : word) {
      const char* g = Glyph(c);
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
          if (g[r * 3 + k] == '#')
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx) Set(x + k * scale + dx, y + r * scale + dy);
      // Three columns and one of space. At scale 2 a letter is 6 pixels wide and the next starts 8
      // further on, so SAVE from x = 2 ends at pixel 31, the last column of an icon.
      x += 4 * scale;
    }
  }
  // Steps separated by ';': kC colour (hex digit), l x1 y1 x2 y2, r x1 y1 x2 y2 (frame), f (filled),
  // c cx cy r, e cx cy rx ry, w x y scale WORD.
  void Draw(const std::string& steps) {
    // Each step is cut out, its numbers and word gathered, then dispatched by its first letter.
    // Later steps paint over earlier ones.
    size_t at = 0;
    while (at < steps.size()) {
      size_t end = steps.find(';', at);
      // The last step needs no semicolon; the position then passes the end of the text and the
      // loop stops.
      if (end == std::string::npos) end = steps.size();
      std::string s = steps.substr(at, end - at);
      at = end + 1;
      if (s.empty()) continue;
      std::vector<int> n;
      std::string word;
      // Skips the letter of the step. The first number may follow it directly, as in "l2 6 29 6",
      // and strtol passes over the blanks before the others.
      const char* p = s.c_str() + 1;
      while (*p) {
        char* next = nullptr;
        long v = std::strtol(p, &next, 10);
        // strtol did not move, so what is left is no number: it is taken as the word, up to the
        // end of the step.
        if (next == p) {
          while (*p == ' ') ++p;
          word = p;
          break;
        }
        n.push_back(int(v));
        p = next;
      }
      // Numbers left out count as 0, so a short step cannot read past the vector.
      auto arg = [&](size_t i) { return i < n.size() ? n[i] : 0; };
      switch (s[0]) {
        // The colour is taken as a character, not from the parsed numbers, since it may be a
        // letter such as b or f. It stays in force for the following steps.
        case 'k': colour_ = s.size() > 1 ? s[1] : '0'; break;
        case 'l': Line(arg(0), arg(1), arg(2), arg(3)); break;
        case 'r':
          Line(arg(0), arg(1), arg(2), arg(1));
          Line(arg(2), arg(1), arg(2), arg(3));
          Line(arg(2), arg(3), arg(0), arg(3));
          Line(arg(0), arg(3), arg(0), arg(1));
          break;
        case 'f':
          // Both end rows are included; the box stays empty if the first y is greater than the
          // second.
          for (int y = arg(1); y <= arg(3); ++y) Line(arg(0), y, arg(2), y);
          break;
        case 'c': Ellipse(arg(0), arg(1), arg(2), arg(2)); break;
        case 'e': Ellipse(arg(0), arg(1), arg(2), arg(3)); break;
        case 'w': Word(arg(0), arg(1), word, arg(2)); break;
        default: break;
      }
    }
  }
  const std::string& Pixels() const { return px_; }

 private:
  int w_, h_;
  std::string px_;
  // Steps before the first k are drawn in this colour.
  char colour_ = '0';
};

struct Art {
  int id;
  const char* steps;
};

// The stack of sheets the layer icons share, then their word.
#define SHEETS "k6;f6 1 25 3;k9;f4 3 23 6;k4;f2 6 21 10;k0;r2 6 21 10;"
// Joined by the compiler to the neighbouring string literals, so the argument must be a literal
// too. Unlike SHEETS it ends without a semicolon, which is why its users go on with one.
#define LETTER(word) "k4;w3 3 3 " word ";k9;f13 23 16 26"

// The ids are those the palette buttons name as their pictures, and the constructor below
// registers each entry under its id. Coordinates run from 0 to 31.
const Art kIcons[] = {
    // Create Entities
    {177, "k4;l2 6 29 6;l2 12 29 12;l2 18 29 18;l2 24 29 24"},
    {206, "k4;c16 9 7;k9;l16 0 16 18;l7 9 25 9;k0;w2 22 1 SETUP"},
    {181, "k4;l9 8 23 8;l9 20 23 20;e9 14 6 6;e23 14 6 6;k7;f9 9 23 19;k4;l9 8 23 8;l9 20 23 20"},
    {191, "k4;e16 28 14 14;e16 28 8 8;k0;w2 1 1 CURVE"},
    {189, "k4;r4 7 27 24;k9;l15 12 15 19;l12 15 18 15"},
    {194, "k4;e6 26 20 20;k9;l6 26 14 18;l16 16 20 12;l20 12 26 6"},
    {190, "k4;r2 4 15 18;l2 8 15 8;k0;w4 10 1 31;k9;c23 20 7;l23 20 23 15;l23 20 27 20"},
    {174, "k4;c16 16 13;c16 16 8;c16 16 3"},
    {192, "k4;c8 16 5;c16 8 5;c24 16 5"},
    {178, "k4;c16 16 9;k9;l16 2 16 30;l2 16 30 16"},
    {193, "k8;c16 16 10;k4;c16 6 3;c26 16 3;c16 26 3;c6 16 3"},
    {176, "k4;e16 16 13 7"},
    {175, "k4;e16 16 13 7;k9;f2 15 4 17;f28 15 30 17;f15 8 17 10"},
    // Modify Entities
    {182, "k6;f13 2 18 17;k3;f12 17 19 20;k0;f11 20 20 29"},
    {205, "k6;f13 2 18 12;k3;f12 12 19 14;k0;f11 14 20 19;w2 22 1 SETUP"},
    {179, "k4;c16 16 11;k9;f15 4 17 6"},
    {180, "k4;e16 16 11 11;k7;f3 15 29 17;k9;l3 16 29 16"},
    {185, "k4;c16 16 6;k8;c16 16 12"},
    {183, "k4;l2 8 29 8;l2 16 29 16;l2 24 29 24;k9;l2 4 2 28;l29 4 29 28"},
    // Text Properties
    {145, LETTER("L") ";k9;f3 28 5 30"},
    {147, LETTER("C") ";k9;f14 28 17 30"},
    {148, LETTER("R") ";k9;f26 28 28 30"},
    {149, "k4;w2 5 2 ABC;k9;f14 28 17 30"},
    {150, LETTER("B") ";k9;f14 26 17 28"},
    {151, LETTER("M") ";k9;f2 15 4 17"},
    {152, LETTER("T") ";k9;f14 1 17 3"},
    {153, "k4;r2 8 29 22;k9;f3 23 5 25;f15 23 17 25;f26 23 28 25"},
    {154, "k4;r6 2 25 29;k9;f2 3 4 5;f2 15 4 17;f2 27 4 29"},
    {160, "k4;w2 4 1 TEXT;k9;l16 12 16 20;k4;w2 22 1 TXET"},
    {159, "k4;w2 4 1 TEXT;k9;l2 15 29 15;k4;w2 20 1 TEXT"},
    {155, "k4;w2 18 1 T;w14 4 4 T"},
    {156, "k4;w2 4 4 T;w22 18 1 T"},
    {195, "k4;l3 6 28 6;l3 14 28 14;l3 22 20 22"},
    {161, "k4;w4 8 3 UP"},
    {162, "k4;w4 8 2 LOW"},
    {163, "k4;w2 8 2 MIX"},
    {158, "k4;l3 28 28 3;l6 28 28 6;k0;w2 2 1 ANG"},
    {200, "k4;l3 28 28 3;l6 28 28 6;k9;l2 2 29 29;l3 2 30 29"},
    {157, "k4;l6 26 12 6;l12 6 16 26;l18 26 24 6;l24 6 28 26"},
    {201, "k4;l6 26 12 6;l12 6 16 26;l18 26 24 6;l24 6 28 26;k9;l2 2 29 29;l3 2 30 29"},
    {196, "k4;w8 3 4 A;k9;f4 27 27 28"},
    {199, "k4;w8 3 4 A;f4 27 27 28;k9;l2 2 29 29;l3 2 30 29"},
    {197, "k4;w8 8 4 A;k9;f4 3 27 4"},
    {198, "k4;w8 8 4 A;f4 3 27 4;k9;l2 2 29 29;l3 2 30 29"},
    {202, "k4;w1 10 2 FIND"},
    {203, "k4;w1 4 2 SRCH;w1 18 2 REPL"},
    // Layer Management
    {186, SHEETS "k0;w2 12 2 SAVE"},
    {187, SHEETS "k0;w2 12 2 READ"},
    {165, SHEETS "k0;w4 12 2 ADD"},
    {168, SHEETS "k9;f24 1 29 5;k0;w2 12 2 CRNT"},
    {169, SHEETS "k9;f24 1 29 5;k0;w4 12 2 FRZ"},
    {172, SHEETS "k9;f24 1 29 5;k0;w2 12 2 THAW"},
    {170, SHEETS "k9;f24 1 29 5;k0;w8 12 2 ON"},
    {171, SHEETS "k9;f24 1 29 5;k0;w4 12 2 OFF"},
};

// The Drawing Explorer's pictures, in image order: a drawing, layers, line types, a dimension style, a text
// style, a block, coordinate axes, a named view.
const char* const kExplorerArt[] = {
    "kf;f2 1 12 13;k0;r2 1 12 13;k4;l4 4 10 4;l4 7 10 7;c7 10 2",
    "k6;f3 1 13 4;k9;f2 5 12 8;k4;f1 9 11 12;k0;r1 9 11 12",
    "k0;l1 3 4 3;l7 3 10 3;l13 3 14 3;l1 7 2 7;l5 7 6 7;l9 7 10 7;l13 7 14 7;l1 11 14 11",
    "k0;l1 3 1 11;l14 3 14 11;k4;l1 7 14 7;l2 6 2 8;l13 6 13 8",
    "k4;w3 2 2 T",
    "k4;l2 5 9 5;l9 5 9 13;l9 13 2 13;l2 13 2 5;l2 5 6 1;l9 5 13 1;l6 1 13 1;l13 1 13 9;l13 9 9 13",
    "k9;l2 12 13 12;l12 11 13 12;k2;l2 12 2 1;l1 2 2 1;k4;l2 12 8 7",
    "k8;r1 2 14 12;kb;f2 3 13 11;k0;c7 7 3;f7 7 7 7",
};

// A palette's template: its buttons of 20 x 18 dialog units, edge to edge in rows.
W32_DIALOG PaletteTemplate(const PaletteLayout& layout, std::vector<W32_DIALOGITEM>& items) {
  // The index gives the place: the remainder by the columns is the column and the quotient the
  // row. With 8 columns, button 5 stands at x = 100 in the first row and button 8 would start the
  // second.
  for (int i = 0; i < layout.count; ++i) {
    const PaletteButton& b = layout.buttons[i];
    items.push_back({"BUTTON", b.text, b.id, BS_PUSHBUTTON | WS_TABSTOP, 0, short(20 * (i % layout.columns)),
                     short(layout.rowStep * (i / layout.columns)), 20, 18});
  }
  // The result points into items, so the caller must keep that vector alive and unchanged for as
  // long as the template is used.
  return {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
          WS_EX_CONTEXTHELP,
          0,
          0,
          layout.cx,
          layout.cy,
          layout.caption,
          8,
          "MS Sans Serif",
          items.data(),
          layout.count};
}

// The module keeps copies of what it is given, so the pictures and templates are made here and go again.
struct Registration {
  Registration() {
    std::vector<std::string> pixels;
    std::vector<W32_PICTURE> pictures;
    std::vector<W32_RESOURCE> resources;
    // Room for every picture is reserved beforehand because pointers are taken as the lists grow:
    // pictures point at the pixel strings, resources at the pictures. If the pictures vector had
    // to move, the resources would point at freed memory. A further table of pictures must be
    // counted in here.
    pixels.reserve(std::size(kIcons) + std::size(kExplorerArt));
    pictures.reserve(pixels.capacity());
    for (const Art& a : kIcons) {
      Canvas c(32, 32);
      c.Draw(a.steps);
      // The canvas ends with this pass, so its text is copied into pixels first and the pointer
      // taken from that copy.
      pictures.push_back({32, 32, pixels.emplace_back(c.Pixels()).c_str()});
      resources.push_back({RT_GROUP_ICON, UINT(a.id), &pictures.back()});
    }
    // The bitmaps are numbered in the order of kExplorerArt, 212 to 219 for its eight pictures, so
    // the order of that table is the order of the images.
    UINT bitmap = kExplorerFirstBitmap;
    for (const char* steps : kExplorerArt) {
      Canvas c(16, 15);
      c.Draw(steps);
      pictures.push_back({16, 15, pixels.emplace_back(c.Pixels()).c_str()});
      resources.push_back({RT_BITMAP, bitmap++, &pictures.back()});
    }
    const PaletteLayout* layouts[] = {&kCreateEntitiesLayout, &kModifyEntitiesLayout, &kTextPropertiesLayout,
                                      &kLayerManagementLayout};
    // Fixed arrays, one place per layout, so the addresses of the templates and their button lists
    // hold until the call at the end.
    std::vector<W32_DIALOGITEM> items[std::size(layouts)];
    W32_DIALOG templates[std::size(layouts)];
    for (size_t i = 0; i < std::size(layouts); ++i) {
      templates[i] = PaletteTemplate(*layouts[i], items[i]);
      resources.push_back({RT_DIALOG, layouts[i]->templateId, &templates[i]});
    }
    // Handed over in one call, once all the pointers are in place and while the local vectors they
    // lead to still exist.
    AfxModuleResources(resources.data(), int(resources.size()));
  }
};
// Constructing this object does the work while the module's static objects are initialised, before
// any palette can be opened.
const Registration kRegistration;

}  // namespace
