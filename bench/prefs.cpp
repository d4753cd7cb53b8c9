// Preferences store costs: single writes committed on their own, each timed alone, reported as
// the median, the 99.9th percentile and the maximum over a long run (goal: median under 40 µs,
// and no write waiting for a checkpoint: the maximum stays far below SQLite's own 10-16 ms
// fold); the calm-moment checkpoint after a thousand writes (expected about 10 ms); and
// opening a store of a long-played game, whose full integrity check runs at every start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// Writes in a row, as a long session makes them, with no calm moment in between: the log
// grows past its bound again and again, so the background fold runs beside the writes.
// Arguments: whether the background fold is on, and the pause between two writes in µs (0:
// back to back, the worst case; 250: still far busier than a game, where the fold catches up
// between writes and the log restarts, so it stays bounded).
constexpr int kWritesPerRun = 20000;

void BM_SingleWrites(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  TempStore temp;
  lw::PrefsSettings settings;
  if (state.range(0) == 0) settings.backgroundCheckpointPages = 1 << 30;  // no fold at all: the log only grows
  lw::Prefs store(temp.path, settings);
  std::vector<double> micros;
  micros.reserve(kWritesPerRun);
  int i = 0;
  for (auto _ : state) {
    // Alternating keys like a purchase: a scrambled record, then the money.
    const std::string key = (i & 1) ? "875916245" : "car_" + std::to_string(i % 40);
    const std::string value = "value " + std::to_string(i++);
    const auto start = Clock::now();
    benchmark::DoNotOptimize(store.setString(key, value));
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    if (state.range(1) > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(state.range(1)));
      state.ResumeTiming();
    }
  }
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99.9_us"] = at(0.999);
  state.counters["max_us"] = micros.back();
  state.counters["bg_checkpoints"] = store.backgroundCheckpoints();
  state.counters["log_MB"] = static_cast<double>(fs::file_size(temp.path + "-wal")) / (1 << 20);
}
BENCHMARK(BM_SingleWrites)
    ->ArgNames({"background_fold", "pause_us"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 250})
    ->Iterations(kWritesPerRun)
    ->Unit(benchmark::kMicrosecond);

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

// Opening the store of a long-played game (every car and part bought, levels done, settings:
// about 400 keys), with its full integrity check.
void BM_OpenWithIntegrityCheck(benchmark::State& state) {
  TempStore temp;
  {
    lw::Prefs store(temp.path);
    for (int i = 0; i < 400; ++i) store.setString("record-" + std::to_string(i), std::string(54, 'x'));
  }
  for (auto _ : state) {
    lw::Prefs store(temp.path);
    benchmark::DoNotOptimize(store.hasKey("record-1"));
  }
}
BENCHMARK(BM_OpenWithIntegrityCheck)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
