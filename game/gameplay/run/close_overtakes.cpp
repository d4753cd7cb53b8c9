/*
 * Counts traffic cars passed at close range. Each cast hands both side rays' results to
 * CloseOvertakeControl, which filters by tag, memory and speed before it raises the map's counter.
 * The car's overtakeCars list is the memory the two calls share, and a sequence started on the car
 * removes each entry later.
 */
#include "game/gameplay/run/close_overtakes.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "game/gameplay/run/highway_map.h"
#include "game/traffic/car_ai_system.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {

bool remembered(const CarMovement& car, const lw::SceneObject& other) {
  return std::any_of(car.overtakeCars.begin(), car.overtakeCars.end(),
                     [&](const lw::Ref<lw::SceneObject>& known) { return known.get() == &other; });
}

/// Forgets a counted car after a while, so that it can count again.
lw::Sequence DeleteOvertakeCar(CarMovement& car, lw::Ref<lw::SceneObject> other, float after) {
  co_await lw::seconds(after);
  // Entries whose object is gone are dropped as well, so the list does not gather empty
  // references.
  std::erase_if(car.overtakeCars, [&](const lw::Ref<lw::SceneObject>& known) { return !known || known.get() == other.get(); });
}

}  // namespace

void castCloseOvertakeRays(CarMovement& car, HighwayMap& map, const CloseOvertakeSettings& settings) {
  const lw::SceneObject* origin = car.carConfig.RearRayTrans.get();
  if (!origin) return;
  const lw::Transform& t = origin->transform();
  for (const lw::vec3 direction : {t.right(), -t.right()}) {
    lw::RaycastHit hit;
    const bool met = lw::Physics::raycast(t.position(), direction, hit, Constants::CLOSE_OVERTAKE_DISTANCE);
    CloseOvertakeControl(car, map, met ? &hit : nullptr, settings);
  }
}

void CloseOvertakeControl(CarMovement& car, HighwayMap& map, const lw::RaycastHit* hit,
                          const CloseOvertakeSettings& settings) {
  if (!hit || hit->tag != CarAISystem::kTag || !hit->sceneObject) return;
  lw::SceneObject& other = *hit->sceneObject;
  if (remembered(car, other)) return;
  const CarAISystem* driver = other.getComponentInParent<CarAISystem>();
  const float theirSpeed = driver ? driver->getSpeed() : 0.f;
  // A hit with no driver counts as standing still, so a player speed from 0 up passes. At the
  // default factor, a car doing 20 needs about 23 from the player.
  if (car.getSpeed() < settings.speedFactor * theirSpeed) return;
  map.setCloseOvertakes(map.CloseOvertakes() + 1);
  car.overtakeCars.emplace_back(&other);
  car.startSequence(DeleteOvertakeCar(car, &other, settings.rememberSeconds));
}

}  // namespace laneway
