/*
 * Copies the target's ground position and yaw onto a marker in lateUpdate, and hangs further
 * markers on other cars as children, which need no update here.
 */
#include "game/gameplay/run/gps_system.h"

#include "engine/core/single_instance.h"

namespace laneway {

void GPSSystem::awake() { lw::claimInstance(instance, *this); }

void GPSSystem::onDestroy() { lw::releaseInstance(instance, *this); }

void GPSSystem::onCloned(const lw::CloneMap& map) {
  target = map.remap(target);
  gpsLocation = map.remap(gpsLocation);
}

void GPSSystem::lateUpdate() { follow(); }

void GPSSystem::follow() {
  if (!target || !gpsLocation) return;
  const lw::Transform& t = target->transform();
  const lw::vec3 p = t.position();
  gpsLocation->transform().setPosition({p.x, 0, p.z});
  // Only yaw is taken, so the marker stays flat when the target pitches or rolls; a yaw of 90
  // gives 270.
  gpsLocation->transform().setEulerAngles({kFlatPitch, t.eulerAngles().y + kHeadingTurn, 0});
}

void GPSSystem::addAi(lw::SceneObject& ai) {
  if (!locationPrefab) return;
  lw::SceneObject& marker = lw::World::current().instantiate(*locationPrefab, &ai);
  marker.transform().setLocalPosition({0, 0, 0});
  marker.setActive(true);
}

}  // namespace laneway
