/*
 * Runs cars from the game's own builder through the real physics and reads back gears and their
 * limits, steering, registration, hooks, fitted parts, and the torque, grip and braking that reach
 * the wheels. Each test makes a DrivingScene, whose constructor already runs one frame, so the
 * start-up work is done before the first check. Whatever that first frame must find in place
 * therefore goes in through the configure callback. Wheels 0 and 1 are the front axle, 2 and 3 the
 * rear.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphics.h"
#include "game/garage/car_properties.h"
#include "game/gameplay/level_manager.h"
#include "game/hud/dashboard.h"
#include "game/scenes/car_builder.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::DrivingScene;
using test::stockCar;
using test::stockGear;
using test::stockTorque;
using Shift = CarMovement::GearUpDown;

/// The HUD's digital display, so the gear and speed it is sent can be read back.
ModernDashboard& addDashboard(lw::Scene& s) {
  // The child names matter: the tests read the texts back by "Speed" and "Gear". It is called from
  // the configure callback so that the display exists when the car starts.
  auto& o = s.createObject("ModernDashboard");
  auto& dash = o.addComponent<ModernDashboard>();
  dash.speed = &o.createChild("Speed").addComponent<lw::Text>();
  dash.gear = &o.createChild("Gear").addComponent<lw::Text>();
  return dash;
}

TEST(CarMovementGears, ShiftsClampRecomputeLimitsAndShowTheGear) {
  CarData data = stockCar();
  data.carConfig.gearType = GearTypes::Manuel;  // the frame the display needs must not shift again
  DrivingScene d(data, 0, 0.05f, GameMode::GamePlay, [](lw::Scene& s, CarMovement&) { addDashboard(s); });
  CarMovement& car = *d.car;
  const Gear& g = stockGear(data);
  EXPECT_EQ(d.play.label("Gear"), "1");  // start: first gear shown as 1
  EXPECT_EQ(d.play.label("Speed"), "00");  // at least two digits
  struct Step {
    Shift shift;
    int gear;
    const char* shown;
  };
  // Forward gears count from 0 and reverse is -1, so five ratios end at index 4, which the display
  // shows as 5.
  const int last = static_cast<int>(g.GearboxGearRatio.size()) - 1;
  ASSERT_EQ(last, 4) << "the stock car has five gears";
  // The steps begin in gear 0 and each one builds on the last. The repeated down and the repeated
  // up at the ends must change nothing, and up from reverse leads straight to first, with no
  // neutral between.
  const Step steps[] = {{Shift::down, -1, "R"}, {Shift::down, -1, "R"}, {Shift::up, 0, "1"}, {Shift::up, 1, "2"},
                        {Shift::up, 2, "3"},    {Shift::up, 3, "4"},    {Shift::up, 4, "5"}, {Shift::up, last, "5"},
                        {Shift::none, last, "5"}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.shown);
    car.gearUpOrDown(st.shift);
    EXPECT_EQ(car.currentGear, st.gear);
    d.play.frames(1);  // the display reads the car after it has driven
    EXPECT_EQ(d.play.label("Gear"), st.shown);
    // The limits are worked out from the expected gear, so a shift that is clamped at either end
    // must also leave them matching the gear it stayed in.
    const GearLimits limits = gearLimits(g, stockTorque(data), st.gear);
    EXPECT_FLOAT_EQ(car.currentGearMaxSpeed, limits.upper);
    EXPECT_FLOAT_EQ(car.previousGearMaxSpeed, limits.lower);
    EXPECT_EQ(d.reverseLight->activeSelf(), st.gear == -1);
  }
}

TEST(CarMovementGears, EngineWithNoForwardGearsLeavesOnlyReverse) {
  CarData data = stockCar();
  // Emptied before the scene is built, so the car finds no first gear at its start and falls back
  // to reverse, from where shifting up has nowhere to go.
  stockGear(data).GearboxGearRatio.clear();
  const Gear& g = stockGear(data);
  DrivingScene d(data);
  EXPECT_EQ(d.car->currentGear, -1);
  d.car->gearUpOrDown(Shift::up);
  EXPECT_EQ(d.car->currentGear, -1);
  // In reverse the limit is the torque divided by both ratios in turn: a torque of 300 with ratios
  // 3 and 4 would give 25.
  EXPECT_FLOAT_EQ(d.car->currentGearMaxSpeed, stockTorque(data) / g.ReverseGearRatio / g.LastGearRatio);
  EXPECT_FLOAT_EQ(d.car->steerFactor(), 0.25f);  // no top speed: narrowest lock, no division by 0
  d.play.seconds(1);
  EXPECT_NEAR(d.car->interiorRpmMeter.targetValue, data.carConfig.IdleRPM, 10);  // standing in reverse
}

TEST(CarMovementGears, SteerFactorNarrowsLinearlyWithSpeed) {
  DrivingScene d;
  const float top = topSpeed(*d.car->carConfig.GearSettings, d.car->carConfig.EngineTorque);
  struct Case {
    float kmh, factor;
  };
  // Four shifts take the car from gear 0 to gear 4.
  d.car->gearUpOrDown(Shift::up);
  d.car->gearUpOrDown(Shift::up);
  d.car->gearUpOrDown(Shift::up);
  d.car->gearUpOrDown(Shift::up);  // last gear: its limit lets the reading reach top speed
  // The factor is 1 minus the share of top speed, never below 0.25. The floor is reached at three
  // quarters of top speed, so 0.8 gives 0.25 and not 0.2, and twice the top speed gives the same.
  for (const Case& c : {Case{0, 1}, Case{0.25f * top, 0.75f}, Case{0.5f * top, 0.5f}, Case{0.8f * top, 0.25f},
                        Case{top, 0.25f}, Case{2 * top, 0.25f}}) {
    SCOPED_TRACE(c.kmh);
    // The cases are in km/h and the body takes m/s: 90 becomes 25. No frame runs before the
    // reading, so the physics cannot change the speed in between.
    d.car->carRb->setVelocity(d.carTransform().forward() * (c.kmh / 3.6f));
    EXPECT_NEAR(d.car->steerFactor(), c.factor, 1e-3);
  }
}

TEST(CarMovementRegistration, FirstPlayerCarStaysRegisteredAndACopyDrivesItsOwnWheels) {
  DrivingScene d;
  ASSERT_EQ(CarMovement::playerCar.get(), d.car);
  lw::SceneObject& copy = d.play.world().instantiate(d.car->sceneObject());
  // Set 10 m to the side so that the two cars do not start inside each other.
  copy.transform().setPosition({10, 0.35f, 0});
  d.play.frames(1);
  auto* second = copy.getComponent<CarMovement>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CarMovement::playerCar.get(), d.car);
  EXPECT_FALSE(d.car->sceneObject().destroying());
  // Every reference of the copy points into the copy.
  for (Wheel* w : second->wheels.all()) {
    // A reference still pointing into the first car would make the copy turn that car's wheels.
    ASSERT_TRUE(w->wheelCollider);
    EXPECT_TRUE(w->wheelCollider->sceneObject().isChildOf(copy));
    ASSERT_TRUE(w->wheelTransform);
    EXPECT_TRUE(w->wheelTransform->isChildOf(copy));
  }
  EXPECT_TRUE(second->lights.breakeLight.lightOn->isChildOf(copy));
  EXPECT_TRUE(second->carSounds.Exterior->sceneObject().isChildOf(copy));
  EXPECT_EQ(second->carRb.get(), copy.getComponent<lw::RigidBody>());
  // The gearbox only has to be present; unlike the scene objects above, it is not required to be
  // the copy's own.
  EXPECT_NE(second->carConfig.GearSettings, nullptr);
  // The registration clears with its car.
  d.play.world().destroy(d.car->sceneObject());
  // The destruction takes effect with the frame, so the check has to wait for it. The scene's car
  // pointer, and the helpers that go through it, must not be used after this.
  d.play.frames(1);
  EXPECT_FALSE(CarMovement::playerCar);
}

TEST(CarMovementHooks, WreckSuspendsDrivingAndSkidMarksStartOffTheHighway) {
  struct Seen {
    int wreckFrames = 0, overtakeRays = 0;
    std::vector<int> skidWheels;
  };
  for (LevelType mode : {LevelType::FreeRide, LevelType::Highway, LevelType::FreeOneWay}) {
    SCOPED_TRACE(levelTypeName(mode));
    // These two are declared before the scene because its hooks hold references to them and run
    // for as long as it does.
    Seen seen;
    bool wrecked = false;
    DrivingScene d(stockCar(), 0, 0.05f, GameMode::GamePlay, [&](lw::Scene& s, CarMovement& car) {
      car.hooks.startSkidMarks = [&](CarMovement&, int wheel) { seen.skidWheels.push_back(wheel); };
      car.hooks.wreckCondition = [&](CarMovement&) { return wrecked; };
      car.hooks.wreckHandling = [&](CarMovement&) { ++seen.wreckFrames; };
      car.hooks.closeOvertakeRays = [&](CarMovement&) { ++seen.overtakeRays; };
      auto& levels = s.createObject("Levels").addComponent<LevelManager>();
      // The mode has to be set before the first frame, since the car decides then whether to start
      // its skid marks.
      levels.activeLevel->startingMode(mode);
      levels.activeLevel->freeRideEarningMoney = false;
    });
    // True for the one-way free ride as well: it shares the missing skid marks with the highway,
    // but not the overtake rays checked below.
    const bool highway = mode != LevelType::FreeRide;
    EXPECT_EQ(seen.skidWheels, highway ? std::vector<int>{} : (std::vector<int>{0, 1, 2, 3}));
    d.play.frames(10);
    EXPECT_EQ(seen.overtakeRays > 0, mode == LevelType::Highway);  // free rides only when they pay
    d.pedals().SetValue(1);
    d.play.seconds(0.5);
    // The hook reads this flag by reference, so the change counts from the next frame.
    wrecked = true;
    d.play.frames(1);
    // Read after the first wrecked frame and compared a second later: with the pedal still down, a
    // driving model that kept running could change it.
    const float torqueAtWreck = d.wheelAt(2).motorTorque;
    d.play.seconds(1);
    // The handling runs once in each wrecked frame: the single frame above plus 60 in the second
    // that follows.
    EXPECT_EQ(seen.wreckFrames, 61);
    EXPECT_FLOAT_EQ(d.wheelAt(2).motorTorque, torqueAtWreck);  // nothing drives it any more
  }
}

TEST(CarMovementParts, PartsFittedAfterTheDrivingModelStartsStillSetTheGearLimits) {
  CarData data = stockCar();
  data.carConfig.gearType = GearTypes::Manuel;  // no automatic shift would repair stale limits
  DrivingScene d(data, 0, 0.05f, GameMode::GamePlay, [&](lw::Scene&, CarMovement& car) {
    // Wiped before the first frame, so ratios and torque found later can only have come from the
    // engine part.
    car.carConfig.GearSettings.reset();  // only the engine part brings the ratios
    car.carConfig.EngineTorque = 0;
  });
  const Engine& engine = data.parts.engineList.front();
  // Compares pointers: the car uses the part's own gearbox object, not a copy of it.
  EXPECT_EQ(d.car->carConfig.GearSettings, engine.gear);
  d.pedals().SetValue(1);
  d.play.seconds(2);
  // The manual gearbox keeps the car in gear 0, so this must be the first gear's limit worked out
  // from the part's torque and ratios.
  EXPECT_FLOAT_EQ(d.car->currentGearMaxSpeed, gearLimits(*engine.gear, static_cast<float>(engine.torque), 0).upper);
  EXPECT_GT(d.forwardSpeed(), 1.f);
  EXPECT_FLOAT_EQ(d.car->carConfig.BreakePower, static_cast<float>(data.parts.brakeList.front().brakeForce));
}

TEST(Wheels, AxleTorqueGripRadiusAndSuspensionReachTheRightWheels) {
  DrivingScene d;
  Wheels& w = d.car->wheels;
  struct Case {
    bool front, rear;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
    // Cleared for each case, so that 700 left on an axle by the case before cannot be mistaken for
    // this one's result.
    for (int i = 0; i < 4; ++i) d.wheelAt(i).motorTorque = 0;
    w.frontWheels.useMotor = c.front;
    w.rearWheels.useMotor = c.rear;
    w.setForce(700);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(d.wheelAt(i).motorTorque, (i < 2 ? c.front : c.rear) ? 700.f : 0.f) << i;
  }
  // Gives one rear wheel a curve of its own, so the slip check below shows that setting the grip
  // hands the front-left wheel's curve to the others and does not only change the stiffness.
  d.wheelAt(2).forwardFriction.extremumSlip = 0.9f;  // differs from the front-left's
  w.setRoadGrip(2.f);
  // The first grip applied is kept: the stock handling part's, fitted at start.
  EXPECT_FLOAT_EQ(w.roadGrip, stockCar().parts.handlingList.front().roadGrip);
  for (int i = 0; i < 4; ++i) {
    // The wheels take the newest grip even though the stored one keeps its first value.
    EXPECT_FLOAT_EQ(d.wheelAt(i).forwardFriction.stiffness, 2.f);
    EXPECT_FLOAT_EQ(d.wheelAt(i).sidewaysFriction.stiffness, 2.f);
    EXPECT_FLOAT_EQ(d.wheelAt(i).forwardFriction.extremumSlip, d.wheelAt(0).forwardFriction.extremumSlip);
  }
  w.setRadius(0.4f);
  // The two axles get different heights so that a mix-up between them would show.
  w.setFrontSuspensionHeight(0.12f);
  w.setRearSuspensionHeight(0.18f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d.wheelAt(i).radius, 0.4f);
    EXPECT_FLOAT_EQ(d.wheelAt(i).suspensionDistance, i < 2 ? 0.12f : 0.18f);
  }
  w.setSteerAngle(12);
  EXPECT_FLOAT_EQ(w.getSteerAngle(), 12);
  // Steering turns the front axle only; a rear wheel stays straight.
  EXPECT_FLOAT_EQ(d.wheelAt(3).steerAngle, 0);
}

TEST(Wheels, HandbrakeLowersOnlyTheRearGripAndBrakesTheRearAndReleaseRestoresThem) {
  DrivingScene d;
  Wheels& w = d.car->wheels;
  const lw::WheelFrictionCurve authored = stockCar().wheel.sidewaysFriction;
  // The authored values are held from the start, apart from the wheels' live curves, which the
  // handbrake changes.
  EXPECT_FLOAT_EQ(w.sidewayExtremum, authored.extremumValue);
  EXPECT_FLOAT_EQ(w.sidewayAsymptote, authored.asymptoteValue);
  const HandbrakeSettings& pulled = w.handbrakeSettings;
  // The shares multiply the authored values and the given force: a rear grip share of 0.5 would
  // halve both friction values, and a brake share of 0.5 would put 1000 on each rear wheel.
  w.setHandBreakeForce(2000);
  EXPECT_TRUE(w.handbrake);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const float share = i < 2 ? 1.f : pulled.rearGripShare;
    EXPECT_FLOAT_EQ(d.wheelAt(i).sidewaysFriction.extremumValue, share * authored.extremumValue);
    EXPECT_FLOAT_EQ(d.wheelAt(i).sidewaysFriction.asymptoteValue, share * authored.asymptoteValue);
    EXPECT_FLOAT_EQ(d.wheelAt(i).brakeTorque, i < 2 ? 0.f : pulled.rearBrakeShare * 2000);
  }
  // A force of zero is the release. The grip must return to exactly the authored values, so
  // repeated pulls cannot wear it down.
  w.setHandBreakeForce(0);
  EXPECT_FALSE(w.handbrake);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(d.wheelAt(i).sidewaysFriction.extremumValue, authored.extremumValue);
    EXPECT_FLOAT_EQ(d.wheelAt(i).sidewaysFriction.asymptoteValue, authored.asymptoteValue);
    EXPECT_FLOAT_EQ(d.wheelAt(i).brakeTorque, 0.f);
  }
}

/// The foot brake acts on all four wheels, the front taking the larger share, and the
/// whole brake is twice the torque per side.
TEST(Wheels, FootBrakeActsOnBothAxlesWithAFrontBias) {
  DrivingScene d;
  d.play.seconds(1);  // resting on the springs: the wheels carry their loads
  Wheels& w = d.car->wheels;
  w.setFootBreakeForce(1000);
  float front = 0, rear = 0;
  // The conditional picks which of the two sums the wheel's torque is added to.
  for (int i = 0; i < 4; ++i) (i < 2 ? front : rear) += d.wheelAt(i).brakeTorque;
  EXPECT_GT(rear, 0.f);
  // The share is a lower bound, so the split may lean further forward: a minimum of 0.6 asks for
  // at least 1200 of the 2000 in front. The small margin absorbs rounding in the sums.
  EXPECT_GE(front, w.footBrakeSettings.minFrontShare * (front + rear) - 1e-2f);
  EXPECT_NEAR(front + rear, 2000.f, 1e-2f);
}

}  // namespace
}  // namespace laneway
