/*
 * Checks two conversions from a colour index and a light flag to red, green and blue. Each test
 * fills a table of cases and passes it with one conversion to a shared helper, which compares the
 * three components and prints the index and the values it got on a mismatch.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "colors.h"

namespace {

struct Case {
  int32_t index;
  int32_t light;
  int16_t r, g, b;
};

using Conversion = void (*)(int32_t, int32_t, int16_t*, int16_t*, int16_t*);

template <std::size_t N>
void expectColours(Conversion convert, const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // No case expects -1, so a conversion that leaves an output unwritten fails instead of passing
    // on a leftover value.
    int16_t r = -1, g = -1, b = -1;
    convert(c.index, c.light, &r, &g, &b);
    EXPECT_TRUE(r == c.r && g == c.g && b == c.b)
        << c.index << (c.light ? " light" : "") << ": " << r << ", " << g << ", " << b;
  }
}

TEST(Colors, FullPalette) {
  // Indexes above 255 repeat low ones here: 263 gives the white of 7, since 263 - 256 = 7, and 266
  // the red of 10.
  const Case cases[] = {
      {0, 0, 0, 0, 0},         {0, 1, 170, 170, 170},   {7, 0, 255, 255, 255},   {7, 1, 0, 0, 0},
      {263, 0, 255, 255, 255}, {1, 0, 255, 0, 0},       {2, 1, 255, 255, 0},     {6, 0, 255, 0, 255},
      {8, 0, 140, 140, 140},   {9, 0, 204, 204, 204},   {9, 1, 63, 63, 63},      {10, 0, 255, 0, 0},
      {11, 0, 255, 130, 127},  {20, 0, 255, 63, 0},     {95, 0, 63, 127, 71},    {130, 0, 0, 255, 255},
      {249, 0, 38, 19, 19},    {250, 0, 95, 95, 95},    {251, 0, 127, 127, 127}, {255, 0, 255, 255, 255},
      {256, 0, 0, 0, 0},       {266, 1, 255, 0, 0},
  };
  expectColours(zeb_ColorToRgb, cases);
}

TEST(Colors, SixteenColours) {
  const Case cases[] = {
      {0, 0, 0, 0, 0},        {0, 1, 170, 170, 170},   {15, 0, 170, 170, 170}, {15, 1, 0, 0, 0},
      {7, 0, 255, 255, 255},  {7, 1, 0, 0, 0},         {39, 0, 255, 0, 0},     {40, 0, 255, 255, 0},
      {70, 0, 0, 255, 0},     {120, 0, 0, 255, 255},   {150, 0, 0, 0, 255},    {249, 0, 255, 0, 255},
      {250, 0, 100, 100, 100}, {9, 0, 170, 0, 0},      {10, 1, 170, 100, 0},   {256, 0, 0, 0, 0},
      {-3, 0, 0, 0, 0},
  };
  expectColours(zeb_ColorToRgb16, cases);
}

}  // namespace
