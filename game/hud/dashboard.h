#pragma once
// The digital display of the HUD: the player car's speed as a number and its gear, read
// after the car has driven each frame.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace laneway {

/// One instance; a later copy destroys its own scene object.
class ModernDashboard : public lw::Behaviour<ModernDashboard> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  static inline lw::Ref<ModernDashboard> instance;
  lw::Ref<lw::Text> speed;
  lw::Ref<lw::Text> gear;

  void awake() override;
  void lateUpdate() override;
  /// Shows the speed with at least two digits ("07", "123").
  void setSpeed(int speed);
  /// Shows "R" for -1 (reverse), otherwise the number.
  void setGear(int gear);
};

}  // namespace laneway
