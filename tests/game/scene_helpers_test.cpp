#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "engine/render/scene_gather.h"
#include "game/traffic/scene_helpers.h"

namespace laneway {
namespace {

using lw::vec3;

constexpr double kFrame = 1.0 / 50;

struct HelperWorld : ::testing::Test {
  void frames(int n) { engine.frames(n); }
  lw::HeadlessEngine engine{{}, kFrame};
  lw::World& world = engine.world();
};

struct FixedDistanceTest : HelperWorld {
  lw::SceneObject& owner = world.createObject("Owner");
  lw::SceneObject& follower = world.createObject("Follower");
  lw::SceneObject& centre = world.createObject("Centre");
  FixedDistance& clamp = owner.addComponent<FixedDistance>();
  FixedDistanceTest() {
    clamp._this = &follower;
    clamp.center = &centre;
    clamp.maxDistance = 10;
    centre.transform().setPosition({0, 2, 0});
  }
};

TEST_F(FixedDistanceTest, GroundDistanceIsRoundedHalfToEvenBeforeTheClamp) {
  struct Case {
    vec3 owner;
    bool clamped;
  } cases[] = {
      {{10.5f, 0, 0}, false},  // rounds to 10: not farther than 10
      {{0, 0, 11.5f}, true},   // rounds to 12
      {{6, 40, 8}, false},     // height does not count: 10 on the ground
      {{8, 0, 8}, true},       // 11.3 rounds to 11
  };
  for (const Case& c : cases) {
    owner.transform().setPosition(c.owner);
    frames(1);
    const vec3 f = follower.transform().position();
    if (c.clamped) {
      EXPECT_NEAR(glm::distance(f, centre.transform().position()), 1.f, 1e-4) << c.owner.x << "," << c.owner.z;
    } else {
      EXPECT_EQ(f, c.owner);
    }
  }
}

TEST_F(FixedDistanceTest, ClampedFollowerSitsTowardsTheOwnerScaledByTheCentre) {
  owner.transform().setPosition({0, 5, 30});
  frames(1);
  // The centre turned to face the owner on the ground (its height kept): +Z here.
  EXPECT_NEAR(glm::distance(follower.transform().position(), vec3(0, 2, 1)), 0.f, 1e-4);
  EXPECT_NEAR(glm::distance(centre.transform().forward(), lw::kForward), 0.f, 1e-4);

  centre.transform().setLocalScale(vec3(10));
  owner.transform().setPosition({-30, 0, 0});
  frames(1);
  EXPECT_NEAR(glm::distance(follower.transform().position(), vec3(-10, 2, 0)), 0.f, 1e-3);
  // Back within reach, the follower is on the owner again.
  owner.transform().setPosition({3, 1, 4});
  frames(1);
  EXPECT_EQ(follower.transform().position(), vec3(3, 1, 4));
}

TEST_F(FixedDistanceTest, MissingReferencesDoNothing) {
  clamp.center.reset();
  owner.transform().setPosition({50, 0, 0});
  frames(1);
  EXPECT_EQ(follower.transform().position(), vec3(0));
}

TEST_F(HelperWorld, VisibilityListenersRunInOrderWithTheNewState) {
  lw::SceneObject& cam = world.createObject("Camera");
  cam.addComponent<lw::Camera>();
  lw::SceneObject& car = world.createObject("Car");
  car.transform().setPosition({0, 0, 10});
  car.addComponent<lw::MeshRenderer>(lw::Mesh::box(), lw::Material::make(lw::vec4(1)));
  auto& controller = car.addComponent<MeshVisibleController>();
  controller.eventsRun();  // nobody listens yet: nothing happens
  std::vector<std::string> heard;
  controller.addEvent([&](bool v) { heard.push_back(std::string("first ") + (v ? "seen" : "hidden")); });
  controller.addEvent([&](bool v) { heard.push_back(std::string("second ") + (v ? "seen" : "hidden")); });

  lw::updateSceneVisibility();
  EXPECT_TRUE(controller.visible);
  car.transform().setPosition({0, 0, -10});  // behind the camera
  lw::updateSceneVisibility();
  EXPECT_FALSE(controller.visible);
  EXPECT_EQ(heard, (std::vector<std::string>{"first seen", "second seen", "first hidden", "second hidden"}));

  // A copy keeps the state but not the listeners that were added for the original.
  auto* copy = world.instantiate(car).getComponent<MeshVisibleController>();
  EXPECT_TRUE(copy->events.empty());
}

TEST_F(HelperWorld, SmoothDestroyRemovesAfterScaledTimeAndTheFirstWaitWins) {
  lw::SceneObject& skid = world.createObject("Skid");
  skid.addComponent<lw::LineRenderer>();
  auto& fade = skid.addComponent<SmoothDestroy>();
  EXPECT_EQ(fade.destroyTime, 5.f);
  frames(1);
  EXPECT_TRUE(fade.lineRenderer);
  lw::Ref<lw::SceneObject> ref(&skid);

  fade.Destroy();  // ends at 5 s
  frames(50);
  fade.destroyTime = 2;
  fade.Destroy();  // started 1 s in, ends at 3 s: first
  lw::Time::setTimeScale(0);
  frames(500);  // frozen: scaled waits stand still
  EXPECT_TRUE(ref);
  lw::Time::setTimeScale(1);
  frames(99);
  EXPECT_TRUE(ref);
  frames(2);
  EXPECT_FALSE(ref);
  frames(150);  // the other wait ended with its object: nothing more happens
}

}  // namespace
}  // namespace laneway
