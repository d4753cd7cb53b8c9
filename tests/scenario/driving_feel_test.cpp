// How every stock car drives, built by the game's builder on its stock parts: the goals of
// the driving table (bench_driving_feel prints the figures) checked as behaviour, with margins.
#include <gtest/gtest.h>

#include <optional>

#include "tests/game/driving_measures.h"

namespace laneway {
namespace {

using namespace test;

constexpr float kMostBrakingMetres = 45;  // 100 -> 0 km/h with the stock brake

/// Every tier of kind R of every stock car, fitted in list order: `measure` (car, part,
/// whether it is the stock part) answers the tier's figure, which must beat the tier before
/// by at least `least` (a figure that should go down is handed in negated).
template <class R, class Measure>
void expectEachTierBetter(float least, Measure measure) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    std::optional<float> previous;
    for (const R& part : partList<R>(car.parts)) {
      SCOPED_TRACE(part.id);
      const float figure = measure(car, part, &part == &partList<R>(car.parts).front());
      if (previous) {
        EXPECT_GT(figure, *previous + least);
      }
      previous = figure;
    }
  }
}

TEST(DrivingFeel, EveryBrakeStopsFromAHundredWithoutLockingAndEachUpgradeStopsShorter) {
  constexpr float kLeastGainMetres = 1;
  expectEachTierBetter<Brake>(kLeastGainMetres, [](const CarData& car, const Brake& brake, bool stock) {
    const BrakeStop stop = brakeStop(car, true, fitting(Brake::kKind, brake.id));
    EXPECT_GT(stop.metres, 0) << "never stopped";
    EXPECT_GT(stop.slowestWheelSlip, DrivingMeasureSettings{}.lockedSlip) << "a wheel locked";
    if (stock) {
      EXPECT_LE(stop.metres, kMostBrakingMetres + 1);
    }
    return -stop.metres;
  });
}

TEST(DrivingFeel, EveryCarPullsToAHundredInFourToTwelveSecondsAndEachEngineUpgradeIsQuicker) {
  constexpr float kLeastGainSeconds = 0.3f;
  expectEachTierBetter<Engine>(kLeastGainSeconds, [](const CarData& car, const Engine& engine, bool stock) {
    const double sprint = zeroTo100(car, fitting(Engine::kKind, engine.id));
    EXPECT_GT(sprint, 0.0) << "never reached 100 km/h";
    if (stock) {
      EXPECT_GE(sprint, 4.0);
      EXPECT_LE(sprint, 12.5);
    }
    return sprint > 0 ? -static_cast<float>(sprint) : -1e9f;
  });
}

/// Round a 30 m circle, each handling upgrade holds a higher speed before the car runs wide.
TEST(DrivingFeel, EachHandlingUpgradeCornersFasterOnTheCircle) {
  constexpr float kLeastGainKmh = 2;
  expectEachTierBetter<Handling>(kLeastGainKmh, [](const CarData& car, const Handling& handling, bool) {
    const float kmh = corneringSpeed(car, fitting(Handling::kKind, handling.id));
    EXPECT_GT(kmh, CircleSettings{}.startKmh) << "never got round the circle";
    return kmh;
  });
}

/// Rims and suspensions are bought for their looks: none may make the car slower to 100 or
/// longer to stop than it is on its stock parts (a larger rim once cost 0.6 s and 2.7 m).
template <class R>
void expectNoWorseThanStock(const CarData& car) {
  constexpr double kSprintSlackSeconds = 0.2;
  constexpr float kStopSlackMetres = 0.5f;
  const double sprint = zeroTo100(car);
  const float stop = brakeStop(car, true).metres;
  const std::vector<R>& list = partList<R>(car.parts);
  for (auto part = list.begin() + 1; part < list.end(); ++part) {  // the first is the stock part
    SCOPED_TRACE(part->id);
    EXPECT_LE(zeroTo100(car, fitting(R::kKind, part->id)), sprint + kSprintSlackSeconds);
    EXPECT_LE(brakeStop(car, true, fitting(R::kKind, part->id)).metres, stop + kStopSlackMetres);
  }
}

TEST(DrivingFeel, NoRimOrSuspensionCostsTheCarOnTheRoad) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    expectNoWorseThanStock<Rim>(car);
    expectNoWorseThanStock<Suspension>(car);
  }
}

/// Hitting the top speed at full acceleration would take 0.8 times as long from half the top
/// speed to 90% of it as from rest to half; drag and the engine's power make it take longer.
TEST(DrivingFeel, TheTopSpeedIsApproachedNotHit) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    DrivingScene d(car);
    d.play.seconds(0.5);
    const float top = stockTopSpeed(car);
    const double toHalf = secondsTo(d, 0.5f * top, 60);
    const double onToNinety = secondsTo(d, 0.9f * top, 90);
    ASSERT_GT(toHalf, 0);
    ASSERT_GT(onToNinety, 0);
    EXPECT_GT(onToNinety, 1.2 * toHalf);
    d.play.seconds(20);
    EXPECT_LE(d.car->getSpeed(), top + 0.5f);
  }
}

TEST(DrivingFeel, TheHandbrakeInAHalfLockTurnSwingsTheTailOut) {
  constexpr float kLeastSlipDegrees = 20;
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    const TurnResult with = handbrakeTurn(car, true);
    const TurnResult without = handbrakeTurn(car, false);
    EXPECT_GE(with.largestSlip, kLeastSlipDegrees);
    EXPECT_GT(with.headingChange, without.headingChange + 5);
    EXPECT_LT(without.largestSlip, kLeastSlipDegrees) << "the turn alone holds";
  }
}

TEST(DrivingFeel, OneSideOverAKerbHighRampAtSeventyStaysUpright) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    const RampResult ramp = oneSideOverARamp(car);
    EXPECT_GT(ramp.entryKmh, 60.f);
    EXPECT_TRUE(ramp.upright);
    EXPECT_LT(ramp.largestRoll, 35.f);
  }
}

TEST(CarRighting, ACarOnItsRoofIsPutBackUprightWhereItLastStoodWell) {
  DrivingScene d;
  int righted = 0;
  d.car->hooks.righted = [&](CarMovement&) { ++righted; };
  d.play.seconds(1);
  const lw::vec3 stood = d.carTransform().position();
  // Thrown onto its roof a few metres away.
  d.carTransform().setPosition(stood + lw::vec3(3, 1.5f, 2));
  d.carTransform().setRotation(lw::angleAxis(180, lw::kForward));
  d.play.seconds(1.5);
  EXPECT_EQ(righted, 0) << "not before it has lain there a while";
  EXPECT_LT(glm::dot(d.carTransform().up(), lw::kUp), 0.f);
  ASSERT_TRUE(d.driveUntil([&] { return righted > 0; }, 3));
  d.play.seconds(1);
  EXPECT_EQ(righted, 1);
  EXPECT_GT(glm::dot(d.carTransform().up(), lw::kUp), 0.99f);
  EXPECT_LT(glm::distance(d.carTransform().position(), stood), 0.3f);
  for (int w = 0; w < 4; ++w) EXPECT_TRUE(d.wheelAt(w).isGrounded()) << w;
}

TEST(CarRighting, ACarDrivenButGoingNowhereIsPutBackAndDrivesOn) {
  DrivingScene d;
  int righted = 0;
  d.car->hooks.righted = [&](CarMovement&) { ++righted; };
  d.play.seconds(1);
  const lw::vec3 stood = d.carTransform().position();
  // Lifted onto a block with its wheels in the air, throttle held: the wheels spin, the car
  // goes nowhere.
  auto& block = d.play.world().createObject("Block");
  block.transform().setPosition(stood + lw::vec3(0, 0.4f, 20));
  block.addComponent<lw::BoxCollider>().setSize({0.6f, 0.8f, 0.6f});
  d.carTransform().setPosition(stood + lw::vec3(0, 0.95f, 20));
  d.pedals().SetValue(1);
  d.play.seconds(3);
  EXPECT_EQ(righted, 0);
  ASSERT_TRUE(d.driveUntil([&] { return righted > 0; }, 3));
  EXPECT_LT(glm::distance(d.carTransform().position(), stood), 1.f) << "back where it last stood on its wheels";
  d.play.seconds(2);
  EXPECT_GT(d.forwardSpeed(), 2.f) << "and it drives on";
}

}  // namespace
}  // namespace laneway
