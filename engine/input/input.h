#pragma once
// Input state: what the game reads each frame (keys, mouse, touches, device tilt, gamepads).
// Plain data, the same headless and on a desktop: the platform feeds it events (see
// input_sdl.h), tests feed it directly through the engine-side calls below.
//
// Frame boundary: the main loop calls Input::beginFrame() before the frame's events are fed
// in. It clears the went-down / went-up edges of keys, buttons and gamepads, drops touches that
// ended last frame, and turns the remaining touches stationary until they move again.
//
// Touches: each finger keeps a small id (0, 1, ... reused once free) while it is down. A touch
// goes Began -> Moved / Stationary -> Ended; a finger that goes down and up within one frame
// still shows Began in that frame and Ended in the next, so quick taps are never lost.
//
// Screen positions are pixels with the origin at the bottom left. Acceleration is in g in the
// screen's axes (x right, y up, z out of the screen towards the player): a device lying flat
// face up reads (0, 0, -1); tilting its right edge down makes x positive.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace lw {

enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  Space, Return, Escape, Backspace, Tab, Comma, Period,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

enum class MouseButton : uint8_t { Left, Right, Middle, Count };

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  vec2 position{0};       // screen pixels, origin bottom left
  vec2 deltaPosition{0};  // moved this frame
  TouchPhase phase = TouchPhase::Began;
};

enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton : uint8_t {
  A, B, X, Y, LeftShoulder, RightShoulder, Back, Start, LeftStick, RightStick,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

/// One plugged-in gamepad. Sticks read -1..1 with up and right positive; triggers read 0..1.
struct Gamepad {
  int id = 0;  // the platform's id for this pad while it stays plugged in
  std::string name;
  std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
  std::bitset<static_cast<std::size_t>(GamepadButton::Count)> held, wentDown, wentUp;

  float axis(GamepadAxis a) const { return axes[static_cast<std::size_t>(a)]; }
  bool button(GamepadButton b) const { return held[static_cast<std::size_t>(b)]; }
  bool buttonDown(GamepadButton b) const { return wentDown[static_cast<std::size_t>(b)]; }
  bool buttonUp(GamepadButton b) const { return wentUp[static_cast<std::size_t>(b)]; }
};

class Input {
 public:
  // ---- what the game reads ----
  static bool getKey(Key k);      // held
  static bool getKeyDown(Key k);  // went down this frame
  static bool getKeyUp(Key k);    // went up this frame
  static bool anyKey();

  static vec2 mousePosition();  // screen pixels, origin bottom left
  static bool getMouseButton(MouseButton b);
  static bool getMouseButtonDown(MouseButton b);
  static bool getMouseButtonUp(MouseButton b);

  static int touchCount();
  static const Touch& touch(int index);  // 0 <= index < touchCount()
  static const std::vector<Touch>& touches();

  /// Device acceleration in g (see the top of this file); (0, 0, -1) when nothing reports it.
  static vec3 acceleration();
  /// True when a real accelerometer reports (not the keyboard's virtual tilt).
  static bool hasAccelerometer();

  static int gamepadCount();
  /// The index-th plugged-in pad, in plugging order; nullptr when there is none.
  static const Gamepad* gamepad(int index = 0);
  /// Convenience reads of the first pad (0 / false without one).
  static float gamepadAxis(GamepadAxis a);
  static bool getGamepadButton(GamepadButton b);
  static bool getGamepadButtonDown(GamepadButton b);

  // ---- engine side: the platform and tests feed these ----
  static void beginFrame();
  /// A fresh state (a new engine, a new test).
  static void reset();
  static void keyDown(Key k);
  static void keyUp(Key k);
  /// Releases every key and button (losing focus: their up events may never come).
  static void releaseAll();
  static void mouseMove(vec2 screenPosition);
  static void mouseButtonDown(MouseButton b);
  static void mouseButtonUp(MouseButton b);
  /// A finger went down; returns the small id it keeps while down. `platformId` is whatever the
  /// platform calls the finger; later calls for the same finger pass the same value.
  static int touchDown(int64_t platformId, vec2 screenPosition);
  static void touchMove(int64_t platformId, vec2 screenPosition);
  static void touchUp(int64_t platformId, vec2 screenPosition);
  static void touchCancel(int64_t platformId);
  static void setAcceleration(vec3 g, bool fromSensor);
  static void gamepadConnected(int id, std::string name);
  static void gamepadDisconnected(int id);
  static void gamepadButton(int id, GamepadButton b, bool down);
  static void gamepadAxisMoved(int id, GamepadAxis a, float value);

  // ---- recording and replaying a run ----
  /// The whole input state of this frame (held keys and their edges, mouse, touches, tilt,
  /// pads) as compact JSON text; equal states give equal texts.
  static std::string snapshot();
  /// Puts back a state taken by snapshot(); false (state unchanged) when the text is not one.
  static bool restore(const std::string& snapshot);
};

/// A copy of the whole input state, compared without making text: a recorder makes a snapshot
/// only when the state has changed since the one it kept, so a steady frame costs nothing.
class InputMark {
 public:
  InputMark();
  ~InputMark();
  InputMark(const InputMark&) = delete;
  InputMark& operator=(const InputMark&) = delete;
  /// Whether the input state now is the one kept (false before anything is kept).
  bool unchanged() const;
  /// Keeps the input state now.
  void keep();

 private:
  struct Kept;
  std::unique_ptr<Kept> kept_;
};

/// Keys tilt a virtual device where there is no accelerometer, so tilt steering can be played
/// on a desktop: Q tilts it left, E tilts it right; let go and it levels out again. The device
/// lies flat and tilts about the screen's vertical axis, so acceleration x = sin(tilt).
struct VirtualTiltSettings {
  Key left = Key::Q;
  Key right = Key::E;
  float maxTiltDegrees = 45.f;      // deg, a held key tilts this far (x = 0.71)
  float tiltSpeed = 150.f;          // deg/s while a key is held
  float levelSpeed = 200.f;         // deg/s back to flat once both keys are released
};

class VirtualTilt {
 public:
  explicit VirtualTilt(VirtualTiltSettings settings = {}) : settings_(settings) {}
  /// Advances by `seconds` with the keys as Input holds them; returns the acceleration.
  vec3 step(float seconds);
  float tiltDegrees() const { return tilt_; }
  const VirtualTiltSettings& settings() const { return settings_; }

 private:
  VirtualTiltSettings settings_;
  float tilt_ = 0;  // deg, positive: right edge down
};

}  // namespace lw
