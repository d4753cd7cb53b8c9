#pragma once
// A free-flying camera for looking around a scene, toggled by a key. While it flies it draws
// above every other camera: W/S/A/D move it, R/F raise and lower it, Left Shift hurries it,
// and the arrow keys (or a right-button mouse drag) turn it. Those keys also drive the car,
// so the scene's driving input is muted while it flies.
#include "engine/core/component.h"
#include "engine/input/input.h"

namespace lw {
class Camera;
}

namespace laneway {

struct FreeCameraSettings {
  lw::Key toggleKey = lw::Key::F4;
  float speed = 15.f;           // m/s
  float fastMultiplier = 4.f;   // with Left Shift held
  float turnSpeed = 90.f;       // deg/s with the arrow keys
  float mouseTurn = 0.2f;       // deg a screen pixel of mouse drag
  int cameraDepth = 100;        // draws after (over) the game's cameras
};

class FreeCamera : public lw::Behaviour<FreeCamera> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Camera; }
  FreeCameraSettings settings;

  void awake() override;
  void update() override;
  void onDisable() override;
  bool flying() const;

 private:
  void fly(float dt);
  void muteDriving(bool mute) const;
  lw::Ref<lw::Camera> camera_;
  lw::vec2 lastMouse_{0};
  float yaw_ = 0, pitch_ = 15;
};

}  // namespace laneway
