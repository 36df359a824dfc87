// Reads, interprets and reduces a generated plot of 1 or 10 MB into an output that only counts.
// Reports MB/s, the process's peak resident memory and what the converter itself holds.
#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hpgl/output.h"

namespace {

struct Counting : HpglOutput {
  long entities = 0;
  void Line(int, HpglPoint, HpglPoint) override { ++entities; }
  void Arc(int, HpglPoint, double, double, double) override { ++entities; }
  void Circle(int, HpglPoint, double) override { ++entities; }
  void Polyline(int, const HpglPoint*, int) override { ++entities; }
  void Text(int, const HpglText&) override { ++entities; }
};

// One drawing block: a pen change, a zigzag and a circle drawn as runs, a circle, an arc, a label.
std::string Block(int i) {
  std::string s = "SP" + std::to_string(1 + i % 8) + ";PU" + std::to_string(i % 4000) + "," +
                  std::to_string((i * 7) % 3000) + ";PD";
  for (int k = 1; k <= 30; ++k) s += std::to_string(k * 13 % 97) + "," + std::to_string(k * 29 % 89) + (k < 30 ? "," : ";");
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
std::string MakePlot(long bytes) {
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

using zebbench::PeakKiB;

void BM_ReadPlot(benchmark::State& state) {
  const long bytes = state.range(0) << 20;
  std::string path = MakePlot(bytes);
  if (path.empty()) {
    state.SkipWithError("cannot write the plot");
    return;
  }
  long entities = 0;
  for (auto _ : state) {
    auto* c = new CHpglConverter;
    c->tolerance = 0.002;
    c->xScale = c->yScale = 1 / 1016.0;
    if (!c->OpenInput(path.c_str(), 0x8000)) state.SkipWithError("cannot open the plot");
    Counting out;
    benchmark::DoNotOptimize(ConvertPlot(*c, out));
    entities = out.entities;
    delete c;
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["peak_rss_KiB"] = static_cast<double>(PeakKiB());
  state.counters["converter_bytes"] = sizeof(CHpglConverter);
}

BENCHMARK(BM_ReadPlot)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
