/*
 * Applies car-level commands to four wheel colliders and moves the visible models after them. The
 * foot brake and handbrake requests are remembered separately, and applyBrakes() combines them
 * with the current suspension loads, so either setter rewrites the brake torque of all wheels.
 * Start() has to run before the handbrake is used, because the handbrake scales the rear grip
 * values recorded there. A wheel without a collider is skipped.
 */
#include "game/vehicle/wheels.h"

#include <algorithm>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicle/car_lights.h"

namespace laneway {

namespace {
lw::WheelCollider* collider(const Wheel& w) { return w.wheelCollider.get(); }
}  // namespace

std::array<Wheel*, 4> Wheels::all() {
  return {&frontWheels.FrontLeft, &frontWheels.FrontRight, &rearWheels.RearLeft, &rearWheels.RearRight};
}

std::array<const Wheel*, 4> Wheels::all() const {
  return {&frontWheels.FrontLeft, &frontWheels.FrontRight, &rearWheels.RearLeft, &rearWheels.RearRight};
}

void Wheels::Start() {
  for (Wheel* w : all()) {
    auto* c = collider(*w);
    // The model is found by position, so it has to stay the collider's first child in the scene. A
    // collider without children leaves wheelTransform as it was.
    if (c && c->sceneObject().childCount() > 0) w->wheelTransform = c->sceneObject().child(0);
  }
  // Rear left stands for both rear wheels: setHandBreakeForce() writes these two values to the
  // right one as well.
  if (auto* rl = collider(rearWheels.RearLeft)) {
    sidewayAsymptote = rl->sidewaysFriction.asymptoteValue;
    sidewayExtremum = rl->sidewaysFriction.extremumValue;
  }
}

void Wheels::setWheelPositions() {
  for (Wheel* w : all()) {
    auto* c = collider(*w);
    if (!c || !w->wheelTransform) continue;
    lw::vec3 position;
    lw::quat rotation;
    c->getWorldPose(position, rotation);
    w->wheelTransform->transform().setPosition(position);
    w->wheelTransform->transform().setRotation(rotation);
  }
}

// An axle with useMotor off is not written at all, so its colliders keep the motorTorque they had.
void Wheels::setForce(float torque) {
  if (frontWheels.useMotor)
    for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
      if (auto* c = collider(*w)) c->motorTorque = torque;
  if (rearWheels.useMotor)
    for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
      if (auto* c = collider(*w)) c->motorTorque = torque;
}

// The split uses the suspension loads at the moment of the call, so it follows weight transfer
// only as often as a brake setter is called.
void Wheels::setFootBreakeForce(float torque, CarLight* light) {
  if (light) light->statusChange(torque == 0 ? StatusChange::Off : StatusChange::On);
  footBrake_ = torque;
  applyBrakes();
}

void Wheels::setHandBreakeForce(float force) {
  // Scales the recorded values, not the current ones, so repeated calls do not compound: with a
  // share of 0.7 an extremum of 1 stays at 0.7 while pulled, and force 0 restores 1.
  const float share = force != 0 ? handbrakeSettings.rearGripShare : 1.f;
  for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
    if (auto* c = collider(*w)) {
      c->sidewaysFriction.extremumValue = sidewayExtremum * share;
      c->sidewaysFriction.asymptoteValue = sidewayAsymptote * share;
    }
  handBrake_ = force;
  handbrake = force > 0;
  applyBrakes();
}

void Wheels::applyBrakes() {
  float frontLoad = 0, rearLoad = 0;
  for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
    if (auto* c = collider(*w)) frontLoad += c->state().suspensionForce;
  for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
    if (auto* c = collider(*w)) rearLoad += c->state().suspensionForce;
  const float total = frontLoad + rearLoad;
  // Loads of 6000 front and 4000 rear give 0.6; 4000 front and 6000 rear give 0.4, which is raised
  // to minFrontShare, 0.55.
  const float frontShare = total > 0 ? std::max(footBrakeSettings.minFrontShare, frontLoad / total)
                                     : footBrakeSettings.airborneFrontShare;
  // Within an axle the wheels share by their own loads too (a wheel on a kerb carries more).
  auto axle = [&](Wheel* a, Wheel* b, float axleTorque, float extra) {
    auto* ca = collider(*a);
    auto* cb = collider(*b);
    const float la = ca ? ca->state().suspensionForce : 0.f, lb = cb ? cb->state().suspensionForce : 0.f;
    // An unloaded axle splits evenly, which also avoids dividing by zero. The extra torque is
    // added after the split, so each wheel gets it in full.
    const float shareA = la + lb > 0 ? la / (la + lb) : 0.5f;
    if (ca) ca->brakeTorque = axleTorque * shareA + extra;
    if (cb) cb->brakeTorque = axleTorque * (1 - shareA) + extra;
  };
  // With 1000 per side the total is 2000; a front share of 0.6 gives the front axle 1200, split
  // 900 and 300 when its wheels are loaded 3 to 1.
  const float all = 2 * footBrake_;
  axle(&frontWheels.FrontLeft, &frontWheels.FrontRight, all * frontShare, 0);
  axle(&rearWheels.RearLeft, &rearWheels.RearRight, all * (1 - frontShare), handbrakeSettings.rearBrakeShare * handBrake_);
}

void Wheels::applyAntiRoll(lw::RigidBody& body) {
  const lw::vec3 up = body.sceneObject().transform().up();
  for (auto [left, right] : {std::pair{&frontWheels.FrontLeft, &frontWheels.FrontRight},
                             std::pair{&rearWheels.RearLeft, &rearWheels.RearRight}}) {
    auto* l = collider(*left);
    auto* r = collider(*right);
    // One grounded wheel is enough for the bar to act; with both in the air the axle adds no
    // force.
    if (!l || !r || !(l->isGrounded() || r->isGrounded())) continue;
    const float rate = antiRollSettings.perSpringRate * 0.5f * (l->suspensionSpring.spring + r->suspensionSpring.spring);
    // With both springs at 30000 and compressions of 0.05 left and 0.03 right, the force is 600:
    // up at the left wheel, down at the right. The two cancel as a net force and only roll the
    // body.
    const float force = rate * (l->compression() - r->compression());
    body.addForceAtPosition(up * force, l->sceneObject().transform().position());
    body.addForceAtPosition(-up * force, r->sceneObject().transform().position());
  }
}

int Wheels::drivenWheelCount() const { return (frontWheels.useMotor ? 2 : 0) + (rearWheels.useMotor ? 2 : 0); }

void Wheels::setSteerAngle(float degrees) {
  for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
    if (auto* c = collider(*w)) c->steerAngle = degrees;
}

// Front left speaks for both front wheels, since setSteerAngle() gives them the same angle.
float Wheels::getSteerAngle() const {
  const auto* c = frontWheels.FrontLeft.wheelCollider.get();
  return c ? c->steerAngle : 0.f;
}

// Copies the whole curves of the front left wheel, not just the stiffness, so the rear wheels also
// take its sideways extremum and asymptote until setHandBreakeForce() next writes the recorded
// ones.
void Wheels::setRoadGrip(float stiffness) {
  auto* fl = collider(frontWheels.FrontLeft);
  if (fl) {
    lw::WheelFrictionCurve forward = fl->forwardFriction;
    lw::WheelFrictionCurve sideways = fl->sidewaysFriction;
    forward.stiffness = stiffness;
    sideways.stiffness = stiffness;
    for (Wheel* w : all())
      if (auto* c = collider(*w)) {
        c->forwardFriction = forward;
        c->sidewaysFriction = sideways;
      }
  }
  // 0 marks "not recorded yet"; later calls change the curves but not this value.
  if (roadGrip == 0) roadGrip = stiffness;
}

void Wheels::setRadius(float metres) {
  for (Wheel* w : all())
    if (auto* c = collider(*w)) c->radius = metres;
}

void Wheels::setFrontSuspensionHeight(float metres) {
  for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
    if (auto* c = collider(*w)) c->suspensionDistance = metres;
}

void Wheels::setRearSuspensionHeight(float metres) {
  for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
    if (auto* c = collider(*w)) c->suspensionDistance = metres;
}

}  // namespace laneway
