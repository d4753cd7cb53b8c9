#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::DrivingScene;
using test::stockCar;
using test::stockGear;
using test::stockTopSpeed;
using test::stockTorque;

TEST(Driving, FullAutomaticPullsAwayShiftsUpAtEachLimitAndSettlesAtTopSpeed) {
  const CarData car = stockCar();
  const Gear& g = stockGear(car);
  const int lastGear = static_cast<int>(g.GearboxGearRatio.size()) - 1;
  DrivingScene d(car);
  d.play.seconds(1);  // settle on the springs
  EXPECT_EQ(d.car->currentGear, 0);
  d.pedals().SetValue(1);
  // Pulls away in first gear without spinning the driven wheels.
  d.play.seconds(1.5);
  EXPECT_EQ(d.car->currentGear, 0);
  EXPECT_GT(d.forwardSpeed(), 2.f);
  for (int w = 0; w < 4; ++w) EXPECT_LT(std::abs(d.wheelAt(w).state().forwardSlip), 0.3f) << w;

  // Every up-shift happens once the speed reaches the limit of the gear it leaves.
  std::vector<float> shiftSpeeds;
  int gear = d.car->currentGear;
  const bool reached = d.driveUntil([&] {
    if (d.car->currentGear != gear) {
      EXPECT_EQ(d.car->currentGear, gear + 1);
      shiftSpeeds.push_back(d.kmh());
      gear = d.car->currentGear;
    }
    return gear == lastGear;
  }, 60);
  ASSERT_TRUE(reached);
  ASSERT_EQ(shiftSpeeds.size(), static_cast<std::size_t>(lastGear));
  for (std::size_t i = 0; i < shiftSpeeds.size(); ++i) {
    SCOPED_TRACE(i);
    const float limit = gearLimits(g, stockTorque(car), static_cast<int>(i)).upper;
    EXPECT_GE(shiftSpeeds[i], limit - 0.5f);
    EXPECT_LT(shiftSpeeds[i], limit + 3.f);
  }
  // In the last gear the engine stops pulling at the top speed: it settles there.
  d.play.seconds(25);
  const float top = stockTopSpeed(car);
  float lowest = 1e9f, highest = 0;
  for (int i = 0; i < 180; ++i) {
    d.play.frames(1);
    lowest = std::min(lowest, d.kmh());
    highest = std::max(highest, d.kmh());
    EXPECT_LE(d.car->getSpeed(), top + 1e-3f);
  }
  EXPECT_GT(lowest, 0.95f * top);
  EXPECT_LT(highest, 1.05f * top);
  EXPECT_EQ(d.car->currentGear, lastGear);
}

TEST(Driving, BrakePedalStopsTheCarThenSelectsReverseAndDrivesBack) {
  DrivingScene d;
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  ASSERT_TRUE(d.driveUntil([&] { return d.kmh() > 40; }, 20));
  EXPECT_FALSE(d.brakeLight->activeSelf());
  d.pedals().SetValue(-1);
  d.play.frames(2);
  EXPECT_TRUE(d.brakeLight->activeSelf());
  EXPECT_GT(d.car->currentGear, -1);
  // It brakes to a standstill before it may change direction.
  float lowestForward = 1e9f;
  ASSERT_TRUE(d.driveUntil([&] {
    if (d.car->currentGear >= 0) lowestForward = std::min(lowestForward, d.forwardSpeed());
    return d.car->currentGear == -1;
  }, 20));
  EXPECT_GT(lowestForward, -0.1f);
  EXPECT_LT(d.kmh(), 1.f);
  EXPECT_TRUE(d.reverseLight->activeSelf());
  // The same held pedal now drives it backwards, brake released.
  d.play.seconds(3);
  EXPECT_LT(d.forwardSpeed(), -3.f);
  EXPECT_FALSE(d.brakeLight->activeSelf());
  EXPECT_EQ(d.car->currentGear, -1);
  // The accelerator brakes a reversing car, then selects first gear and pulls forwards.
  d.pedals().SetValue(1);
  ASSERT_TRUE(d.driveUntil([&] { return d.car->currentGear == 0; }, 20));
  EXPECT_FALSE(d.reverseLight->activeSelf());
  d.play.seconds(2);
  EXPECT_GT(d.forwardSpeed(), 2.f);
}

TEST(Driving, SteerAngleNarrowsFromFullLockAtRestToAQuarterAtTopSpeed) {
  DrivingScene d;
  d.play.seconds(2);  // landed and at rest
  d.wheel().hold(true);
  d.wheel().setAngle(d.wheel().MaxAngle);
  d.play.frames(1);
  EXPECT_NEAR(d.car->wheels.getSteerAngle(), 30.f, 1e-3);
  EXPECT_NEAR(d.wheelAt(1).steerAngle, 30.f, 1e-3);
  EXPECT_FLOAT_EQ(d.wheelAt(2).steerAngle, 0.f);
  // Straight ahead to top speed, then full lock again.
  d.wheel().setAngle(0);
  d.pedals().SetValue(1);
  const float top = stockTopSpeed(stockCar());
  ASSERT_TRUE(d.driveUntil([&] { return d.kmh() > 0.97f * top; }, 90));
  d.wheel().setAngle(-d.wheel().MaxAngle);
  d.play.frames(1);
  EXPECT_NEAR(d.car->wheels.getSteerAngle(), -7.5f, 0.05f);
}

/// Pulls the handbrake (or not) in the turn the car is in, and returns the largest rear
/// sideways slip over the next 1.5 s.
float largestRearSlipWithHandbrake(DrivingScene& d, bool handbrake) {
  d.car->hooks.handbrakeButton = [handbrake] { return handbrake; };
  float largest = 0;
  for (int i = 0; i < 90; ++i) {
    d.play.frames(1);
    for (int w : {2, 3}) {
      lw::WheelHit hit;
      if (d.wheelAt(w).getGroundHit(hit)) largest = std::max(largest, std::abs(hit.sidewaysSlip));
    }
  }
  return largest;
}

/// Largest rear sideways slip once a steady turn at 60 km/h goes on for 1.5 s, with or
/// without the handbrake pulled.
float rearSlipInATurn(bool handbrake) {
  DrivingScene d;
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  EXPECT_TRUE(d.driveUntil([&] { return d.kmh() > 60; }, 30));
  d.pedals().SetValue(0);
  d.wheel().hold(true);
  d.wheel().setAngle(0.3f * d.wheel().MaxAngle);  // about 1 g: the tyres hold it
  d.play.seconds(1);
  const float largest = largestRearSlipWithHandbrake(d, handbrake);
  EXPECT_EQ(d.car->wheels.handbrake, handbrake);
  return largest;
}

TEST(Driving, HandbrakeInAFastTurnMakesTheRearWheelsSlide) {
  const float without = rearSlipInATurn(false);
  const float with = rearSlipInATurn(true);
  EXPECT_LT(without, 0.25f);
  EXPECT_GT(with, 0.35f);
}

TEST(Driving, FootBrakeHoldsTheCarOnATenPercentSlope) {
  CarData car = stockCar();
  car.carConfig.gearType = GearTypes::RealAutomatic;  // the brake pedal only brakes, never reverses
  const float slope = std::atan(0.1f) * lw::kRad2Deg;
  for (float facing : {slope, -slope}) {  // nose uphill, then nose downhill
    SCOPED_TRACE(facing);
    DrivingScene d(car, facing);
    d.pedals().SetValue(-1);
    d.play.seconds(2);  // land and take the brake
    const lw::vec3 start = d.carTransform().position();
    d.play.seconds(10);
    // The foot brake holds the front axle only; the rear wheels roll free.
    EXPECT_LT(glm::distance(d.carTransform().position(), start), 0.1f)
        << "front-braked car creeps: the wheel solve assumes all four wheels push alike";
    EXPECT_EQ(d.car->currentGear, 0);
    EXPECT_TRUE(d.brakeLight->activeSelf());
  }
}

TEST(Driving, DroppedOntoTheGroundItComesToRestAndStaysThere) {
  DrivingScene d(stockCar(), 0, 0.6f);
  d.play.seconds(4);
  EXPECT_LT(glm::length(d.body().velocity()), 0.02f);
  EXPECT_LT(glm::length(d.body().angularVelocity()), 0.02f);
  const lw::vec3 rest = d.carTransform().position();
  const lw::quat restRotation = d.carTransform().rotation();
  for (int w = 0; w < 4; ++w) EXPECT_TRUE(d.wheelAt(w).isGrounded()) << w;
  d.play.seconds(10);
  EXPECT_LT(glm::distance(d.carTransform().position(), rest), 0.01f);
  EXPECT_LT(lw::angleBetween(d.carTransform().rotation(), restRotation), 0.1f);
  EXPECT_EQ(d.car->currentGear, 0);
  EXPECT_FLOAT_EQ(d.car->getSpeed(), d.kmh() > 0 ? std::min(d.kmh(), d.car->currentGearMaxSpeed) : 0.f);
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

using lw::Key;
using test::DrivingScene;
using test::stockCar;
using test::stockGear;
using test::stockTorque;

TEST(DrivingKeys, ArrowsAndLettersPressThePedalsAndTurnTheWheel) {
  DrivingScene d;
  d.play.seconds(0.5);
  d.play.holdKey(Key::UpArrow);
  d.play.seconds(2);
  EXPECT_FLOAT_EQ(d.pedals().targetValue, 1.f);
  EXPECT_GT(d.forwardSpeed(), 3.f);
  d.play.releaseKey(Key::UpArrow);
  d.play.frames(2);
  EXPECT_FLOAT_EQ(d.pedals().targetValue, 0.f);
  d.play.holdKey(Key::D);
  d.play.seconds(1);
  EXPECT_FLOAT_EQ(d.wheel().getValue(), 1.f);
  EXPECT_GT(d.car->wheels.getSteerAngle(), 20.f);  // turning right, narrowed a little by the speed
  d.play.releaseKey(Key::D);
  d.play.seconds(2);
  EXPECT_FLOAT_EQ(d.car->wheels.getSteerAngle(), 0.f);  // the wheel centred itself
  d.play.holdKey(Key::S);
  d.play.frames(3);
  EXPECT_FLOAT_EQ(d.pedals().targetValue, -1.f);
  EXPECT_TRUE(d.brakeLight->activeSelf());
  d.play.releaseKey(Key::S);
  // Space pulls the handbrake: the rear wheels brake and lose sideways grip, the front keep theirs.
  const lw::WheelFrictionCurve authored = stockCar().wheel.sidewaysFriction;
  const HandbrakeSettings& pulled = d.car->wheels.handbrakeSettings;
  d.play.holdKey(Key::Space);
  d.play.frames(2);
  EXPECT_TRUE(d.car->wheels.handbrake);
  EXPECT_GE(d.wheelAt(2).brakeTorque, pulled.rearBrakeShare * d.car->carConfig.BreakePower);
  EXPECT_FLOAT_EQ(d.wheelAt(0).sidewaysFriction.extremumValue, authored.extremumValue);
  EXPECT_FLOAT_EQ(d.wheelAt(3).sidewaysFriction.asymptoteValue, pulled.rearGripShare * authored.asymptoteValue);
  d.play.releaseKey(Key::Space);
  d.play.frames(2);
  EXPECT_FALSE(d.car->wheels.handbrake);
  EXPECT_FLOAT_EQ(d.wheelAt(3).sidewaysFriction.asymptoteValue, authored.asymptoteValue);
}

TEST(DrivingKeys, GamepadTriggersStickAndButtonDriveLikeTheKeys) {
  DrivingScene d;
  d.play.seconds(0.5);
  d.play.input([] {
    lw::Input::gamepadConnected(3, "pad");
    lw::Input::gamepadAxisMoved(3, lw::GamepadAxis::RightTrigger, 0.6f);
    lw::Input::gamepadAxisMoved(3, lw::GamepadAxis::LeftX, -0.5f);
  });
  d.play.seconds(2);
  EXPECT_FLOAT_EQ(d.pedals().targetValue, 0.6f);
  EXPECT_GT(d.forwardSpeed(), 2.f);
  EXPECT_FLOAT_EQ(d.wheel().getValue(), -0.5f);
  EXPECT_LT(d.car->wheels.getSteerAngle(), -10.f);
  d.play.input([] {
    lw::Input::gamepadAxisMoved(3, lw::GamepadAxis::RightTrigger, 0);
    lw::Input::gamepadAxisMoved(3, lw::GamepadAxis::LeftTrigger, 1);
    lw::Input::gamepadAxisMoved(3, lw::GamepadAxis::LeftX, 0);
    lw::Input::gamepadButton(3, lw::GamepadButton::A, true);
  });
  d.play.frames(2);
  EXPECT_FLOAT_EQ(d.pedals().targetValue, -1.f);
  EXPECT_TRUE(d.car->wheels.handbrake);
  d.play.seconds(1);
  EXPECT_FLOAT_EQ(d.wheel().currentAngle, 0.f);  // stick let go: the wheel centres
}

TEST(DrivingGearbox, RealAutomaticShiftsWithSpeedButChangesDirectionOnlyOnItsKeys) {
  CarData car = stockCar();
  car.carConfig.gearType = GearTypes::RealAutomatic;
  DrivingScene d(car);
  d.play.seconds(1);
  // Standing, the brake pedal only brakes: no reverse without Left Control.
  d.pedals().SetValue(-1);
  d.play.seconds(1);
  EXPECT_EQ(d.car->currentGear, 0);
  d.play.tapKey(Key::LeftControl);
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, -1);
  EXPECT_TRUE(d.reverseLight->activeSelf());
  // In reverse the accelerator drives backwards; Left Shift is ignored while it rolls.
  d.pedals().SetValue(1);
  d.play.seconds(2);
  EXPECT_LT(d.forwardSpeed(), -2.f);
  d.play.tapKey(Key::LeftShift);
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, -1);
  // Stop with the brake, then Left Shift selects first and the car pulls forwards, shifting up.
  d.pedals().SetValue(-1);
  ASSERT_TRUE(d.driveUntil([&] { return d.kmh() < 0.5f; }, 10));
  d.play.tapKey(Key::LeftShift);
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, 0);
  d.pedals().SetValue(1);
  ASSERT_TRUE(d.driveUntil([&] { return d.car->currentGear == 2; }, 30));
  // Slowing down shifts down again, but never past first into reverse.
  d.pedals().SetValue(-1);
  ASSERT_TRUE(d.driveUntil([&] { return d.kmh() < 0.5f; }, 30));
  d.play.seconds(1);
  EXPECT_EQ(d.car->currentGear, 0);
}

TEST(DrivingGearbox, ManualShiftsOnlyOnItsKeysAndHoldsTheLimitOfItsGear) {
  CarData car = stockCar();
  car.carConfig.gearType = GearTypes::Manuel;
  DrivingScene d(car);
  d.play.seconds(1);
  d.pedals().SetValue(1);
  const Gear& g = stockGear(car);
  const float firstLimit = gearLimits(g, stockTorque(car), 0).upper;
  d.play.seconds(8);
  EXPECT_EQ(d.car->currentGear, 0);  // no shift by itself
  EXPECT_NEAR(d.kmh(), firstLimit, 2.f);  // the engine stops pulling at the gear's limit
  EXPECT_LE(d.car->getSpeed(), firstLimit);
  d.play.tapKey(Key::LeftShift);
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, 1);
  EXPECT_FLOAT_EQ(d.car->previousGearMaxSpeed, firstLimit);
  d.play.seconds(3);
  EXPECT_GT(d.kmh(), firstLimit + 5);
  // Both keys in one frame: back where it was, limits recomputed.
  d.play.input([] {
    lw::Input::keyDown(Key::LeftShift);
    lw::Input::keyDown(Key::LeftControl);
  });
  d.play.frames(1);
  d.play.input([] {
    lw::Input::keyUp(Key::LeftShift);
    lw::Input::keyUp(Key::LeftControl);
  });
  d.play.frames(1);
  EXPECT_EQ(d.car->currentGear, 1);
  EXPECT_FLOAT_EQ(d.car->currentGearMaxSpeed, gearLimits(g, stockTorque(car), 1).upper);
  // Down-shifts need no speed condition: even reverse at speed, which then only brakes.
  d.play.tapKey(Key::LeftControl);
  d.play.frames(2);
  d.play.tapKey(Key::LeftControl);
  d.play.frames(2);
  EXPECT_EQ(d.car->currentGear, -1);
}

TEST(DrivingGearbox, SpeedReadingStaysWithinTheGearAndRevsRiseAcrossEachBand) {
  const CarData car = stockCar();
  DrivingScene d(car);
  d.play.seconds(4);  // the needle eases onto idle revs
  const float idle = d.car->interiorRpmMeter.currentValue;
  EXPECT_NEAR(idle, car.carConfig.IdleRPM, 5);
  // Reversing: the reading is positive and the revs climb from idle toward the reverse limit.
  d.pedals().SetValue(-1);
  d.play.seconds(3);
  EXPECT_EQ(d.car->currentGear, -1);
  EXPECT_GT(d.car->getSpeed(), 5.f);
  EXPECT_GT(d.car->interiorRpmMeter.currentValue, idle + 500);
  EXPECT_NEAR(d.car->interiorSpeedMeter.currentValue, d.car->getSpeed(), 3.f);
  EXPECT_LE(d.car->getSpeed(), d.car->currentGearMaxSpeed);
  EXPECT_NEAR(d.car->rpmTarget(d.car->currentGearMaxSpeed, d.car->currentGearMaxSpeed, 0), car.carConfig.MaxEngineRPM, 1e-3);
  // The interior steering wheel turns 500 degrees at full input.
  d.wheel().hold(true);
  d.wheel().setAngle(d.wheel().MaxAngle * 0.5f);
  d.play.frames(1);
  EXPECT_NEAR(lw::deltaAngle(0, d.car->carConfig.steeringWheelTrans->transform().localEulerAngles().z), -250.f + 360.f, 1e-2);
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

using test::DrivingScene;
using test::stockCars;
using test::stockGear;
using test::stockTopSpeed;

/// Every car of the authored garage, on its stock engine and brake: it pulls away in first
/// gear, the automatic takes it to the top speed of its gear rule, the brake stops it, and
/// standing it stays where it is.
TEST(DrivingAuthoredCars, EachStockCarPullsAwayReachesItsTopSpeedAndStandsStill) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    DrivingScene d(car);
    d.play.seconds(3);
    const lw::vec3 rest = d.carTransform().position();
    d.play.seconds(5);
    // A centre of mass off the middle of the wheelbase makes the physics wheels creep.
    EXPECT_LT(glm::distance(d.carTransform().position(), rest), 0.05f)
        << "creeps while standing; centre of mass z = " << car.centerOfMass.z;
    d.pedals().SetValue(1);
    d.play.seconds(0.6);
    EXPECT_EQ(d.car->currentGear, 0);
    EXPECT_GT(d.forwardSpeed(), 0.3f);
    const float top = stockTopSpeed(car);
    EXPECT_TRUE(d.driveUntil([&] { return d.kmh() > 0.95f * top; }, 90)) << "top " << top << " reached " << d.kmh();
    d.play.seconds(3);
    EXPECT_LT(d.kmh(), 1.05f * top);
    EXPECT_EQ(d.car->currentGear, static_cast<int>(stockGear(car).GearboxGearRatio.size()) - 1);
    d.pedals().SetValue(-1);
    EXPECT_TRUE(d.driveUntil([&] { return d.car->currentGear == -1; }, 40));
  }
}

/// Largest rear sideways slip of a car in a steady turn at 60 km/h whose steer angle asks for
/// `lateralG` of sideways grip (on a wheelbase L at speed v: tan(steer) = L * a / v^2), once the
/// turn goes on for 1.5 s with or without the handbrake pulled.
float rearSlipInATurnAsking(const CarData& car, float lateralG, bool handbrake) {
  constexpr float kSpeed = 60 / 3.6f;  // m/s
  DrivingScene d(car);
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  EXPECT_TRUE(d.driveUntil([&] { return d.kmh() > kSpeed * 3.6f; }, 30));
  d.pedals().SetValue(0);
  d.wheel().hold(true);
  // The wheel turns the front wheels in proportion, narrowed with speed: scale a first try.
  const float probe = 0.3f * d.wheel().MaxAngle;
  d.wheel().setAngle(probe);
  d.play.frames(1);
  const float steer = std::atan(car.wheelBase * lateralG * 9.81f / (kSpeed * kSpeed)) * lw::kRad2Deg;
  d.wheel().setAngle(std::min(d.wheel().MaxAngle, probe * steer / d.car->wheels.getSteerAngle()));
  d.play.seconds(1);
  return largestRearSlipWithHandbrake(d, handbrake);
}

/// The handbrake swaps the sideways grip for its own lower values: every stock car's authored
/// grip must lie well above them, so that a fast turn at the limit of the authored grip, which
/// the car holds, becomes a slide of the tail once the handbrake is pulled.
TEST(DrivingAuthoredCars, EachStockCarHoldsAFastTurnAndSlidesItsRearOnTheHandbrake) {
  for (const CarData& car : stockCars()) {
    SCOPED_TRACE(car.carId);
    const lw::WheelFrictionCurve& grip = car.wheel.sidewaysFriction;
    EXPECT_LT(rearSlipInATurnAsking(car, grip.extremumValue, false), 0.25f);
    EXPECT_GT(rearSlipInATurnAsking(car, grip.extremumValue, true), 0.35f)
        << "sideways grip " << grip.extremumValue << " / " << grip.asymptoteValue;
  }
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

using test::DrivingScene;

/// The HUD's on-screen controls as the player touches them: an accelerator pad whose press
/// and release call Pedals.SetValue(1) and (0), and the steering wheel image.
void addTouchControls(lw::Scene& s) {
  auto& canvas = s.createObject("Canvas");
  canvas.addComponent<lw::RectTransform>();
  canvas.addComponent<lw::Canvas>();
  auto& pad = canvas.createChild("Accelerator");
  auto& padRect = pad.addComponent<lw::RectTransform>();
  padRect.setAnchors({0.9f, 0.2f}, {0.9f, 0.2f});
  padRect.sizeDelta = {200, 300};
  pad.addComponent<lw::Image>();
  auto& events = pad.addComponent<lw::PointerEvents>();
  events.down = [](const lw::PointerEvent&) { Pedals::instance->SetValue(1); };
  events.up = [](const lw::PointerEvent&) { Pedals::instance->SetValue(0); };
  auto& wheel = canvas.createChild("WheelImage");
  auto& wheelRect = wheel.addComponent<lw::RectTransform>();
  wheelRect.setAnchors({0.15f, 0.3f}, {0.15f, 0.3f});
  wheelRect.sizeDelta = {400, 400};
  wheel.addComponent<lw::Image>();
  wheel.addComponent<WheelSteering>().MaxAngle = 180;
}

TEST(DrivingTouch, HoldingThePedalAndDraggingTheWheelDrivesInACircle) {
  DrivingScene d(test::stockCar(), 0, 0.05f, GameMode::GamePlay, [](lw::Scene& s, CarMovement&) {
    // The scene's own wheel gives way to the one on the canvas.
    for (const auto& root : s.roots())
      if (root->name == "SteeringWheel") {
        s.world().destroyImmediate(*root);
        break;
      }
    addTouchControls(s);
  });
  d.play.frames(1);
  ASSERT_TRUE(WheelSteering::instance);
  ASSERT_EQ(WheelSteering::instance->sceneObject().name, "WheelImage");
  d.play.seconds(0.5);
  ASSERT_GE(d.play.touch("Accelerator", 1), 0);
  d.play.seconds(2);
  EXPECT_GT(d.forwardSpeed(), 3.f);
  // A second finger turns the wheel clockwise from its top while the first holds the pedal.
  const lw::vec2 c = WheelSteering::instance->centerPosition;
  d.play.pointerDown(2, c + lw::vec2(0, 150));
  for (int i = 1; i <= 10; ++i) {
    const float a = 9.f * static_cast<float>(i) * lw::kDeg2Rad;
    d.play.pointerMove(2, c + 150.f * lw::vec2(std::sin(a), std::cos(a)));
    d.play.frames(1);
  }
  EXPECT_GT(d.car->wheels.getSteerAngle(), 5.f);  // right
  d.play.seconds(2);
  EXPECT_GT(d.body().angularVelocity().y, 0.1f);  // turning right: heading grows
  EXPECT_GT(d.forwardSpeed(), 3.f);
  // Lifting both fingers: the wheel centres and the pedal ramps back.
  d.play.pointerUp(2);
  d.play.pointerUp(1);
  d.play.seconds(1.5);
  EXPECT_FLOAT_EQ(d.car->wheels.getSteerAngle(), 0.f);
  EXPECT_FLOAT_EQ(Pedals::instance->getValue(), 0.f);
}

}  // namespace
}  // namespace laneway
