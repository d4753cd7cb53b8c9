#include "game/scenes/scenes.h"

#include "engine/core/world.h"

namespace laneway {

void registerScenes(lw::World& world) {
  // Until the loader and the menus land, the start scene is empty.
  world.registerScene("Start", [](lw::SceneBuilder&) {});
}

}  // namespace laneway
