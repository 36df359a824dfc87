/*
 * Turns a colour index into red, green and blue from 0 to 255, with the light flag choosing the
 * variants that stay visible on a light background. The full palette computes fractions and scales
 * them at the end, while the 16-colour one picks whole rows from a table. Both settle index 0 and
 * the contrast colour first, and keep no state between calls.
 */
#include "colors.h"

namespace {

// A null output pointer is skipped, so a caller may ask for just some of the components.
void put(int16_t* red, int16_t* green, int16_t* blue, int r, int g, int b) {
  if (red) *red = static_cast<int16_t>(r);
  if (green) *green = static_cast<int16_t>(g);
  if (blue) *blue = static_cast<int16_t>(b);
}

// Each fraction 0..1 becomes 0..255, truncated.
void putFractions(int16_t* red, int16_t* green, int16_t* blue, double r, double g, double b) {
  put(red, green, blue, static_cast<int>(r * 255.0), static_cast<int>(g * 255.0), static_cast<int>(b * 255.0));
}

struct Rgb { double r, g, b; };

// Hue-saturation-value of one wheel index: ten indexes per hue step, five darkening pairs in each step,
// the odd index of a pair half saturated.
Rgb wheel(int i) {
  double h = (i - 10) * 0.1;
  if (h >= 24.0) h -= 24.0;
  // Now h runs from 0 to just under 6: its whole part picks the sector, its fraction the blend
  // between neighbours. Index 30 gives 0.5, so sector 0 returns {1, 0.5, 0}, stored as 255, 127,
  // 0.
  h *= 0.25;
  static constexpr double kValue[10] = {1.0, 1.0, 0.65, 0.65, 0.5, 0.5, 0.3, 0.3, 0.15, 0.15};
  const double v = kValue[i % 10];
  const double s = (i % 2) ? 0.5 : 1.0;
  const int k = static_cast<int>(h);
  const double f = h - k;
  const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
  switch (k) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
  }
}

}  // namespace

void zeb_ColorToRgb(int32_t index, int32_t light, int16_t* red, int16_t* green, int16_t* blue) {
  if (index == 0) {
    if (light) put(red, green, blue, 170, 170, 170);
    else put(red, green, blue, 0, 0, 0);
    return;
  }
  if (!light && (index & 0xFF) == 7) {
    put(red, green, blue, 255, 255, 255);
    return;
  }
  // The remainder of a negative index is negative in C++, so 256 is added before the second
  // remainder: -1 becomes 255.
  const int i = ((index % 256) + 256) % 256;
  if (i >= 250) {
    // Runs from 0.375 at 250, stored as 95, to 1.0 at 255.
    const double grey = (i - 247) * 0.125;
    putFractions(red, green, blue, grey, grey, grey);
    return;
  }
  if (i >= 10) {
    const Rgb c = wheel(i);
    putFractions(red, green, blue, c.r, c.g, c.b);
    return;
  }
  static constexpr Rgb kFixed[10] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1},
                                     {0, 0, 1}, {1, 0, 1}, {0, 0, 0}, {0.55, 0.55, 0.55}, {0.8, 0.8, 0.8}};
  Rgb c = kFixed[i];
  if (i == 9 && light) c = {0.25, 0.25, 0.25};
  putFractions(red, green, blue, c.r, c.g, c.b);
}

void zeb_ColorToRgb16(int32_t index, int32_t light, int16_t* red, int16_t* green, int16_t* blue) {
  if (index == 0) {
    if (light) put(red, green, blue, 170, 170, 170);
    else put(red, green, blue, 0, 0, 0);
    return;
  }
  if ((light && index == 15) || (!light && index == 7)) {
    if (light) put(red, green, blue, 0, 0, 0);
    else put(red, green, blue, 255, 255, 255);
    return;
  }
  // Indexes outside 1..255 are not wrapped here; they keep class 0, black.
  int cls = 0;
  if (index >= 1 && index <= 15) cls = index;
  else if (index >= 16 && index <= 39) cls = 1;
  else if (index >= 40 && index <= 69) cls = 2;
  else if (index >= 70 && index <= 119) cls = 3;
  else if (index >= 120 && index <= 149) cls = 4;
  else if (index >= 150 && index <= 199) cls = 5;
  else if (index >= 200 && index <= 249) cls = 6;
  else if (index >= 250 && index <= 255) cls = 8;
  static constexpr int kClass[16][3] = {
      {0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},   {0, 255, 255}, {0, 0, 255},
      {255, 0, 255}, {0, 0, 0},     {100, 100, 100}, {170, 0, 0}, {170, 100, 0}, {0, 170, 0},
      {0, 170, 170}, {0, 0, 170},   {170, 0, 170}, {170, 170, 170}};
  put(red, green, blue, kClass[cls][0], kClass[cls][1], kClass[cls][2]);
}
