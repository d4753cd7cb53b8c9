// The park mode played: the waypoint marker leads on, then the level's bay shows in the lot
// among parked cars; the car drives into it, stops with all four wheels on the bay, and after
// a moment there the mode is completed and pays once. Half in the bay does not count; out of
// the place's radius the hold time waits and counts on when the car is back.
#include "engine/physics/rigid_body.h"
#include "engine/ui/animator.h"
#include "game/garage/player_prefs_manager.h"
#include "game/traffic/traffic_pool.h"
#include "tests/scenario/run_fixture.h"

namespace laneway {
namespace {

constexpr lw::vec3 kWaypoint{0, 0, 25};  // on the street ahead of the first level's start

struct Parking : RunPlay {
  const ParkingBay* bay = nullptr;
  void start() {
    startRun(LevelType::Park, [](Level& l) { l.park.pointList = {kWaypoint}; });
    bay = &city.lot.bays.at(std::size_t(city.lot.targetBayForLevel(0)));
  }
  lw::vec3 bayForward() const {
    const float h = bay->heading * lw::kDeg2Rad;
    return {std::sin(h), 0, std::cos(h)};
  }
  /// Puts the car standing still `back` metres behind the bay's centre, nose in, shifted
  /// `aside` metres to its right.
  void placeCar(float back, float aside) {
    const lw::vec3 f = bayForward(), right{f.z, 0, -f.x};
    const lw::vec3 at = lw::vec3(bay->centre.x, kCarLift, bay->centre.y) - f * back + right * aside;
    car().transform().setPosition(at);
    car().transform().setEulerAngles({0, bay->heading, 0});
    auto* body = car().getComponent<lw::RigidBody>();
    body->setVelocity(lw::vec3(0));
    body->setAngularVelocity(lw::vec3(0));
  }
  lw::Animator* placeAnimator() {
    lw::SceneObject* area = play.find("PARK_AREA", false);
    return area ? area->getComponent<lw::Animator>() : nullptr;
  }
  static constexpr float kCarLift = 0.6f;  // m, as the run places a car
  static constexpr float kLowering = 3;    // m/s a lifted car is let down at
};

TEST_F(Parking, TheBayShowsAfterTheWaypointAndAllFourWheelsInItForAMomentComplete) {
  start();
  const Park& park = level().park;
  GameManager& gm = *GameManager::instance;
  EXPECT_FALSE(play.active("PARK_AREA")) << "hidden until the waypoints are passed";
  const std::size_t parked = city.lot.bays.size() - 1 - gm.aiParkPoints.size();
  EXPECT_GE(parked, std::size_t(park.traffic));
  EXPECT_LE(parked, 59u);
  EXPECT_EQ(int(gm.aiCarPrefabs.size()), kCityTrafficPool - park.traffic) << "the moving traffic comes on top";

  ASSERT_TRUE(drive(cityRoute(carPosition(), {kWaypoint}), [&] { return play.active("PARK_AREA"); }, 10));
  EXPECT_FALSE(play.active("CheckPoint"));
  const int moneyBefore = PlayerPrefsManager::money();

  // Half in the bay (the rear wheels out in the aisle; the bays beside it hold parked cars):
  // the place stays unlit and nothing counts.
  placeCar(city.lot.bayLength * 0.6f, 0);
  play.seconds(2);
  ASSERT_NE(placeAnimator(), nullptr);
  EXPECT_FALSE(placeAnimator()->getBool("Active"));
  EXPECT_FALSE(gm.runOver());

  // From the aisle, creep in nose first and stop over the bay's centre.
  placeCar(city.lot.bayLength * 1.5f, 0);
  play.frames(30);
  const lw::vec3 centre{bay->centre.x, 0, bay->centre.y};
  gas = brake = false;
  const bool stopped = play.runUntil([&] {
    const bool in = glm::dot(centre - carPosition(), bayForward()) < 0.3f;
    key(lw::Key::W, !in && car().getSpeed() < 6, gas);
    key(lw::Key::S, in, brake);
    return gm.runOver();
  }, 12);
  releaseAll();
  ASSERT_TRUE(stopped) << "the car stands " << glm::distance(centre, carPosition()) << " m from the bay's centre";
  EXPECT_EQ(gm.outcome(), GameManager::RunOutcome::Completed);
  EXPECT_TRUE(placeAnimator()->getBool("Active"));
  ASSERT_TRUE(play.runUntil([&] { return play.active("CompletedPanel"); }, 2));
  EXPECT_EQ(shownIcon("CompletedPanel"), "ModeIcons/park");
  ASSERT_TRUE(reach(kMenuScene, 15));
  EXPECT_EQ(PlayerPrefsManager::money(), moneyBefore + park.reward);
  EXPECT_EQ(park.status(), LevelStatus::Completed);
}

TEST_F(Parking, LeavingTheBaysRadiusPausesTheHoldTimeInsteadOfResettingIt) {
  start();
  GameManager& gm = *GameManager::instance;
  const float hold = gm.settings.parkHoldTime;
  ASSERT_TRUE(drive(cityRoute(carPosition(), {kWaypoint}), [&] { return play.active("PARK_AREA"); }, 10));
  // Most of the hold time in the bay...
  const double before = hold * 0.6;
  placeCar(0, 0);
  play.seconds(before);
  ASSERT_FALSE(gm.runOver());
  // ...then lifted straight up out of the radius (the wheels stay over the bay, so nothing
  // but the distance changes) and held there for longer than the rest of the hold time.
  auto* body = car().getComponent<lw::RigidBody>();
  body->setKinematic(true);
  car().transform().setPosition(carPosition() + lw::vec3(0, gm.settings.parkReachDistance + 1, 0));
  play.seconds(hold * 2);
  ASSERT_FALSE(gm.runOver()) << "outside the radius nothing is tested";
  // Lowered back in (a teleport would leave the wheels where they were for a frame): within
  // the radius, with all four wheels over the bay, the time counts on from where it stood.
  const lw::vec3 place = play.find("PARK_AREA", false)->transform().position();
  double back = 0;
  for (double t = 0; !gm.runOver() && t < 10 && back < hold * 2; t += lw::Time::deltaTime()) {
    car().transform().setPosition(carPosition() - lw::vec3(0, kLowering * lw::Time::deltaTime(), 0));
    play.frames(1);
    if (glm::distance(carPosition(), place) < gm.settings.parkReachDistance) back += lw::Time::deltaTime();
  }
  EXPECT_EQ(gm.outcome(), GameManager::RunOutcome::Completed);
  EXPECT_LT(back, hold - before + 0.1) << "the hold time started again from 0";
}

}  // namespace
}  // namespace laneway
