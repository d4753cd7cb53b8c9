/*
 * Resolves a toggle against the recorded status, then shows or hides the lit object; the status is
 * recorded even without an object.
 */
#include "game/vehicle/car_lights.h"

namespace laneway {

void CarLight::statusChange(StatusChange change) {
  if (change == StatusChange::Toggle) change = status == LightStatus::On ? StatusChange::Off : StatusChange::On;
  const bool on = change == StatusChange::On;
  if (lightOn) lightOn->setActive(on);
  status = on ? LightStatus::On : LightStatus::Off;
}

bool CarLight::litObjectActive() const { return lightOn && lightOn->activeSelf(); }

}  // namespace laneway
