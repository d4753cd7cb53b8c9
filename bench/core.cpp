// Engine core costs: one frame of many updating objects, resuming many waiting sequences, and
// a headless frame of a driving car among many static renderers (what the city will be).
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/vehicle/pedals.h"

namespace {

struct Spinner : lw::Behaviour<Spinner> {
  float angle = 0;
  void update() override { angle += 1.f; }
};

struct Waiter : lw::Behaviour<Waiter> {
  long long resumed = 0;
  lw::Sequence loop() {
    for (;;) {
      co_await lw::nextFrame();
      ++resumed;
    }
  }
};

std::unique_ptr<lw::Engine> makeEngine() {
  lw::Log::setQuiet(true);
  return std::make_unique<lw::Engine>(lw::EngineSettings{}, std::make_unique<lw::HeadlessPlatform>());
}

// Goal: at most 2 ms a frame for 10,000 objects with one trivial updating component each.
void BM_FrameOfUpdatingObjects(benchmark::State& state) {
  auto engine = makeEngine();
  for (int i = 0; i < state.range(0); ++i) engine->world().createObject("o").addComponent<Spinner>();
  engine->frame();  // starts them
  for (auto _ : state) engine->frame();
  state.SetLabel(std::to_string(state.range(0)) + " objects");
}
BENCHMARK(BM_FrameOfUpdatingObjects)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ResumeWaitingSequences(benchmark::State& state) {
  auto engine = makeEngine();
  auto& host = engine->world().createObject("host").addComponent<Waiter>();
  for (int i = 0; i < state.range(0); ++i) host.startSequence(host.loop());
  for (auto _ : state) engine->world().resumeSequences(), lw::Time::beginFrame(0.016, 0);
  state.SetLabel(std::to_string(state.range(0)) + " sequences");
}
BENCHMARK(BM_ResumeWaitingSequences)->Arg(10000)->Unit(benchmark::kMillisecond);

constexpr float kGroundHalfSize = 20000;  // m: the car never reaches the edge in a run
constexpr float kRendererSpacing = 6;     // m between the static boxes of the grid
constexpr int kDrivingFrames = 3000;      // frames timed (50 s of driving at 60 frames/s)

/// A stock car driving at full throttle on a wide flat ground among `staticRenderers` boxes
/// that never move (a grid around the start, many in the car camera's view).
void BM_HeadlessFrameDrivingAmongStaticRenderers(benchmark::State& state) {
  lw::Log::setQuiet(true);
  const int count = static_cast<int>(state.range(0));
  lw::Play play;
  laneway::Catalogue catalogue = laneway::loadCatalogue();
  play.boot("Bench", [&](lw::SceneBuilder& b) {
    b.step([&](lw::Scene& s) {
      lw::SceneObject& ground = s.createObject("Ground");
      ground.transform().setPosition({0, -0.5f, 0});
      ground.addComponent<lw::BoxCollider>().setSize({2 * kGroundHalfSize, 1, 2 * kGroundHalfSize});
      auto mesh = lw::Mesh::box(lw::vec3(1));
      auto material = lw::Material::make(lw::vec4(0.6f, 0.6f, 0.6f, 1));
      const int side = static_cast<int>(std::ceil(std::sqrt(count)));
      for (int i = 0; i < count; ++i) {
        lw::SceneObject& o = s.createObject("Static");
        o.transform().setPosition({(float(i % side) - float(side) / 2) * kRendererSpacing + 3, 0.5f,
                                   float(i / side) * kRendererSpacing});
        o.addComponent<lw::MeshRenderer>(mesh, material);
      }
      laneway::buildCar(s, catalogue.cars.front(), {laneway::GameMode::GamePlay, true, "Car"});
      s.createObject("Pedals").addComponent<laneway::Pedals>();
    });
  });
  play.frames(60);  // settles on its springs
  laneway::Pedals::instance->SetValue(1);
  for (auto _ : state) play.frames(1);
  state.SetLabel(std::to_string(count) + " static renderers");
}
BENCHMARK(BM_HeadlessFrameDrivingAmongStaticRenderers)
    ->Arg(0)
    ->Arg(3000)
    ->Iterations(kDrivingFrames)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
