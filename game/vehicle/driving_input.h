#pragma once
// Desktop driving input: the keyboard and a gamepad feed the same operations the on-screen
// controls call. Up/W and Down/S press the pedals (Pedals.SetValue with 1, -1, and 0 on
// release); Left/Right or A/D turn the on-screen wheel as a drag would; the gamepad's
// triggers press the pedals and its left stick turns the wheel. The driving model reads the
// handbrake (Space, or the gamepad's handbrake button) and the shift keys (Left Shift up,
// Left Control down, or the gamepad's shoulder buttons) through readDriverKeys.
#include <vector>

#include "engine/core/component.h"
#include "engine/input/bindings.h"

namespace laneway {

/// The driving actions a player can rebind (the desktop settings file), with their defaults.
namespace actions {
inline const lw::InputAction kAccelerate{"Accelerate", {lw::Key::UpArrow, lw::Key::W}, {}};
inline const lw::InputAction kBrake{"Brake", {lw::Key::DownArrow, lw::Key::S}, {}};
inline const lw::InputAction kSteerLeft{"SteerLeft", {lw::Key::LeftArrow, lw::Key::A}, {}};
inline const lw::InputAction kSteerRight{"SteerRight", {lw::Key::RightArrow, lw::Key::D}, {}};
inline const lw::InputAction kHandbrake{"Handbrake", {lw::Key::Space}, {lw::GamepadButton::A}};
inline const lw::InputAction kShiftUp{"ShiftUp", {lw::Key::LeftShift}, {lw::GamepadButton::RightShoulder}};
inline const lw::InputAction kShiftDown{"ShiftDown", {lw::Key::LeftControl}, {lw::GamepadButton::LeftShoulder}};
}  // namespace actions

/// Every rebindable driving action, in the order the settings file lists them.
std::vector<const lw::InputAction*> drivingActions();

/// One frame of the driver's desktop controls.
struct DriverInputState {
  bool accelerate = false;   // Up or W held
  bool brake = false;        // Down or S held
  bool steerLeft = false;    // Left or A held
  bool steerRight = false;   // Right or D held
  float throttleAxis = 0;    // 0..1, gamepad right trigger
  float brakeAxis = 0;       // 0..1, gamepad left trigger
  float steerAxis = 0;       // -1..1, gamepad left stick x
  bool handbrake = false;    // Space or the gamepad's handbrake button held
  bool shiftUp = false;      // Left Shift or the right shoulder went down this frame
  bool shiftDown = false;    // Left Control or the left shoulder went down this frame
};

/// The controls of this frame, from the engine's input state.
DriverInputState readDriverKeys();

struct DrivingInputSettings {
  float keyFullLockSeconds = 0.4f;  // s, a held steering key turns the wheel to full lock in this
  float triggerDeadZone = 0.05f;    // 0..1, smaller trigger travel counts as released
  float stickDeadZone = 0.15f;      // 0..1, smaller stick travel counts as centred
};

/// Put one in the gameplay scene: it turns the desktop controls into pedal and wheel calls.
/// Another control that flies with the same keys (the free camera) mutes it: the car then
/// reads no keys at all, and what the keys were holding is let go.
class DrivingInput : public lw::Behaviour<DrivingInput> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Input; }
  static inline lw::Ref<DrivingInput> instance;  // the first one awake
  DrivingInputSettings settings;
  bool muted = false;

  /// The controls the car drives by this frame: none while the scene's input is muted.
  static DriverInputState driverKeys();

  /// Applies one frame of controls (the update reads them from the engine's input).
  void apply(const DriverInputState& input, float dt);
  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  float pedalRequest(const DriverInputState& input) const;
  void steer(const DriverInputState& input, float dt);
  float lastPedal_ = 0;        // the value last handed to the pedals
  bool steeringHeld_ = false;  // keys or stick held the wheel last frame
};

}  // namespace laneway
