#pragma once
// Builds the showroom of the "Garage" scene: the stage (floor, turntable, lights, the orbiting
// camera) and, over the menu, the garage: every car of the catalogue, the garage manager, the
// modification panel and the performance bars.
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/garage/car.h"

namespace laneway {

class GarageManager;

/// The floor, the turntable, the lights and the camera with its drag area.
void buildShowroomStage(lw::Scene& scene);
/// A car of the garage, built by the scene's car builder, with the name the garage shows.
struct GarageCar {
  Car car;
  std::string name;
};
/// The garage manager with its cars and panels; needs the menu (MenuUI) built first. The cars
/// wait under the floor until the manager shows one.
GarageManager& buildShowroomGarage(lw::Scene& scene, const std::vector<GarageCar>& cars);

}  // namespace laneway
