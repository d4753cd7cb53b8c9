#pragma once
// The car's switchable lights: front (authored, never switched), reverse and brake. Each
// light is a scene object shown while the light is lit.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace laneway {

enum class LightStatus : int { On = 0, Off = 1 };
enum class StatusChange : int { On = 0, Off = 1, Toggle = 2 };

struct CarLight {
  LightStatus status = LightStatus::On;  // a light counts as lit until first switched
  lw::Ref<lw::SceneObject> lightOn;       // shown while lit

  /// On shows the lit object, Off hides it, Toggle flips the recorded status.
  void statusChange(StatusChange change);
  LightStatus getStatus() const { return status; }
  /// Whether the lit object exists and is active (the driving model switches on this).
  bool litObjectActive() const;
};

struct CarLights {
  CarLight frontLight;
  CarLight reverseLight;
  CarLight breakeLight;
};

}  // namespace laneway
