// Highway runs as a player drives them: the endless road holding up over minutes at speed
// with traffic on it, and close overtakes of traffic counted on the HUD's counter.
#include <gtest/gtest.h>

#include "tests/game/endless_run.h"

namespace laneway {
namespace {

using test::HighwayRun;

TEST(HighwayRun, TwoMinutesAt150WithTrafficKeepTheWorldSmallTheTrafficOnTheRoadAndTheDistanceTrue) {
  HighwayRun run({.traffic = 20, .driver = true});
  const test::EndlessRunReport r = test::driveEndlessly(run, 120);
  EXPECT_GE(r.shifts, 8) << "about 5 km: a shift every 500 m";
  EXPECT_LE(r.largestWorldZ, r.bound);
  EXPECT_EQ(r.trafficCars, 20);
  EXPECT_EQ(r.lostCars, 0);
  EXPECT_NEAR(r.distance, r.speedTimesTime, 0.01 * r.speedTimesTime);
  EXPECT_NEAR(r.distance, r.integrated, 0.001 * r.integrated);
  EXPECT_GT(r.slowestKmh, 145.f);
  EXPECT_LT(r.fastestKmh, 155.f);
}

}  // namespace
}  // namespace laneway
