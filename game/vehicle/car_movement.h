#pragma once
// The driving model of a car: each frame it turns the pedal and steering input into motor
// torque, brakes and steer angle on the four physics wheels, runs the gearbox, derives the
// speed in km/h and feeds the gauges and the engine pitch. The player car registers itself
// as playerCar. A car on its side or stuck is put back on its wheels (CarRighting). Damage, the wreck flow, close overtakes and skid marks live elsewhere and
// plug in through `hooks`; with no hook set they simply do not happen.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/vehicle/car_config.h"
#include "game/vehicle/car_dynamics.h"
#include "game/vehicle/car_lights.h"
#include "game/vehicle/car_righting.h"
#include "game/vehicle/car_sounds.h"
#include "game/vehicle/needle_gauge.h"
#include "game/vehicle/wheels.h"

namespace lw {
class RigidBody;
class SoundSource;
}  // namespace lw

namespace laneway {

struct DriverInputState;

enum class GameMode : int { Menu = 0, GamePlay = 1 };

class CarMovement;

/// The running mode's road as the car needs it: no skid marks on any highway; close overtakes
/// count on the highway run and on a free highway ride that earns money.
enum class RoadMode : int { City = 0, Highway = 1, FreeHighway = 2, FreeHighwayEarning = 3 };

/// Seams into systems built elsewhere (damage and wreck, close overtakes, skid marks, the
/// HUD's handbrake button). Each may be empty.
struct CarMovementHooks {
  std::function<bool(CarMovement&)> wreckCondition;  // the car is wrecked: driving stops
  std::function<void(CarMovement&)> wreckHandling;   // runs instead of driving while wrecked
  std::function<void(CarMovement&)> closeOvertakeRays;
  std::function<void(CarMovement&, int wheelIndex)> startSkidMarks;  // 0..3 in wheel order
  std::function<bool()> handbrakeButton;             // the on-screen handbrake is held
  std::function<RoadMode()> roadMode;                // the running mode's road; empty: the city
  std::function<void(CarMovement&)> righted;         // the car was put back on its wheels
};

struct CarMovementSettings {
  float menuHoldBrakeTorque = 5000;  // N*m, front brake of a car standing in the garage
  float standstillSpeed = 1;         // km/h, below this the automatic may change direction
  float minSteerFactor = 0.25f;      // share of full lock left at top speed
  float minPitchThrottle = 0.1f;     // the engine pitch never drops below this share of rpm
  float pitchOffset = 0.3f;          // pitch of an idling engine
  float kmhPerMs = 3.6f;             // km/h per m/s
};

class CarMovement : public lw::Behaviour<CarMovement> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Vehicle; }
  enum class GearUpDown : int { up = 0, down = 1, none = 2 };

  static inline lw::Ref<CarMovement> playerCar;

  lw::Ref<lw::SceneObject> skidMark;  // skid-line template
  CarConfig carConfig;
  CarLights lights;
  Wheels wheels;
  CarSounds carSounds;
  CarRighting righting;
  CarInteriorRpmMeter interiorRpmMeter;
  CarInteriorSpeedMeter interiorSpeedMeter;
  GameMode gameMode = GameMode::GamePlay;
  int currentGear = 0;             // -1 reverse, 0 first, 1 second, ...
  float currentGearMaxSpeed = 0;   // km/h, top of the current gear's band
  float previousGearMaxSpeed = 0;  // km/h, bottom of the band
  lw::Ref<lw::RigidBody> carRb;
  std::vector<lw::Ref<lw::SceneObject>> overtakeCars;
  bool rewardUsed = false;
  std::vector<lw::Ref<lw::SoundSource>> skidmarkAudioList;
  float carHealth = 100;
  float collisionTime = 0;
  CarMovementHooks hooks;
  CarMovementSettings settings;
  CarDynamicsSettings dynamics;

  /// Shifts one gear (or none), clamped to reverse .. last gear, and recomputes the limits,
  /// the gear display and the reverse light.
  void gearUpOrDown(GearUpDown direction);
  /// km/h, the body's speed clamped to [0, currentGearMaxSpeed]: never negative, also reversing.
  float getSpeed() const;
  /// Share of full lock the steering keeps at the current speed (1 standing, 0.25 at top speed).
  float steerFactor() const;
  /// The engine speed the rev counter aims at for a speed within a gear's band.
  float rpmTarget(float speed, float bandTop, float bandBottom) const;
  /// Silences the car's skid sounds for the rest of the run (the end of a run calls it).
  void SkidmarkAudioMute();

  void awake() override;
  void start() override;
  void fixedUpdate() override;
  void update() override;
  void onDestroy() override;

 private:
  void drive();
  void rightIfStuck();
  void selectGear(float pedal, const DriverInputState& keys);
  float mapPedal(float pedal);
  void brake();
  void steer();
  void feedGauges(float s0, float hi0, float lo0);
  float brakeForce() const;
  /// N*m per driven wheel at full throttle at the car's speed.
  float fullThrottleTorque() const;
  float maxSpeed() const;
  bool onHighway() const;
  RoadMode roadMode() const { return hooks.roadMode ? hooks.roadMode() : RoadMode::City; }
};

}  // namespace laneway
