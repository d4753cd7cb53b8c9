#include "game/garage/showroom/showroom_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/garage/showroom/garage_manager.h"

namespace laneway {

void Turntable::update() {
  const float step = degreesPerSecond * lw::Time::deltaTime();
  if (lw::SceneObject* top = disc.get()) top->transform().rotate({0, step, 0});
  GarageManager* garage = GarageManager::instance.get();
  const Car* car = garage ? garage->activeCar() : nullptr;
  lw::SceneObject* shown = car ? car->car.get() : nullptr;
  if (!shown) return;
  // The car turns about the table's axis and stays on its centre, however it settles.
  lw::Transform& t = shown->transform();
  const lw::vec3 centre = transform().position();
  lw::vec3 p = t.position();
  t.setPosition({centre.x, p.y, centre.z});
  t.setRotation(glm::angleAxis(glm::radians(step), lw::kUp) * t.rotation());
}

void ShowroomCamera::drag(lw::vec2 delta) {
  orbit.yaw += delta.x * orbit.degreesPerPixel;
  orbit.pitch = std::clamp(orbit.pitch - delta.y * orbit.degreesPerPixel, orbit.minPitch, orbit.maxPitch);
  place();
}

void ShowroomCamera::update() {
  auto stick = [&](lw::GamepadAxis a) {
    const float v = lw::Input::gamepadAxis(a);
    return std::abs(v) < orbit.stickDeadZone ? 0.f : v;
  };
  const float turn = orbit.stickDegreesPerSecond * lw::Time::unscaledDeltaTime();
  orbit.yaw += stick(lw::GamepadAxis::RightX) * turn;
  orbit.pitch = std::clamp(orbit.pitch + stick(lw::GamepadAxis::RightY) * turn, orbit.minPitch, orbit.maxPitch);
  const float target = centred_ ? 0.f : orbit.sideShift;
  shift_ += (target - shift_) * std::clamp(orbit.shiftRate * lw::Time::unscaledDeltaTime(), 0.f, 1.f);
  place();
}

void ShowroomCamera::place() {
  if (shift_ < 0) shift_ = orbit.sideShift;
  const float yaw = glm::radians(orbit.yaw), pitch = glm::radians(orbit.pitch);
  // From the point looked at back to the camera (yaw 0 looks along +Z, from -Z).
  const lw::vec3 back{-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
  const lw::vec3 target{0, orbit.targetHeight, 0};
  const lw::vec3 forward = -back;
  const lw::vec3 right = glm::normalize(glm::cross(lw::kUp, forward));
  // Shifted sideways along its own right axis, looking the same way: the car stays at the
  // orbit's centre but shows right of the screen's middle.
  transform().setPosition(target + back * orbit.distance - right * shift_);
  transform().setRotation(lw::lookRotation(forward));
}

}  // namespace laneway
