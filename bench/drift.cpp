// Cost of a drift: headless frames (60 a second) of the drift run on the city, started from
// the menu, with the player's car standing, and while it slides with the handbrake pulled,
// the gas held and the wheel turned, laying skid lines and growing the combo. Counters: heap allocations per frame
// (the goal is none: the skid lines come from a fixed ring), sliding wheels per frame (that
// the car did slide while it was measured) and the skid lines holding points at the end.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/allocation_count.h"
#include "engine/app/play.h"
#include "engine/render/components.h"
#include "game/gameplay/level_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/skid_marks.h"

namespace {

constexpr int kMeasuredFrames = 240;  // 4 s of sliding

void reach(lw::Play& play, const std::string& scene) {
  play.runUntil([&] {
    return play.world().activeScene().name() == scene && !laneway::LoadingManager::instance->loading();
  }, 20);
}

void BM_DriftSlideFrame(benchmark::State& state) {
  lw::Play play;
  laneway::registerScenes(play.world());
  play.boot(laneway::kStartScene);
  reach(play, laneway::kMenuScene);
  laneway::Level& level = *laneway::LevelManager::instance->activeLevel;
  level.drift.time = 3600;  // no time-over
  level.drift.traffic = 0;
  laneway::LevelManager::instance->StartLevelMode(laneway::LevelType::Drift);
  reach(play, laneway::kRunScene);
  laneway::CarMovement* car = laneway::CarMovement::playerCar.get();
  laneway::SkidMarks* skids = car ? car->getComponent<laneway::SkidMarks>() : nullptr;
  if (!skids) {
    state.SkipWithError("the drift run has no player car with skid marks");
    return;
  }
  const bool slide = state.range(0) != 0;
  if (slide) {
    play.holdKey(lw::Key::W);
    play.runUntil([&] { return car->getSpeed() > 40; }, 10);
    play.holdKey(lw::Key::D);
    play.holdKey(lw::Key::Space);
  }
  play.seconds(0.5);  // the slide has begun and the ring is made

  int slidingWheelFrames = 0;
  skids->sliding = [&, feed = skids->sliding] {
    ++slidingWheelFrames;
    if (feed) feed();
  };
  const long long before = bench::heapAllocations.load();
  for (auto _ : state) play.frames(1);
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocations_per_frame"] = static_cast<double>(bench::heapAllocations.load() - before) / frames;
  state.counters["sliding_wheels_per_frame"] = slidingWheelFrames / frames;
  state.counters["skid_lines"] = static_cast<double>(std::count_if(
      skids->lines().begin(), skids->lines().end(),
      [](const laneway::SkidMarks::Line& l) { return l.renderer && l.renderer->positionCount() >= 2; }));
}

// 0: the car stands with its engine running (the run's own cost); 1: it slides.
BENCHMARK(BM_DriftSlideFrame)->Arg(0)->Arg(1)->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond);

}  // namespace
