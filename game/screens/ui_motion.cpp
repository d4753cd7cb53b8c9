#include "game/screens/ui_motion.h"

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace laneway {
namespace {
// Anchored-position units: a step that falls short of the target by no more than this lands on
// it. Summing float frame steps drifts by a few millionths; without the slack an element timed
// to arrive in 2 s could arrive a frame late.
constexpr float kArrivalSlack = 1e-3f;
}  // namespace

void UIMoveAndDestroy::start() { myRect = getComponent<lw::RectTransform>(); }

void UIMoveAndDestroy::update() {
  lw::RectTransform* goal = target.get();
  lw::RectTransform* self = myRect.get();
  if (!goal || !self) return;
  const lw::vec2 from = self->anchoredPosition, to = goal->anchoredPosition;
  const float step = time * lw::Time::deltaTime();
  const bool arrives = step > 0 && glm::distance(from, to) <= step + kArrivalSlack;
  self->anchoredPosition = arrives ? to : lw::vec2(lw::moveTowards(lw::vec3(from, 0), lw::vec3(to, 0), step));
  if (self->anchoredPosition == to && !sceneObject().destroying()) lw::World::current().destroy(sceneObject());
}

void AutoRotate::update() {
  // Rotations compose as yaw × pitch × roll, so turning about the vertical axis first adds to
  // the yaw alone, without reading the angles back (which would wobble near a vertical pitch).
  lw::Transform& t = transform();
  t.setLocalRotation(lw::angleAxis(rotateSpeed * lw::Time::deltaTime(), lw::kUp) * t.localRotation());
}

}  // namespace laneway
