/*
 * Carries the camera rig along with the car and moves the view between the cameras inside it.
 * lateUpdate() writes only the rig's transform, while a glide started by CamChange() writes only
 * the cameras' local poses, so both can run in the same frame. activeIndex links them: it selects
 * the turn damping, the highway or city rule and the car's sound.
 */
#include "game/hud/car_camera.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/gameplay/level_manager.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

lw::Transform* CarCamera::transform() const { return camera ? &camera->transform() : nullptr; }

void CarCamera::Start() {
  if (auto* t = transform()) {
    startPos = t->localPosition();
    startRotation = t->localRotation();
  }
}

void CarCamera::setPosition(lw::vec3 local) {
  if (auto* t = transform()) t->setLocalPosition(local);
}

void CarCamera::setRotation(lw::quat local) {
  if (auto* t = transform()) t->setLocalRotation(local);
}

void CarCamera::setActive(bool active) const {
  if (camera) camera->sceneObject().setActive(active);
}

// An interior camera fails the exterior test, so it keeps turning with the car even in a highway
// mode.
bool CarCameras::highwayView() const {
  if (!hasCameras() || !activeCam().isExterior() || !LevelManager::instance) return false;
  const LevelType mode = LevelManager::instance->activeLevel->getActiveMode();
  return mode == LevelType::Highway || mode == LevelType::FreeOneWay || mode == LevelType::FreeTwoWay;
}

void CarCameras::start() {
  // Home poses are captured before any glide can move a camera, because glides end at them.
  for (auto& cam : cameras) cam.Start();
  if (!hasCameras()) return;
  activeIndex = 0;
  activeCam().setActive(true);
  if (cameraGroup) {
    lw::SceneObject* parent = cameraGroup->parent();
    // Detached from the car, the rig no longer inherits its turns and can lag behind them;
    // lateUpdate() copies the position instead.
    if (parent && parent->tag == kPlayerTag) cameraGroup->setParent(nullptr, true);
  }
  switchSounds();
}

void CarCameras::lateUpdate() {
  if (!cameraGroup || !hasCameras()) return;
  const float t = lw::Time::deltaTime();
  lw::Transform& rig = cameraGroup->transform();
  const lw::Transform& car = transform();
  if (highwayView()) {
    rig.setLocalScale(lw::lerpClamped(rig.localScale(), settings.highwayScale, camChangeSpeed * t));
    lw::quat target{1, 0, 0, 0};
    if (highwaySection)
      target = highwaySection->transform().rotation();
    else if (rig.parent())
      target = rig.parent()->rotation();
    rig.setRotation(lw::lerpClamped(rig.rotation(), target, activeCam().rotateDamping * t));
    rig.setPosition(car.position());
    return;
  }
  rig.setLocalScale(lw::lerpClamped(rig.localScale(), settings.cityScale, camChangeSpeed * t));
  rig.setPosition(car.position());
  // Position is copied outright but rotation is eased: damping 10 in a 0.02 s frame covers 0.2 of
  // the remaining turn.
  rig.setRotation(lw::lerpClamped(rig.rotation(), car.rotation(), activeCam().rotateDamping * t));
  // The behind view follows the heading only: no pitch, no roll.
  if (activeCam().isExterior()) rig.setLocalEulerAngles({0, rig.localEulerAngles().y, 0});
}

void CarCameras::CamChange() {
  if (!hasCameras()) return;
  // Two glides must not run together, as both would move the active camera. The new one starts
  // from wherever the stopped one had got to.
  _CameraChange.stop();
  _CameraChange = startSequence(cameraChange());
}

lw::Sequence CarCameras::cameraChange() {
  const int old = activeIndex;
  activeIndex = (activeIndex + 1) % static_cast<int>(cameras.size());
  switchSounds();
  CarCamera& from = cameras[static_cast<std::size_t>(old)];
  CarCamera& to = activeCam();
  if (auto* ft = from.transform()) {
    to.setPosition(ft->localPosition());
    to.setRotation(ft->localRotation());
  }
  to.setActive(true);
  // With a single camera the index wraps back to itself, and switching it off here would leave no
  // view.
  if (old != activeIndex) from.setActive(false);
  for (;;) {
    glideStep(lw::Time::deltaTime());
    const lw::Transform* t = activeCam().transform();
    if (!t || glm::distance(t->localPosition(), activeCam().startPos) < settings.glideDoneDistance) break;
    co_await lw::nextFrame();
  }
  // Snaps every camera home, including any left midway by an interrupted glide.
  for (auto& cam : cameras) {
    cam.setPosition(cam.startPos);
    cam.setRotation(cam.startRotation);
  }
}

void CarCameras::glideStep(float dt) {
  CarCamera& cam = activeCam();
  lw::Transform* t = cam.transform();
  if (!t) return;
  // At speed 5 and 0.02 s frames each step covers 0.1 of the remaining way, so 1 m shrinks to 0.9
  // m, then 0.81 m, and passes the 0.001 m limit after 66 steps.
  const float f = camChangeSpeed * dt;
  t->setLocalPosition(lw::lerpClamped(t->localPosition(), cam.startPos, f));
  t->setLocalRotation(lw::lerpClamped(t->localRotation(), cam.startRotation, f));
}

void CarCameras::switchSounds() const {
  CarMovement* car = CarMovement::playerCar ? CarMovement::playerCar.get() : getComponent<CarMovement>();
  if (car && hasCameras()) car->carSounds.ChangeSound(activeCam().camLocation);
}

void CarCameras::onDestroy() {
  // Once detached the rig is no longer destroyed with the car.
  if (cameraGroup && !cameraGroup->destroying() && !cameraGroup->isChildOf(sceneObject()))
    lw::World::current().destroy(*cameraGroup);
}

}  // namespace laneway
