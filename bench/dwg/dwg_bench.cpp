// Walks a large release-12 DWG drawing from the test builder entity by entity: throughput in bytes
// per second at two sizes (the walk must stay linear in the file size) and the peak resident memory.
#include <benchmark/benchmark.h>

#include "peak_memory.h"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cursor.h"
#include "database.h"
#include "dwg_builder.h"
#include "dwg_reader.h"
#include "filename.h"

namespace {

using dwgtest::Bytes;
using dwgtest::DwgBuilder;
using dwgtest::Record;

// A drawing of `groups` repetitions of a mix of entity kinds, about 400 bytes per group.
void buildDrawing(int64_t groups, const std::string& path) {
  DwgBuilder b(12);
  b.layer("0");
  b.layer("WALLS", 3);
  for (int64_t i = 0; i < groups; ++i) {
    const double x = static_cast<double>(i % 1000), y = static_cast<double>(i / 1000);
    b.entity(dwgtest::line(12, x, y, x + 1, y + 1, 1));
    Record circle(kEntityCircle, 0x01);
    circle.body.u8(5).xy(x, y).f64(0.5);
    b.entity(circle);
    Record text(kEntityText, 0, 0, 0x0001);
    text.body.xy(x, y).f64(0.2).text("label " + std::to_string(i)).f64(0.5);
    b.entity(text);
    Record arc(kEntityArc);
    arc.body.xy(x, y).f64(1).f64(0).f64(1.5);
    b.entity(arc);
    Record polyline(kEntityPolyline, 0x80, 0, 0x0001);
    polyline.body.u8(1);
    b.entity(polyline);
    for (int k = 0; k < 4; ++k) {
      Record vertex(kEntityVertex, 0, 0, 0x0004);
      vertex.body.xy(x + k, y).f64(0.1);
      b.entity(vertex);
    }
    b.entity(Record(kEntitySeqend, 0, 0, 0, Bytes().i32(0)));
  }
  std::ofstream(path, std::ios::binary) << b.build();
}

// The file is built in a child process, so the peak memory measured is the reader's alone.
std::string writeDrawing(int64_t groups) {
  const std::string path = "/tmp/bench_dwg_" + std::to_string(getpid()) + "_" + std::to_string(groups) + ".dwg";
  const pid_t child = fork();
  if (child == 0) {
    buildDrawing(groups, path);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return path;
}

void WalkDrawing(benchmark::State& state) {
  const std::string path = writeDrawing(state.range(0));
  FileName* name = zeb_NewFileName();
  std::snprintf(name->path, sizeof name->path, "%s", path.c_str());
  name->extension = name->path + path.size();
  int64_t bytes = 0, entities = 0;
  for (auto _ : state) {
    DrawingDatabase db{};
    if (!zeb_OpenDwgChecked(name, &db)) {
      state.SkipWithError("open failed");
      break;
    }
    EntityCursor* cursor = zeb_NewCursor();
    zeb_StartCursorOnEntities(cursor, &db);
    int32_t r;
    while ((r = zeb_ReadNextEntity(cursor)) > kStepEnd) entities += r >= kStepInsert;
    if (r != kStepEnd) state.SkipWithError("walk failed");
    bytes += zeb_ImageLong(db.fileHeader, 32);
    zeb_FreeCursor(cursor);
    zeb_CloseDrawingDatabase(&db);
  }
  state.SetBytesProcessed(bytes);
  state.counters["entities"] = benchmark::Counter(static_cast<double>(entities), benchmark::Counter::kIsRate);
  state.counters["MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(zebbench::PeakKiB()) / 1024.0;
  zeb_FreeFileName(name);
  std::remove(path.c_str());
}
BENCHMARK(WalkDrawing)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
