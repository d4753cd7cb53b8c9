#include "game/vehicle/car_dynamics.h"

#include <algorithm>

namespace laneway {

float dragArea(float width, float height, const CarDynamicsSettings& s) {
  return s.dragCoefficient * s.frontalAreaShare * width * height;
}

float airDrag(float area, float speed, const CarDynamicsSettings& s) { return 0.5f * s.airDensity * area * speed * speed; }

float enginePower(float top, float mass, float area, float rollingShare, const CarDynamicsSettings& s) {
  return s.powerReserve * top * (airDrag(area, top, s) + rollingShare * mass * s.gravity);
}

float wheelTorqueAt(float torque, float power, float radius, int drivenWheels, float speed) {
  if (drivenWheels <= 0 || power <= 0) return torque;
  // Below a walking pace the power cap would be unbounded: the full torque pulls away.
  constexpr float kMinSpeed = 1.f;  // m/s
  const float powerTorque = power * radius / (static_cast<float>(drivenWheels) * std::max(speed, kMinSpeed));
  return std::min(torque, powerTorque);
}

}  // namespace laneway
