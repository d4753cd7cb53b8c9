// The driving table: every stock car, built by the game's builder on its stock parts, braked
// from 100 km/h, pulled away to 100 km/h, run to its top speed, thrown into a turn with the
// handbrake and driven with one side over a 0.4 m ramp. One row per car; then one row per
// upgrade tier of each car: every engine's 0-100 km/h, every brake's stop from 100 km/h (with
// the most negative wheel slip: -1 is a locked wheel) and every handling part's cornering
// speed on a 30 m circle. Run by hand:
//   build/bench/bench_driving_feel --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <type_traits>

#include "tests/game/driving_measures.h"

namespace {

using namespace laneway;
using namespace laneway::test;

void BM_DrivingFeel(benchmark::State& state, const CarData& car) {
  for (auto _ : state) {
    const BrakeStop full = brakeStop(car, true);
    const BrakeStop keyed = brakeStop(car, false);
    const double sprint = zeroTo100(car);
    const TopSpeed top = topSpeedRun(car);
    const TurnResult with = handbrakeTurn(car, true);
    const TurnResult without = handbrakeTurn(car, false);
    const RampResult ramp = oneSideOverARamp(car);
    state.counters["brake_m"] = full.metres;
    state.counters["brake_key_m"] = keyed.metres;
    state.counters["wheel_slip"] = full.slowestWheelSlip;
    state.counters["0_100_s"] = sprint;
    state.counters["top_30s_kmh"] = top.halfway;
    state.counters["top_kmh"] = top.end;
    state.counters["last6s_kmh"] = top.lastGain;
    state.counters["gear_top_kmh"] = stockTopSpeed(car);
    state.counters["hb_slip_deg"] = with.largestSlip;
    state.counters["hb_turn_deg"] = with.headingChange;
    state.counters["turn_deg"] = without.headingChange;
    state.counters["ramp_kmh"] = ramp.entryKmh;
    state.counters["ramp_roll_deg"] = ramp.largestRoll;
    state.counters["upright"] = ramp.upright ? 1 : 0;
  }
}

template <class R>
void BM_Tier(benchmark::State& state, const CarData& car, const R& part) {
  for (auto _ : state) {
    const auto fitted = fitting(R::kKind, part.id);
    if constexpr (std::is_same_v<R, Engine>) {
      state.counters["0_100_s"] = zeroTo100(car, fitted);
      state.counters["torque"] = part.torque;
    } else if constexpr (std::is_same_v<R, Brake>) {
      const BrakeStop stop = brakeStop(car, true, fitted);
      state.counters["brake_m"] = stop.metres;
      state.counters["wheel_slip"] = stop.slowestWheelSlip;
      state.counters["brakeForce"] = part.brakeForce;
    } else {
      const CircleResult circle = circleRun(car, fitted);
      state.counters["circle_kmh"] = circle.kmh;
      state.counters["circle_roll_deg"] = circle.largestRoll;
      state.counters["circle_slip_deg"] = circle.largestSlip;
      state.counters["roadGrip"] = part.roadGrip;
    }
    state.counters["price"] = part.price;
  }
}

template <class R>
void registerTiers(const CarData& car) {
  for (const R& part : partList<R>(car.parts))
    benchmark::RegisterBenchmark(("Tier/" + car.carId + "/" + part.id).c_str(), BM_Tier<R>, car, part)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
}

const bool registered = [] {
  for (const CarData& car : stockCars())
    benchmark::RegisterBenchmark(("DrivingFeel/" + car.carId).c_str(), BM_DrivingFeel, car)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  for (const CarData& car : stockCars()) {
    registerTiers<Engine>(car);
    registerTiers<Brake>(car);
    registerTiers<Handling>(car);
  }
  return true;
}();

}  // namespace
