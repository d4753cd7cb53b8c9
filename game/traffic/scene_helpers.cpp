/*
 * Three behaviours that share no state: one moves a follower each frame, one passes visibility
 * changes to listeners, one destroys its object after a wait.
 */
#include "game/traffic/scene_helpers.h"

#include <cmath>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/render/components.h"

namespace laneway {
namespace {
constexpr float kClampFraction = 0.1f;  // the clamped follower sits this share of maxDistance out, in centre units
}

void FixedDistance::update() {
  lw::SceneObject* follower = _this.get();
  lw::SceneObject* middle = center.get();
  if (!follower || !middle) return;
  lw::Transform& f = follower->transform();
  lw::Transform& c = middle->transform();
  f.setPosition(transform().position());
  const lw::vec3 fp = f.position(), cp = c.position();
  const double ground = std::hypot(static_cast<double>(fp.x - cp.x), static_cast<double>(fp.z - cp.z));
  // With maxDistance 10, a ground distance of 10.5 rounds to 10 and leaves the follower alone;
  // 10.6 rounds to 11 and clamps it.
  if (lw::roundHalfEven(ground) > maxDistance) {
    // Aiming at the centre's own height keeps its forward axis level; the transformPoint below
    // relies on this new rotation.
    c.lookAt({fp.x, cp.y, fp.z});
    f.setPosition(c.transformPoint(lw::kForward * (maxDistance * kClampFraction)));
  }
}

MeshVisibleController::MeshVisibleController(const MeshVisibleController& other)
    : Behaviour(other), visible(other.visible) {}

void MeshVisibleController::addEvent(OnVisibleChange callback) { events.push_back(std::move(callback)); }

void MeshVisibleController::eventsRun() {
  // A listener may add another while we walk the list: walk a copy.
  const auto listeners = events;
  for (const auto& e : listeners)
    if (e) e(visible);
}

void MeshVisibleController::onBecameVisible() {
  // Set before the listeners run, since eventsRun hands them this field.
  visible = true;
  eventsRun();
}

void MeshVisibleController::onBecameInvisible() {
  visible = false;
  eventsRun();
}

void SmoothDestroy::start() { lineRenderer = getComponent<lw::LineRenderer>(); }

void SmoothDestroy::Destroy() { startSequence(destroyAfter(destroyTime)); }

lw::Sequence SmoothDestroy::destroyAfter(float seconds) {
  co_await lw::seconds(seconds);
  // With several waits running, an earlier one may have begun the destruction already.
  if (!sceneObject().destroying()) lw::World::current().destroy(sceneObject());
}

}  // namespace laneway
