#pragma once
// The car's four physics wheels with their visible models, and every wheel-level command of
// the driving models: motor torque, foot brake, handbrake (with its loss of sideways grip),
// steer angle, road grip, wheel radius and suspension travel. The order everywhere is front
// left, front right, rear left, rear right.
#include <array>

#include "engine/core/object.h"
#include "engine/physics/wheel_collider.h"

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

/// Grip the handbrake gives every wheel while it is pulled.
struct HandbrakeSettings {
  float slideExtremumValue = 1.f;    // sideways grip at the curve's peak while pulled
  float slideAsymptoteValue = 0.75f; // sideways grip when sliding while pulled
  float rearBrakeShare = 0.1f;       // rear brake torque = share x handbrake force
};

struct Wheels {
  FrontWheels frontWheels;
  RearWheels rearWheels;
  float sidewayAsymptote = 0;  // rear-left sideways asymptote value as authored
  float sidewayExtremum = 0;   // rear-left sideways extremum value as authored
  float roadGrip = 0;          // the first road-grip stiffness applied
  bool handbrake = false;      // the last handbrake force applied was above 0
  HandbrakeSettings handbrakeSettings;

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
  /// Front brake torque; a given light goes on for a torque other than 0, off for 0.
  void setFootBreakeForce(float torque, CarLight* light = nullptr);
  void setHandBreakeForce(float force);
  void setSteerAngle(float degrees);
  float getSteerAngle() const;
  void setRoadGrip(float stiffness);
  void setRadius(float metres);
  void setFrontSuspensionHeight(float metres);
  void setRearSuspensionHeight(float metres);
};

}  // namespace laneway
