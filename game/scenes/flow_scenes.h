#pragma once
// The scenes of the game's flow: "Start" (the kept managers, whose loader opens "Garage"),
// "Garage" (the menu over the showroom with the active car) and "Scene" (a run: the world,
// the active car at the level's start pose, the driving controls and the HUD bar).
#include "engine/core/world.h"
#include "game/scenes/kept_managers.h"

namespace laneway {

inline constexpr const char* kStartScene = "Start";
inline constexpr const char* kMenuScene = "Garage";
inline constexpr const char* kRunScene = "Scene";

lw::SceneDefinition defineStart(StartOptions options = {});
void defineGarage(lw::SceneBuilder& builder);
void defineRun(lw::SceneBuilder& builder);

}  // namespace laneway
