// Every part kind, fitted to a car the game's builder made, changes the wheel or the body it
// is sold for: one case per kind of part, each fitting the car's second record.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/components.h"
#include "game/garage/car_properties.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway {
namespace {

using test::DrivingScene;

struct FittedCar {
  DrivingScene& d;
  CarProperties& parts;
  float brakeSum() const {
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += d.wheelAt(i).brakeTorque;
    return sum;
  }
  int drivenWheel() const { return d.car->wheels.frontWheels.useMotor ? 0 : 2; }
};

struct PartCase {
  const char* kind;
  std::function<void(FittedCar&)> fit;    // fits the kind's second record
  std::function<void(FittedCar&)> check;  // reads what it must have changed
};

const PartCase kCases[] = {
    {"paint", [](FittedCar& c) { c.parts.select(c.parts.paintList[1]); },
     [](FittedCar& c) { EXPECT_EQ(c.parts.bodyMesh->material().colour, c.parts.paintList[1].color); }},
    {"spoiler", [](FittedCar& c) { c.parts.select(c.parts.spoilerList[1]); },
     [](FittedCar& c) {
       ASSERT_TRUE(c.parts.spoilerList[1].spoiler);
       EXPECT_TRUE(c.parts.spoilerList[1].spoiler->activeSelf());
       for (const Spoiler& other : {c.parts.spoilerList[0], c.parts.spoilerList[2]})
         EXPECT_TRUE(!other.spoiler || !other.spoiler->activeSelf()) << other.id;
     }},
    {"roof", [](FittedCar& c) { c.parts.select(c.parts.roofList[1]); },
     [](FittedCar& c) {
       ASSERT_TRUE(c.parts.roofList[1].roof);
       EXPECT_TRUE(c.parts.roofList[1].roof->activeSelf());
       for (const Roof& other : {c.parts.roofList[0], c.parts.roofList[2]})
         EXPECT_TRUE(!other.roof || !other.roof->activeSelf()) << other.id;
     }},
    // The shipped rims share the stock radius (a rim is a look); a larger one shows it reaches the wheels.
    {"rim", [](FittedCar& c) { c.parts.rimList[1].radius += 0.02f; c.parts.select(c.parts.rimList[1]); },
     [](FittedCar& c) {
       for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.d.wheelAt(i).radius, c.parts.rimList[1].radius) << i;
     }},
    {"handling", [](FittedCar& c) { c.parts.select(c.parts.handlingList[1]); },
     [](FittedCar& c) {
       for (int i = 0; i < 4; ++i) {
         EXPECT_FLOAT_EQ(c.d.wheelAt(i).forwardFriction.stiffness, c.parts.handlingList[1].roadGrip) << i;
         EXPECT_FLOAT_EQ(c.d.wheelAt(i).sidewaysFriction.stiffness, c.parts.handlingList[1].roadGrip) << i;
       }
     }},
    {"suspension", [](FittedCar& c) { c.parts.select(c.parts.suspensionList[1]); },
     [](FittedCar& c) {
       const Suspension& s = c.parts.suspensionList[1];
       for (int i = 0; i < 4; ++i)
         EXPECT_FLOAT_EQ(c.d.wheelAt(i).suspensionDistance, i < 2 ? s.frontSuspensionHeight : s.rearSuspensionHeight) << i;
     }},
    {"engine", [](FittedCar& c) { c.parts.select(c.parts.engineList[1]); },
     [](FittedCar& c) {
       // Full throttle from rest: the driven wheels get the new engine's torque.
       c.d.pedals().SetValue(1);
       c.d.play.seconds(1.2);
       EXPECT_FLOAT_EQ(c.d.wheelAt(c.drivenWheel()).motorTorque, static_cast<float>(c.parts.engineList[1].torque));
       EXPECT_EQ(c.d.car->carConfig.GearSettings, c.parts.engineList[1].gear);
     }},
    {"brake", [](FittedCar& c) { c.parts.select(c.parts.brakeList[1]); },
     [](FittedCar& c) {
       // Rolling forwards, the brake pedal: the four wheels brake with twice the torque per side.
       c.d.pedals().SetValue(1);
       c.d.play.seconds(1.5);
       c.d.pedals().SetValue(-1);
       c.d.play.frames(2);
       EXPECT_NEAR(c.brakeSum(), 2.f * static_cast<float>(c.parts.brakeList[1].brakeForce), 1.f);
     }},
};

TEST(FittedParts, EachKindChangesTheWheelOrBodyItIsSoldFor) {
  for (const PartCase& c : kCases) {
    SCOPED_TRACE(c.kind);
    DrivingScene d;
    d.play.seconds(0.5);
    auto* parts = d.car->sceneObject().getComponent<CarProperties>();
    ASSERT_NE(parts, nullptr);
    FittedCar car{d, *parts};
    c.fit(car);
    c.check(car);
  }
}

}  // namespace
}  // namespace laneway
