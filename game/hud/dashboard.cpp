/*
 * Polls the player car each frame and writes its speed and gear to the two labels; without a car
 * they keep their last text.
 */
#include "game/hud/dashboard.h"

#include <string>

#include "engine/core/format.h"
#include "engine/core/single_instance.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

void ModernDashboard::awake() { lw::claimInstance(instance, *this); }

void ModernDashboard::lateUpdate() {
  const CarMovement* car = CarMovement::playerCar.get();
  if (!car) return;
  setSpeed(static_cast<int>(car->getSpeed()));
  // Gears count from 0, so 0 shows as "1"; below 0 becomes -1, shown as "R".
  setGear(car->currentGear >= 0 ? car->currentGear + 1 : -1);
}

void ModernDashboard::setSpeed(int value) {
  if (speed) speed->setText(lw::formatNumber(value, "00"));
}

void ModernDashboard::setGear(int value) {
  if (gear) gear->setText(value == -1 ? "R" : std::to_string(value));
}

}  // namespace laneway
