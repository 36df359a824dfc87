// The built-in font: drawn when a style names no font, its font cannot be found, or true fonts are
// off. Letters stand on a grid 6 units high (lower case 4, descenders 2 below), 4 wide, and advance by
// their width plus 2. Every printable glyph starts with pen up and a move that only vertical text
// makes (to the glyph's place below the previous one) and ends with the advance and the move back.
#include <cstdlib>
#include <cstring>
#include <vector>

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

using Bytes = std::vector<uint8_t>;

uint8_t b(int v) { return static_cast<uint8_t>(static_cast<int8_t>(v)); }

struct Point {
  int x, y;
};

std::vector<std::vector<Point>> parse(const char* text) {
  std::vector<std::vector<Point>> strokes(1);
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
    } else if (*p == '|') {
      strokes.emplace_back();
      ++p;
    } else {
      char* end = nullptr;
      Point q{};
      q.x = static_cast<int>(std::strtol(p, &end, 10));
      q.y = static_cast<int>(std::strtol(end + 1, &end, 10));
      strokes.back().push_back(q);
      p = end;
    }
  }
  return strokes;
}

// The strokes, each begun by a pen-up move and drawn as one vector list, from the point (x, y).
void strokesFrom(Bytes& out, const char* text, int& x, int& y) {
  for (const auto& stroke : parse(text)) {
    if (stroke.empty()) continue;
    out.insert(out.end(), {2, 8, b(stroke[0].x - x), b(stroke[0].y - y), 1});
    x = stroke[0].x, y = stroke[0].y;
    if (stroke.size() == 1) {  // a dot
      out.insert(out.end(), {8, 0, 0});
      continue;
    }
    out.push_back(9);
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      if (stroke[i].x == x && stroke[i].y == y) continue;
      out.insert(out.end(), {b(stroke[i].x - x), b(stroke[i].y - y)});
      x = stroke[i].x, y = stroke[i].y;
    }
    out.insert(out.end(), {0, 0});
  }
}

Bytes glyph(const Stroked& g) {
  Bytes out{2, 14, 8, b(-(g.width / 2)), b(-6)};
  int x = 0, y = 0;
  strokesFrom(out, g.strokes, x, y);
  const int advance = g.width + 2;
  out.insert(out.end(), {2, 8, b(advance - x), b(-y), 14, 8, b(-(advance - g.width / 2)), b(-3), 0});
  return out;
}

Bytes accent(const Stroked& g) {
  Bytes out{5, 2, 14, 8, b(-(g.width / 2)), b(-6)};
  int x = 0, y = 0;
  strokesFrom(out, g.strokes, x, y);
  out.insert(out.end(), {6, 0});
  return out;
}

Bytes accented(const Accented& a) {
  if (a.dx == 0 && a.dy == 0) return {7, b(a.accent), 7, b(a.base), 0};
  return {5, 2, 8, b(a.dx), b(a.dy), 7, b(a.accent), 6, 7, b(a.base), 0};
}

struct Builtin {
  GlyphSlot slots[kGlyphSlots + kExtensionSlots] = {};
  std::vector<Bytes> pool;

  void set(int code, Bytes bytes) {
    pool.push_back(std::move(bytes));
    slots[code] = {static_cast<int32_t>(pool.back().size()), pool.back().data()};
  }

  Builtin() {
    pool.reserve(300);
    set(0, {6, 2, 2, 0, 0});
    set(10, {2, 0xAC, 14, 8, 9, 10, 0});
    set(32, {2, 0x60, 14, 8, b(-6), b(-8), 0});
    set('L', {2, 14, 8, b(-2), b(-6), 0x64, 1, 0x6C, 0x40, 2, 0x20, 14, 8, b(-4), b(-3), 0});
    set(130, {7, 21, 7, 101, 0});
    for (const Stroked& g : kGlyphs) set(g.code, glyph(g));
    for (const Stroked& g : kAccents) set(g.code, accent(g));
    for (const Accented& a : kAccented) set(a.code, accented(a));
    // 127 and 128 share the definitions of "1" and "2".
    slots[127] = slots['1'];
    slots[128] = slots['2'];
  }
};

}  // namespace

const GlyphSlot* zebv_BuiltinFont() {
  static Builtin font;
  return font.slots;
}
