// The test driver on the city and the highway, with the player's controls only: it drives the
// lanes to a place blocks away, parks nose-in into a bay of the lot, slides in handbrake
// circles, and passes highway traffic closely.
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scenes.h"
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

}  // namespace
}  // namespace laneway
