#pragma once
// The passive data of the driving model: the per-car tuning record, the gear ratios an
// engine part hands to the car, the gearbox kinds, and the gear speed-limit rule that the
// drivetrain and the garage figures share.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace laneway {

enum class GearTypes : int { Manuel = 0, RealAutomatic = 1, FullAutomatic = 2 };

/// Gear ratios of an engine part.
struct Gear {
  std::vector<float> GearboxGearRatio;  // forward ratios, first gear first
  float ReverseGearRatio = 0;           // the single reverse gear
  float LastGearRatio = 0;              // final drive; divides every band
};

/// Tuning of one car, owned by its driving model. Engine and brake values are written when
/// a part is fitted; the rest is authored on the car.
struct CarConfig {
  float skidmarkWidth = 0;  // width multiplier of the skid lines
  float IdleRPM = 0;        // rev/min shown at the bottom of a gear's speed band
  float MaxEngineRPM = 0;   // rev/min shown at the top of a gear's speed band
  static inline float MaxSteerAngle = 30.f;           // deg, front wheels at full input
  static inline float WheelSteeringMaxAngle = 500.f;  // deg, interior wheel at full input
  float EngineTorque = 0;   // motor torque at full throttle; numerator of every band
  float BreakePower = 0;    // foot-brake torque per side of the car (front and rear wheel)
  float dragArea = 0;       // m^2, drag coefficient x frontal area; 0: no air drag
  GearTypes gearType = GearTypes::FullAutomatic;
  lw::Ref<lw::SceneObject> steeringWheelTrans;  // interior steering-wheel model
  lw::Ref<lw::SceneObject> CenterOfMass;        // local position = rigid body's centre of mass
  std::shared_ptr<Gear> GearSettings;           // the fitted engine's ratios (shared)
  lw::Ref<lw::SceneObject> RearRayTrans;        // origin of the close-overtake rays
};

/// Speed band of a gear, km/h: the lower limit (top of the previous gear) and the upper one.
struct GearLimits {
  float lower = 0;
  float upper = 0;
};

/// Band of forward gear i: torque / ratio[i] / final drive, in single precision left to right.
float gearBand(const Gear& gear, float torque, int index);
/// Limits of gear `index` (-1 = reverse): forward limits are running sums of the bands, so
/// they grow with every gear; reverse runs from 0 to torque / reverse ratio / final drive.
/// An index past the last forward gear is treated as the last gear; an empty list gives 0s.
GearLimits gearLimits(const Gear& gear, float torque, int index);
/// The sum of every forward band: the car's top speed; 0 with no forward gears.
float topSpeed(const Gear& gear, float torque);

}  // namespace laneway
