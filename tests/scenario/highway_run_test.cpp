// Highway runs as a player drives them: the endless road holding up over minutes at speed
// with traffic on it, its part seams crossed smoothly at top speed, and close overtakes of
// traffic counted on the HUD's counter.
#include <gtest/gtest.h>

#include "tests/game/endless_run.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {

using test::HighwayRun;
using test::stockCar;
using test::stockCars;

TEST(HighwayRun, TwoMinutesAt150WithTrafficKeepTheWorldSmallTheTrafficOnTheRoadAndTheDistanceTrue) {
  HighwayRun run({.traffic = 20, .driver = true});
  const test::EndlessRunReport r = test::driveEndlessly(run, 120);
  EXPECT_GE(r.shifts, 8) << "about 5 km: a shift every 500 m";
  EXPECT_LE(r.largestWorldZ, r.bound);
  EXPECT_LE(r.largestTrafficZ, r.trafficBound);
  EXPECT_EQ(r.trafficCars, 20);
  EXPECT_EQ(r.lostCars, 0);
  EXPECT_NEAR(r.distance, r.speedTimesTime, 0.01 * r.speedTimesTime);
  EXPECT_NEAR(r.distance, r.integrated, 0.001 * r.integrated);
  EXPECT_GT(r.slowestKmh, 145.f);
  EXPECT_LT(r.fastestKmh, 155.f);
}


TEST(HighwayRun, AMinuteOnTheTwoWayRoadLosesNoOncomingCarEither) {
  HighwayRun run({.kind = HighwayKind::TwoWay, .traffic = 20, .driver = true});
  const test::EndlessRunReport r = test::driveEndlessly(run, 60);
  EXPECT_GE(r.shifts, 4);
  EXPECT_LE(r.largestWorldZ, r.bound);
  EXPECT_LE(r.largestTrafficZ, r.trafficBound);
  EXPECT_EQ(r.trafficCars, 20);
  EXPECT_EQ(r.lostCars, 0);
  EXPECT_NEAR(r.distance, r.integrated, 0.001 * r.integrated);
}

/// The body's touches of anything but traffic (the road, the rails).
class BodyTouches : public lw::Behaviour<BodyTouches> {
 public:
  std::vector<std::string> touched;
  void onCollision(const lw::Collision& c) override {
    if (c.otherTag != CarAISystem::kTag) touched.push_back(c.other ? c.other->name : "?");
  }
};

// At its top speed in a straight line the car crosses part after part (and a shift of the
// section) on a still suspension: a road that read a few centimetres high here and there
// shook the springs by up to 4 cm a step, and a seam's edge once threw a car into a spin.
TEST(HighwayRun, AtTopSpeedTheCarCrossesThePartSeamsSmoothly) {
  constexpr double kSettle = 3, kDrive = 12;     // s
  constexpr float kStartKmh = 150;
  constexpr float kStillSpring = 0.002f;         // m a wheel's compression may move in a step
  constexpr float kStraightYaw = 0.02f;          // rad/s
  for (int carIndex : {0, 4}) {  // the light hatchback that spun, and the fastest car
    SCOPED_TRACE(stockCars().at(std::size_t(carIndex)).name);
    HighwayRun run({.driver = true, .carIndex = carIndex});
    auto& touches = run.car->sceneObject().addComponent<BodyTouches>();
    run.driver->kmh = 400;  // flat out
    run.driver->lineX = -1.5f * run.map().stripWidth();
    run.play.seconds(0.5);  // on its springs; then in the lane at speed
    run.car->transform().setPosition(run.car->transform().position() + lw::vec3(run.driver->lineX, 0, 0));
    run.body().setVelocity(run.car->transform().forward() * (kStartKmh / 3.6f));
    run.play.seconds(kSettle);
    const float startDistance = run.map().Distance();
    std::vector<float> last;
    float springMove = 0, yaw = 0, tippedContact = 1;
    const double start = lw::Time::time();
    while (lw::Time::time() - start < kDrive) {
      run.play.frames(1);
      std::vector<float> now;
      for (const Wheel* w : run.car->wheels.all()) {
        now.push_back(w->wheelCollider->compression());
        lw::WheelHit hit;
        if (w->wheelCollider->getGroundHit(hit)) tippedContact = std::min(tippedContact, hit.normal.y);
      }
      for (std::size_t i = 0; i < last.size(); ++i) springMove = std::max(springMove, std::abs(now[i] - last[i]));
      last = now;
      yaw = std::max(yaw, std::abs(run.body().angularVelocity().y));
    }
    EXPECT_GT(run.map().Distance() - startDistance, 6 * run.map().partLength()) << "seams crossed";
    EXPECT_LT(springMove, kStillSpring) << "m of a wheel's compression in one step";
    EXPECT_GT(tippedContact, 0.999f) << "the lowest contact normal's y";
    EXPECT_LT(yaw, kStraightYaw) << "rad/s of yaw";
    EXPECT_TRUE(touches.touched.empty()) << "the body touched " << touches.touched.front();
  }
}

/// The one traffic car of the run, put in the lane right of the middle `ahead` m in front of
/// the player's car, driving at `kmh`.
CarAISystem& trafficAhead(HighwayRun& run, float ahead, float kmh) {
  CarAISystem& car = *run.traffic().at(0);
  const lw::vec3 player = run.car->transform().position();
  car.MaxSpeed = kmh;
  car.transform().setPosition({run.map().stripWidth() * 0.5f, car.transform().position().y, player.z + ahead});
  car.transform().setRotation(lw::quat(1, 0, 0, 0));
  car.getComponent<lw::RigidBody>()->setVelocity(lw::kForward * (kmh / 3.6f));
  return car;
}

/// Holds the player's car at `kmh` on a line that passes the traffic car `gap` m off its
/// left side, until the player is well past it; answers in how many frames the car's right
/// ray met the traffic car.
int passClosely(HighwayRun& run, const CarAISystem& other, float kmh, float gap) {
  const float halfWidths = stockCar().bodySize.x * 0.5f + CarData{}.bodySize.x * 0.5f;
  run.driver->kmh = kmh;
  run.driver->lineX = other.transform().position().x - halfWidths - gap;
  run.car->transform().setPosition(run.car->transform().position() + lw::vec3(run.driver->lineX, 0, 0));
  run.body().setVelocity(lw::kForward * (kmh / 3.6f));
  int touched = 0;
  const lw::Transform& rays = run.car->carConfig.RearRayTrans->transform();
  const bool passed = run.play.runUntil([&] {
    lw::RaycastHit hit;
    if (lw::Physics::raycast(rays.position(), rays.right(), hit, Constants::CLOSE_OVERTAKE_DISTANCE) &&
        hit.sceneObject.get() == &other.sceneObject())
      ++touched;
    return run.car->transform().position().z > other.transform().position().z + 12;
  }, 30);
  EXPECT_TRUE(passed);
  return touched;
}

TEST(HighwayRun, PassingTrafficCloselyAndFastCountsOnceOnTheCounterAgainOnlyAfterThreeSeconds) {
  HighwayRun run({.traffic = 1, .driver = true});
  run.play.seconds(0.5);
  CarAISystem& other = trafficAhead(run, 15, 80);
  EXPECT_GT(passClosely(run, other, 120, 0.3f), 0);
  EXPECT_EQ(run.map().CloseOvertakes(), 1);
  EXPECT_EQ(run.play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 01");
  // Meeting the same car again at once (both rays, or the next frame) does not count.
  lw::RaycastHit hit;
  hit.sceneObject = &other.sceneObject();
  hit.tag = CarAISystem::kTag;
  CloseOvertakeControl(*run.car, run.map(), &hit);
  EXPECT_EQ(run.map().CloseOvertakes(), 1);
  run.play.seconds(3.1);
  CloseOvertakeControl(*run.car, run.map(), &hit);
  EXPECT_EQ(run.map().CloseOvertakes(), 2) << "forgotten after 3 s";
  hit.tag = "Untagged";
  CloseOvertakeControl(*run.car, run.map(), &hit);
  EXPECT_EQ(run.map().CloseOvertakes(), 2);
}

TEST(HighwayRun, PassingTrafficOnlyATenthFasterOrWithRoomToSpareCountsNothing) {
  struct Case {
    float kmh, gap;
    bool touches;  // the ray meets the traffic car on the way past
  };
  for (const Case c : {Case{88, 0.3f, true}, Case{120, 1.2f, false}}) {
    SCOPED_TRACE(testing::Message() << c.kmh << " km/h, " << c.gap << " m");
    HighwayRun run({.traffic = 1, .driver = true});
    run.play.seconds(0.5);
    CarAISystem& other = trafficAhead(run, 15, 80);
    EXPECT_EQ(passClosely(run, other, c.kmh, c.gap) > 0, c.touches);
    EXPECT_EQ(run.map().CloseOvertakes(), 0);
    EXPECT_EQ(run.play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 00");
  }
}

}  // namespace
}  // namespace laneway
