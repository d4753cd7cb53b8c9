#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/audio/sound_source.h"
#include "engine/core/time.h"
#include "engine/render/components.h"
#include "game/gameplay/level_manager.h"
#include "game/hud/car_camera.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

using lw::vec3;

/// A player car (no physics: it is moved by hand) carrying a rig of three cameras: an
/// interior one, the behind-the-car "Exterior" one and a roof one.
struct CameraScene {
  lw::Play play;
  lw::SceneObject* car = nullptr;
  lw::SceneObject* rig = nullptr;
  CarCameras* cams = nullptr;
  CarMovement* movement = nullptr;

  explicit CameraScene(LevelType mode = LevelType::FreeRide) {
    play.boot("cams", [this, mode](lw::SceneBuilder& b) {
      b.step([this, mode](lw::Scene& s) {
        car = &s.createObject("PlayerCar");
        car->tag = "Player";
        car->transform().setPosition({5, 0, 5});
        rig = &car->createChild("CameraRig");
        movement = &car->addComponent<CarMovement>();
        movement->carSounds.Interior = &car->createChild("In").addComponent<lw::SoundSource>();
        movement->carSounds.Exterior = &car->createChild("Out").addComponent<lw::SoundSource>();
        cams = &car->addComponent<CarCameras>();
        cams->cameraGroup = rig;
        addCamera("Interior", {0, 1.1f, 0.2f}, 0, CamLocation::Interior);
        addCamera("Exterior", {0, 2, -6}, 10, CamLocation::Exterior);
        addCamera("Roof", {0, 3, 1}, 30, CamLocation::Exterior);
        auto& levels = s.createObject("Levels").addComponent<LevelManager>();
        levels.activeLevel->startingMode(mode);
      });
    });
    play.frames(1);
  }
  void addCamera(const std::string& name, vec3 local, float pitch, CamLocation where) {
    auto& o = rig->createChild(name);
    o.transform().setLocalPosition(local);
    o.transform().setLocalEulerAngles({pitch, 0, 0});
    o.setActive(false);
    CarCamera cam;
    cam.camName = name;
    cam.camera = &o.addComponent<lw::Camera>();
    cam.camLocation = where;
    cams->cameras.push_back(cam);
  }
  lw::SceneObject& camObject(int i) const { return cams->cameras[static_cast<std::size_t>(i)].camera->sceneObject(); }
  int activeObjects() const {
    int n = 0;
    for (int i = 0; i < 3; ++i) n += camObject(i).activeSelf() ? 1 : 0;
    return n;
  }
  bool gliding() const { return cams->_CameraChange.running(); }
};

TEST(CarCameras, StartDetachesTheRigActivatesTheFirstCameraAndSetsTheListener) {
  CameraScene s;
  EXPECT_EQ(s.rig->parent(), nullptr);  // authored inside the car, now on its own
  EXPECT_EQ(s.cams->activeIndex, 0);
  EXPECT_TRUE(s.camObject(0).activeSelf());
  EXPECT_EQ(s.activeObjects(), 1);
  EXPECT_FALSE(s.movement->carSounds.Interior->mute);
  EXPECT_TRUE(s.movement->carSounds.Exterior->mute);
  // The rig follows the car from now on.
  s.car->transform().setPosition({40, 0, -3});
  s.play.frames(1);
  EXPECT_NEAR(glm::distance(s.rig->transform().position(), vec3(40, 0, -3)), 0, 1e-4);
  // Destroying the car destroys its detached rig too.
  lw::Ref<lw::SceneObject> rig = s.rig;
  s.play.world().destroy(*s.car);
  s.play.frames(2);
  EXPECT_FALSE(rig);
}

TEST(CarCameras, ButtonCyclesThroughTheCamerasGlidingFromTheOldPlace) {
  CameraScene s;
  const vec3 interiorPos = s.cams->cameras[0].startPos;
  const vec3 exteriorPos = s.cams->cameras[1].startPos;
  s.cams->CamChange();
  // The new camera starts where the old one was and sounds switch at once.
  EXPECT_EQ(s.cams->activeIndex, 1);
  EXPECT_TRUE(s.movement->carSounds.Interior->mute);
  EXPECT_FALSE(s.movement->carSounds.Exterior->mute);
  EXPECT_EQ(s.activeObjects(), 1);
  EXPECT_TRUE(s.camObject(1).activeSelf());
  const float firstStep = glm::distance(s.camObject(1).transform().localPosition(), interiorPos);
  EXPECT_LT(firstStep, 0.1f * glm::distance(interiorPos, exteriorPos) + 1e-3f);
  EXPECT_TRUE(s.gliding());
  // It glides home exponentially and ends with every camera exactly at its own place.
  float last = 1e9f;
  for (int i = 0; i < 20; ++i) {
    s.play.frames(1);
    const float left = glm::distance(s.camObject(1).transform().localPosition(), exteriorPos);
    EXPECT_LE(left, last);
    last = left;
  }
  ASSERT_TRUE(s.play.runUntil([&] { return !s.gliding(); }, 5));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.camObject(i).transform().localPosition(), s.cams->cameras[static_cast<std::size_t>(i)].startPos);
  }
  // Three presses in all come back to the first camera.
  std::vector<int> seen;
  for (int press = 0; press < 3; ++press) {
    s.cams->CamChange();
    s.play.runUntil([&] { return !s.gliding(); }, 5);
    seen.push_back(s.cams->activeIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 0, 1}));
}

TEST(CarCameras, SecondPressDuringAGlideTakesOverFromTheUnfinishedPose) {
  CameraScene s;
  s.cams->CamChange();
  s.play.frames(3);
  ASSERT_TRUE(s.gliding());
  const vec3 midway = s.camObject(1).transform().localPosition();
  const lw::quat midTurn = s.camObject(1).transform().localRotation();
  s.cams->CamChange();
  EXPECT_EQ(s.cams->activeIndex, 2);
  EXPECT_FALSE(s.camObject(1).activeSelf());
  // The roof camera's first glide step starts from the exterior camera's unfinished pose.
  const vec3 now = s.camObject(2).transform().localPosition();
  const vec3 roof = s.cams->cameras[2].startPos;
  const float f = s.cams->camChangeSpeed * lw::Time::deltaTime();
  EXPECT_NEAR(glm::distance(now, glm::mix(midway, roof, f)), 0, 1e-3);
  EXPECT_LT(lw::angleBetween(s.camObject(2).transform().localRotation(), midTurn), 30.f);
}

TEST(CarCameras, BehindViewFollowsTheHeadingButNeverPitchOrRoll) {
  CameraScene s;
  s.cams->CamChange();  // the "Exterior" camera
  s.play.runUntil([&] { return !s.gliding(); }, 5);
  s.car->transform().setEulerAngles({12, 70, -8});  // nose up, rolled, turned
  s.play.seconds(2);
  const vec3 e = s.rig->transform().localEulerAngles();
  EXPECT_NEAR(lw::deltaAngle(0, e.x), 0, 1e-3);
  EXPECT_NEAR(lw::deltaAngle(0, e.z), 0, 1e-3);
  EXPECT_NEAR(lw::deltaAngle(70, e.y), 0, 2.f);  // the tilt bends the blend a little
  // The interior camera follows every tilt of the car.
  s.cams->CamChange();
  s.cams->CamChange();
  s.play.seconds(2);
  EXPECT_LT(lw::angleBetween(s.rig->transform().rotation(), s.car->transform().rotation()), 0.5f);
}

TEST(CarCameras, HighwayBehindViewGrowsTheRigAndLinesUpWithTheRoad) {
  CameraScene s(LevelType::Highway);
  auto& section = s.play.world().createObject("HighwaySection");
  section.transform().setEulerAngles({0, 0, 0});
  s.cams->highwaySection = &section;
  s.car->transform().setEulerAngles({0, 25, 0});  // the car is turned on the road
  s.play.seconds(1);
  EXPECT_NEAR(s.rig->transform().localScale().x, 1, 1e-4);  // interior camera: no change
  s.cams->CamChange();
  s.play.frames(1);
  const float early = s.rig->transform().localScale().x;
  EXPECT_GT(early, 1.f);
  EXPECT_LT(early, 1.5f);  // it grows smoothly
  s.play.seconds(2);
  EXPECT_NEAR(s.rig->transform().localScale().x, 2, 1e-3);
  EXPECT_LT(lw::angleBetween(s.rig->transform().rotation(), section.transform().rotation()), 0.5f);
  // Back to an interior view: the rig shrinks back to its size.
  s.cams->CamChange();
  s.cams->CamChange();
  s.play.seconds(2);
  EXPECT_NEAR(s.rig->transform().localScale().x, 1, 1e-3);
}

}  // namespace
}  // namespace laneway
