// Highway runs as a player drives them: the endless road holding up over minutes at speed
// with traffic on it, and close overtakes of traffic counted on the HUD's counter.
#include <gtest/gtest.h>

#include "tests/game/endless_run.h"

#include "engine/physics/physics_world.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {

using test::HighwayRun;
using test::stockCar;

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
