#pragma once
// The game's scenes, registered by name with the world: "Start" (the loader), "Garage" (the
// menu and the garage) and "Scene" (a run). Each is built from the authored data.
namespace lw {
class World;
}

namespace laneway {

void registerScenes(lw::World& world);

}  // namespace laneway
