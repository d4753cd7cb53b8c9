#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "game/hud/car_camera.h"
#include "game/scenes/scenes.h"
#include "game/scenes/test_drive.h"
#include "game/vehicle/steering_wheel.h"
#include "engine/ui/rect_transform.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

struct TestDrive : ::testing::Test {
  lw::Play play;
  TestDrive() {
    registerScenes(play.world());
    play.boot(kTestDriveScene);
    play.seconds(1.5);  // settles on its springs
  }
  CarMovement& car() { return *CarMovement::playerCar; }
  float speed() { return glm::length(car().carRb->velocity()) * 3.6f; }
};

TEST_F(TestDrive, TheCarRestsOnItsFourWheels) {
  ASSERT_TRUE(CarMovement::playerCar);
  int grounded = 0;
  for (auto* w : car().sceneObject().getComponentsInChildren<lw::WheelCollider>()) {
    grounded += w->isGrounded();
    lw::vec3 pos;
    lw::quat rot;
    w->getWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, w->radius, 0.05f);  // the tyre stands on the road
  }
  EXPECT_EQ(grounded, 4);
  EXPECT_LT(speed(), 0.5f);
  EXPECT_EQ(play.label("SpeedText"), "00");
}

TEST_F(TestDrive, HoldingTheGasPedalDrivesForwardAndTheBrakeStops) {
  lw::vec3 start = car().transform().position();
  ASSERT_GE(play.touch("GasPedal", 3), 0);
  play.seconds(4);
  play.pointerUp(3);
  float ahead = glm::dot(car().transform().position() - start, car().transform().forward());
  EXPECT_GT(ahead, 15.f);
  EXPECT_GT(speed(), 30.f);
  EXPECT_NE(play.label("SpeedText"), "00");
  play.touch("BrakePedal", 4);
  EXPECT_TRUE(play.runUntil([&] { return speed() < 1.f; }, 10));
  play.pointerUp(4);
}

TEST_F(TestDrive, ArrowKeysDriveAndSteer) {
  play.holdKey(lw::Key::UpArrow);
  play.holdKey(lw::Key::LeftArrow);
  play.seconds(3);
  play.releaseKey(lw::Key::UpArrow);
  play.releaseKey(lw::Key::LeftArrow);
  play.frames(1);
  float yaw = car().transform().eulerAngles().y;
  EXPECT_GT(speed(), 10.f);
  EXPECT_GT(lw::deltaAngle(yaw, 90.f), 10.f);  // turned left of the starting heading
}

TEST_F(TestDrive, TheCameraButtonSwitchesToTheNextCamera) {
  auto* cams = car().getComponent<CarCameras>();
  ASSERT_NE(cams, nullptr);
  EXPECT_EQ(cams->activeCam().camName, CarCamera::kExteriorName);
  EXPECT_TRUE(play.press("CameraButton"));
  play.seconds(1);
  EXPECT_EQ(cams->activeCam().camName, "Interior");
  EXPECT_EQ(lw::Camera::main(), cams->activeCam().camera.get());
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

/// The Pico hung on the top edge of the test drive's ramp, front wheels in the air and
/// throttle held: it goes nowhere, so it is put back where it last stood on level road, and
/// drives off from there.
TEST_F(TestDrive, ACarHungOnTheRampEdgeIsPutBackAndDrivesOff) {
  lw::SceneObject* ramp = play.find("Ramp");
  ASSERT_NE(ramp, nullptr);
  int righted = 0;
  car().hooks.righted = [&](CarMovement&) { ++righted; };
  const lw::vec3 stood = car().transform().position();
  // The ramp's higher end, where the slab's top face meets its end face.
  const lw::Transform& r = ramp->transform();
  const lw::vec3 ends[] = {r.position() + r.rotation() * lw::vec3(0, 0.2f, 6), r.position() + r.rotation() * lw::vec3(0, 0.2f, -6)};
  const lw::vec3 edge = ends[0].y > ends[1].y ? ends[0] : ends[1];
  const lw::vec3 outwards = glm::normalize(lw::vec3(edge.x - r.position().x, 0, edge.z - r.position().z));
  car().transform().setPosition(edge + lw::vec3(0, 0.05f, 0) + outwards * 0.4f);
  car().transform().setRotation(lw::angleAxis(std::atan2(outwards.x, outwards.z) * lw::kRad2Deg, lw::kUp));
  play.holdKey(lw::Key::UpArrow);
  ASSERT_TRUE(play.runUntil([&] { return righted > 0; }, 8));
  EXPECT_LT(glm::distance(car().transform().position(), stood), 1.f);
  play.seconds(2);
  EXPECT_GT(speed(), 10.f) << "drives off";
  EXPECT_EQ(righted, 1);
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

lw::vec2 visibleCentre(const lw::RectTransform& rect) { return rect.localToCanvas(rect.localRect().center()); }

/// A finger drags a quarter of the way round the wheel the player sees, from its top to its
/// right: the wheel turns a quarter turn about its own centre, and the front wheels follow.
TEST_F(TestDrive, AQuarterTurnOfTheFingerRoundTheVisibleWheelTurnsItAQuarterTurn) {
  lw::SceneObject* wheelImage = play.find("SteeringWheel");
  ASSERT_NE(wheelImage, nullptr);
  auto& rect = *wheelImage->getComponent<lw::RectTransform>();
  const lw::vec2 centre = visibleCentre(rect);
  const float radius = 0.4f * rect.sizeDelta.x;  // on the ring
  play.pointerDown(1, centre + lw::vec2(0, radius));
  play.frames(1);  // the finger is down before it moves
  constexpr int kSteps = 12;
  for (int i = 1; i <= kSteps; ++i) {
    const float a = 90.f * static_cast<float>(i) / kSteps * lw::kDeg2Rad;
    play.pointerMove(1, centre + radius * lw::vec2(std::sin(a), std::cos(a)));
    play.frames(1);
  }
  EXPECT_NEAR(WheelSteering::instance->currentAngle, 90.f, 3.f);
  EXPECT_LT(glm::distance(visibleCentre(rect), centre), 1.f) << "it turned about its centre";
  EXPECT_GT(car().wheels.getSteerAngle(), 4.f);
  play.pointerUp(1);
}

/// F4 flies the free camera with the keys that drive the car: while it flies the car does
/// not drive; back on the car's camera the keys drive again.
TEST_F(TestDrive, FlyingTheFreeCameraMutesDriving) {
  lw::SceneObject* freeCamera = play.find("FreeCamera");
  ASSERT_NE(freeCamera, nullptr);
  play.tapKey(lw::Key::F4);
  play.frames(2);
  const lw::vec3 camStart = freeCamera->transform().position();
  play.holdKey(lw::Key::UpArrow);
  play.holdKey(lw::Key::W);
  play.holdKey(lw::Key::Space);
  play.seconds(2);
  EXPECT_GT(glm::distance(freeCamera->transform().position(), camStart), 5.f) << "the camera flies";
  EXPECT_LT(speed(), 1.f) << "the car stays put";
  EXPECT_FALSE(car().wheels.handbrake);
  play.releaseKey(lw::Key::Space);
  play.tapKey(lw::Key::F4);
  play.seconds(2);
  EXPECT_GT(speed(), 10.f) << "the keys drive again";
  play.releaseKey(lw::Key::UpArrow);
  play.releaseKey(lw::Key::W);
}

}  // namespace
}  // namespace laneway
