#pragma once
// Builds a drivable car from its authored record: a low-poly body, a box shell and a rigid
// body, four physics wheels with their models, lights, the engine sounds, the interior
// needles and a camera rig with a behind-the-car and a driver's camera.
#include <string>

#include "engine/core/world.h"
#include "game/garage/catalogue_data.h"
#include "game/vehicle/car_body.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

struct CarBuildOptions {
  GameMode mode = GameMode::GamePlay;
  bool cameras = true;     // a camera rig that follows the car
  std::string name;        // empty: the car's id
};

/// Colours of the code-built car bodies and wheels.
struct CarLookSettings {
  BodyLook body;
  WheelLook wheels;
  lw::vec4 partColour{0.08f, 0.08f, 0.09f, 1};  // spoilers and roof bars
  float bodyBottomPerRadius = 1.05f;  // the hull collider starts this many wheel radii up
  float partThickness = 0.05f;        // m, spoiler blades and roof bars
  float rearRayGap = 0.05f;           // m behind the rear bumper where the close-overtake rays start
};

/// The road of the level manager's active mode (the city without a level manager); every
/// built car asks it through its road-mode hook.
RoadMode activeRoadMode();

/// The car object (tagged "Player" when it is the player's) with its CarMovement on it.
CarMovement& buildCar(lw::Scene& scene, const CarData& data, const CarBuildOptions& options = {},
                      const CarLookSettings& look = {});

}  // namespace laneway
