// Cost of city traffic: one headless frame (60 a second) of the city (its roads, kerbs and
// buildings as colliders, its waypoint network) with 25 and with 50 traffic cars, the same on
// a plain loop of road, and how much faster than real time the city with 10 traffic cars and
// the player's car runs. Counters: forward rays cast per car per frame
// (one every 0.04 s is 0.42 at 60 frames a second), and the frame profile's physics and
// update phases in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/city_graph.h"
#include "game/scenes/city_scene.h"
#include "tests/game/traffic_fixture.h"

namespace {

using laneway::CarAISystem;
using laneway::test::LoopNetwork;
using laneway::test::TrafficScene;

laneway::Waypoints bigLoop() {
  LoopNetwork loop;
  loop.width = 200;
  loop.length = 300;
  loop.spacing = 10;
  loop.everyStraightPointStarts = true;
  return loop.build();
}

long long raysCast(const TrafficScene& t) {
  long long casts = 0;
  for (const CarAISystem* car : t.cars) casts += car->rays.casts;
  return casts;
}

/// Runs frames as the benchmark's iterations and reports the traffic's counters.
void runFrames(benchmark::State& state, TrafficScene& t) {
  const long long castsBefore = raysCast(t);
  double physics = 0, update = 0;
  for (auto _ : state) {
    t.play.frames(1);
    physics += t.play.engine().profile().physics;
    update += t.play.engine().profile().update;
  }
  const double frames = static_cast<double>(state.iterations());
  int driving = 0;
  for (const CarAISystem* car : t.cars) driving += car->driving() && TrafficScene::kmh(*car) > 1;
  state.counters["rays_per_car_frame"] = static_cast<double>(raysCast(t) - castsBefore) / (frames * t.cars.size());
  state.counters["physics_ms"] = physics / frames;
  state.counters["update_ms"] = update / frames;
  state.counters["moving_cars"] = driving;
}

void BM_LoopTrafficFrame(benchmark::State& state) {
  lw::Log::setQuiet(true);
  const int cars = static_cast<int>(state.range(0));
  TrafficScene t(bigLoop(), {.poolSize = cars, .spawn = cars});
  t.play.seconds(3);  // under way
  runFrames(state, t);
}
BENCHMARK(BM_LoopTrafficFrame)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The city with its shipped network and `cars` traffic cars (and the player's car when asked).
void bootCity(lw::Play& play, int cars, bool player) {
  play.boot("CityTraffic", [cars, player](lw::SceneBuilder& b) {
    b.step([cars, player](lw::Scene& s) {
      laneway::addSun(s);
      laneway::buildCity(s, laneway::loadCityGraph());
      laneway::addCityTraffic(s, cars, cars);
      if (player) {
        laneway::CarBuildOptions options;
        options.cameras = false;
        laneway::buildCar(s, laneway::CarData{}, options).transform().setPosition({0, 0.6f, 0});
      }
    });
  });
}

/// Runs city frames as the benchmark's iterations; the same counters as runFrames.
void runCityFrames(benchmark::State& state, lw::Play& play) {
  play.seconds(3);  // under way
  auto cars = play.world().findComponents<CarAISystem>();
  long long before = 0, after = 0;
  for (const CarAISystem* car : cars) before += car->rays.casts;
  double physics = 0, update = 0;
  for (auto _ : state) {
    play.frames(1);
    physics += play.engine().profile().physics;
    update += play.engine().profile().update;
  }
  for (const CarAISystem* car : cars) after += car->rays.casts;
  const double frames = static_cast<double>(state.iterations());
  state.counters["rays_per_car_frame"] = static_cast<double>(after - before) / (frames * cars.size());
  state.counters["physics_ms"] = physics / frames;
  state.counters["update_ms"] = update / frames;
  state.counters["cars"] = static_cast<double>(cars.size());
  state.counters["bodies"] = lw::PhysicsWorld::exists() ? lw::PhysicsWorld::current().bodyCount() : 0;
}

void BM_CityStreetsTrafficFrame(benchmark::State& state) {
  lw::Log::setQuiet(true);
  lw::Play play;
  bootCity(play, static_cast<int>(state.range(0)), false);
  runCityFrames(state, play);
}
BENCHMARK(BM_CityStreetsTrafficFrame)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CityWithPlayerRealTime(benchmark::State& state) {
  lw::Log::setQuiet(true);
  lw::Play play;
  bootCity(play, 10, true);
  runCityFrames(state, play);
  // Simulated seconds per second of the machine's time.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CityWithPlayerRealTime)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoopWithPlayerRealTime(benchmark::State& state) {
  lw::Log::setQuiet(true);
  TrafficScene t(bigLoop(), {.poolSize = 10, .spawn = 10}, [](lw::Scene& s) {
    laneway::CarBuildOptions options;
    options.cameras = false;
    auto& player = laneway::buildCar(s, laneway::CarData{}, options);
    player.transform().setPosition({-30, 0.3f, 50});
  });
  t.play.seconds(3);
  runFrames(state, t);
  // Simulated seconds per second of the machine's time.
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopWithPlayerRealTime)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Ten simulated minutes of the city with its whole pool of 40 driving (real colliders, no
/// player): how long a gridlock would show. Counters: cars standing longer than 30 s at the
/// end, the longest standing time, the fewest metres a car covered in the last minute, and
/// the contacts between traffic cars over the ten minutes.
void BM_CityFullPoolTenMinutes(benchmark::State& state) {
  lw::Log::setQuiet(true);
  constexpr int kMinutes = 10, kFrames = kMinutes * 60 * 60, kLastMinute = kFrames - 60 * 60;
  for (auto _ : state) {
    lw::Play play;
    bootCity(play, laneway::kCityTrafficPool, false);
    play.frames(1);  // the pool comes to life before the first frame
    auto cars = play.world().findComponents<CarAISystem>();
    if (cars.empty()) {
      state.SkipWithError("no traffic came to life");
      return;
    }
    std::vector<laneway::test::CollisionLog*> logs;
    for (CarAISystem* car : cars) logs.push_back(&car->sceneObject().addComponent<laneway::test::CollisionLog>());
    std::vector<lw::vec3> before(cars.size());
    std::vector<float> lastMinute(cars.size(), 0);
    for (int frame = 0; frame < kFrames; ++frame) {
      play.frames(1);
      if (frame < kLastMinute) continue;
      for (std::size_t i = 0; i < cars.size(); ++i) {
        const lw::vec3 p = cars[i]->transform().position();
        if (frame > kLastMinute) lastMinute[i] += glm::distance(p, before[i]);
        before[i] = p;
      }
    }
    int stuck = 0, touches = 0;
    float longest = 0;
    for (const CarAISystem* car : cars) {
      stuck += car->standingTime() > 30;
      longest = std::max(longest, car->standingTime());
    }
    for (const auto* log : logs)
      for (const std::string& other : log->touched) touches += other.rfind("AICar", 0) == 0;
    state.counters["cars"] = static_cast<double>(cars.size());
    state.counters["stuck_over_30s"] = stuck;
    state.counters["longest_standing_s"] = longest;
    state.counters["fewest_m_last_minute"] = *std::min_element(lastMinute.begin(), lastMinute.end());
    state.counters["traffic_contacts"] = touches;
  }
}
BENCHMARK(BM_CityFullPoolTenMinutes)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
