// Opens a generated R12 drawing (200 MB ASCII, and its binary form) and walks every entity of its
// entity section and of every block with the record filled. Reports MB/s and the peak resident memory,
// which must not grow with the number of entities.
#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dxf_generate.h"

#include "entity_record.h"

#include "database.h"
#include "dxf_reader.h"
#include "grip.h"
#include "stream.h"
#include "table_fields.h"
#include "zebcore.h"

namespace {

using zebbench::PeakKiB;

long WalkRange(DrawingDatabase* db, int32_t block) {
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, block)) return 0;
  BinaryStream* stream = zeb_CloneStreamSized(db->stream, 65536);
  zeb_SeekStream(stream, start);
  EntityRecord record{};
  DxfEntityRead read{db, stream, end, block >= 0, block >= 0, stream, &record, 0};
  long entities = 0;
  for (;;) {
    const int32_t result = zeb_DxfReadEntity(&read);
    zeb_FreeEntityRecordData(read.type, &record);
    if (result <= 0 || (block >= 0 && result == kStepLast)) break;
    ++entities;
  }
  zeb_FreeStreamClone(stream);
  return entities;
}

void BM_OpenAndWalk(benchmark::State& state) {
  const bool binary = state.range(1) != 0;
  const long megabytes = state.range(0);
  const std::string path = "/tmp/dxf-bench-" + std::to_string(getpid()) + (binary ? "-b" : "-a") + ".dxf";
  const long bytes = dxfgen::generate(path, megabytes * 1000000L, binary);
  if (bytes < 0) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  const long before = PeakKiB();
  long entities = 0;
  for (auto _ : state) {
    Grip* grip = ZEB_OpenDrawing(path.c_str());
    if (!grip) {
      state.SkipWithError("the drawing does not open");
      break;
    }
    DrawingDatabase* db = &zeb_DrawingOfGrip(grip)->db;
    entities = WalkRange(db, -1);
    for (int32_t b = 0; b < zeb_TableCount(db, kBlockTable); ++b) entities += WalkRange(db, b);
    ZEB_CloseDrawing(grip);
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["MB/s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6 * static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["peak_MiB"] = static_cast<double>(PeakKiB()) / 1024.0;
  state.counters["peak_growth_MiB"] = static_cast<double>(PeakKiB() - before) / 1024.0;
}

BENCHMARK(BM_OpenAndWalk)
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->ArgNames({"MB", "binary"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
