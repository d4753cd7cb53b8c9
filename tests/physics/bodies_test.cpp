/*
 * Drives rigid bodies, colliders and ray casts through small scenes and checks positions,
 * velocities and events against values worked out by hand. Most tests build a `PhysicsScene`, add
 * objects, let `run` advance whole fixed steps of 0.02 s, then read the result from the transforms
 * or the bodies. A `Listener` attached to an object collects the events it receives. One test does
 * without the scene and steps a `PhysicsWorld` directly, because there the order of creation is
 * the point.
 */
#include <gtest/gtest.h>

#include "tests/physics/physics_rig.h"

namespace lw {
namespace {

using test::PhysicsScene;

/// Counts the collision and trigger events its scene object hears.
struct Listener : Behaviour<Listener> {
  // Two lists keep solid touches apart from trigger entries, so a test can also show that the
  // other kind did not occur.
  std::vector<Collision> collisions, triggers;
  void onCollision(const Collision& c) override { collisions.push_back(c); }
  void onTrigger(const Collision& c) override { triggers.push_back(c); }
};

TEST(PhysicsBodies, DroppedBoxComesToRestOnTheGround) {
  PhysicsScene s;
  s.addGround();
  SceneObject& box = s.addBox("Crate", {0, 3, 0}, vec3(1), 10);
  s.run(4);
  // The ground lies at height 0 and the box is 1 m high, so its centre comes to rest at 0.5.
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(box.getComponent<RigidBody>()->velocity()), 0.05f);
  EXPECT_NEAR(box.transform().position().x, 0, 0.01f);
}

TEST(PhysicsBodies, StepsFollowScaledTimeInWholeFixedSteps) {
  PhysicsScene s;
  s.physics.simulate(0.05f);  // two steps, 0.01 s left over
  EXPECT_EQ(s.physics.stepCount(), 2);
  // The 0.01 s left over from the first call plus this 0.01 s make one full step of 0.02 s. Were
  // the remainder lost, the count would stay at 2.
  s.physics.simulate(0.01f);
  EXPECT_EQ(s.physics.stepCount(), 3);
  s.physics.simulate(0);  // time scale 0: nothing moves
  EXPECT_EQ(s.physics.stepCount(), 3);
  int hooks = 0;
  // The hook is set after three steps have already run, so `hooks` counts from zero and not along
  // with `stepCount()`.
  s.physics.setFixedUpdateHook([&] {
    ++hooks;
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::fixedDeltaTime());
  });
  // One second would be 50 steps of 0.02 s, but only 8 run.
  s.physics.simulate(1.f);
  EXPECT_EQ(hooks, 8);  // capped per call; the backlog is dropped
  // If the 42 skipped steps were still owed, this call would run 8 more and reach 16. Only the new
  // step is added.
  s.physics.simulate(0.02f);
  EXPECT_EQ(hooks, 9);
}

TEST(PhysicsBodies, RayCastsReportColliderTagPointNormalDistance) {
  PhysicsScene s;
  s.addGround();
  // Mass 0 makes `addBox` leave out the rigid body, so the crate is static. It spans heights 0 to
  // 1, and its near face is at z = 10 - 0.5 = 9.5.
  SceneObject& crate = s.addBox("Crate", {0, 0.5f, 10}, vec3(1), 0);
  crate.tag = "AICar";
  // A moving body built of two boxes on children with their own tags.
  SceneObject& car = s.world.createObject("Car");
  car.transform().setPosition({20, 5, 0});
  car.addComponent<RigidBody>().setKinematic(true);
  SceneObject& front = car.createChild("Front");
  front.tag = "Bumper";
  front.transform().setLocalPosition({0, 0, 1});
  front.addComponent<BoxCollider>().setSize(vec3(1));
  SceneObject& rear = car.createChild("Rear");
  rear.tag = "Boot";
  rear.transform().setLocalPosition({0, 0, -1});
  rear.addComponent<BoxCollider>().setSize(vec3(1));
  // The gate reaches from z = 4 to z = 6 across the path of the rays along the ground, so a cast
  // that did not skip triggers would stop at 4 instead of 9.5.
  SceneObject& gate = s.addBox("Gate", {0, 0.5f, 5}, vec3(2), 0);
  gate.getComponent<BoxCollider>()->setTrigger(true);

  struct Case {
    const char* what;
    vec3 origin, direction;
    float maxDistance;
    bool hits;
    std::string tag;
    vec3 point, normal;
    float distance;
  };
  // The second direction has length 2, yet the expected distance is 9.5 m: distances are in
  // metres, not multiples of the direction. The limits 9.4 and 9.6 bracket that same face. For the
  // compound, the box tops are at 5 + 0.5 = 5.5, so a ray from 10 travels 4.5.
  const Case cases[] = {
      {"down onto the crate", {0, 5, 10}, {0, -1, 0}, kInfiniteDistance, true, "AICar", {0, 1, 10}, {0, 1, 0}, 4},
      {"along the ground, through the trigger, into the crate's face", {0, 0.5f, 0}, {0, 0, 2}, kInfiniteDistance, true,
       "AICar", {0, 0.5f, 9.5f}, {0, 0, -1}, 9.5f},
      {"stopped short by the length limit", {0, 0.5f, 0}, {0, 0, 1}, 9.4f, false, "", {}, {}, 0},
      {"just long enough", {0, 0.5f, 0}, {0, 0, 1}, 9.6f, true, "AICar", {0, 0.5f, 9.5f}, {0, 0, -1}, 9.5f},
      {"the ground far away", {0, 5, 300}, {0, -1, 0}, kInfiniteDistance, true, "Ground", {0, 0, 300}, {0, 1, 0}, 5},
      {"the front child of a compound", {20, 10, 1}, {0, -1, 0}, kInfiniteDistance, true, "Bumper", {20, 5.5f, 1},
       {0, 1, 0}, 4.5f},
      {"the rear child of a compound", {20, 10, -1}, {0, -1, 0}, kInfiniteDistance, true, "Boot", {20, 5.5f, -1},
       {0, 1, 0}, 4.5f},
      {"up into the sky", {0, 5, 0}, {0, 1, 0}, kInfiniteDistance, false, "", {}, {}, 0},
  };
  // No step is run before these casts, so they must find the objects where they were just placed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    ASSERT_EQ(Physics::raycast(c.origin, c.direction, hit, c.maxDistance), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit.tag, c.tag);
    // The collider must be there before the next line dereferences it.
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.sceneObject.get(), &hit.collider->sceneObject());
    EXPECT_EQ(hit.sceneObject->tag, c.tag);
    EXPECT_NEAR(glm::distance(hit.point, c.point), 0, 0.02f);
    // The dot product of two unit vectors is 1 only when they point the same way.
    EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1, 1e-3f);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({20, 10, 1}, {0, -1, 0}, hit));
  // The ray strikes the Front child, but the body reported is the one on the parent, which owns
  // both boxes.
  EXPECT_EQ(hit.rigidBody.get(), car.getComponent<RigidBody>());
  // The same path as in the table, now with triggers counted: the gate is hit before the crate.
  ASSERT_TRUE(s.physics.raycast({0, 0.5f, 0}, {0, 0, 1}, hit, kInfiniteDistance, /*hitTriggers=*/true));
  EXPECT_EQ(hit.sceneObject.get(), &gate);
}

TEST(PhysicsBodies, CollisionEventArrivesOnceWhenBodiesStartTouching) {
  PhysicsScene s;
  s.addGround();
  auto& groundEars = s.ground->addComponent<Listener>();
  SceneObject& box = s.addBox("Crate", {0, 2, 0}, vec3(1), 5);
  box.tag = "Crate";
  auto& ears = box.addComponent<Listener>();
  s.run(3);  // falls, bounces a little, settles: still one start of touching
  ASSERT_EQ(ears.collisions.size(), 1u);
  EXPECT_EQ(ears.collisions[0].otherTag, "Ground");
  EXPECT_EQ(ears.collisions[0].other.get(), s.ground);
  EXPECT_EQ(ears.collisions[0].otherCollider.get(), s.ground->getComponent<MeshCollider>());
  // The fall of 1.5 m ends at about sqrt(2 * 9.81 * 1.5) = 5.4 m/s. The value is positive because
  // it is the other object's velocity seen from this one.
  EXPECT_GT(ears.collisions[0].relativeVelocity.y, 3.f);  // the ground rises towards the falling box
  EXPECT_GT(ears.collisions[0].normal.y, 0.9f);           // from the ground towards the box
  ASSERT_EQ(groundEars.collisions.size(), 1u);
  EXPECT_EQ(groundEars.collisions[0].otherTag, "Crate");

  // Lifted clear and dropped again: a second start of touching.
  box.transform().setPosition({0, 2, 0});
  s.run(3);
  // The first event is still in the list, so 2 means exactly one new touch, bounces included.
  EXPECT_EQ(ears.collisions.size(), 2u);
  EXPECT_TRUE(ears.triggers.empty());
}

TEST(PhysicsBodies, TriggerReportsEnterWithoutPushing) {
  PhysicsScene s;
  s.addGround();
  // The trigger fills heights 0 to 2, so the box comes to rest inside it. Staying there must not
  // add events: one entry is expected on each side.
  SceneObject& gate = s.addBox("Checkpoint", {0, 1, 0}, vec3(3, 2, 3), 0);
  gate.tag = "Finish";
  gate.getComponent<BoxCollider>()->setTrigger(true);
  auto& gateEars = gate.addComponent<Listener>();
  SceneObject& box = s.addBox("Crate", {0, 5, 0}, vec3(1), 5);
  auto& ears = box.addComponent<Listener>();
  s.run(3);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);  // fell through the trigger to the ground
  ASSERT_EQ(ears.triggers.size(), 1u);
  EXPECT_EQ(ears.triggers[0].otherTag, "Finish");
  ASSERT_EQ(gateEars.triggers.size(), 1u);
  EXPECT_EQ(ears.collisions.size(), 1u);  // the ground
}

TEST(PhysicsBodies, KinematicFlagTogglesAtRunTime) {
  PhysicsScene s;
  s.addGround();
  SceneObject& box = s.addBox("Crate", {0, 3, 0}, vec3(1), 5);
  auto* rb = box.getComponent<RigidBody>();
  // Set before the first step, so the box has had no chance to start falling.
  rb->setKinematic(true);
  s.run(1);
  EXPECT_FLOAT_EQ(box.transform().position().y, 3);  // held: no gravity

  box.transform().setPosition({4, 3, 0});  // kinematic bodies follow their transform
  s.run(0.1f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({4, 10, 0}, {0, -1, 0}, hit));
  // The ray sees the pose held by the physics, not just the transform: the top is at 3 + 0.5 =
  // 3.5.
  EXPECT_NEAR(hit.point.y, 3.5f, 0.02f);

  rb->setKinematic(false);
  EXPECT_FALSE(rb->isKinematic());
  s.run(2);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);  // dynamic again: it fell
  EXPECT_NEAR(box.transform().position().x, 4, 0.05f);

  rb->setKinematic(true);
  rb->setVelocity({5, 0, 0});  // ignored by a kinematic body's motion
  // Taken after the switch to kinematic, so any later change would have to come from the velocity
  // set above.
  const float x = box.transform().position().x;
  s.run(1);
  EXPECT_FLOAT_EQ(box.transform().position().x, x);
}

TEST(PhysicsBodies, DynamicBodyWritesTransformAndTeleportsWhenMoved) {
  PhysicsScene s;
  SceneObject& box = s.addBox("Crate", {0, 10, 0}, vec3(1), 5);
  auto* rb = box.getComponent<RigidBody>();
  // Without gravity the velocity set next is the only cause of motion: 1 m/s for 1 s gives x = 1.
  rb->setUseGravity(false);
  rb->setVelocity({1, 0, 0});
  s.run(1);
  EXPECT_NEAR(box.transform().position().x, 1, 1e-3f);
  box.transform().setPosition({-5, 2, 0});
  s.run(1);
  // From the new place at -5 the kept 1 m/s carries it to -4 in one second.
  EXPECT_NEAR(box.transform().position().x, -4, 1e-3f);  // teleported, velocity kept
  EXPECT_NEAR(box.transform().position().y, 2, 1e-3f);
}

TEST(PhysicsBodies, AWorldCreatedLaterTakesOnTheLiveBodies) {
  // This test does not use the scene helper, and the clock is shared by all tests, so it is reset
  // by hand.
  Time::reset();
  World world;
  SceneObject& ground = world.createObject("Ground");
  test::addGroundMesh(ground, 50);
  SceneObject& box = world.createObject("Crate");
  box.transform().setPosition({0, 2, 0});
  box.addComponent<BoxCollider>();
  box.addComponent<RigidBody>();
  // The physics world comes last on purpose: the colliders and the body already exist and must be
  // picked up on creation.
  PhysicsWorld physics;
  // The ground counts as a body too, although it has only a collider.
  EXPECT_EQ(physics.bodyCount(), 2);
  // 100 steps of 0.02 s make 2 s, ample for a fall of 1.5 m that takes about 0.55 s.
  for (int i = 0; i < 100; ++i) physics.step();
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
}

TEST(PhysicsBodies, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
  PhysicsScene s;
  SceneObject& o = s.world.createObject("Body");
  SceneObject& part = o.createChild("Part");
  part.transform().setLocalPosition({0, 0, 2});
  part.addComponent<BoxCollider>().setSize(vec3(1));
  auto& rb = o.addComponent<RigidBody>();
  rb.setUseGravity(false);
  s.run(0.02f);
  // The only collider sits on the child at z = 2, so the default centre is there and not at the
  // body's origin.
  EXPECT_NEAR(rb.centerOfMass().z, 2, 1e-4f);
  rb.setCenterOfMass({0, -0.5f, 0});
  s.run(0.02f);
  EXPECT_NEAR(rb.centerOfMass().y, -0.5f, 1e-4f);
  // The object stands unturned at the origin and nothing moves it, so local and world centre
  // agree.
  EXPECT_NEAR(rb.worldCenterOfMass().y, -0.5f, 1e-4f);
  // A push at the centre of mass moves without turning; off it, the body spins.
  rb.addForceAtPosition({0, 0, 10}, rb.worldCenterOfMass(), ForceMode::Impulse);
  EXPECT_LT(glm::length(rb.angularVelocity()), 1e-5f);
  // The push acts 1 m ahead of the centre and at right angles to that arm, so it turns the body
  // about the vertical. Impulses show in the velocities at once; no step is run before the check.
  rb.addForceAtPosition({10, 0, 0}, rb.worldCenterOfMass() + vec3(0, 0, 1), ForceMode::Impulse);
  EXPECT_GT(glm::length(rb.angularVelocity()), 0.1f);
}

}  // namespace
}  // namespace lw
