/*
 * Flies a second camera, on this object, through the scene by keyboard and mouse. The toggle key
 * enables that camera, and its enabled state alone decides whether update moves it and whether
 * driving input is muted.
 */
#include "game/devtools/free_camera.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/components.h"
#include "game/vehicle/driving_input.h"

namespace laneway {
using lw::Input;
using lw::Key;

void FreeCamera::awake() {
  auto& cam = sceneObject().addComponent<lw::Camera>();
  cam.depth = settings.cameraDepth;
  cam.setEnabled(false);
  camera_ = &cam;
}

bool FreeCamera::flying() const { return camera_ && camera_->enabled(); }

void FreeCamera::update() {
  if (Input::getKeyDown(settings.toggleKey) && camera_) {
    bool on = !camera_->enabled();
    if (on)
      if (lw::Camera* main = lw::Camera::main()) {  // start from where the game's camera looks
        transform().setPosition(main->transform().position());
        lw::vec3 e = main->transform().eulerAngles();
        yaw_ = e.y;
        // Angles above 180 become negative, so 350 turns into -10; left as it is, it would be
        // clamped to 89 in fly.
        pitch_ = e.x > 180 ? e.x - 360 : e.x;
      }
    camera_->setEnabled(on);
  }
  // Written every frame in both states, so a driving input that appears during a flight is muted
  // too.
  muteDriving(flying());
  if (flying()) fly(lw::Time::unscaledDeltaTime());  // flies while the game is paused too
}

// update no longer runs once disabled, so the mute has to be lifted here.
void FreeCamera::onDisable() { muteDriving(false); }

void FreeCamera::muteDriving(bool mute) const {
  if (DrivingInput* input = DrivingInput::instance.get()) input->muted = mute;
}

void FreeCamera::fly(float dt) {
  auto axis = [](Key plus, Key minus) { return float(Input::getKey(plus)) - float(Input::getKey(minus)); };
  yaw_ += axis(Key::RightArrow, Key::LeftArrow) * settings.turnSpeed * dt;
  pitch_ -= axis(Key::UpArrow, Key::DownArrow) * settings.turnSpeed * dt;
  lw::vec2 mouse = Input::mousePosition();
  if (Input::getMouseButton(lw::MouseButton::Right)) {
    // Mouse travel is already a distance per frame, so unlike the keys it is not multiplied by dt.
    yaw_ += (mouse.x - lastMouse_.x) * settings.mouseTurn;
    pitch_ -= (mouse.y - lastMouse_.y) * settings.mouseTurn;
  }
  // Stored without the button held too, so that a drag measures from the last frame's position.
  lastMouse_ = mouse;
  pitch_ = std::clamp(pitch_, -89.f, 89.f);
  transform().setEulerAngles({pitch_, yaw_, 0});
  float speed = settings.speed * (Input::getKey(Key::LeftShift) ? settings.fastMultiplier : 1.f);
  // Uses the heading just set. The directions are summed without normalising, so W and D together
  // move faster than either alone.
  lw::vec3 move = transform().forward() * axis(Key::W, Key::S) + transform().right() * axis(Key::D, Key::A) +
                  lw::kUp * axis(Key::R, Key::F);
  transform().translate(move * speed * dt, true);
}

}  // namespace laneway
