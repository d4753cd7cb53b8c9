// A number that is not finite inside the driving model (a wheel whose spring a broken data
// file made infinite) is caught where it appears: the car stays where it was, drawn, its speed
// reads as a number, and the log says which wheel; the other cars' physics go on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "game/scenes/scenes.h"
#include "game/scenes/test_drive.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

bool finite(lw::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(NonFiniteGuard, AWheelGoneNonFiniteIsPutBackAndTheCarStaysDrawable) {
  lw::Play play;
  registerScenes(play.world());
  play.boot(kTestDriveScene);
  play.seconds(1);
  ASSERT_TRUE(CarMovement::playerCar);
  CarMovement& car = *CarMovement::playerCar;
  const lw::vec3 rest = car.transform().position();
  auto wheels = car.sceneObject().getComponentsInChildren<lw::WheelCollider>();
  ASSERT_EQ(wheels.size(), 4u);
  wheels[0]->suspensionSpring.spring = std::numeric_limits<float>::infinity();  // what 1e300 became as a float

  lw::LogCapture log;
  ASSERT_GE(play.touch("GasPedal", 3), 0);
  play.seconds(1);
  play.pointerUp(3);
  EXPECT_TRUE(log.contains("not finite")) << "named in the log";
  EXPECT_TRUE(log.contains(wheels[0]->sceneObject().name) || log.contains(car.sceneObject().name)) << "naming what broke";
  EXPECT_TRUE(finite(car.transform().position())) << "never drawn at NaN";
  EXPECT_LT(glm::length(car.transform().position() - rest), 50.f) << "not thrown across the map";
  EXPECT_TRUE(finite(car.carRb->velocity()));
  const std::string speed = play.label("SpeedText");
  EXPECT_EQ(speed.find('-'), std::string::npos) << "the speedometer shows no cast of a NaN: " << speed;
  EXPECT_LE(speed.size(), 3u) << speed;
}

}  // namespace
}  // namespace laneway
