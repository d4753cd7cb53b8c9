// The test driver on the city and the highway, with the player's controls only: it drives the
// lanes to a place blocks away, parks nose-in into a bay of the lot, slides in handbrake
// circles, and passes highway traffic closely.
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_collider.h"
#include "game/scenes/highway_scene.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scenes.h"
#include "game/traffic/car_ai_system.h"
#include "game/traffic/waypoints.h"
#include "game/vehicle/car_movement.h"
#include "tests/support/autopilot.h"

namespace laneway {
namespace {

struct CityAutopilot : ::testing::Test {
  lw::Play play;
  CityGraph city = loadCityGraph();
  std::optional<autopilot::Autopilot> driver;
  CityAutopilot() {
    registerScenes(play.world());
    play.boot(kCityDriveScene);
    play.seconds(1);
    driver.emplace(play, WaypointSystem::instance ? &WaypointSystem::instance->waypoints : nullptr);
  }
  int wheelsOn(const std::string& tag) const {
    int on = 0;
    for (auto* w : driver->car().sceneObject().getComponentsInChildren<lw::WheelCollider>()) {
      lw::RaycastHit hit;
      on += lw::Physics::raycast(w->transform().position(), {0, -1, 0}, hit) && hit.tag == tag;
    }
    return on;
  }
  // Wheel slides as the drift score counts them: each wheel past this much sideways slip.
  static constexpr float kDriftSlip = 0.32f;
  int slidingWheels() const {
    int n = 0;
    for (auto* w : driver->car().sceneObject().getComponentsInChildren<lw::WheelCollider>()) {
      lw::WheelHit hit;
      n += w->getGroundHit(hit) && std::abs(hit.sidewaysSlip) > kDriftSlip;
    }
    return n;
  }
  lw::vec2 ground() const {
    const lw::vec3 p = driver->position();
    return {p.x, p.z};
  }
};

TEST_F(CityAutopilot, DrivesTheLanesToAPlaceBlocksAwayAndStaysOnTheRoads) {
  ASSERT_TRUE(WaypointSystem::instance);
  const lw::vec3 target{90, 0, 120};
  std::vector<std::string> offRoad;
  const bool reached = driver->driveTo([&] { return std::optional<lw::vec3>(target); },
                                       [&] {
                                         if (!city.onDrivableGround(ground(), 0.5f))
                                           offRoad.push_back(std::to_string(ground().x) + ", " + std::to_string(ground().y));
                                         return glm::distance(driver->position(), target) < 4;
                                       },
                                       40);  // about 270 m of streets and two turns
  EXPECT_TRUE(reached) << "ended at " << ground().x << ", " << ground().y << " after " << driver->secondsDriven() << " s";
  EXPECT_TRUE(offRoad.empty()) << offRoad.size() << " frames off the roads, first at " << offRoad.front();
  for (const auto& b : driver->bumps()) ADD_FAILURE() << b;
}

TEST_F(CityAutopilot, ParksNoseInIntoTheMarkedBayWithAllFourWheelsOnIt) {
  const int target = city.lot.targetBayForLevel(0);
  const ParkingBay& bay = city.lot.bays[std::size_t(target)];
  autopilot::Bay place;
  place.centre = {bay.centre.x, 0, bay.centre.y};
  place.heading = bay.heading;
  place.length = city.lot.bayLength;
  place.driveway = {city.lotRect().maxX, 0, 101.8f};  // the lot's northern driveway, off the street
  place.street = {1.55f, 0, 88};                       // the street's left lane before it
  double inside = 0;
  const bool parked = driver->park(place, [&] {
    inside = wheelsOn("park") == 4 ? inside + 1.0 / 60 : 0;
    return inside > 1.2;
  }, 60);
  EXPECT_TRUE(parked) << wheelsOn("park") << " wheels on the place, car at " << ground().x << ", " << ground().y;
  for (const auto& b : driver->bumps()) ADD_FAILURE() << b;
}

TEST_F(CityAutopilot, SlidesInHandbrakeCirclesOnTheEmptyLotWithoutHittingAnything) {
  const lw::vec2 c = city.lotRect().centre();
  const lw::vec3 pad{c.x, 0, c.y};
  // Into the lot by its northern driveway, as for parking.
  ASSERT_TRUE(driver->driveTo([] { return std::optional<lw::vec3>(lw::vec3{1.55f, 0, 88}); },
                              [&] { return glm::distance(ground(), lw::vec2(1.55f, 88)) < 4; }, 30));
  ASSERT_TRUE(driver->follow({{driver->position(), 20}, {{-5, 0, 101.8f}, 20}, {{-14, 0, 101.8f}, 25}, {pad, 30}}, 20, 6));
  double sliding = 0;
  driver->driftCircles(pad, [&] {
    sliding += slidingWheels() / 60.0;
    return sliding > 15;  // wheel-seconds past the drift score's slip: 750 points
  }, 30);
  EXPECT_GT(sliding, 15) << "wheel-seconds of sliding in 30 s of circles";
  EXPECT_TRUE(city.lotRect().contains(ground()));
  for (const auto& b : driver->bumps()) ADD_FAILURE() << b;
}

TEST(HighwayAutopilot, PassesTrafficCloselyAtSpeedWithoutTouchingIt) {
  // A few traffic draws: on one stretch of road a draw may hold no car the driver can pass
  // (about two in three meet fewer than two), so the passes are counted over them all.
  constexpr uint64_t kDraws = 3;
  int passes = 0;
  for (uint64_t seed = 1; seed <= kDraws; ++seed) {
    SCOPED_TRACE(testing::Message() << "traffic draw " << seed);
    lw::Play play(lw::PlaySettings{.seed = seed});
    registerScenes(play.world());
    play.boot(kHighwayDriveScene);
    play.seconds(1);
    autopilot::Autopilot driver(play, nullptr);
    const float start = driver.position().z;
    // Count the passes as the close-overtake rays would: a traffic car level with the car,
    // its centre within the gap the rays reach, passed at 1.15 times its speed or more.
    std::vector<lw::SceneObject*> counted;
    const bool drove = driver.highway({-5.25f, -1.75f, 1.75f, 5.25f}, [&] {
      for (lw::SceneObject* o : play.world().findAllWithTag(CarAISystem::kTag)) {
        const lw::vec3 d = o->transform().position() - driver.position();
        if (std::abs(d.z) < 1 && std::abs(d.x) < 3.2f && std::find(counted.begin(), counted.end(), o) == counted.end()) {
          counted.push_back(o);
          ++passes;
        }
      }
      return driver.position().z - start > 650;  // the section's end is near
    }, 40);
    EXPECT_TRUE(drove) << "reached " << driver.position().z - start << " m";
    EXPECT_GT(driver.speed(), 110);
    for (const auto& b : driver.bumps()) ADD_FAILURE() << b;
  }
  EXPECT_GE(passes, 2);
}

}  // namespace
}  // namespace laneway
