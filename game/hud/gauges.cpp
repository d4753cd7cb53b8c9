/*
 * Keeps the targets of the two screen gauges; the needles step towards them in update, after start
 * has captured their start angles.
 */
#include "game/hud/gauges.h"

#include <algorithm>

#include "engine/core/single_instance.h"

namespace laneway {

void CarDashboards::setRpmValue(float rpm) {
  // A negative maxValue would reverse the bounds, which std::clamp forbids: -5 becomes 0.
  rpmDashboard.targetValue = std::clamp(rpm, 0.f, static_cast<float>(std::max(0, rpmDashboard.maxValue)));
}

void CarDashboards::setSpeedValue(float Speed) {
  speedDashboard.targetValue = std::clamp(Speed, 0.f, static_cast<float>(std::max(0, speedDashboard.maxValue)));
}

void CarDashboards::awake() { lw::claimInstance(instance, *this); }

void CarDashboards::start() {
  rpmDashboard.Start();
  speedDashboard.Start();
}

void CarDashboards::update() {
  speedDashboard.ValueUpdate();
  rpmDashboard.ValueUpdate();
}

}  // namespace laneway
