/*
 * Pairs each scene name with the function that defines it and registers the pairs with the world,
 * the driving and viewing scenes included.
 */
#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/highway_scene.h"
#include "game/scenes/test_drive.h"

namespace laneway {

void registerScenes(lw::World& world, const StartOptions& start) {
  // defineStart is called right here with the start options and its result is registered; the
  // scenes below take no options, so their functions are passed as they are.
  world.registerScene(kStartScene, defineStart(start));
  world.registerScene(kMenuScene, defineGarage);
  world.registerScene(kRunScene, defineRun);
  world.registerScene(kTestDriveScene, defineTestDrive);
  world.registerScene(kCityDriveScene, defineCityDrive);
  world.registerScene(kCityOverviewScene, defineCityOverview);
  world.registerScene(kParkingLotViewScene, defineParkingLotView);
  world.registerScene(kHighwayDriveScene, defineHighwayDrive);
  world.registerScene(kHighwayTwoWayDriveScene, defineHighwayTwoWayDrive);
}

}  // namespace laneway
