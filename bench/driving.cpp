// Cost of one frame of a driven player car: the driving model, the pedals and steering,
// four physics wheels and Bullet's step for the car on flat ground, headless at 60 frames
// a second (five physics steps every six frames).
#include <benchmark/benchmark.h>

#include "tests/game/car_movement_fixture.h"

namespace {

void BM_DrivingFrame(benchmark::State& state) {
  laneway::CarData car = laneway::test::stockCar();
  car.carConfig.gearType = laneway::GearTypes::Manuel;  // first gear caps its speed
  laneway::test::DrivingScene d(car);
  d.play.seconds(1);
  d.pedals().SetValue(1);
  d.wheel().hold(true);
  d.wheel().setAngle(0.5f * d.wheel().MaxAngle);  // circles near the origin, on the ground
  for (auto _ : state) d.play.frames(1);
  state.counters["kmh"] = d.kmh();  // still driving at the end
  state.counters["grounded"] = d.wheelAt(2).isGrounded() ? 1 : 0;
}
BENCHMARK(BM_DrivingFrame);

}  // namespace
