// Highway traffic: the lanes of the one-way and two-way roads, re-placement after a crash
// between traffic cars or a car leaving the road, always clear of other cars and the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/render/components.h"

#include "tests/game/traffic_fixture.h"

namespace laneway {
namespace {

using test::CollisionLog;
using test::TrafficScene;

constexpr float kLane = 3.5f;      // m, the fixture road's lane width
constexpr float kCarLength = 4.3f; // m, the pool's car

TrafficScene::Options highway(TrafficMode mode, int cars = 30, uint64_t seed = 1) {
  return {.poolSize = cars, .spawn = cars, .mode = mode, .highwayParts = 12, .seed = seed};
}

/// The player's car on the section, 3 parts in, in the lane right of the middle.
void putPlayerOnTheRoad(TrafficScene& t) {
  t.player->transform().setPosition({kLane * 0.5f, 0.9f, 150});
  t.player->transform().setRotation(lw::quat(1, 0, 0, 0));
}

/// Distance along the road to the nearest other car or the player in the same lane (inf: none).
float nearestInLane(const TrafficScene& t, const CarAISystem& car) {
  float nearest = std::numeric_limits<float>::infinity();
  const lw::vec3 p = car.transform().position();
  auto consider = [&](const lw::SceneObject& other) {
    const lw::vec3 d = other.transform().position() - p;
    if (std::abs(d.x) < kLane * 0.5f) nearest = std::min(nearest, std::abs(d.z));
  };
  for (const CarAISystem* other : t.cars)
    if (other != &car) consider(other->sceneObject());
  consider(*t.player);
  return nearest;
}

TEST(HighwayTraffic, OneWayCarsAllFaceForwardInFourLanesTwoWayCarsKeepTheirHalf) {
  for (TrafficMode mode : {TrafficMode::HighwayOneWay, TrafficMode::HighwayTwoWay}) {
    const bool twoWay = mode == TrafficMode::HighwayTwoWay;
    SCOPED_TRACE(twoWay ? "two-way" : "one-way");
    TrafficScene t(std::nullopt, highway(mode));
    ASSERT_EQ(t.cars.size(), 30u);
    int backwards = 0;
    for (const CarAISystem* car : t.cars) {
      ASSERT_TRUE(car->driving());
      const lw::vec3 p = car->transform().position(), f = car->transform().forward();
      EXPECT_NEAR(std::abs(f.z), 1, 1e-3) << "along the road";
      const float lanes = p.x / kLane;  // lane centres are at half lane widths
      EXPECT_NEAR(lanes - std::floor(lanes), 0.5f, 0.05f) << "x = " << p.x;
      EXPECT_GE(p.z, 0.f);
      EXPECT_LE(p.z, 600.f);
      if (twoWay) {
        EXPECT_GT(p.x * f.z, 0.f) << "each direction on its own half";
        EXPECT_LT(std::abs(p.x), 2 * kLane);
      } else {
        EXPECT_GT(f.z, 0.99f) << "every car faces forward";
        EXPECT_LT(std::abs(p.x), 2 * kLane);
      }
      backwards += f.z < 0;
    }
    EXPECT_GT(backwards, twoWay ? 5 : -1) << "oncoming traffic on a two-way road";
    // Each car wears a paint of its own on its body.
    std::set<std::tuple<float, float, float>> paints;
    for (const CarAISystem* car : t.cars) {
      const lw::vec4 c = car->body->getComponent<lw::MeshRenderer>()->material().colour;
      EXPECT_EQ(c.a, 1.f);
      paints.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(paints.size(), t.cars.size());
    // And they drive: along their lane, faster than a crawl.
    t.play.seconds(3);
    for (const CarAISystem* car : t.cars) EXPECT_GT(TrafficScene::kmh(*car), 20.f);
  }
}

TEST(HighwayTraffic, ReplacedCarsNeverAppearInsideAnotherCarOrThePlayer) {
  TrafficScene t(std::nullopt, highway(TrafficMode::HighwayOneWay));
  putPlayerOnTheRoad(t);
  t.play.frames(1);
  for (const CarAISystem* car : t.cars) EXPECT_GT(nearestInLane(t, *car), kCarLength) << "start places are clear too";
  // Many re-placements, as after crashes: each lands with room in its lane.
  int replacements = 0;
  for (int round = 0; round < 10; ++round) {
    for (CarAISystem* car : t.cars) {
      car->RandomHighwayPosition();
      ++replacements;
      EXPECT_GT(nearestInLane(t, *car), kCarLength + 1) << "re-placement " << replacements;
      EXPECT_GT(car->transform().forward().z, 0.99f);
    }
    t.play.seconds(0.5);
  }
}

TEST(HighwayTraffic, TrafficCarsThatCollideAreBothPlacedElsewhereAndOtherTouchesLeaveACarInPlace) {
  TrafficScene t(std::nullopt, highway(TrafficMode::HighwayOneWay, 3));
  CarAISystem& front = *t.cars[0];
  CarAISystem& back = *t.cars[1];
  CarAISystem& lone = *t.cars[2];
  t.play.seconds(3.5);  // past the grace time of the start placement
  // Two cars in one lane, the back one much faster and too close to stop: they crash.
  front.transform().setPosition({kLane * 0.5f, 0.3f, 300});
  front.myRb->setVelocity({0, 0, 5});
  back.transform().setPosition({kLane * 0.5f, 0.3f, 292});
  back.myRb->setVelocity({0, 0, 25});
  back.transform().setRotation(lw::quat(1, 0, 0, 0));
  front.transform().setRotation(lw::quat(1, 0, 0, 0));
  // A third car runs into the player's car standing in its lane: that touch is not a reason to go.
  lone.transform().setPosition({-kLane * 0.5f, 0.3f, 200});
  lone.transform().setRotation(lw::quat(1, 0, 0, 0));
  lone.myRb->setVelocity({0, 0, 25});
  t.player->transform().setPosition({-kLane * 0.5f, 0.9f, 207});
  auto& log = lone.sceneObject().addComponent<CollisionLog>();
  ASSERT_TRUE(t.play.runUntil([&] { return front.resetTime > 2.5f && back.resetTime > 2.5f; }, 2)) << "both re-placed";
  EXPECT_GT(std::abs(front.transform().position().z - 300), 10.f);
  EXPECT_GT(std::abs(back.transform().position().z - 292), 10.f);
  t.play.seconds(0.5);
  EXPECT_FALSE(log.touched.empty()) << "the lone car reached the player";
  EXPECT_NEAR(lone.transform().position().z, 200, 10) << "and stayed where it was";
}

TEST(HighwayTraffic, ACarThatFallsBehindOrOffTheRoadIsPlacedBackOnItAfterItsGrace) {
  TrafficScene t(std::nullopt, highway(TrafficMode::HighwayTwoWay, 2));
  CarAISystem& car = *t.cars[0];
  t.play.seconds(3.5);
  car.transform().setPosition({kLane * 0.5f, 0.3f, -20});  // behind the first part
  t.play.frames(2);
  const lw::vec3 p = car.transform().position();
  EXPECT_GT(p.z, 0.f);
  EXPECT_LT(p.z, 600.f);
  EXPECT_NEAR(std::abs(p.x), kLane * 0.5f, kLane) << "in a lane";
  EXPECT_GT(car.resetTime, 2.9f) << "a new grace";
  // Within the grace it is left alone, even behind the road.
  car.transform().setPosition({kLane * 0.5f, 0.3f, -20});
  t.play.frames(2);
  EXPECT_LT(car.transform().position().z, -15.f);
}

}  // namespace
}  // namespace laneway
