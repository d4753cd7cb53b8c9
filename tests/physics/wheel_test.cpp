#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/physics/physics_rig.h"

namespace lw {
namespace {

using test::PhysicsScene;
using test::TestCar;

TEST(WheelFriction, CurveRisesToTheExtremumFallsToTheAsymptoteAndStaysFlat) {
  const WheelFrictionCurve c = defaultForwardFriction();  // (0.4, 1) (0.8, 0.5)
  EXPECT_FLOAT_EQ(c.evaluate(0), 0);
  EXPECT_FLOAT_EQ(c.evaluate(0.4f), 1);
  EXPECT_FLOAT_EQ(c.evaluate(-0.4f), 1);  // symmetric in the slip's sign
  EXPECT_FLOAT_EQ(c.evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(c.evaluate(5.f), 0.5f);
  float previous = 0;
  for (float s = 0.02f; s <= 0.4f; s += 0.02f) {  // rising, never above the peak
    EXPECT_GT(c.evaluate(s), previous);
    EXPECT_LE(c.evaluate(s), 1.f);
    previous = c.evaluate(s);
  }
  for (float s = 0.42f; s <= 0.8f; s += 0.02f) {  // falling towards the asymptote
    EXPECT_LT(c.evaluate(s), previous + 1e-6f);
    previous = c.evaluate(s);
  }
  WheelFrictionCurve rising{0.2f, 1, 0.5f, 1.5f, 1};
  EXPECT_FLOAT_EQ(rising.peak(), 1.5f);
}

TEST(WheelLoad, SharesBalanceTheWeightAboutTheCentreOfMass) {
  struct Case {
    const char* what;
    std::vector<vec3> contacts;
    vec3 centreOfMass;
    std::vector<float> shares;
  };
  const float halfTrack = 0.8f, halfBase = 1.3f;  // the test car's contacts
  const std::vector<vec3> rectangle = {
      {-halfTrack, 0, halfBase}, {halfTrack, 0, halfBase}, {-halfTrack, 0, -halfBase}, {halfTrack, 0, -halfBase}};
  const Case cases[] = {
      {"centred", rectangle, {0, 0.45f, 0}, {0.25f, 0.25f, 0.25f, 0.25f}},
      // front axle = 1/2 + 0.3 / 2.6, split alike left and right
      {"forward", rectangle, {0, 0.45f, 0.3f}, {0.3077f, 0.3077f, 0.1923f, 0.1923f}},
      // and the right side 1/2 + 0.2 / 1.6 on top
      {"forward and right", rectangle, {0.2f, 0.45f, 0.3f}, {0.2452f, 0.3702f, 0.1298f, 0.2548f}},
      {"one axle: no moment along the line", {{-halfTrack, 0, 0}, {halfTrack, 0, 0}}, {0, 0, 0.3f}, {0.5f, 0.5f}},
      {"a single wheel carries it all", {{0, 0, 0}}, {0, 0, 0.3f}, {1.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WheelLayout layout;
    for (vec3 p : c.contacts) layout.add(p, false);
    float total = 0;
    vec3 moment(0);
    for (std::size_t i = 0; i < c.contacts.size(); ++i) {
      const float share = layout.loadShare(c.contacts[i], c.centreOfMass);
      EXPECT_NEAR(share, c.shares[i], 1e-3f) << i;
      total += share;
      moment += share * c.contacts[i];
    }
    EXPECT_NEAR(total, 1, 1e-4f);
    if (c.contacts.size() == 4) {  // the loads' centre is under the centre of mass
      EXPECT_NEAR(moment.x, c.centreOfMass.x, 1e-4f);
      EXPECT_NEAR(moment.z, c.centreOfMass.z, 1e-4f);
    }
  }
}

/// A car settled on flat ground; the helpers drive it as a test driver would.
struct CarTest : ::testing::Test {
  PhysicsScene s;
  TestCar car;
  void SetUp() override {
    s.addGround();
    car = test::buildCar(s.world, {0, 0, 0});
    s.run(1.5f);  // settle on the springs
  }
  vec3 position() const { return car.root->transform().position(); }
  float speedOverYawRate() const { return glm::length(car.body->velocity()) / std::fabs(car.body->angularVelocity().y); }
  /// Holds a forward speed with a simple throttle controller on the rear wheels.
  void cruise(float speed, float seconds, float maxTorque = 600) {
    s.run(seconds, [&] { car.drive(std::clamp((speed - car.forwardSpeed()) * 400.f, -maxTorque, maxTorque)); });
  }
};

TEST_F(CarTest, SettlesAtTheSuspensionTargetAndStaysAtRest) {
  for (auto* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    EXPECT_NEAR(w->compression(), w->suspensionSpring.targetPosition * w->suspensionDistance, 0.03f);
    WheelHit hit;
    ASSERT_TRUE(w->getGroundHit(hit));
    EXPECT_EQ(hit.collider.get(), s.ground->getComponent<MeshCollider>());
    EXPECT_NEAR(hit.force, 1300 * 9.81f / 4, 400);
  }
  const vec3 start = position();
  float maxSpeed = 0, maxSpin = 0, maxSlip = 0;
  s.run(10, [&] {
    maxSpeed = std::max(maxSpeed, glm::length(car.body->velocity()));
    maxSpin = std::max(maxSpin, glm::length(car.body->angularVelocity()));
    for (auto* w : car.wheels) maxSlip = std::max(maxSlip, std::fabs(w->state().sidewaysSlip));
  });
  EXPECT_LT(glm::distance(position(), start), 0.005f);  // no creep
  EXPECT_LT(maxSpeed, 0.005f);                          // no jitter
  EXPECT_LT(maxSpin, 0.005f);
  EXPECT_LT(maxSlip, 0.05f);  // no skid marks at rest
}

TEST_F(CarTest, PullsAwayWithoutWheelSpinAtModerateTorque) {
  float maxSlip = 0;
  s.run(4, [&] {
    car.drive(500);
    maxSlip = std::max({maxSlip, car.rl().state().forwardSlip, car.rr().state().forwardSlip});
  });
  EXPECT_LT(maxSlip, car.rl().forwardFriction.extremumSlip);  // gripping, not spinning
  EXPECT_GT(car.forwardSpeed(), 4.f);
  EXPECT_NEAR(position().x, 0, 0.1f);  // straight
  // The rim runs a little ahead of the road (the slip that carries the drive), never far.
  const float rimSpeed = car.rl().rpm() * 2 * kPi / 60 * car.rl().radius;
  EXPECT_GT(rimSpeed, car.forwardSpeed());
  EXPECT_LT(rimSpeed, car.forwardSpeed() * (1 + car.rl().forwardFriction.extremumSlip));
  // Undriven wheels roll with the road.
  const float frontRim = car.fl().rpm() * 2 * kPi / 60 * car.fl().radius;
  EXPECT_NEAR(frontRim, car.forwardSpeed(), 0.02f * car.forwardSpeed());
}

TEST_F(CarTest, SpinsTheWheelsWhenTorqueExceedsGrip) {
  float maxSlip = 0;
  s.run(1, [&] {
    car.drive(3000);  // far more than the rear tyres can pass to the road
    maxSlip = std::max(maxSlip, car.rl().state().forwardSlip);
  });
  EXPECT_GT(maxSlip, car.rl().forwardFriction.extremumSlip);
}

TEST_F(CarTest, BrakesToAStandstillAndStaysThere) {
  cruise(15, 10);
  ASSERT_GT(car.forwardSpeed(), 14.f);
  car.drive(0);
  const float zStart = position().z;
  car.brakeAll(1500);
  s.run(5);
  EXPECT_LT(glm::length(car.body->velocity()), 0.02f);
  EXPECT_LT(position().z - zStart, 30.f);  // about 1 g of braking from 54 km/h stops within ~12-20 m
  EXPECT_GT(position().z - zStart, 8.f);
  const vec3 stopped = position();
  s.run(3);
  EXPECT_LT(glm::distance(position(), stopped), 0.01f);
  for (auto* w : car.wheels) EXPECT_NEAR(w->rpm(), 0, 0.5f);
}

TEST_F(CarTest, TurnsInACircleOfTheExpectedRadius) {
  const float steer = 15;
  car.steer(steer);
  cruise(5, 6);  // into the steady turn
  // Two whole laps at 5 m/s on a ~10 m circle take ~25 s; the centroid of whole laps is the centre.
  std::vector<vec3> path;
  float turned = 0, lastHeading = heading(car.root->transform().forward());
  while (turned < 720 && path.size() < 5000) {
    cruise(5, 0.02f);
    const float h = heading(car.root->transform().forward());
    turned += deltaAngle(lastHeading, h);
    lastHeading = h;
    path.push_back(position());
  }
  ASSERT_GE(turned, 720.f);
  vec3 centre(0);
  for (vec3 p : path) centre += p;
  centre /= float(path.size());
  float mean = 0, spread = 0;
  auto radius = [&](vec3 p) { return glm::distance(vec2(p.x, p.z), vec2(centre.x, centre.z)); };
  for (vec3 p : path) mean += radius(p);
  mean /= float(path.size());
  for (vec3 p : path) spread = std::max(spread, std::fabs(radius(p) - mean));
  const float expected = 2.6f / std::sin(steer * kDeg2Rad);
  EXPECT_NEAR(mean, expected, 0.1f * expected);
  EXPECT_LT(spread, 0.3f);  // a steady circle
  EXPECT_NEAR(speedOverYawRate(), expected, 0.1f * expected);
}

TEST(WheelSlope, StandsOnATenPercentSlopeWithTheFootBrakeHeld) {
  PhysicsScene s;
  const quat tilt = angleAxis(-std::atan(0.1f) * kRad2Deg, kRight);  // rises towards +Z
  s.addGround(500, tilt);
  for (float heading : {0.f, 180.f, 90.f}) {  // facing up, down and across the slope
    SCOPED_TRACE(heading);
    TestCar car = test::buildCar(s.world, tilt * vec3(heading * 0.3f, 0, 0), tilt * angleAxis(heading, kUp));
    car.fl().brakeTorque = car.fr().brakeTorque = 3000;  // the foot brake holds the front axle
    car.rl().brakeTorque = car.rr().brakeTorque = 300;   // a little handbrake on the rear
    s.run(1);
    const vec3 start = car.root->transform().position();
    s.run(10);
    EXPECT_LT(glm::distance(car.root->transform().position(), start), 0.1f);
    s.world.destroyImmediate(*car.root);
  }
}

TEST(WheelSlope, FrontBrakesAloneHoldTheCarOnATenPercentSlope) {
  PhysicsScene s;
  const quat tilt = angleAxis(-std::atan(0.1f) * kRad2Deg, kRight);  // rises towards +Z
  s.addGround(500, tilt);
  for (float heading : {0.f, 180.f}) {  // nose up the slope, then down it
    SCOPED_TRACE(heading);
    TestCar car = test::buildCar(s.world, vec3(0), tilt * angleAxis(heading, kUp));
    car.fl().brakeTorque = car.fr().brakeTorque = 3000;  // the rear wheels roll free
    s.run(1);
    const vec3 start = car.root->transform().position();
    s.run(10);
    EXPECT_LT(glm::distance(car.root->transform().position(), start), 0.1f);
    s.world.destroyImmediate(*car.root);
  }
}

TEST(WheelLoad, CarWithItsCentreOfMassOffTheMiddleStandsStillAndLevel) {
  for (float comZ : {0.3f, -0.3f}) {  // towards the front axle, then the rear
    SCOPED_TRACE(comZ);
    PhysicsScene s;
    s.addGround();
    test::CarSpec spec;
    spec.centreOfMass.z = comZ;
    // Dropped from a little above the road: landing pitches the car and sets it rolling a
    // few centimetres a second, which the tyres' rolling resistance must stop.
    TestCar car = test::buildCar(s.world, {0, 0.3f, 0}, quat(1, 0, 0, 0), spec);
    s.run(3);
    const vec3 start = car.root->transform().position();
    float pitch = 0;
    s.run(10, [&] { pitch = std::max(pitch, std::fabs(std::asin(car.root->transform().forward().y)) * kRad2Deg); });
    EXPECT_LT(glm::distance(car.root->transform().position(), start), 0.05f);
    EXPECT_LT(pitch, 0.5f);  // the heavier axle carries more: the car does not nose down
    // Each axle's load balances the weight about the centre of mass.
    const float front = car.fl().state().suspensionForce + car.fr().state().suspensionForce;
    const float rear = car.rl().state().suspensionForce + car.rr().state().suspensionForce;
    const float weight = spec.mass * 9.81f;
    EXPECT_NEAR(front + rear, weight, 0.02f * weight);
    EXPECT_NEAR(front / weight, 0.5f + comZ / spec.wheelbase, 0.03f);
  }
}

TEST_F(CarTest, SlidesWhenTheRearSidewaysGripIsLowered) {
  auto rearSlipInTurn = [&](float rearStiffness) {
    car.rl().sidewaysFriction.stiffness = car.rr().sidewaysFriction.stiffness = rearStiffness;
    float maxSlip = 0;
    car.steer(5);  // about 0.7 g at this speed: within the authored grip
    s.run(3, [&] {
      car.drive(std::clamp((14 - car.forwardSpeed()) * 400.f, -800.f, 800.f));
      maxSlip = std::max({maxSlip, std::fabs(car.rl().state().sidewaysSlip), std::fabs(car.rr().state().sidewaysSlip)});
    });
    return maxSlip;
  };
  car.steer(0);
  cruise(14, 5);
  EXPECT_LT(rearSlipInTurn(1.f), 0.2f);  // the authored grip holds the turn
  car.steer(0);
  car.rl().sidewaysFriction.stiffness = car.rr().sidewaysFriction.stiffness = 1;
  cruise(14, 5);
  EXPECT_GT(rearSlipInTurn(0.3f), 0.35f);  // the handbrake's lowered grip lets the tail slide
}

/// A ray query that sees nothing: the wheel must then report no ground.
struct NoGround : WheelRayQuery {
  int casts = 0;
  bool cast(vec3, vec3, float, WheelRayHit&) override {
    ++casts;
    return false;
  }
};

TEST_F(CarTest, RayQueryCanBeReplaced) {
  auto blind = std::make_shared<NoGround>();
  car.fl().setRayQuery(blind);
  s.run(0.1f);
  EXPECT_EQ(blind->casts, 5);
  EXPECT_FALSE(car.fl().isGrounded());
  WheelHit hit;
  EXPECT_FALSE(car.fl().getGroundHit(hit));
  EXPECT_TRUE(car.fr().isGrounded());
  // With no ground the wheel hangs at full extension below its mount.
  vec3 p;
  quat q;
  car.fl().getWorldPose(p, q);
  EXPECT_NEAR(glm::distance(p, car.fl().transform().position()), car.fl().suspensionDistance, 0.01f);
}

TEST_F(CarTest, WorldPoseCarriesSteerAndSpin) {
  car.steer(20);
  vec3 p;
  quat q;
  car.fl().getWorldPose(p, q);
  EXPECT_NEAR(heading(q * kForward), 20, 0.5f);
  car.steer(0);
  const float before = car.rl().state().spinAngle;
  cruise(2, 1);
  car.rl().getWorldPose(p, q);
  EXPECT_GT(std::fabs(deltaAngle(before, car.rl().state().spinAngle)), 1.f);
  // The model sits a radius above the contact.
  WheelHit hit;
  ASSERT_TRUE(car.rl().getGroundHit(hit));
  EXPECT_NEAR(glm::distance(p, hit.point), car.rl().radius, 0.02f);
}

}  // namespace
}  // namespace lw
