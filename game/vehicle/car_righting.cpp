/*
 * Keeps three timers that measure unbroken time: one frame without the condition sets its timer
 * back to 0. The pose check runs first each frame, and a pose good for long enough overwrites the
 * remembered one. When a trouble timer then runs out, the car is put back at that remembered pose.
 */
#include "game/vehicle/car_righting.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicle/wheels.h"

namespace laneway {

bool CarRighting::goodPose(const lw::RigidBody& body, const Wheels& wheels) const {
  if (glm::dot(body.sceneObject().transform().up(), lw::kUp) < settings.goodCosine) return false;
  for (const Wheel* w : wheels.all()) {
    const auto* c = w->wheelCollider.get();
    lw::WheelHit hit;
    if (!c || !c->getGroundHit(hit) || glm::dot(hit.normal, lw::kUp) < settings.levelCosine) return false;
    // A contact out of the wheel's reach is last step's, from before the car was moved.
    const float reach = c->suspensionDistance + c->radius + settings.lift;
    if (glm::distance(hit.point, c->sceneObject().transform().position()) > reach) return false;
  }
  return true;
}

bool CarRighting::update(lw::RigidBody& body, const Wheels& wheels, bool driven, float dt) {
  const lw::Transform& t = body.sceneObject().transform();
  good_ = goodPose(body, wheels) ? good_ + dt : 0;
  if (good_ >= settings.goodSeconds) {
    hasGood_ = true;
    goodPosition_ = t.position();
    const lw::vec3 f = t.forward();
    // Only the yaw is kept: forward along +z gives 0 degrees and along +x gives 90, so any pitch
    // or roll is dropped.
    goodHeading_ = std::atan2(f.x, f.z) * lw::kRad2Deg;
  }
  const bool onSide = glm::dot(t.up(), lw::kUp) < settings.onSideCosine;
  onSide_ = onSide ? onSide_ + dt : 0;
  const bool stuck = driven && glm::length(body.velocity()) < settings.stuckSpeed;
  stuck_ = stuck ? stuck_ + dt : 0;
  // Before the first good pose there is nowhere to return to, so the timers just run on.
  if (!hasGood_ || (onSide_ < settings.onSideSeconds && stuck_ < settings.stuckSeconds)) return false;
  rightCar(body);
  return true;
}

void CarRighting::rightCar(lw::RigidBody& body) {
  lw::Transform& t = body.sceneObject().transform();
  t.setPosition(goodPosition_ + lw::kUp * settings.lift);
  t.setRotation(lw::angleAxis(goodHeading_, lw::kUp));
  body.setVelocity(lw::vec3(0));
  body.setAngularVelocity(lw::vec3(0));
  // With its velocity now 0, a driven car still counts as stuck next frame; a stuck_ left at its
  // limit would right it again at once.
  onSide_ = stuck_ = good_ = 0;
}

}  // namespace laneway
