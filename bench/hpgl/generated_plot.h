// Generated plots for the benchmarks, written to a file of about the size asked for: blocks of pen
// changes, zigzag and circular runs, circles, arcs and labels, or blocks shaped like a drawing's plot.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace zebbench {

// One drawing block: a pen change, a zigzag and a circle drawn as runs, a circle, an arc, a label.
inline std::string Block(int i) {
  std::string s = "SP" + std::to_string(1 + i % 8) + ";PU" + std::to_string(i % 4000) + "," +
                  std::to_string((i * 7) % 3000) + ";PD";
  for (int k = 1; k <= 30; ++k)
    s += std::to_string(k * 13 % 97) + "," + std::to_string(k * 29 % 89) + (k < 30 ? "," : ";");
  s += "PR;PD";
  for (int k = 0; k < 40; ++k) {
    double a = k * 2 * 3.14159265358979 / 40;
    s += std::to_string(static_cast<int>(std::lround(-1000 * std::sin(a) * 0.157))) + "," +
         std::to_string(static_cast<int>(std::lround(1000 * std::cos(a) * 0.157))) + (k < 39 ? "," : ";");
  }
  s += "PA;PU;CI250;AA100,100,90;LBLabel " + std::to_string(i) + "\x03;";
  return s;
}

// One block as a drawing's plot comes from a plotter driver: lines, a rectangle, a circle and an arc
// drawn as short chords, a label.
inline std::string DrawingBlock(int i) {
  auto n = [](long v) { return std::to_string(v); };
  const long x = (i * 37) % 9000, y = (i * 53) % 9000;
  std::string s = "SP" + n(1 + i % 8) + ";";
  for (int k = 0; k < 8; ++k)
    s += "PU" + n(x + k * 40) + "," + n(y) + ";PD" + n(x + k * 40 + 300) + "," + n(y + 10 + k * 25) + ";";
  s += "PU" + n(x) + "," + n(y) + ";PD" + n(x + 500) + "," + n(y) + "," + n(x + 500) + "," + n(y + 300) + "," + n(x) +
       "," + n(y + 300) + "," + n(x) + "," + n(y) + ";";
  auto chords = [&](double cx, double cy, double r, double from, double to, int count) {
    std::string t;
    for (int k = 0; k <= count; ++k) {
      double a = from + (to - from) * k / count;
      t += (k == 0   ? "PU"
            : k == 1 ? ";PD"
                     : ",") +
           n(std::lround(cx + r * std::cos(a))) + "," + n(std::lround(cy + r * std::sin(a)));
    }
    return t + ";";
  };
  s += chords(x + 250, y + 150, 120, 0, 2 * 3.14159265358979, 36);
  s += chords(x + 250, y + 150, 200, 0, 3.14159265358979 / 2, 24);
  s += "PU" + n(x) + "," + n(y + 350) + ";LBPart " + n(i) + "\x03;";
  return s;
}

// Writes a plot of about `bytes` bytes block by block, so that the generator holds no copy of it.
template <class B = std::string (*)(int)>
inline std::string MakePlot(long bytes, B block = Block) {
  std::string path = "/tmp/hpgl-bench-" + std::to_string(getpid()) + "-" + std::to_string(bytes) + ".plt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  long written = std::fprintf(f, "IN;IP0,0,10000,10000;SC0,10000,0,10000;");
  for (int i = 0; written < bytes; ++i) {
    std::string b = block(i);
    written += static_cast<long>(std::fwrite(b.data(), 1, b.size(), f));
  }
  std::fclose(f);
  return path;
}

}  // namespace zebbench
