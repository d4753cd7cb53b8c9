#pragma once
// Small motions scene elements make by themselves, authored on the elements:
//   UIMoveAndDestroy  slides a screen element to a target element and removes it on arrival;
//   AutoRotate        turns a scene object steadily about the vertical axis.
// Both run on scaled frame time, so they stand still while the game is frozen.
#include "engine/core/component.h"

namespace lw {
class RectTransform;
}

namespace laneway {

class UIMoveAndDestroy : public lw::Behaviour<UIMoveAndDestroy> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  lw::Ref<lw::RectTransform> target;  // where to go; none: stay put
  float time = 0;                     // speed, anchored-position units per second of scaled time
  lw::Ref<lw::RectTransform> myRect;  // the element's own, taken before the first frame

  void start() override;
  /// Steps the anchored position straight towards the target's, never past it; on reaching it
  /// exactly, removes the element's scene object.
  void update() override;
};

class AutoRotate : public lw::Behaviour<AutoRotate> {
 public:
  float rotateSpeed = 5;  // deg per second of scaled time about the vertical axis; negative turns the other way

  /// Adds rotateSpeed × frame time to the yaw, leaving pitch and roll as they are.
  void update() override;
};

}  // namespace laneway
