// A generated plot for the benchmarks: blocks of pen changes, zigzag and circular runs, circles, arcs
// and labels, written to a file of about the size asked for.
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

// Writes a plot of about `bytes` bytes block by block, so that the generator holds no copy of it.
inline std::string MakePlot(long bytes) {
  std::string path = "/tmp/hpgl-bench-" + std::to_string(getpid()) + "-" + std::to_string(bytes) + ".plt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  long written = std::fprintf(f, "IN;IP0,0,10000,10000;SC0,10000,0,10000;");
  for (int i = 0; written < bytes; ++i) {
    std::string b = Block(i);
    written += static_cast<long>(std::fwrite(b.data(), 1, b.size(), f));
  }
  std::fclose(f);
  return path;
}

}  // namespace zebbench
