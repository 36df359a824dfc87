// The built-in font: drawn when a style names no font, its font cannot be found, or true fonts are
// off. Letters stand on a grid 6 units high (lower case 4, descenders 2 below), 4 wide, and advance by
// their width plus 2. Every printable glyph starts with pen up and a move that only vertical text
// makes (to the glyph's place below the previous one) and ends with the advance and the move back.
#include <initializer_list>

#include "fonts.h"

namespace {

struct Stroked {
  int code;
  int width;
  const char* strokes;  // "x,y x,y ... | x,y ..." on the grid
};

// clang-format off
constexpr Stroked kGlyphs[] = {
    {'!', 0, "0,6 0,2 | 0,0"}, {'"', 2, "0,6 0,4 | 2,6 2,4"},
    {'#', 4, "1,0 1,6 | 3,0 3,6 | 0,2 4,2 | 0,4 4,4"},
    {'$', 4, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1 | 2,7 2,-1"},
    {'%', 4, "0,0 4,6 | 0,6 1,6 1,5 0,5 0,6 | 3,1 4,1 4,0 3,0 3,1"},
    {'&', 4, "4,0 1,4 1,5 2,6 3,5 3,4 0,2 0,1 1,0 2,0 4,2"}, {'\'', 0, "0,6 0,4"},
    {'(', 2, "2,7 1,6 0,4 0,2 1,0 2,-1"}, {')', 2, "0,7 1,6 2,4 2,2 1,0 0,-1"},
    {'*', 4, "2,5 2,1 | 0,4 4,2 | 0,2 4,4"}, {'+', 4, "2,5 2,1 | 0,3 4,3"}, {',', 1, "1,1 1,0 0,-1"},
    {'-', 4, "0,3 4,3"}, {'.', 0, "0,0 0,1"}, {'/', 4, "0,0 4,6"},
    {'0', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0 | 0,1 4,5"}, {'1', 2, "0,5 1,6 1,0 | 0,0 2,0"},
    {'2', 4, "0,5 1,6 3,6 4,5 4,4 0,0 4,0"},
    {'3', 4, "0,5 1,6 3,6 4,5 4,4 3,3 4,2 4,1 3,0 1,0 0,1 | 1,3 3,3"}, {'4', 4, "3,0 3,6 0,2 4,2"},
    {'5', 4, "4,6 0,6 0,3 3,3 4,2 4,1 3,0 0,0"}, {'6', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
    {'7', 4, "0,6 4,6 1,0"}, {'8', 4, "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
    {'9', 4, "4,3 1,3 0,4 0,5 1,6 3,6 4,5 4,1 3,0 1,0 0,1"}, {':', 0, "0,4 0,3 | 0,1 0,0"},
    {';', 1, "1,4 1,3 | 1,1 1,0 0,-1"}, {'<', 4, "4,6 0,3 4,0"}, {'=', 4, "0,4 4,4 | 0,2 4,2"},
    {'>', 4, "0,6 4,3 0,0"}, {'?', 4, "0,5 1,6 3,6 4,5 4,4 2,2 2,1 | 2,0"},
    {'@', 4, "3,2 3,4 1,4 1,2 3,2 4,3 4,5 3,6 1,6 0,5 0,1 1,0 4,0"},
    {'A', 4, "0,0 0,4 2,6 4,4 4,0 | 0,3 4,3"}, {'B', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3 | 3,3 4,2 4,1 3,0 0,0"},
    {'C', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"}, {'D', 4, "0,0 0,6 2,6 4,4 4,2 2,0 0,0"},
    {'E', 4, "4,6 0,6 0,0 4,0 | 0,3 3,3"}, {'F', 4, "4,6 0,6 0,0 | 0,3 3,3"},
    {'G', 4, "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"}, {'H', 4, "0,0 0,6 | 4,0 4,6 | 0,3 4,3"},
    {'I', 2, "0,6 2,6 | 1,6 1,0 | 0,0 2,0"}, {'J', 4, "4,6 4,1 3,0 1,0 0,1"},
    {'K', 4, "0,0 0,6 | 4,6 0,2 | 1,3 4,0"}, {'M', 4, "0,0 0,6 2,3 4,6 4,0"}, {'N', 4, "0,0 0,6 4,0 4,6"},
    {'O', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"}, {'P', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
    {'Q', 4, "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0 | 2,2 4,0"},
    {'R', 4, "0,0 0,6 3,6 4,5 4,4 3,3 0,3 | 2,3 4,0"},
    {'S', 4, "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"}, {'T', 4, "0,6 4,6 | 2,6 2,0"},
    {'U', 4, "0,6 0,1 1,0 3,0 4,1 4,6"}, {'V', 4, "0,6 2,0 4,6"}, {'W', 4, "0,6 1,0 2,3 3,0 4,6"},
    {'X', 4, "0,0 4,6 | 0,6 4,0"}, {'Y', 4, "0,6 2,3 4,6 | 2,3 2,0"}, {'Z', 4, "0,6 4,6 0,0 4,0"},
    {'[', 2, "2,7 0,7 0,-1 2,-1"}, {'\\', 4, "0,6 4,0"}, {']', 2, "0,7 2,7 2,-1 0,-1"},
    {'^', 4, "0,4 2,6 4,4"}, {'_', 4, "0,-1 4,-1"}, {'`', 1, "0,6 1,5"},
    {'a', 4, "4,4 4,0 | 4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1"}, {'b', 4, "0,6 0,0 | 0,1 1,0 3,0 4,1 4,3 3,4 1,4 0,3"},
    {'c', 4, "4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1"}, {'d', 4, "4,6 4,0 | 4,1 3,0 1,0 0,1 0,3 1,4 3,4 4,3"},
    {'e', 4, "0,2 4,2 4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1"}, {'f', 3, "1,0 1,5 2,6 3,6 | 0,4 2,4"},
    {'g', 4, "4,4 4,-1 3,-2 1,-2 | 4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1"}, {'h', 4, "0,6 0,0 | 0,3 1,4 3,4 4,3 4,0"},
    {'i', 0, "0,4 0,0 | 0,6"}, {'j', 2, "2,4 2,-1 1,-2 0,-2 | 2,6"}, {'k', 3, "0,6 0,0 | 3,4 0,1 | 1,2 3,0"},
    {'l', 0, "0,6 0,0"}, {'m', 4, "0,0 0,4 | 0,3 1,4 2,3 2,0 | 2,3 3,4 4,3 4,0"},
    {'n', 4, "0,0 0,4 | 0,3 1,4 3,4 4,3 4,0"}, {'o', 4, "1,0 0,1 0,3 1,4 3,4 4,3 4,1 3,0 1,0"},
    {'p', 4, "0,4 0,-2 | 0,3 1,4 3,4 4,3 4,1 3,0 1,0 0,1"}, {'q', 4, "4,4 4,-2 | 4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1"},
    {'r', 3, "0,0 0,4 | 0,3 1,4 3,4"}, {'s', 4, "4,3 3,4 1,4 0,3 1,2 3,2 4,1 3,0 1,0 0,1"},
    {'t', 3, "1,6 1,1 2,0 3,0 | 0,4 3,4"}, {'u', 4, "0,4 0,1 1,0 3,0 4,1 | 4,4 4,0"}, {'v', 4, "0,4 2,0 4,4"},
    {'w', 4, "0,4 1,0 2,2 3,0 4,4"}, {'x', 4, "0,0 4,4 | 0,4 4,0"}, {'y', 4, "0,4 2,0 | 4,4 2,0 1,-2"},
    {'z', 4, "0,4 4,4 0,0 4,0"}, {'{', 2, "2,7 1,6 1,4 0,3 1,2 1,0 2,-1"}, {'|', 0, "0,7 0,-1"},
    {'}', 2, "0,7 1,6 1,4 2,3 1,2 1,0 0,-1"}, {'~', 4, "0,3 1,4 3,3 4,4"},
    {28, 0, "0,4 0,0"},  // the dotless i under the accented i letters
    {145, 6, "3,4 3,0 | 3,3 2,4 1,4 0,3 0,1 1,0 2,0 3,1 | 3,2 6,2 6,3 5,4 4,4 3,3 | 3,1 4,0 6,0"},
    {146, 6, "0,0 0,4 2,6 6,6 | 0,3 3,3 | 3,6 3,0 6,0 | 3,3 5,3"},
    {155, 4, "4,3 3,4 1,4 0,3 0,1 1,0 3,0 4,1 | 2,5 2,-1"}, {156, 4, "4,5 3,6 2,6 1,5 1,0 | 0,0 4,0 | 0,3 3,3"},
    {157, 4, "0,6 2,3 4,6 | 2,3 2,0 | 0,3 4,3 | 0,2 4,2"},
    {256, 2, "0,5 1,6 2,5 1,4 0,5"},                                 // degree sign
    {257, 4, "2,5 2,1 | 0,3 4,3 | 0,0 4,0"},                         // plus-minus sign
    {258, 4, "1,1 0,2 0,4 1,5 3,5 4,4 4,2 3,1 1,1 | 0,0 4,6"},       // diameter sign
};

// Accent parts, each drawn between a push and a pop of the position, over a letter 4 wide.
constexpr Stroked kAccents[] = {
    {20, 4, "1,5 2,6 3,5"}, {21, 4, "2,5 3,6"}, {22, 4, "1,6 2,5"}, {23, 4, "2,5 3,6 2,7 1,6 2,5"},
    {24, 4, "1,5 1,6 | 3,5 3,6"}, {25, 4, "0,5 1,6 3,5 4,6"}, {26, 0, "-1,5 -1,6 | 1,5 1,6"},
    {27, 4, "2,0 2,-1 1,-2"},
};

// The accented letters of code page 437: accent part, base letter, and where the accent goes
// relative to its place over a lower-case letter.
struct Accented {
  int code, accent, base, dx, dy;
};
constexpr Accented kAccented[] = {
    {129, 24, 'u', 0, 0}, {131, 20, 'a', 0, 0}, {132, 24, 'a', 0, 0}, {133, 22, 'a', 0, 0},
    {134, 23, 'a', 0, 0}, {135, 27, 'c', 0, 0}, {136, 20, 'e', 0, 0}, {137, 24, 'e', 0, 0}, {138, 22, 'e', 0, 0},
    {139, 26, 28, 0, 0},  {140, 20, 28, -2, 0}, {141, 22, 28, -2, 0}, {142, 24, 'A', 0, 2}, {143, 23, 'A', 0, 1},
    {144, 21, 'E', 0, 2}, {147, 20, 'o', 0, 0}, {148, 24, 'o', 0, 0}, {149, 22, 'o', 0, 0}, {150, 20, 'u', 0, 0},
    {151, 22, 'u', 0, 0}, {152, 24, 'y', 0, 0}, {153, 24, 'O', 0, 2}, {154, 24, 'U', 0, 2}, {160, 21, 'a', 0, 0},
    {161, 21, 28, -2, 0}, {162, 21, 'o', 0, 0}, {163, 21, 'u', 0, 0}, {164, 25, 'n', 0, 0}, {165, 25, 'N', 0, 2},
};
// clang-format on

// Writes definitions end to end. The font is built at compile time, twice: first only counted (no
// `out`) for the size of its block, then written.
struct Writer {
  uint8_t* out = nullptr;
  int32_t n = 0;
  constexpr void put(std::initializer_list<int> values) {
    for (int v : values) {
      if (out) out[n] = static_cast<uint8_t>(v);  // negative moves as their two's-complement byte
      ++n;
    }
  }
};

struct Point {
  int x, y;
};

constexpr int number(const char*& p) {
  const bool minus = *p == '-';
  if (minus) ++p;
  int v = 0;
  while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
  return minus ? -v : v;
}

// The next point "x,y" of the stroke at `p`; false at the stroke's end ('|' or the end of the text).
constexpr bool nextPoint(const char*& p, Point& q) {
  while (*p == ' ') ++p;
  if (*p == '\0' || *p == '|') return false;
  q.x = number(p);
  ++p;  // the comma
  q.y = number(p);
  return true;
}

// The strokes, each begun by a pen-up move and drawn as one vector list, from the point (x, y).
constexpr void strokesFrom(Writer& out, const char* text, int& x, int& y) {
  for (const char* p = text;; ++p) {
    Point q{};
    if (nextPoint(p, q)) {
      out.put({2, 8, q.x - x, q.y - y, 1});
      x = q.x, y = q.y;
      if (!nextPoint(p, q)) {
        out.put({8, 0, 0});  // a dot
      } else {
        out.put({9});
        do {
          if (q.x == x && q.y == y) continue;
          out.put({q.x - x, q.y - y});
          x = q.x, y = q.y;
        } while (nextPoint(p, q));
        out.put({0, 0});
      }
    }
    if (*p == '\0') break;
  }
}

constexpr void glyph(Writer& out, const Stroked& g) {
  out.put({2, 14, 8, -(g.width / 2), -6});
  int x = 0, y = 0;
  strokesFrom(out, g.strokes, x, y);
  const int advance = g.width + 2;
  out.put({2, 8, advance - x, -y, 14, 8, -(advance - g.width / 2), -3, 0});
}

constexpr void accent(Writer& out, const Stroked& g) {
  out.put({5, 2, 14, 8, -(g.width / 2), -6});
  int x = 0, y = 0;
  strokesFrom(out, g.strokes, x, y);
  out.put({6, 0});
}

constexpr void accented(Writer& out, const Accented& a) {
  if (a.dx == 0 && a.dy == 0)
    out.put({7, a.accent, 7, a.base, 0});
  else
    out.put({5, 2, 8, a.dx, a.dy, 7, a.accent, 6, 7, a.base, 0});
}

constexpr int32_t kSlots = kGlyphSlots + kExtensionSlots;

// Where each code's definition begins in the font's bytes, and its length (0: none).
struct Places {
  int32_t at[kSlots] = {};
  int32_t length[kSlots] = {};
};

constexpr void build(Writer& out, Places& places) {
  auto set = [&](int code, auto write) {
    places.at[code] = out.n;
    write();
    places.length[code] = out.n - places.at[code];
  };
  set(0, [&] { out.put({6, 2, 2, 0, 0}); });
  set(10, [&] { out.put({2, 0xAC, 14, 8, 9, 10, 0}); });
  set(32, [&] { out.put({2, 0x60, 14, 8, -6, -8, 0}); });
  set('L', [&] { out.put({2, 14, 8, -2, -6, 0x64, 1, 0x6C, 0x40, 2, 0x20, 14, 8, -4, -3, 0}); });
  set(130, [&] { out.put({7, 21, 7, 101, 0}); });
  for (const Stroked& g : kGlyphs) set(g.code, [&] { glyph(out, g); });
  for (const Stroked& g : kAccents) set(g.code, [&] { accent(out, g); });
  for (const Accented& a : kAccented) set(a.code, [&] { accented(out, a); });
  // 127 and 128 share the definitions of "1" and "2".
  constexpr int kOne = '1', kTwo = '2';
  places.at[127] = places.at[kOne], places.length[127] = places.length[kOne];
  places.at[128] = places.at[kTwo], places.length[128] = places.length[kTwo];
}

constexpr int32_t kFontBytes = [] {
  Writer counter;
  Places places;
  build(counter, places);
  return counter.n;
}();

struct Built {
  uint8_t bytes[kFontBytes] = {};
  Places places;
};

constexpr Built makeFont() {
  Built font;
  Writer out{font.bytes};
  build(out, font.places);
  return font;
}

// Made at compile time: nothing is allocated, nothing is freed.
constinit Built g_font = makeFont();
GlyphSlot g_slots[kSlots] = {};

}  // namespace

const GlyphSlot* zebv_BuiltinFont() {
  static const bool filled = [] {
    for (int32_t code = 0; code < kSlots; ++code) {
      const int32_t length = g_font.places.length[code];
      g_slots[code] = {length, length > 0 ? g_font.bytes + g_font.places.at[code] : nullptr};
    }
    return true;
  }();
  (void)filled;
  return g_slots;
}
