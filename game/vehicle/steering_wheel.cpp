#include "game/vehicle/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/vehicle/pedals.h"

namespace laneway {

float pointerAngleFromUp(lw::vec2 pointer, lw::vec2 center) {
  const lw::vec2 d = pointer - center;
  if (glm::length(d) <= 0.f) return 0.f;  // on the centre: no direction, count it as up
  return lw::angleBetween(lw::vec3(0, 1, 0), lw::vec3(d.x, d.y, 0));
}

float WheelSteering::getValue() const { return MaxAngle != 0 ? currentAngle / MaxAngle : 0.f; }

void WheelSteering::OnBeginDrag(lw::vec2 pointer) {
  onTouch = true;
  prevAngle = pointerAngleFromUp(pointer, centerPosition);
}

void WheelSteering::OnDrag(lw::vec2 pointer) {
  newAngle = pointerAngleFromUp(pointer, centerPosition);
  const float d = newAngle - prevAngle;
  // The angle from up grows clockwise on the right half and anticlockwise on the left, so
  // the sign flips with the side: clockwise finger motion always turns the wheel positive.
  currentAngle += pointer.x > centerPosition.x ? d : -d;
  currentAngle = std::clamp(currentAngle, -std::abs(MaxAngle), std::abs(MaxAngle));
  applyRotation();
  prevAngle = newAngle;
}

void WheelSteering::OnEndDrag() { onTouch = false; }

void WheelSteering::turn(float deltaDegrees) { setAngle(currentAngle + deltaDegrees); }

void WheelSteering::setAngle(float degrees) {
  currentAngle = std::clamp(degrees, -std::abs(MaxAngle), std::abs(MaxAngle));
  applyRotation();
}

void WheelSteering::awake() { lw::claimInstance(instance, *this); }

void WheelSteering::start() {
  trans = &sceneObject();
  if (auto* rect = getComponent<lw::RectTransform>())
    centerPosition = rect->localToCanvas(rect->localRect().center());  // where the finger sees the wheel
  else
    centerPosition = lw::vec2(transform().position());
}

void WheelSteering::update() {
  if (onTouch || heldByControl_) return;
  currentAngle = lw::moveTowards(currentAngle, 0.f, rotationSpeed * lw::Time::deltaTime());
  applyRotation();
}

void WheelSteering::onDestroy() { lw::releaseInstance(instance, *this); }

void WheelSteering::applyRotation() {
  if (trans) trans->transform().setLocalEulerAngles({0, 0, -currentAngle});
}

}  // namespace laneway
