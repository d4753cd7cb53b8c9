#include "game/scenes/scenes.h"

#include "engine/core/world.h"
#include "game/scenes/test_drive.h"

namespace laneway {

void registerScenes(lw::World& world) {
  // Until the loader and the menus land, the game starts on the test drive.
  world.registerScene(kTestDriveScene, defineTestDrive);
  world.registerScene("Start", defineTestDrive);
}

}  // namespace laneway
