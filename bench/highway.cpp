// The endless highway held for half an hour of game time: the player's car at 150 km/h with
// 20 traffic cars on the one-way highway, 30 simulated minutes in one run. Counters: the
// largest world |z| of the car, its camera and the road against its bound (the shift distance
// plus the stretch's length) and of the traffic against the bound plus one part (a car may run
// past the road's end until the traffic's watch puts it back), traffic cars lost, the slowest
// and fastest speed of the player's car (a traffic car that swerves into it shows there), the distance read against the speed times the
// time (per cent off), section shifts, and the cost of a frame. A run that breaks a bound
// reports an error.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "tests/game/endless_run.h"

namespace {

using laneway::test::EndlessRunReport;
using laneway::test::HighwayRun;

constexpr double kHalfAnHour = 30 * 60;  // s of game time
constexpr int kTraffic = 20;

void BM_EndlessHighwayHalfAnHour(benchmark::State& state) {
  lw::Log::setQuiet(true);
  for (auto _ : state) {
    HighwayRun run({.traffic = kTraffic, .driver = true});
    const auto began = std::chrono::steady_clock::now();
    const EndlessRunReport r = laneway::test::driveEndlessly(run, kHalfAnHour);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double off = 100 * std::abs(r.distance - r.speedTimesTime) / r.speedTimesTime;
    state.counters["sim_min"] = r.seconds / 60;
    state.counters["km"] = r.distance / 1000;
    state.counters["dist_off_pct"] = off;
    state.counters["dist_vs_integral_m"] = r.distance - r.integrated;
    state.counters["max_world_z"] = r.largestWorldZ;
    state.counters["z_bound"] = r.bound;
    state.counters["max_traffic_z"] = r.largestTrafficZ;
    state.counters["traffic_z_bound"] = r.trafficBound;
    state.counters["shifts"] = r.shifts;
    state.counters["traffic"] = r.trafficCars;
    state.counters["lost_cars"] = r.lostCars;
    state.counters["kmh_lo"] = r.slowestKmh;
    state.counters["kmh_hi"] = r.fastestKmh;
    state.counters["frame_ms"] = 1000 * wall / (r.seconds * 60);
    if (r.largestWorldZ > r.bound || r.largestTrafficZ > r.trafficBound || r.lostCars > 0 || off > 1 || r.trafficCars != kTraffic) {
      for (const auto& [name, counter] : state.counters) std::fprintf(stderr, "%s = %g\n", name.c_str(), double(counter));
      state.SkipWithError("the endless highway broke a bound (see the counters)");
    }
  }
}
BENCHMARK(BM_EndlessHighwayHalfAnHour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
