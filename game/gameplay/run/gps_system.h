#pragma once
// The minimap marker: a flat marker that follows the player car's ground position and heading,
// so that a top-down minimap view shows where the car is and where it points.
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace laneway {

class GPSSystem : public lw::Behaviour<GPSSystem> {
 public:
  static inline lw::Ref<GPSSystem> instance;
  static constexpr float kFlatPitch = -90;     // deg: the marker lies flat, facing up
  static constexpr float kHeadingTurn = 180;   // deg added to the target's heading

  lw::Ref<lw::SceneObject> target;          // what the marker follows (the game manager sets it)
  lw::Ref<lw::SceneObject> gpsLocation;     // the marker
  lw::Ref<lw::SceneObject> locationPrefab;  // marker template for addAi

  void awake() override;
  void onDestroy() override;
  void onCloned(const lw::CloneMap& map) override;
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Camera; }
  void lateUpdate() override;

  void setTarget(lw::SceneObject& newTarget) { target = &newTarget; }
  /// A marker that rides on `ai` (a copy of locationPrefab at its origin).
  void addAi(lw::SceneObject& ai);
  /// Puts the marker over the target on the ground plane, turned with it.
  void follow();
};

}  // namespace laneway
