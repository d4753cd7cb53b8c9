// Engine core costs: one frame of many updating objects, and resuming many waiting sequences.
#include <benchmark/benchmark.h>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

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

}  // namespace
