// Copies a generated R12 drawing (20 MB and 200 MB) through the writer, as ASCII and as binary DXF:
// header, tables and blocks by the copy calls, then every entity of the entity section. Reports the
// writer's MB/s of output (the time spent in the copy, write and close calls of the new drawing),
// the MB/s of the whole copy with the reading, and the peak resident memory, which must not grow with
// the size of the drawing. Entities are read in batches of a few hundred and each batch is written
// under one clock reading: a clock reading costs about as much as writing a small entity.
#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "dxf_generate.h"
#include "zebcore.h"

namespace {

using zebbench::PeakKiB;

constexpr int kBatch = 256;

void BM_CopyThroughWriter(benchmark::State& state) {
  const long megabytes = state.range(0);
  const bool binary = state.range(1) != 0;
  const std::string base = "/tmp/dxfwrite-bench-" + std::to_string(getpid());
  const std::string input = base + "-in.dxf", output = base + (binary ? "-out-b.dxf" : "-out-a.dxf");
  if (dxfgen::generate(input, megabytes * 1000000L, false) < 0) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  const long before = PeakKiB();
  long entities = 0;
  std::uintmax_t written = 0;
  using Clock = std::chrono::steady_clock;
  Clock::duration writing{}, closing{};
  const auto whole = Clock::now();
  for (auto _ : state) {
    Grip* source = ZEB_OpenDrawing(input.c_str());
    Grip* copy = binary ? ZEB_CreateBinaryDXFDrawing(output.c_str(), 12) : ZEB_CreateDXFDrawing(output.c_str(), 12);
    if (!source || !copy) {
      state.SkipWithError("the drawings do not open");
      break;
    }
    auto started = Clock::now();
    ZEB_CopyHeader(source, copy);
    ZEB_CopyTables(source, copy);
    ZEB_CopyBlocks(source, copy);
    writing += Clock::now() - started;
    Grip* it = ZEB_OpenEntitySection(source);
    entities = 0;
    Grip* batch[kBatch];
    for (int n = 0;; n = 0) {
      while (n < kBatch && (batch[n] = ZEB_GetNextEntity(it)) != nullptr) ++n;
      if (n == 0) break;
      started = Clock::now();
      for (int i = 0; i < n; ++i) entities += ZEB_WriteEntity(copy, batch[i]);
      writing += Clock::now() - started;
      for (int i = 0; i < n; ++i) ZEB_ReleaseGrip(batch[i]);
    }
    ZEB_ReleaseGrip(it);
    started = Clock::now();
    ZEB_CloseDrawing(copy);
    closing += Clock::now() - started;
    writing += Clock::now() - started;
    ZEB_CloseDrawing(source);
    written = std::filesystem::file_size(output);
  }
  std::remove(input.c_str());
  std::remove(output.c_str());
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["output_MB"] = static_cast<double>(written) / 1e6;
  const double megabytesOut = static_cast<double>(written) / 1e6 * static_cast<double>(state.iterations());
  state.counters["MB/s"] = megabytesOut / std::chrono::duration<double>(writing).count();
  state.counters["close_ms"] = std::chrono::duration<double, std::milli>(closing).count();
  state.counters["copy_MB/s"] = megabytesOut / std::chrono::duration<double>(Clock::now() - whole).count();
  state.counters["peak_MiB"] = static_cast<double>(PeakKiB()) / 1024.0;
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakKiB() - before) / 1024.0;
}

BENCHMARK(BM_CopyThroughWriter)
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->ArgNames({"MB", "binary"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
