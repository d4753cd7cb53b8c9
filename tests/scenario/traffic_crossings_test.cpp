// Traffic at bends and crossings as a player sees it: a car slows down before a bend to the
// speed the bend allows, and busy streets never lock up at their crossings, nor do two cars
// meet inside one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/game/traffic_fixture.h"

namespace laneway {
namespace {

using test::LoopNetwork;
using test::TrafficScene;

TEST(TrafficBends, ACarSlowsDownBeforeATightBendWhetherOrNotTheNetworkMarksItSlow) {
  struct Case {
    const char* what;
    float bendSpeed;  // km/h the bend's points carry
  };
  for (const Case c : {Case{"a bend marked 25 km/h", 25}, Case{"a bend left at the straight's 70 km/h", 70}}) {
    SCOPED_TRACE(c.what);
    LoopNetwork shape = LoopNetwork::fastRoads();
    shape.bendRadius = 12;
    shape.bendSpeed = c.bendSpeed;
    const Waypoints loop = shape.build();
    TrafficScene t(loop, {.poolSize = 1, .spawn = 1});
    CarAISystem& car = *t.cars[0];
    const std::vector<lw::vec3> bends = shape.bendStarts();
    float fastest = 0, worstOffRoad = 0, fastestIntoABend = 0;
    int bendsEntered = 0;
    bool inBend = false;
    for (int frame = 0; frame < 90 * 60; ++frame) {
      t.play.frames(1);
      const lw::vec3 p = car.transform().position();
      const float kmh = TrafficScene::kmh(car);
      fastest = std::max(fastest, kmh);
      worstOffRoad = std::max(worstOffRoad, test::offCentreLine(loop, p));
      const bool atABend = std::any_of(bends.begin(), bends.end(), [&](lw::vec3 b) {
        return glm::distance(lw::vec2(b.x, b.z), lw::vec2(p.x, p.z)) < 3;
      });
      if (atABend && !inBend) ++bendsEntered, fastestIntoABend = std::max(fastestIntoABend, kmh);
      inBend = atABend;
    }
    EXPECT_GT(fastest, 60.f) << "full speed on the straights";
    EXPECT_GE(bendsEntered, 4);
    // A 12 m bend allows about 23 km/h at the sideways grip traffic allows itself; 3 m
    // before it a car braking on to that speed is a little faster.
    EXPECT_LT(fastestIntoABend, 35.f) << "km/h into a bend";
    EXPECT_LT(worstOffRoad, 2.4f) << "m off the centre line: its lane's middle is 1.55 m off it";
  }
}

/// Each car's collisions with other traffic cars.
std::vector<test::CollisionLog*> logCollisions(const TrafficScene& t) {
  std::vector<test::CollisionLog*> logs;
  for (CarAISystem* car : t.cars) logs.push_back(&car->sceneObject().addComponent<test::CollisionLog>());
  return logs;
}

int trafficTouches(const std::vector<test::CollisionLog*>& logs) {
  int touches = 0;
  for (const test::CollisionLog* log : logs)
    for (const std::string& other : log->touched) touches += other.rfind("AICar", 0) == 0;
  return touches;
}

/// Runs busy traffic for `seconds` and checks what a gridlock would break: no two cars ever
/// drive chains that cross or merge at the same time, traffic cars hardly touch, every car
/// still drives at the end and covered ground in the last minute.
void noGridlock(TrafficScene& t, double seconds) {
  ASSERT_TRUE(t.network && t.network->ready());
  const Crossings& crossings = t.network->crossings;
  const auto logs = logCollisions(t);
  std::map<const CarAISystem*, lw::vec3> minuteAgo;
  std::map<const CarAISystem*, float> travelled;
  int meetings = 0;
  const int frames = static_cast<int>(seconds * 60), lastMinute = frames - 60 * 60;
  for (int frame = 0; frame < frames; ++frame) {
    t.play.frames(1);
    for (std::size_t i = 0; i < t.cars.size(); ++i)
      for (std::size_t j = i + 1; j < t.cars.size(); ++j) {
        const auto& conflicts = crossings.conflictsOf(t.cars[i]->waypoint->id);
        meetings += std::count(conflicts.begin(), conflicts.end(), t.cars[j]->waypoint->id) > 0;
      }
    if (frame < lastMinute) continue;
    for (const CarAISystem* car : t.cars) {
      const lw::vec3 p = car->transform().position();
      if (frame > lastMinute) travelled[car] += glm::distance(p, minuteAgo[car]);
      minuteAgo[car] = p;
    }
  }
  EXPECT_EQ(meetings, 0) << "frames with two cars in one crossing on ways that meet";
  // Two cars side by side coming out of a corner (lanes 3.1 m apart) may brush now and then;
  // without right of way at the crossings it is dozens of crashes in the crossings.
  EXPECT_LE(trafficTouches(logs), 4) << "contacts between traffic cars";
  for (const CarAISystem* car : t.cars) {
    SCOPED_TRACE(car->sceneObject().name);
    EXPECT_TRUE(car->driving());
    EXPECT_LT(car->standingTime(), 20.f) << "s standing at the end";
    EXPECT_GT(travelled[car], 150.f) << "m in the last minute";
  }
}

TEST(TrafficCrossings, SixteenCarsOnAGridOfStreetsKeepMovingForThreeMinutes) {
  TrafficScene t(test::streetGridNetwork(), {.poolSize = 16, .spawn = 16});
  ASSERT_EQ(t.cars.size(), 16u);
  noGridlock(t, 3 * 60);
}

TEST(TrafficCrossings, TheCitysFullPoolKeepsMovingOnItsNetwork) {
  TrafficScene t(std::nullopt, {.poolSize = kCityTrafficPool, .spawn = kCityTrafficPool}, {}, WaypointSystem::kResource);
  ASSERT_EQ(static_cast<int>(t.cars.size()), kCityTrafficPool);
  noGridlock(t, 2 * 60);
}

}  // namespace
}  // namespace laneway
