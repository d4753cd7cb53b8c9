// Many static boxes as one collider (the city's kerbs, walls and posts), and what the wheels
// and rays see of it: the same as of separate boxes, wherever the set is moved.
#include <gtest/gtest.h>

#include "tests/physics/physics_rig.h"

namespace lw {
namespace {

using test::PhysicsScene;

/// A kerb slab, a wall and a post as one collider, the set's object moved off the origin.
SceneObject& addKerbAndWall(PhysicsScene& s, vec3 at) {
  SceneObject& o = s.world.createObject("Cell");
  o.transform().setPosition(at);
  o.addComponent<BoxSetCollider>().setBoxes({
      {{0, 0.1f, 0}, {10, 0.2f, 4}},                       // kerb slab, top at 0.2 m
      {{0, 1.5f, 6}, {10, 3, 0.5f}},                       // wall
      {{8, 1, 0}, {0.3f, 2, 0.3f}, angleAxis(45, kUp)},   // a post, turned
  });
  return o;
}

TEST(StaticBoxSets, RaysHitEveryBoxOfTheSetAndReportTheSetsCollider) {
  PhysicsScene s;
  s.addGround();
  SceneObject& cell = addKerbAndWall(s, {100, 0, 50});
  struct Case {
    const char* what;
    vec3 origin, direction;
    float distance;
  };
  const Case cases[] = {
      {"down onto the kerb", {102, 5, 51}, {0, -1, 0}, 4.8f},
      {"along the ground into the wall", {100, 1, 50}, {0, 0, 1}, 5.75f},
      {"into the turned post's corner", {104, 1, 50}, {1, 0, 0}, 4 - 0.15f * std::sqrt(2.f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(c.origin, c.direction, hit));
    EXPECT_EQ(hit.sceneObject.get(), &cell);
    EXPECT_EQ(hit.collider.get(), cell.getComponent<BoxSetCollider>());
    EXPECT_NEAR(hit.distance, c.distance, 0.03f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({106, 5, 53}, {0, -1, 0}, hit)) << "beside the kerb: the ground";
  EXPECT_EQ(hit.sceneObject.get(), s.ground);
}

TEST(StaticBoxSets, AMovedSetIsHitWhereItIsNowAndNoLongerWhereItWas) {
  PhysicsScene s;
  s.addGround();
  SceneObject& cell = addKerbAndWall(s, {0, 0, 0});
  s.run(0.1f);
  cell.transform().setPosition({0, 0, 80});  // a road part moved to the front of the road
  s.run(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 5, 80}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.sceneObject.get(), &cell);
  ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.sceneObject.get(), s.ground) << "nothing left at the old place";
}

TEST(StaticBoxSets, ACarStandsOnTheSetAndOnItsFirstStepAfterBeingPutThere) {
  PhysicsScene s;
  s.addGround();
  addKerbAndWall(s, {200, 0, 0});
  test::TestCar car = test::buildCar(s.world, {0, 0.05f, 0});
  s.run(2);
  const float restOnTheGround = car.root->transform().position().y;
  // Put by hand onto the kerb slab far away: every wheel finds it in the very next step.
  car.root->transform().setPosition({200, 0.25f, 0});
  car.body->setVelocity(vec3(0));
  s.run(0.02f);
  for (WheelCollider* w : car.wheels) {
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit)) << w->sceneObject().name;
    EXPECT_NEAR(hit.point.y, 0.2f, 0.02f);
  }
  s.run(2);
  EXPECT_NEAR(car.root->transform().position().x, 200, 0.05f) << "at rest where it was put";
  EXPECT_NEAR(car.root->transform().position().y, restOnTheGround + 0.2f, 0.02f) << "on the slab, as high as it is";
  EXPECT_LT(glm::length(car.body->velocity()), 0.05f);
}

}  // namespace
}  // namespace lw
