// Reads generated R12 drawings of 20 and 200 MB, ASCII and binary, with the engine's reader beside
// two peers in the same run: dime doing the same entity walk, and the floor (the file split into
// groups, every number converted, nothing else; bench/peers). Each reader runs in a process of its
// own, in turn, a few rounds: the counters are each one's best MB/s, the engine's speed against
// the two, and each one's peak resident memory, which for the engine must not grow with the file.
//
//   bench_dxf                 the benchmark (rounds: ZEB_BENCH_ROUNDS, default 3)
//   bench_dxf --walk FILE     the engine's walk alone; prints "entities seconds"
//   bench_dxf --hash FILE     the same walk, printing a checksum of every step's result, record and
//                             line counter: two builds of the reader must print the same lines
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dxf_generate.h"

#include "entity_record.h"

#include "database.h"
#include "xdata.h"
#include "dxf_reader.h"
#include "grip.h"
#include "stream.h"
#include "table_fields.h"
#include "zebcore.h"

namespace {

// FNV-1a over bytes.
struct Checksum {
  uint64_t h = 1469598103934665603ull;
  void add(const void* data, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
  }
  template <typename T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
};

// Prints a line per step: the result, the type, the line counter, and a checksum of the record with
// its texts and extended data taken by content rather than by address.
void HashStep(const DrawingDatabase* db, int32_t result, int32_t type, const EntityRecord& record) {
  Checksum sum;
  EntityRecord copy = record;
  // The reader resets the header and the body of the type it reads, nothing after them: those bytes
  // keep what an earlier, larger record left, and are taken as zeros. A step that reads no record
  // leaves the last one's.
  static std::size_t extent = sizeof copy;
  const EntityLayout* layout = result > 0 ? zeb_EntityLayout(type) : nullptr;
  if (layout && layout->held) extent = zeb_RecordExtent(layout->family);
  std::memset(reinterpret_cast<char*>(&copy) + extent, 0, sizeof copy - extent);
  std::vector<std::string> texts;
  if (layout) {
    auto* body = reinterpret_cast<char*>(&copy.body);
    for (int i = 0; i < layout->fieldCount; ++i) {
      const EntityField& f = layout->fields[i];
      if (f.kind != FieldKind::Text) continue;
      char* text = nullptr;
      std::memcpy(&text, body + f.offset, sizeof text);
      texts.emplace_back(text ? text : "(none)");
      char* const none = nullptr;
      std::memcpy(body + f.offset, &none, sizeof none);
    }
  }
  if (copy.Xdata) {
    const XdataBuffer x = *copy.Xdata;
    sum.add(x.used);
    if (x.data) sum.add(x.data, static_cast<std::size_t>(x.used));
    copy.Xdata = nullptr;
  }
  if (result > 0) sum.add(copy);
  for (const std::string& t : texts) sum.add(t.c_str(), t.size() + 1);
  std::printf("%d %d %d %016llx\n", result, type, db->dxfLine, static_cast<unsigned long long>(sum.h));
}

long WalkRange(DrawingDatabase* db, int32_t block, bool hash = false) {
  int32_t start = 0, end = 0;
  if (!zeb_GetEntityRange(db, &start, &end, block)) return 0;
  BinaryStream* stream = zeb_CloneStreamSized(db->stream, 65536);
  zeb_SeekStream(stream, start);
  EntityRecord record{};
  DxfEntityRead read{db, stream, end, block >= 0, block >= 0, stream, &record, 0};
  long entities = 0;
  for (;;) {
    const int32_t result = zeb_DxfReadEntity(&read);
    if (hash) HashStep(db, result, read.type, record);
    zeb_FreeEntityRecordData(read.type, &record);
    if (result <= 0 || (block >= 0 && result == kStepLast)) break;
    ++entities;
  }
  zeb_FreeStreamClone(stream);
  return entities;
}

// Opens the drawing and walks every entity of its entity section and of every block with the
// record filled.
int WalkMain(const char* path, bool hash = false) {
  const auto start = std::chrono::steady_clock::now();
  Grip* grip = ZEB_OpenDrawing(path);
  if (!grip) {
    if (hash) std::printf("open failed %d\n", ZEB_GetError(nullptr));
    return 1;
  }
  DrawingDatabase* db = &zeb_DrawingOfGrip(grip)->db;
  long entities = WalkRange(db, -1, hash);
  for (int32_t b = 0; b < zeb_TableCount(db, kBlockTable); ++b) entities += WalkRange(db, b, hash);
  ZEB_CloseDrawing(grip);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (hash) std::printf("%ld entities\n", entities);
  else std::printf("%ld %.6f\n", entities, seconds);
  return 0;
}

struct Run {
  bool ok = false;
  long entities = 0;
  double seconds = 0;
  double peakMiB = 0;
};

// Runs `program` on the drawing in a child process: its own timing, and its peak memory.
Run RunChild(const char* program, const char* arg, const std::string& path) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (arg)
      execl(program, program, arg, path.c_str(), static_cast<char*>(nullptr));
    else
      execl(program, program, path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  char text[128] = "";
  std::size_t got = 0;
  for (ssize_t n; got < sizeof text - 1 && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0;)
    got += static_cast<std::size_t>(n);
  text[got] = '\0';
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(text, "%ld %lf", &run.entities, &run.seconds) == 2 && run.seconds > 0;
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return run;
}

// The best of a reader's rounds.
struct Best {
  Run best;
  bool failed = false;
  void add(const Run& r) {
    if (!r.ok)
      failed = true;
    else if (!best.ok || r.seconds < best.seconds)
      best = r;
    best.peakMiB = std::max(best.peakMiB, r.peakMiB);
  }
  double rate(long bytes) const { return best.ok ? static_cast<double>(bytes) / 1e6 / best.seconds : 0; }
};

std::string g_self;

void BM_ReadBesidePeers(benchmark::State& state) {
  const bool binary = state.range(1) != 0;
  const long megabytes = state.range(0);
  const std::string path = "/tmp/dxf-bench-" + std::to_string(getpid()) + (binary ? "-b" : "-a") + ".dxf";
  const long bytes = dxfgen::generate(path, megabytes * 1000000L, binary);
  if (bytes < 0) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  const char* roundsText = std::getenv("ZEB_BENCH_ROUNDS");
  const int rounds = roundsText && std::atoi(roundsText) > 0 ? std::atoi(roundsText) : 3;
  const bool haveDime = ZEB_PEER_DIME[0] != '\0';
  Best ours, dime, floor;
  for (auto _ : state) {
    for (int r = 0; r < rounds; ++r) {
      ours.add(RunChild(g_self.c_str(), "--walk", path));
      if (haveDime) dime.add(RunChild(ZEB_PEER_DIME, nullptr, path));
      floor.add(RunChild(ZEB_PEER_FLOOR, nullptr, path));
    }
  }
  std::remove(path.c_str());
  if (ours.failed || dime.failed || floor.failed) {
    state.SkipWithError(ours.failed ? "the engine's walk failed" : "a peer failed");
    return;
  }
  const double oursRate = ours.rate(bytes), dimeRate = dime.rate(bytes), floorRate = floor.rate(bytes);
  state.counters["entities"] = static_cast<double>(ours.best.entities);
  state.counters["MB/s"] = oursRate;
  state.counters["peak_MiB"] = ours.best.peakMiB;
  if (haveDime) {
    state.counters["dime_MB/s"] = dimeRate;
    state.counters["dime_peak_MiB"] = dime.best.peakMiB;
    state.counters["x_dime"] = oursRate / dimeRate;
  }
  state.counters["floor_MB/s"] = floorRate;
  state.counters["of_floor"] = oursRate / floorRate;
}

BENCHMARK(BM_ReadBesidePeers)
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->ArgNames({"MB", "binary"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--walk") == 0) return WalkMain(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--hash") == 0) {
    WalkMain(argv[2], true);
    return 0;
  }
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  g_self.assign(self, static_cast<std::size_t>(n));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
