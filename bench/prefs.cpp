// Preferences store costs: one write committed on its own (goal: median under 40 µs) and the
// checkpoint that folds a thousand writes' log into the file (expected about 10 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace {

namespace fs = std::filesystem;

// A store file of its own in the temporary folder, removed afterwards.
struct TempStore {
  fs::path dir = fs::temp_directory_path() / ("lw_bench_prefs_" + std::to_string(::getpid()));
  std::string path;
  TempStore() {
    lw::Log::setQuiet(true);
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite").string();
  }
  ~TempStore() { fs::remove_all(dir); }
};

void BM_CommittedWrite(benchmark::State& state) {
  TempStore temp;
  lw::Prefs store(temp.path);
  int i = 0;
  for (auto _ : state) {
    // Alternating keys like a purchase: a scrambled record, then the money.
    store.setString((i & 1) ? "875916245" : "car_1", "value " + std::to_string(i));
    if (++i % 500 == 0) {
      state.PauseTiming();  // the calm-moment checkpoint is measured on its own below
      store.checkpoint();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CommittedWrite)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The checkpoint after a thousand committed writes, as at a scene load.
void BM_CheckpointAfterThousandWrites(benchmark::State& state) {
  TempStore temp;
  lw::Prefs store(temp.path);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 1000; ++i) store.setString("key" + std::to_string(i % 50), std::to_string(i));
    state.ResumeTiming();
    store.checkpoint();
  }
}
BENCHMARK(BM_CheckpointAfterThousandWrites)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
