#pragma once
// Close overtakes on the highway runs: two short rays from the back of the player's car, one
// to each side; a traffic car they touch while the player is clearly faster than it counts as
// one close overtake on the highway map. A counted car is remembered for a while, so passing
// it counts once, and both rays touching it in one frame count once.
#include "engine/core/sequence.h"
#include "engine/physics/physics_world.h"

namespace laneway {

class CarMovement;
class HighwayMap;

struct CloseOvertakeSettings {
  float speedFactor = 1.15f;    // the player must drive at least this many times the car's speed
  float rememberSeconds = 3;    // s of scaled time a counted car is not counted again
};

/// One frame of the rays (the driving model's close-overtake hook): from the car's
/// RearRayTrans along its right and then its left axis, CLOSE_OVERTAKE_DISTANCE long.
void castCloseOvertakeRays(CarMovement& car, HighwayMap& map, const CloseOvertakeSettings& settings = {});

/// One ray's result (none: the ray met nothing): counts a traffic car passed close and fast.
void CloseOvertakeControl(CarMovement& car, HighwayMap& map, const lw::RaycastHit* hit,
                          const CloseOvertakeSettings& settings = {});

}  // namespace laneway
