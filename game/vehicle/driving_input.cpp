/*
 * Turns each frame's keys and gamepad axes into one signed pedal request and a wheel movement. The
 * pedals hear only changes, while the wheel is driven every frame that a steering control is held.
 * Muting feeds in a neutral state rather than skipping the frame, so held controls are released
 * along the same path as when the player lets go.
 */
#include "game/vehicle/driving_input.h"

#include "engine/core/single_instance.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway {

std::vector<const lw::InputAction*> drivingActions() {
  using namespace actions;
  return {&kAccelerate, &kBrake, &kSteerLeft, &kSteerRight, &kHandbrake, &kShiftUp, &kShiftDown};
}

DriverInputState readDriverKeys() {
  using lw::Bindings;
  using lw::Input;
  DriverInputState s;
  s.accelerate = Bindings::held(actions::kAccelerate);
  s.brake = Bindings::held(actions::kBrake);
  s.steerLeft = Bindings::held(actions::kSteerLeft);
  s.steerRight = Bindings::held(actions::kSteerRight);
  s.throttleAxis = Input::gamepadAxis(lw::GamepadAxis::RightTrigger);
  s.brakeAxis = Input::gamepadAxis(lw::GamepadAxis::LeftTrigger);
  s.steerAxis = Input::gamepadAxis(lw::GamepadAxis::LeftX);
  s.handbrake = Bindings::held(actions::kHandbrake);
  // Shifts react to the press, not the hold; otherwise a held key would ask for another shift
  // every frame.
  s.shiftUp = Bindings::wentDown(actions::kShiftUp);
  s.shiftDown = Bindings::wentDown(actions::kShiftDown);
  return s;
}

float DrivingInput::pedalRequest(const DriverInputState& input) const {
  // Keys win over the triggers; the brake wins when both pedals are asked at once.
  if (input.brake) return -1.f;
  if (input.accelerate) return 1.f;
  const float t = input.throttleAxis > settings.triggerDeadZone ? input.throttleAxis : 0.f;
  const float b = input.brakeAxis > settings.triggerDeadZone ? input.brakeAxis : 0.f;
  // The brake trigger wins even when it is pressed less: throttle 0.8 with brake 0.3 gives -0.3.
  return b > 0 ? -b : t;
}

void DrivingInput::steer(const DriverInputState& input, float dt) {
  WheelSteering* wheel = WheelSteering::instance.get();
  if (!wheel) return;
  // Both keys together cancel to 0, which leaves the steering to the stick.
  const int keys = (input.steerRight ? 1 : 0) - (input.steerLeft ? 1 : 0);
  const bool stick = std::abs(input.steerAxis) > settings.stickDeadZone;
  const float lock = std::abs(wheel->MaxAngle);
  if (keys != 0) {
    // Keys turn the wheel by a step, while the stick sets its angle outright. With a lock of 90,
    // 0.4 s to full lock and a 0.02 s frame, the step is 90 / 0.4 * 0.02 = 4.5.
    wheel->turn(static_cast<float>(keys) * lock / settings.keyFullLockSeconds * dt);
  } else if (stick) {
    wheel->setAngle(input.steerAxis * lock);
  }
  const bool held = keys != 0 || stick;
  // Holding stops the self-centring; letting go hands the wheel back to it.
  if (held || steeringHeld_) wheel->hold(held);
  // Remembering the hold makes the release go out once; after that the wheel is left alone, free
  // for on-screen use.
  steeringHeld_ = held;
}

void DrivingInput::apply(const DriverInputState& input, float dt) {
  const float pedal = pedalRequest(input);
  // Only changes reach the pedals, so the on-screen pedals keep working alongside.
  if (pedal != lastPedal_ && Pedals::instance) Pedals::instance->SetValue(pedal);
  lastPedal_ = pedal;
  steer(input, dt);
}

DriverInputState DrivingInput::driverKeys() {
  // Without an instance nothing can be muted, so the keys are read directly.
  if (instance && instance->muted) return {};
  return readDriverKeys();
}

void DrivingInput::awake() {
  if (!instance) instance = this;  // the first one; a second is harmless and never mutes
}

void DrivingInput::update() { apply(muted ? DriverInputState{} : readDriverKeys(), lw::Time::deltaTime()); }

void DrivingInput::onDestroy() { lw::releaseInstance(instance, *this); }

}  // namespace laneway
