/*
 * Turns either the on-screen wheel's angle or the device's tilt into one steering number,
 * depending on the current steering kind. start() reads the stored kind and passes it through
 * SetSteeringType, which switches the control groups. Tilt mode keeps its filter state in
 * lastAccelerationValue, so each reading depends on the earlier ones.
 */
#include "game/vehicle/steering_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway {

const char* steeringTypeName(SteeringType type) {
  return type == SteeringType::SteeringWheel ? "SteeringWheel" : "Acceleration";
}

float tiltStep(float last, lw::vec3 acceleration, float dt, const TiltSettings& settings) {
  lw::vec3 flat(acceleration.x, 0, acceleration.z);
  if (glm::length(flat) > 1.f) flat = glm::normalize(flat);
  // With the default settings, dt = 0.02 covers 4 * 0.02 = 8% of the remaining gap: from 0 with x
  // = 0.4 the target is 0.9 and the result 0.072.
  return lw::lerpClamped(last, flat.x * settings.gain, dt * settings.response);
}

float CarSteeringManager::getSteeringValue() {
  if (steeringType == SteeringType::SteeringWheel)
    return WheelSteering::instance ? WheelSteering::instance->getValue() : 0.f;
  const lw::vec3 a = acceleration ? acceleration() : lw::Input::acceleration();
  lastAccelerationValue = tiltStep(lastAccelerationValue, a, lw::Time::deltaTime(), tilt);
  return lastAccelerationValue;
}

void CarSteeringManager::SetSteeringType(SteeringType type) {
  steeringType = type;
  if (steeringWheelType) steeringWheelType->setActive(type == SteeringType::SteeringWheel);
  if (accelerationType) accelerationType->setActive(type == SteeringType::Acceleration);
  if (Pedals::instance) Pedals::instance->SetValue(0);
}

void CarSteeringManager::awake() { lw::claimInstance(instance, *this); }

void CarSteeringManager::start() {
  // A missing key selects the wheel; a stored text other than "SteeringWheel" selects tilt.
  const std::string stored = lw::Prefs::current().getString(kSteeringTypeKey, "SteeringWheel");
  SetSteeringType(stored == "SteeringWheel" ? SteeringType::SteeringWheel : SteeringType::Acceleration);
}

void CarSteeringManager::onDestroy() { lw::releaseInstance(instance, *this); }

}  // namespace laneway
