#include "game/hud/dashboard.h"

#include <string>

#include "engine/core/format.h"
#include "engine/core/single_instance.h"

namespace laneway {

void ModernDashboard::awake() { lw::claimInstance(instance, *this); }

void ModernDashboard::setSpeed(int value) {
  if (speed) speed->setText(lw::formatNumber(value, "00"));
}

void ModernDashboard::setGear(int value) {
  if (gear) gear->setText(value == -1 ? "R" : std::to_string(value));
}

}  // namespace laneway
