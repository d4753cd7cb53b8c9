#pragma once
// The car's four physics wheels with their visible models, and every wheel-level command of
// the driving models: motor torque, foot brake (both axles, biased to the front), handbrake
// (the rear wheels lose sideways grip, so the tail swings out), steer angle, road grip, wheel
// radius, suspension travel and the anti-roll bars. The order everywhere is front left,
// front right, rear left, rear right.
#include <array>

#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

namespace lw {
class RigidBody;
}  // namespace lw

namespace laneway {

struct CarLight;

struct Wheel {
  lw::Ref<lw::SceneObject> wheelTransform;  // the visible model; bound at start
  lw::Ref<lw::WheelCollider> wheelCollider; // the physics wheel; scene
};

struct FrontWheels {
  bool useMotor = false;  // the front axle is driven
  Wheel FrontLeft, FrontRight;
};

struct RearWheels {
  bool useMotor = false;  // the rear axle is driven
  Wheel RearLeft, RearRight;
};

/// The foot brake: a torque F per side of the car, 2F in all, shared by the four wheels in
/// proportion to the load each carries (as a brake-force distributor does), so every tyre
/// works at the same share of its grip and none locks before the car's grip is used up. The
/// front axle always takes at least minFrontShare: the front locks first, never the rear
/// (a locked rear spins the car). A front-only brake locked the fronts and left the rears'
/// grip unused.
struct FootBrakeSettings {
  float minFrontShare = 0.55f;
  float airborneFrontShare = 0.7f;  // with no wheel loaded (the car in the air)
};

/// What the handbrake does to the rear wheels while it is pulled; the front keep their grip.
struct HandbrakeSettings {
  float rearGripShare = 0.7f;   // of the authored sideways grip values, peak and sliding
  float rearBrakeShare = 0.3f;   // rear brake torque = share x handbrake force
};

/// Anti-roll bar of each axle: a force k * (compression difference) pushes the more
/// compressed side up and the other down, so one wheel on a kerb tilts the body less.
struct AntiRollSettings {
  float perSpringRate = 1.f;  // k = this x the axle's spring rate
};

struct Wheels {
  FrontWheels frontWheels;
  RearWheels rearWheels;
  float sidewayAsymptote = 0;  // rear-left sideways asymptote value as authored
  float sidewayExtremum = 0;   // rear-left sideways extremum value as authored
  float roadGrip = 0;          // the first road-grip stiffness applied
  bool handbrake = false;      // the last handbrake force applied was above 0
  FootBrakeSettings footBrakeSettings;
  HandbrakeSettings handbrakeSettings;
  AntiRollSettings antiRollSettings;

  /// The four wheels in order (front left, front right, rear left, rear right).
  std::array<Wheel*, 4> all();
  std::array<const Wheel*, 4> all() const;

  /// Binds each model to the first child of its physics wheel and records the authored
  /// rear-left sideways grip.
  void Start();
  /// Wheel models follow the physics wheels' world poses.
  void setWheelPositions();
  /// Full torque on every wheel of a driven axle.
  void setForce(float torque);
  /// Foot brake torque per side of the car, split between its front and rear wheel; a
  /// given light goes on for a torque other than 0, off for 0.
  void setFootBreakeForce(float torque, CarLight* light = nullptr);
  /// Rear brake and lowered rear sideways grip while `force` is above 0.
  void setHandBreakeForce(float force);
  /// One physics step of the anti-roll bars on the car's body.
  void applyAntiRoll(lw::RigidBody& body);
  /// Wheels of the driven axles.
  int drivenWheelCount() const;
  void setSteerAngle(float degrees);
  float getSteerAngle() const;
  void setRoadGrip(float stiffness);
  void setRadius(float metres);
  void setFrontSuspensionHeight(float metres);
  void setRearSuspensionHeight(float metres);

 private:
  void applyBrakes();
  float footBrake_ = 0;  // N*m per side
  float handBrake_ = 0;  // N*m
};

}  // namespace laneway
