#pragma once
// SDL events into the input state (input.h). The window owns the event pump; it hands every
// event to handleEvent(), and the main loop calls beginFrame() before pumping:
//
//   InputSdl input;                                      // once, after SDL_Init
//   window.setEventListener([&](const SDL_Event& e) { input.handleEvent(e); });
//   each frame:  input.beginFrame();  window.pumpEvents();
//
// Keys are read by their position on the keyboard (scancodes), so W/A/S/D sit in the same
// place on every layout. Mouse and finger positions become drawable pixels from the bottom
// left. Game controllers are opened as they are plugged in (SDL also reports those present at
// start) and closed when unplugged. An accelerometer, where SDL finds one, sets the device
// acceleration; without one, Q and E tilt a virtual device (VirtualTilt in input.h).
#include <memory>

#include "engine/input/input.h"

union SDL_Event;

namespace lw {

class InputSdl {
 public:
  explicit InputSdl(VirtualTiltSettings tilt = {});
  ~InputSdl();
  InputSdl(const InputSdl&) = delete;
  InputSdl& operator=(const InputSdl&) = delete;

  /// Start of a frame, before the events: clears the edges and advances the virtual tilt by
  /// the last frame's unscaled time (so the keys tilt it one frame late: 16 ms on a desktop).
  void beginFrame();
  void handleEvent(const SDL_Event& e);
  /// True when an accelerometer was found.
  bool hasSensor() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The key for an SDL scancode (Key::None when the game has no use for it).
Key keyFromScancode(int scancode);
/// Acceleration in g in the screen's axes from an SDL accelerometer reading (m/s², the
/// device's portrait axes) and SDL's display orientation (SDL_DisplayOrientation).
vec3 accelerationFromSensor(const float metresPerSecond2[3], int displayOrientation);

}  // namespace lw
