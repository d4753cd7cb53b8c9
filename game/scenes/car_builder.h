#pragma once
// Builds a drivable car from its authored record: a low-poly body, a box shell and a rigid
// body, four physics wheels with their models, lights, the engine sounds, the interior
// needles and a camera rig with a behind-the-car and a driver's camera.
#include <string>

#include "engine/core/world.h"
#include "game/garage/catalogue_data.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

struct CarBuildOptions {
  GameMode mode = GameMode::GamePlay;
  bool cameras = true;     // a camera rig that follows the car
  std::string name;        // empty: the car's id
};

/// Colours and proportions of the code-built car bodies.
struct CarLookSettings {
  lw::vec4 paint{0.85f, 0.16f, 0.12f, 1};
  lw::vec4 glass{0.16f, 0.22f, 0.3f, 1};
  lw::vec4 tyre{0.08f, 0.08f, 0.09f, 1};
  lw::vec4 rim{0.75f, 0.76f, 0.8f, 1};
  lw::vec4 headLamp{1.0f, 0.95f, 0.7f, 1};
  lw::vec4 brakeLamp{1.0f, 0.1f, 0.08f, 1};
  lw::vec4 reverseLamp{0.95f, 0.95f, 1.0f, 1};
  float lowerBodyShare = 0.5f;  // of the body's height, below the windows
  float cabinLength = 0.5f;     // of the body's length
  float tyreWidth = 0.24f;      // m
  float bodyOverTrack = 0.3f;   // tyre widths the body reaches beyond the wheel centres' track
  float bodyBottomPerRadius = 1.05f;  // the body starts this many wheel radii up, so tyres show
};

/// The road of the level manager's active mode (the city without a level manager); every
/// built car asks it through its road-mode hook.
RoadMode activeRoadMode();

/// The car object (tagged "Player" when it is the player's) with its CarMovement on it.
CarMovement& buildCar(lw::Scene& scene, const CarData& data, const CarBuildOptions& options = {},
                      const CarLookSettings& look = {});

}  // namespace laneway
