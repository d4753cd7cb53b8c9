#include "game/hud/dashboard.h"

#include <string>

#include "engine/core/format.h"
#include "engine/core/world.h"

namespace laneway {

void ModernDashboard::awake() {
  if (!instance)
    instance = this;
  else if (instance.get() != this)
    lw::World::current().destroy(sceneObject());
}

void ModernDashboard::setSpeed(int value) {
  if (speed) speed->setText(lw::formatNumber(value, "00"));
}

void ModernDashboard::setGear(int value) {
  if (gear) gear->setText(value == -1 ? "R" : std::to_string(value));
}

}  // namespace laneway
