// Traffic as a player meets it: cars that drive the city's lanes, keep their distance, stop
// for the player and take the turns their lane allows; highway cars that keep clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/game/traffic_fixture.h"

namespace laneway {
namespace {

using test::LoopNetwork;
using test::TrafficScene;

/// Drives one car round a loop for `seconds` and checks it kept to the road (within
/// `mostOffTheCentreLine` metres of the centre line) and went round and round.
void driveTheLoop(const LoopNetwork& shape, double seconds, float mostOffTheCentreLine = 3.1f) {
  const Waypoints loop = shape.build();
  TrafficScene t(loop, {.poolSize = 1, .spawn = 1});
  ASSERT_EQ(t.cars.size(), 1u);
  CarAISystem& car = *t.cars[0];
  ASSERT_TRUE(car.driving());
  std::set<int> chains{car.waypoint->id};
  int chainChanges = 0, lastChain = car.waypoint->id;
  float worstOffRoad = 0, fastest = 0, lowestUp = 1;
  for (int frame = 0; frame < seconds * 60; ++frame) {
    t.play.frames(1);
    worstOffRoad = std::max(worstOffRoad, test::offCentreLine(loop, car.transform().position()));
    fastest = std::max(fastest, TrafficScene::kmh(car));
    lowestUp = std::min(lowestUp, car.transform().up().y);
    if (car.waypoint->id != lastChain) {
      ++chainChanges;
      lastChain = car.waypoint->id;
      chains.insert(lastChain);
    }
  }
  // Laps at the loop's limits: every chain, again and again.
  const double lapSeconds = 4 * (shape.width + shape.length) / 2 / (shape.bendSpeed / 3.6);
  EXPECT_GE(chainChanges, static_cast<int>(4 * seconds / lapSeconds));
  EXPECT_EQ(chains.size(), 4u);
  EXPECT_LT(worstOffRoad, mostOffTheCentreLine) << "m from the centre line: 3.1 is within the road's two lanes";
  EXPECT_LT(fastest, shape.speed + 4.f);
  EXPECT_GT(fastest, shape.speed - 10.f);
  EXPECT_GT(lowestUp, 0.95f) << "on its wheels";
}

TEST(CityTraffic, ACarDrivesRoundTheLoopForFiveMinutesWithoutLeavingTheRoad) { driveTheLoop(LoopNetwork{}, 5 * 60); }

TEST(CityTraffic, ACarDrivesTheCityNetworkForFiveMinutesAndKeepsToItsStreets) {
  TrafficScene t(std::nullopt, {.poolSize = 1, .spawn = 1}, {}, WaypointSystem::kResource);
  ASSERT_TRUE(t.network->ready()) << "the shipped network reads and is closed";
  const Waypoints& city = t.network->getWaypoints();
  CarAISystem& car = *t.cars[0];
  ASSERT_TRUE(car.driving());
  std::set<int> chains;
  float worstOffRoad = 0, lowestUp = 1;
  for (int frame = 0; frame < 5 * 60 * 60; ++frame) {
    t.play.frames(1);
    worstOffRoad = std::max(worstOffRoad, test::offCentreLine(city, car.transform().position()));
    lowestUp = std::min(lowestUp, car.transform().up().y);
    chains.insert(car.waypoint->id);
  }
  EXPECT_GT(chains.size(), 40u) << "streets and turns all over the city";
  // A chain runs down the middle of its two lanes (6.2 m of carriageway); corners taken at
  // the network's speeds swing up to a lane wider, over the crossing's asphalt.
  EXPECT_LT(worstOffRoad, 6.f);
  EXPECT_GT(lowestUp, 0.95f) << "on its wheels";
  EXPECT_GT(TrafficScene::kmh(car), 5.f) << "still driving";
}

TEST(CityTraffic, ACarKeepsItsLaneAt70KmhOnPointsTwelveMetresApartAndWhenItComesTooFastIntoABend) {
  LoopNetwork fast = LoopNetwork::fastRoads();
  fast.bendStep = 10;
  {
    SCOPED_TRACE("long bends at speed");
    LoopNetwork sweeping = fast;
    sweeping.bendRadius = 80;
    sweeping.bendSpeed = 70;
    driveTheLoop(sweeping, 60);
  }
  {
    SCOPED_TRACE("a tight bend with its limit only 12 m before it");
    LoopNetwork tight = fast;
    tight.bendSpeed = 25;
    driveTheLoop(tight, 60);
  }
  {
    SCOPED_TRACE("a street corner taken at 70 km/h: it misses the corner but comes back to it");
    LoopNetwork corner = fast;
    corner.bendSpeed = 25;
    corner.bendRadius = 6;
    corner.bendStep = 30;
    driveTheLoop(corner, 60, 6);
  }
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

using test::CollisionLog;
using test::LoopNetwork;
using test::TrafficScene;

/// m between two cars' centres along the leader's forward axis, less one car length.
float gapBetween(const CarAISystem& follower, const CarAISystem& leader) {
  const lw::vec3 d = leader.transform().position() - follower.transform().position();
  return glm::dot(d, leader.transform().forward()) - CarData{}.bodySize.z;
}

TEST(CityTraffic, AFollowerBrakesBehindALeaderThatStopsAndNeverTouchesIt) {
  TrafficScene t(LoopNetwork{}.build(), {.poolSize = 2, .spawn = 2});
  CarAISystem& leader = *t.cars[0];
  CarAISystem& follower = *t.cars[1];
  // Both in lane 1 of the left straight, the follower one point (19 m) behind.
  t.placeOn(leader, 0, 2, 1);
  t.placeOn(follower, 0, 1, 1);
  auto& log = follower.sceneObject().addComponent<CollisionLog>();
  float closest = 1e9f;
  bool followerStopped = false;
  auto watch = [&](double seconds) {
    for (int i = 0; i < seconds * 60; ++i) {
      t.play.frames(1);
      closest = std::min(closest, gapBetween(follower, leader));
      followerStopped = followerStopped || TrafficScene::kmh(follower) < 0.5f;
    }
  };
  // The leader stops hard twice, each time for less than the follower's patience.
  for (int stop = 0; stop < 2; ++stop) {
    watch(8);
    leader.parked = true;
    watch(5);
    leader.parked = false;
  }
  watch(6);
  EXPECT_TRUE(followerStopped) << "it stood behind the stopped leader";
  EXPECT_TRUE(log.touched.empty()) << "touched " << log.touched.front();
  EXPECT_GT(closest, 0.2f) << "m of clear road kept";
  EXPECT_GT(TrafficScene::kmh(follower), 10.f) << "it drives on after the leader";
}

/// A car on the left straight with the player's car standing across its lane 40 m ahead.
struct PlayerAcrossTheLane : ::testing::Test {
  TrafficScene t{LoopNetwork{}.build(), {.poolSize = 1, .spawn = 1}};
  CarAISystem& car = *t.cars[0];
  void SetUp() override {
    t.placeOn(car, 0, 1, 1);
    const lw::vec3 lane = t.network->getActivePosition(*car.waypoint, 1, 1);
    t.player->transform().setPosition(lane + lw::vec3(0, 0.9f, 40));
    t.player->transform().setEulerAngles({0, 90, 0});
  }
  float gapToPlayer() const {
    return t.player->transform().position().z - car.transform().position().z - CarData{}.bodySize.z * 0.5f -
           1.9f * 0.5f;
  }
};

TEST_F(PlayerAcrossTheLane, TheCarStopsShortOfThePlayerAndDrivesOnWhenThePlayerLeaves) {
  auto& log = car.sceneObject().addComponent<CollisionLog>();
  ASSERT_TRUE(t.play.runUntil([&] { return TrafficScene::kmh(car) > 20; }, 10));
  ASSERT_TRUE(t.play.runUntil([&] { return TrafficScene::kmh(car) < 0.5f; }, 15)) << "it stops";
  t.play.seconds(2);
  EXPECT_LT(TrafficScene::kmh(car), 0.5f) << "and stays stopped";
  EXPECT_GT(gapToPlayer(), 0.f);
  EXPECT_LT(gapToPlayer(), 3.f) << "close up, as in a queue";
  EXPECT_TRUE(log.touched.empty());

  const float playerZ = t.player->transform().position().z;
  t.player->transform().setPosition({-500, 1, -500});
  ASSERT_TRUE(t.play.runUntil([&] { return car.transform().position().z > playerZ + 5; }, 15))
      << "it drives on through the place";
  EXPECT_GT(TrafficScene::kmh(car), 10.f);
}

TEST_F(PlayerAcrossTheLane, AStoppedCarWaitsItsPatienceOutBeforeItPullsAwayRegardless) {
  ASSERT_TRUE(t.play.runUntil([&] { return TrafficScene::kmh(car) > 20; }, 10));
  ASSERT_TRUE(t.play.runUntil([&] { return car.standingTime() > 0.2f; }, 15));
  const lw::WheelCollider& driven = *car.wheels.rearWheels.RearLeft.wheelCollider;
  // While it waits: brakes on, no torque.
  const float patience = car.settings.standstillPatience;
  while (car.standingTime() < patience - 0.1f) {
    t.play.frames(1);
    ASSERT_EQ(driven.motorTorque, 0.f) << "at " << car.standingTime() << " s";
    ASSERT_GT(car.wheels.frontWheels.FrontLeft.wheelCollider->brakeTorque, 0.f);
  }
  // Then it pulls away on its own, and brakes again as soon as it moves.
  ASSERT_TRUE(t.play.runUntil([&] { return driven.motorTorque > 0; }, 0.5));
  EXPECT_TRUE(t.play.runUntil([&] { return car.standingTime() == 0 && driven.motorTorque == 0; }, 2));
}

/// A straight approach (chain 0, north along x = 0) that splits three ways at z = 60: left
/// (chain 1, marked Left), straight on (chain 2, Default) and right (chain 3, marked Right).
Waypoints threeWaySplit() {
  Waypoints network("split");
  auto approach = std::make_shared<Waypoint>(0, -1, -1, "approach");
  for (float z : {0.f, 20.f, 40.f, 60.f}) approach->points.emplace_back(lw::vec3(0, 0, z), 40, z == 20);
  network.addWaypoint(approach);
  const float sideways[3] = {-1, 0, 1};
  const WaypointDirection marks[3] = {WaypointDirection::Left, WaypointDirection::Default, WaypointDirection::Right};
  for (int i = 0; i < 3; ++i) {
    auto branch = std::make_shared<Waypoint>(i + 1, 0, 0, "branch " + std::to_string(i + 1));
    branch->direction = marks[i];
    for (float k = 1; k <= 4; ++k) branch->points.emplace_back(lw::vec3(sideways[i] * 8 * k, 0, 60 + 15 * k), 40, false);
    network.addWaypoint(branch);
  }
  return network;
}

TEST(CityTraffic, ACarAtASplitTakesOnlyTheChainsItsLaneAllows) {
  const std::map<int, std::set<int>> allowed{{-1, {1, 2}}, {1, {2, 3}}};
  for (const auto& [lane, chains] : allowed) {
    std::set<int> taken;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << "lane " << lane << " seed " << seed);
      TrafficScene t(threeWaySplit(), {.poolSize = 1, .spawn = 1, .seed = seed});
      CarAISystem& car = *t.cars[0];
      t.placeOn(car, 0, 1, lane);
      ASSERT_TRUE(t.play.runUntil([&] { return car.waypoint->id != 0; }, 20));
      const int chain = car.waypoint->id;
      EXPECT_TRUE(chains.count(chain)) << "took chain " << chain;
      taken.insert(chain);
      // It drives off along the branch it took.
      t.play.seconds(4);
      const float x = car.transform().position().x;
      const bool onItsBranch = chain == 1 ? x < -5 : chain == 3 ? x > 5 : std::abs(x) < 3;
      EXPECT_TRUE(onItsBranch) << "x = " << x << " on chain " << chain;
    }
    EXPECT_EQ(taken, chains) << "both chains its lane allows, chosen at random";
  }
}

}  // namespace
}  // namespace laneway
