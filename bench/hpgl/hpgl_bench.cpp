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

#include "generated_plot.h"
#include "hpgl/output.h"

namespace {

// Counts calls, not geometry: a polyline adds one however many points it has.
struct Counting : HpglOutput {
  long entities = 0;
  void Line(int, HpglPoint, HpglPoint) override { ++entities; }
  void Arc(int, HpglPoint, double, double, double) override { ++entities; }
  void Circle(int, HpglPoint, double) override { ++entities; }
  void Polyline(int, const HpglPoint*, int) override { ++entities; }
  void Text(int, const HpglText&) override { ++entities; }
};

using zebbench::PeakKiB;

void BM_ReadPlot(benchmark::State& state) {
  // Megabytes here are binary: 10 gives 10485760 bytes.
  const long bytes = state.range(0) << 20;
  std::string path = zebbench::MakePlot(bytes);
  if (path.empty()) {
    state.SkipWithError("cannot write the plot");
    return;
  }
  long entities = 0;
  for (auto _ : state) {
    // A new converter for each iteration keeps state from carrying over; making and deleting it is
    // part of the measured time.
    auto* c = new CHpglConverter;
    c->tolerance = 0.002;
    c->xScale = c->yScale = 1 / 1016.0;
    if (!c->OpenInput(path.c_str(), 0x8000)) state.SkipWithError("cannot open the plot");
    Counting out;
    benchmark::DoNotOptimize(ConvertPlot(*c, out));
    // Overwritten, not summed, so the counter shows the entities of a single conversion.
    entities = out.entities;
    delete c;
  }
  std::remove(path.c_str());
  // Uses the size asked for; the file itself runs over by less than one block.
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["peak_rss_KiB"] = static_cast<double>(PeakKiB());
  // The size of the object alone, without memory it may allocate.
  state.counters["converter_bytes"] = sizeof(CHpglConverter);
}

// The peak never falls within a process, so the small plot runs first; otherwise its figure would
// show the large one's peak.
BENCHMARK(BM_ReadPlot)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
