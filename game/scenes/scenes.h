#pragma once
// The game's scenes, registered by name with the world: "Start" (the loader), "Garage" (the
// menu and the garage) and "Scene" (a run). Each is built from the authored data.
#include "game/scenes/kept_managers.h"

namespace lw {
class World;
}

namespace laneway {

void registerScenes(lw::World& world, const StartOptions& start = {});

}  // namespace laneway
