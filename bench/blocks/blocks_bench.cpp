// Opens a generated drawing of 100,000 block definitions (each one line) and prints the time: the
// open indexes the blocks by name, so its time grows with the number of blocks, not with its square.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "zebcore.h"

namespace {

long WriteDrawing(const std::string& path, long blocks) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
  for (long i = 0; i < blocks; ++i)
    out << "0\nBLOCK\n8\n0\n2\nB" << i << "\n70\n0\n10\n0\n20\n0\n30\n0\n"
        << "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDBLK\n8\n0\n";
  out << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB" << blocks - 1
      << "\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
  return out ? static_cast<long>(out.tellp()) : -1;
}

void BM_OpenBlocks(benchmark::State& state) {
  const long blocks = state.range(0);
  const std::string path = "/tmp/blocks-bench-" + std::to_string(getpid()) + ".dxf";
  if (WriteDrawing(path, blocks) < 0) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  for (auto _ : state) {
    Grip* grip = ZEB_OpenDrawing(path.c_str());
    if (!grip) {
      state.SkipWithError("the drawing does not open");
      break;
    }
    if (ZEB_GetBlockTableCount(grip) != blocks) state.SkipWithError("blocks missing");
    ZEB_CloseDrawing(grip);
  }
  std::remove(path.c_str());
  state.counters["blocks"] = static_cast<double>(blocks);
}

}  // namespace

BENCHMARK(BM_OpenBlocks)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
