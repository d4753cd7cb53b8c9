// The start and the scene switches: launch to the interactive menu (headless, and drawn at
// 1280x720 offscreen), and the work of switching to "Scene" and back to "Garage". The loading
// screen's minimum time is a deliberate hold and is set to 0 here: these time the work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/app/desktop_platform.h"
#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "game/gameplay/level_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

void registerWithoutHold(lw::World& world) {
  laneway::registerScenes(world);
  laneway::StartOptions options;
  options.minLoadTime = 0;
  world.registerScene(laneway::kStartScene, laneway::defineStart(options));
}

/// Frames until `scene` is active and (unless `switchOnly`) the loader has finished; false
/// when it never came. The loading screen's fade-out after the switch is a hold, as its
/// minimum time is.
bool frameUntil(lw::Engine& engine, const std::string& scene, bool switchOnly = false, int* frames = nullptr) {
  for (int i = 0; i < 2000; ++i) {
    if (engine.world().activeScene().name() == scene &&
        (switchOnly || (laneway::LoadingManager::instance && !laneway::LoadingManager::instance->loading())))
      return true;
    engine.frame();
    if (frames) ++*frames;
  }
  return false;
}

// Goal: at most 0.1 s from nothing to the interactive menu, headless.
void BM_LaunchToMenuHeadless(benchmark::State& state) {
  lw::Log::setQuiet(true);
  for (auto _ : state) {
    lw::Engine engine(lw::EngineSettings{}, std::make_unique<lw::HeadlessPlatform>());
    engine.addSystem(std::make_unique<lw::RenderSystem>(nullptr));
    registerWithoutHold(engine.world());
    engine.world().loadSceneNow(laneway::kStartScene);
    if (!frameUntil(engine, laneway::kMenuScene)) state.SkipWithError("the menu never came");
  }
}
BENCHMARK(BM_LaunchToMenuHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

// Goals: at most 0.12 s to the first drawn frame and 0.25 s to the interactive menu drawn at
// 1280x720 (llvmpipe), the window and GL start included. Offscreen frames advance the clock by
// a fixed frame time, so any wait of the loading screen costs drawn frames here; Arg(1) stops
// at the switch to the menu (the menu built, live and drawn once), Arg(0) once the loading
// screen has gone and the menu takes input.
void BM_LaunchToMenuDrawn(benchmark::State& state) {
  lw::Log::setQuiet(true);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  double firstFrame = 0, platformStart = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto platform = std::make_unique<lw::DesktopPlatform>();
    if (!platform->ok()) {
      state.SkipWithError("no offscreen GL");
      return;
    }
    const auto t1 = Clock::now();
    lw::Renderer& renderer = platform->renderer();
    lw::Engine engine(lw::EngineSettings{}, std::move(platform));
    engine.addSystem(std::make_unique<lw::RenderSystem>(&renderer));
    registerWithoutHold(engine.world());
    engine.world().loadSceneNow(laneway::kStartScene);
    engine.frame();  // the loading screen drawn: the first frame
    ++frames;
    const auto t2 = Clock::now();
    if (!frameUntil(engine, laneway::kMenuScene, state.range(0) == 1, &frames))
      state.SkipWithError("the menu never came");
    engine.frame();  // the menu drawn once
    ++frames;
    platformStart += std::chrono::duration<double, std::milli>(t1 - t0).count();
    firstFrame += std::chrono::duration<double, std::milli>(t2 - t0).count();
  }
  const double n = double(state.iterations());
  state.counters["window_gl_ms"] = platformStart / n;
  state.counters["first_frame_ms"] = firstFrame / n;
  state.counters["frames"] = frames / n;
}
BENCHMARK(BM_LaunchToMenuDrawn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// Goal: at most 250 ms of work for each switch (unloading, building the next scene).
void BM_SceneSwitchWork(benchmark::State& state) {
  lw::Log::setQuiet(true);
  lw::Engine engine(lw::EngineSettings{}, std::make_unique<lw::HeadlessPlatform>());
  engine.addSystem(std::make_unique<lw::RenderSystem>(nullptr));
  registerWithoutHold(engine.world());
  engine.world().loadSceneNow(laneway::kStartScene);
  frameUntil(engine, laneway::kMenuScene);
  double toRun = 0, toMenu = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    laneway::LevelManager::instance->StartLevelMode(laneway::LevelType::FreeRide);
    if (!frameUntil(engine, laneway::kRunScene)) state.SkipWithError("the run never came");
    auto t1 = Clock::now();
    laneway::LoadingManager::instance->LoadScene(laneway::kMenuScene, true, true);
    if (!frameUntil(engine, laneway::kMenuScene)) state.SkipWithError("the menu never came back");
    auto t2 = Clock::now();
    toRun += std::chrono::duration<double, std::milli>(t1 - t0).count();
    toMenu += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["to_run_ms"] = toRun / n;
  state.counters["to_menu_ms"] = toMenu / n;
}
BENCHMARK(BM_SceneSwitchWork)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
