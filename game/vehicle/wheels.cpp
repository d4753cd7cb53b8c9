#include "game/vehicle/wheels.h"

#include "engine/core/scene_object.h"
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
    if (c && c->sceneObject().childCount() > 0) w->wheelTransform = c->sceneObject().child(0);
  }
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

void Wheels::setForce(float torque) {
  if (frontWheels.useMotor)
    for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
      if (auto* c = collider(*w)) c->motorTorque = torque;
  if (rearWheels.useMotor)
    for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
      if (auto* c = collider(*w)) c->motorTorque = torque;
}

void Wheels::setFootBreakeForce(float torque, CarLight* light) {
  if (light) light->statusChange(torque == 0 ? StatusChange::Off : StatusChange::On);
  for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
    if (auto* c = collider(*w)) c->brakeTorque = torque;
}

void Wheels::setHandBreakeForce(float force) {
  auto* fl = collider(frontWheels.FrontLeft);
  if (fl) {
    // Every wheel takes the front-left curve with only the grip values changed, so after
    // the first call all four wheels share one sideways curve.
    lw::WheelFrictionCurve curve = fl->sidewaysFriction;
    curve.extremumValue = force != 0 ? handbrakeSettings.slideExtremumValue : sidewayExtremum;
    curve.asymptoteValue = force != 0 ? handbrakeSettings.slideAsymptoteValue : sidewayAsymptote;
    for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight, &frontWheels.FrontLeft, &frontWheels.FrontRight})
      if (auto* c = collider(*w)) c->sidewaysFriction = curve;
  }
  for (Wheel* w : {&rearWheels.RearLeft, &rearWheels.RearRight})
    if (auto* c = collider(*w)) c->brakeTorque = handbrakeSettings.rearBrakeShare * force;
  handbrake = force > 0;
}

void Wheels::setSteerAngle(float degrees) {
  for (Wheel* w : {&frontWheels.FrontLeft, &frontWheels.FrontRight})
    if (auto* c = collider(*w)) c->steerAngle = degrees;
}

float Wheels::getSteerAngle() const {
  const auto* c = frontWheels.FrontLeft.wheelCollider.get();
  return c ? c->steerAngle : 0.f;
}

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
