// The endless highway's map: where a run starts, the section shift that keeps world
// coordinates small without the player noticing, road parts moved ahead, the distance, the
// close-overtake counter, the free ride's earnings and the wrong-way turn-round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "tests/game/highway_fixture.h"

namespace laneway {
namespace {

using test::HighwayRun;

lw::SceneObject* parentOf(const lw::SceneObject& o) { return o.parent(); }

// The fixture's constructor has already played one frame, so the map's Start and its first Update
// are done when these checks run.
TEST(HighwayMap, StartPutsTheCarItsCamerasAndTheTrafficOnTheSectionThreePartsInWithDistanceZero) {
  HighwayRun run({.traffic = 5});
  HighwayMap& map = run.map();
  lw::SceneObject* group = map.partGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(parentOf(run.car->sceneObject()), group);
  const auto* cameras = run.car->getComponent<CarCameras>();
  ASSERT_NE(cameras, nullptr);
  EXPECT_EQ(parentOf(*cameras->cameraGroup), group);
  EXPECT_EQ(cameras->highwaySection.get(), group);
  lw::SceneObject* traffic = run.play.find(HighwayMap::kTrafficParentName);
  ASSERT_NE(traffic, nullptr);
  EXPECT_EQ(parentOf(*traffic), group);
  const lw::vec3 local = run.car->transform().localPosition();
  // The place is read relative to the section, which holds the car. Distance counts from this
  // starting spot and not from the section's origin, so it reads 0 while the car is already three
  // part lengths in.
  EXPECT_NEAR(local.z, 3 * map.partLength(), 0.05f);
  EXPECT_NEAR(local.x, 0, 0.05f);
  EXPECT_NEAR(map.Distance(), 0, 0.05f);
  EXPECT_EQ(map.FreeRideHighwayReward(), 0);
  // The car lands on its springs and stands still, facing along the road.
  run.play.seconds(1.5);
  EXPECT_NEAR(map.Distance(), 0, 0.1f);
  EXPECT_GT(run.car->transform().up().y, 0.99f);
  EXPECT_LT(glm::length(run.body().velocity()), 0.1f);
  EXPECT_EQ(run.play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 00");
}

TEST(HighwayMap, AFreeRideEarnsForOvertakesAndDistanceRoundedHalfToEvenAndNeverBelowNothing) {
  struct Case {
    int overtakes;
    float distance;
    int money;
  };
  // The sums fit 20 for each overtake plus a quarter for each metre: 3 and 1000 m give 60 + 250 =
  // 310. Halves go to the even number, so 250 m (62.5) pays 62 and 254 m (63.5) pays 64. A
  // negative distance eats into the overtakes' share (80 - 25 = 55), and a total below zero pays
  // 0.
  for (const Case& c : {Case{3, 1000, 310}, Case{0, 250, 62}, Case{0, 254, 64}, Case{1, 2, 20}, Case{0, 0, 0},
                        Case{2, 0.5f, 40}, Case{0, -300, 0}, Case{4, -100, 55}})
    EXPECT_EQ(freeRideReward(c.overtakes, c.distance), c.money) << c.overtakes << " overtakes, " << c.distance << " m";
}

TEST(HighwayMap, TheOvertakeCounterShowsTwoDigitsAndPopsAgainAtEachCount) {
  HighwayRun run;
  lw::SceneObject* counter = run.hud->CloseOvertakeCounterUI.get();
  ASSERT_NE(counter, nullptr);
  // The runner sets the count to 0 when it starts, so half a second goes by before the resting
  // scale is read.
  run.play.seconds(0.5);
  EXPECT_FLOAT_EQ(counter->transform().localScale().x, 1.f);
  run.map().setCloseOvertakes(7);
  EXPECT_EQ(run.map().CloseOvertakes(), 7);
  // No frame runs between the call and this check: the text changes at once, while the pop needs
  // the frame below.
  EXPECT_EQ(run.play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 07");
  run.play.frames(1);
  EXPECT_GT(counter->transform().localScale().x, 1.1f) << "the count pops";
  run.play.seconds(0.5);
  EXPECT_FLOAT_EQ(counter->transform().localScale().x, 1.f);
  run.map().setCloseOvertakes(12);
  EXPECT_EQ(run.play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 12");
}

/// The parts' z in driving order, each checked to follow the one before without a gap.
void expectContiguous(const HighwayMap& map) {
  const auto& parts = map.parts();
  // Starting at 1 gives each part a predecessor, so a list of one part passes. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  for (std::size_t i = 1; i < parts.size(); ++i)
    ASSERT_NEAR(parts[i]->transform().position().z - parts[i - 1]->transform().position().z, map.partLength(), 1e-2f)
        << "part " << i;
}

TEST(HighwayMap, TheSectionShiftsBackUnnoticedAndTheRoadRunsOnAheadOfTheCar) {
  HighwayRun run({.driver = true});
  HighwayMap& map = run.map();
  // The line comes from the map's own strip width in place of the driver's default, so the car
  // stays in its strip if the road's measures change.
  run.driver->lineX = map.stripWidth() * 0.5f;
  run.play.seconds(1);
  // Up to 150 km/h in one go, then the driver holds it.
  run.body().setVelocity(run.car->transform().forward() * (150 / 3.6f));
  // One frame with the new speed passes first, so the values stored below describe a car already
  // moving.
  run.play.frames(1);

  int shifts = 0, moves = 0;
  double lastMove = -1;
  const float reset = HighwayMap::resetDistance;
  lw::SceneObject* firstBefore = map.parts().front().get();
  float distanceBefore = map.Distance();
  lw::vec3 positionBefore = run.car->transform().position();
  lw::vec3 velocityBefore = run.body().velocity();
  lw::Transform& rig = run.car->getComponent<CarCameras>()->cameraGroup->transform();
  const float rigGap = glm::distance(rig.position(), positionBefore);
  const float startDistance = map.Distance();
  double covered = 0;  // m, the car's speed along the road summed over the physics steps
  const float stepSeconds = lw::Time::fixedDeltaTime();
  // Each call compares the present frame with the one stored at the end of the last call, and the
  // run ends at the second shift or after 40 seconds.
  const bool reached = run.play.runUntil([&] {
    const lw::vec3 p = run.car->transform().position();
    const lw::vec3 v = run.body().velocity();
    // The mean of two frames' speeds times the frame time: 41 and 42 m/s over 0.02 s add 0.83 m.
    // It uses no positions, so a shift cannot distort the figure that Distance is held against.
    covered += 0.5 * double(v.z + velocityBefore.z) * lw::Time::deltaTime();
    // Distance grows by what the car covered (at most one physics step a frame), whatever
    // happened to world z, and sums up to it.
    const float step = map.Distance() - distanceBefore;
    EXPECT_GE(step, -0.01f);
    EXPECT_LE(step, v.z * stepSeconds + 0.05f);
    EXPECT_NEAR(map.Distance() - startDistance, covered, 1.0);
    // The car drives toward greater z, so a fall of more than half the reset distance in one frame
    // can only be a shift.
    if (p.z < positionBefore.z - reset * 0.5f) {
      ++shifts;
      // The car also drives on during the frame of the shift, so z falls by a little less than the
      // reset distance: at 40 m/s and 0.02 s a frame, 0.8 m less.
      EXPECT_NEAR(positionBefore.z - p.z, reset - v.z * lw::Time::deltaTime(), 0.5f);
      EXPECT_NEAR(glm::length(v), glm::length(velocityBefore), 0.15f) << "no jolt at the shift";
      EXPECT_NEAR(p.y, positionBefore.y, 0.02f);
      EXPECT_NEAR(p.x, positionBefore.x, 0.05f);
    }
    // A rig left behind by a shift would show here as a gap wider by about the reset distance.
    EXPECT_NEAR(glm::distance(rig.position(), p), rigGap, 2.f) << "the camera stays with the car";
    // A new front part means that the rearmost one was taken away and placed ahead.
    if (map.parts().front().get() != firstBefore) {
      ++moves;
      // lastMove is negative until the first move, which has no earlier one to be timed against.
      if (lastMove >= 0) {
        EXPECT_GE(lw::Time::time() - lastMove, 0.5 - 1e-6) << "one move per half second";
      }
      lastMove = lw::Time::time();
      firstBefore = map.parts().front().get();
      expectContiguous(map);
    }
    const float first = map.parts().front()->transform().position().z;
    const float last = map.lastRoadPart()->transform().position().z;
    // Parts may be taken only from well behind the car: more than two part lengths of road stay
    // behind it, and the last part still begins ahead.
    EXPECT_GT(p.z, first + 2 * map.partLength());
    EXPECT_LT(p.z, last);
    EXPECT_LE(std::abs(p.z), reset + map.partLength() * float(map.parts().size()));
    distanceBefore = map.Distance();
    positionBefore = p;
    velocityBefore = v;
    return shifts == 2;
  }, 40);
  ASSERT_TRUE(reached) << "two shifts within 40 s at 150 km/h";
  // Two shifts take about two reset distances of driving, with one move for each part length. If
  // the reset were ten parts, more than 18 moves would be needed; the 2 taken off allow for the
  // start and end of the run.
  EXPECT_GT(moves, 2 * int(reset / map.partLength()) - 2);
  EXPECT_NEAR(run.kmh(), 150, 3);
  EXPECT_GT(run.car->transform().up().y, 0.99f);
}

TEST(HighwayMap, DrivingDownTheRoadTheWrongWayForASecondTurnsTheCarForwardAndStopsIt) {
  HighwayRun run;
  run.play.seconds(1);
  run.car->transform().setRotation(lw::angleAxis(180, lw::kUp));
  run.play.frames(1);
  Pedals::instance->SetValue(1);  // drives the wrong way, facing it
  run.play.frames(2);
  EXPECT_TRUE(run.play.active("WrongWay"));
  EXPECT_EQ(run.play.label("WrongWay"), "WRONG WAY!");
  // The pedal is still held down here, so the turn has to come from the map and not from the
  // player letting go.
  const bool turned = run.play.runUntil([&] { return run.car->transform().forward().z > 0.99f; }, 2);
  ASSERT_TRUE(turned);
  // The clock covers the whole run: one second of settling plus about one second of driving the
  // wrong way.
  EXPECT_NEAR(lw::Time::time(), 2.0, 0.2) << "after a second of it";
  Pedals::instance->SetValue(0);
  // No frame has run since the turn was seen, so this is the speed the turn itself left, not the
  // result of releasing the pedal.
  EXPECT_LT(glm::length(run.body().velocity()), 0.5f) << "and stopped";
  run.play.frames(2);
  EXPECT_FALSE(run.play.active("WrongWay"));
}

TEST(HighwayMap, FacingSidewaysIsNotTheWrongWayUpToAndIncludingNinetyDegrees) {
  HighwayRun run;
  run.play.seconds(1);
  for (float heading : {90.f, 270.f, 45.f, 315.f}) {
    SCOPED_TRACE(heading);
    run.car->transform().setRotation(lw::angleAxis(heading, lw::kUp));
    // Longer than the one second after which a wrong-way car is turned, so a heading wrongly
    // counted would show up below.
    run.play.seconds(1.5);
    EXPECT_FALSE(run.play.active("WrongWay"));
    // deltaAngle compares round the circle, so 270 read back as -90 still counts as equal.
    EXPECT_NEAR(lw::deltaAngle(run.car->transform().eulerAngles().y, heading), 0, 0.5f) << "not turned round";
  }
  run.car->transform().setRotation(lw::angleAxis(91, lw::kUp));
  run.play.frames(2);
  EXPECT_TRUE(run.play.active("WrongWay"));
}

}  // namespace
}  // namespace laneway
