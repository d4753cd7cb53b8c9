// Cost of a run: one headless frame (60 a second) of the gameplay scene in each mode with its
// level's traffic, the player's car standing with the engine running and the mode's clock
// counting. Counters: heap allocations and store writes per frame (the goal is none of either
// while nothing changes), and the frame profile's physics and update phases in milliseconds.
#include <benchmark/benchmark.h>


#include "bench/allocation_count.h"
#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace {

using laneway::LevelType;

/// The game from its start scene to a run of `mode` on the first level.
struct RunScene {
  lw::Play play;
  explicit RunScene(LevelType mode) {
    laneway::registerScenes(play.world());
    play.boot(laneway::kStartScene);
    reach(laneway::kMenuScene);
    laneway::Level& level = *laneway::LevelManager::instance->activeLevel;
    level.checkpoint.time = level.drift.time = level.park.time = level.highway.time = 3600;  // no time-over
    laneway::LevelManager::instance->StartLevelMode(mode);
    reach(laneway::kRunScene);
  }
  void reach(const std::string& scene) {
    play.runUntil([&] {
      return play.world().activeScene().name() == scene && !laneway::LoadingManager::instance->loading();
    }, 20);
  }
};

void BM_RunFrame(benchmark::State& state) {
  lw::Log::setQuiet(true);
  const auto mode = static_cast<LevelType>(state.range(0));
  RunScene run(mode);
  run.play.seconds(3);  // settled, traffic under way, the bars' first glides done
  const long long allocationsBefore = bench::heapAllocations.load();
  const int64_t writesBefore = run.play.store().writesTaken();
  double physics = 0, update = 0;
  for (auto _ : state) {
    run.play.frames(1);
    physics += run.play.engine().profile().physics;
    update += run.play.engine().profile().update;
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = static_cast<double>(bench::heapAllocations.load() - allocationsBefore) / frames;
  state.counters["store_writes_per_frame"] = static_cast<double>(run.play.store().writesTaken() - writesBefore) / frames;
  state.counters["physics_ms"] = physics / frames;
  state.counters["update_ms"] = update / frames;
  state.SetLabel(laneway::levelTypeName(mode));
}

BENCHMARK(BM_RunFrame)
    ->Arg(int(LevelType::Checkpoint))
    ->Arg(int(LevelType::Park))
    ->Arg(int(LevelType::Drift))
    ->Arg(int(LevelType::Highway))
    ->Arg(int(LevelType::FreeRide))
    ->Arg(int(LevelType::FreeTwoWay))
    ->Arg(int(LevelType::FreeOneWay))
    ->Unit(benchmark::kMillisecond);

}  // namespace
