#include "game/hud/dashboard.h"

#include <string>

#include "engine/core/world.h"

namespace laneway {

namespace {
// The number format "00": at least two digits, a minus sign in front of them.
std::string twoDigits(int value) {
  const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}
}  // namespace

void ModernDashboard::awake() {
  if (!instance)
    instance = this;
  else if (instance.get() != this)
    lw::World::current().destroy(sceneObject());
}

void ModernDashboard::setSpeed(int value) {
  if (speed) speed->setText(twoDigits(value));
}

void ModernDashboard::setGear(int value) {
  if (gear) gear->setText(value == -1 ? "R" : std::to_string(value));
}

}  // namespace laneway
