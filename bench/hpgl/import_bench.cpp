// Imports a generated 10 MB plot through the simulated host into drawing entities, as the menu command
// does (the file and settings dialogs answered), beside the outside converter hp2xx turning the same
// plot into a DXF file in the same run. Reports MB/s, the entities made, hp2xx's time and how many
// times faster the import is.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>

#include "generated_plot.h"
#include "host/host.h"
#include "peak_memory.h"

extern char** environ;

namespace {

const char kOutside[] = "/usr/bin/hp2xx";

// The outside converter's wall time for plot -> DXF, or a negative value when it cannot run.
double OutsideSeconds(const std::string& plot, const std::string& out) {
  const char* argv[] = {kOutside, "-q", "-m", "dxf", "-f", out.c_str(), plot.c_str(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int failed = posix_spawn(&pid, kOutside, &files, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Argument 0: MB of plot; argument 1: 0 the blocks of the reader's benchmark (long zigzag polylines),
// 1 blocks shaped like a drawing's plot. Each iteration runs the outside converter and then the import,
// so that both meet the same load on a shared machine; the figures compare their medians.
void BM_ImportThroughHost(benchmark::State& state) {
  const long bytes = state.range(0) << 20;
  std::string plot = state.range(1) ? zebbench::MakePlot(bytes, zebbench::DrawingBlock) : zebbench::MakePlot(bytes);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("plotport-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  if (plot.empty()) {
    state.SkipWithError("cannot write the plot");
    return;
  }
  w32_SetWindowsDirectory(dir.c_str());
  const bool outsideRuns = access(kOutside, X_OK) == 0;

  long entities = 0;
  std::vector<double> inside, outside;
  for (auto _ : state) {
    state.PauseTiming();
    if (outsideRuns) outside.push_back(OutsideSeconds(plot, (dir / "outside.dxf").string()));
    {
      host::Host host;
      host.RecordCalls(false);
      host.NewDocument("C:\\drawings\\plot.dwg", "plot.dwg");
      std::string error;
      if (!host.LoadAddIn(PLOTPORT, &error)) {
        state.SkipWithError(error.c_str());
        break;
      }
      w32_AnswerFileDialog(plot.c_str());
      w32_AnswerDialog(129, "ok");
      state.ResumeTiming();
      auto start = std::chrono::steady_clock::now();
      host.RunMenu("HPGL/2 Import");
      inside.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      state.PauseTiming();
      if (host.StatusText() != "Conversion Done") state.SkipWithError("the import did not finish");
      entities = long(host.Entities(1).size());
    }  // the drawing and its entities go with the host, outside the timing
    state.ResumeTiming();
  }
  w32_ClearAnswers();
  w32_SetWindowsDirectory(nullptr);
  std::filesystem::remove_all(dir);
  std::remove(plot.c_str());
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["entities"] = double(entities);
  state.counters["peak_rss_KiB"] = double(zebbench::PeakKiB());
  state.counters["import_median_s"] = Median(inside);
  bool outsideOk = !outside.empty() && std::all_of(outside.begin(), outside.end(), [](double s) { return s > 0; });
  if (outsideOk && !inside.empty()) {
    state.counters["hp2xx_to_dxf_s"] = Median(outside);
    state.counters["times_faster_than_hp2xx"] = Median(outside) / Median(inside);
  }
}

BENCHMARK(BM_ImportThroughHost)
    ->ArgNames({"MB", "drawing"})
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
