/*
 * Drives the car once per frame: the pedal and keys pick a gear, the gear decides whether the
 * pedal means throttle or brake, and the result goes to the wheels before steering, gauges and
 * engine pitch follow. Nearly every step reads the current gear's speed limits, which
 * gearUpOrDown() alone recomputes, so a gear must change through it. Air drag and anti-roll run
 * separately in the physics step. A menu car only holds its brake, and a wrecked one skips driving
 * and righting.
 */
#include "game/vehicle/car_movement.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/skid_marks.h"
#include "game/vehicle/steering_manager.h"

namespace laneway {

void CarMovement::awake() {
  if (gameMode == GameMode::GamePlay) {
    // Only one player car is live at a time; a second one leaves the first registered.
    if (!playerCar) playerCar = this;
  }
  carRb = getComponent<lw::RigidBody>();
  if (carRb && carConfig.CenterOfMass) carRb->setCenterOfMass(carConfig.CenterOfMass->transform().localPosition());
  wheels.Start();
}

void CarMovement::start() {
  if (gameMode == GameMode::Menu) return;
  carSounds.Start();
  interiorRpmMeter.Start();
  interiorSpeedMeter.Start();
  // Shifting by none keeps the gear but fills in its limits; while they are 0, getSpeed() clamps
  // every speed to 0.
  gearUpOrDown(GearUpDown::none);
  if (roadMode() == RoadMode::City && hooks.startSkidMarks)
    for (int i = 0; i < 4; ++i) hooks.startSkidMarks(*this, i);
}

void CarMovement::onDestroy() {
  // Only the registered car clears the reference, so destroying another car leaves the player's in
  // place.
  if (playerCar.get() == this) playerCar.reset();
}

void CarMovement::SkidmarkAudioMute() {
  if (SkidMarks* skids = getComponent<SkidMarks>()) skids->mute();
}

void CarMovement::gearUpOrDown(GearUpDown direction) {
  if (direction == GearUpDown::up) ++currentGear;
  if (direction == GearUpDown::down) --currentGear;
  // With no engine fitted yet there is no gear list to clamp to: the gear stays as asked.
  if (carConfig.GearSettings) {
    const int forwardGears = static_cast<int>(carConfig.GearSettings->GearboxGearRatio.size());
    // Five forward gears allow -1 to 4; an empty list leaves only -1, reverse.
    currentGear = std::clamp(currentGear, -1, std::max(-1, forwardGears - 1));
  }
  currentGearMaxSpeed = 0;
  previousGearMaxSpeed = 0;
  if (carConfig.GearSettings) {
    const GearLimits limits = gearLimits(*carConfig.GearSettings, carConfig.EngineTorque, currentGear);
    currentGearMaxSpeed = limits.upper;
    previousGearMaxSpeed = limits.lower;
  }
  lights.reverseLight.statusChange(currentGear == -1 ? StatusChange::On : StatusChange::Off);
}

float CarMovement::getSpeed() const {
  if (!carRb) return 0;
  const float speed = glm::length(carRb->velocity()) * settings.kmhPerMs;
  if (!std::isfinite(speed)) return 0;  // shown and compared: never a NaN
  // The cap lets the shift and torque tests compare against the limit directly: in a band ending
  // at 40, a body doing 50 km/h reads 40.
  return std::clamp(speed, 0.f, std::max(0.f, currentGearMaxSpeed));
}

float CarMovement::maxSpeed() const {
  return carConfig.GearSettings ? topSpeed(*carConfig.GearSettings, carConfig.EngineTorque) : 0.f;
}

float CarMovement::brakeForce() const {
  return carConfig.BreakePower;
}

float CarMovement::fullThrottleTorque() const {
  // The front left wheel's radius and rolling resistance stand for all the wheels.
  const auto* wheel = wheels.frontWheels.FrontLeft.wheelCollider.get();
  if (!carRb || !wheel) return carConfig.EngineTorque;
  // enginePower() needs m/s: 180 km/h becomes 50.
  const float top = maxSpeed() / settings.kmhPerMs;
  const float power = enginePower(top, carRb->mass(), carConfig.dragArea, wheel->tuning.rollingResistance, dynamics);
  // Taken from the body rather than getSpeed(), so the gear's limit does not cap it.
  const float speed = glm::length(carRb->velocity());
  return wheelTorqueAt(carConfig.EngineTorque, power, wheel->radius, wheels.drivenWheelCount(), speed);
}

void CarMovement::fixedUpdate() {
  if (!carRb) return;
  const lw::vec3 v = carRb->velocity();
  const float speed = glm::length(v);
  // The speed test also guards the division that makes the unit direction.
  if (speed > 0) carRb->addForce(-v / speed * airDrag(carConfig.dragArea, speed, dynamics));
  wheels.applyAntiRoll(*carRb);
}

float CarMovement::steerFactor() const {
  const float top = maxSpeed();
  // A car with no top speed (no gears) counts as at top speed: the narrowest lock.
  if (top <= 0) return settings.minSteerFactor;
  // With a top speed of 200 and the default minimum, 50 km/h keeps 0.75 of the lock, and 150 or
  // more keeps 0.25.
  return std::clamp(1.f - getSpeed() / top, settings.minSteerFactor, 1.f);
}

float CarMovement::rpmTarget(float speed, float bandTop, float bandBottom) const {
  const float span = bandTop - bandBottom;
  if (span <= 0) return carConfig.IdleRPM;  // an empty band (no gears) idles
  // Linear across the band: 55 in a band of 40 to 70, idling at 1000 and peaking at 7000, gives
  // 4000.
  return (speed - bandBottom) / span * (carConfig.MaxEngineRPM - carConfig.IdleRPM) + carConfig.IdleRPM;
}

bool CarMovement::onHighway() const {
  const RoadMode mode = roadMode();
  return mode == RoadMode::Highway || mode == RoadMode::FreeHighwayEarning;
}

void CarMovement::update() {
  wheels.setWheelPositions();
  carSounds.UpdateInit();
  // Counts down in every mode and runs on below zero.
  collisionTime -= lw::Time::deltaTime();
  if (gameMode == GameMode::Menu) {
    wheels.setFootBreakeForce(settings.menuHoldBrakeTorque, &lights.breakeLight);
    return;
  }
  if (hooks.wreckCondition && hooks.wreckCondition(*this)) {
    if (hooks.wreckHandling) hooks.wreckHandling(*this);
    return;
  }
  drive();
  rightIfStuck();
}

void CarMovement::rightIfStuck() {
  if (!carRb) return;
  // Reads the torque drive() has just set, so this must run after it.
  bool driven = false;
  for (const Wheel* w : wheels.all())
    if (const auto* c = w->wheelCollider.get()) driven = driven || c->motorTorque != 0;
  if (righting.update(*carRb, wheels, driven, lw::Time::deltaTime()) && hooks.righted) hooks.righted(*this);
}

void CarMovement::drive() {
  Pedals* pedals = Pedals::instance.get();
  float p = pedals ? pedals->getValue() : 0.f;
  if (onHighway() && hooks.closeOvertakeRays) hooks.closeOvertakeRays(*this);
  if (pedals) pedals->setAudioValue(p);
  // Sampled before any shift, so the rev counter gets a speed and a band that belong to the same
  // gear.
  const float s0 = getSpeed(), hi0 = currentGearMaxSpeed, lo0 = previousGearMaxSpeed;
  // Releases the foot brake each frame; mapPedal() may apply it again below, so this has to come
  // first.
  wheels.setFootBreakeForce(0, lights.breakeLight.litObjectActive() ? &lights.breakeLight : nullptr);
  const DriverInputState keys = DrivingInput::driverKeys();
  // The gear is settled before the pedal is read: in a standing full automatic, a negative pedal
  // in first selects reverse and then drives backwards instead of braking.
  selectGear(p, keys);
  p = mapPedal(p);
  // At the top of the band the torque is cut until a higher gear raises the limit.
  wheels.setForce(getSpeed() < currentGearMaxSpeed ? p * fullThrottleTorque() : 0.f);
  const bool handbrake = keys.handbrake || (hooks.handbrakeButton && hooks.handbrakeButton());
  wheels.setHandBreakeForce(handbrake ? brakeForce() : 0.f);
  steer();
  feedGauges(s0, hi0, lo0);
}

void CarMovement::selectGear(float p, const DriverInputState& keys) {
  const float still = settings.standstillSpeed;
  switch (carConfig.gearType) {
    case GearTypes::FullAutomatic:
      if (currentGear >= 0 && getSpeed() >= currentGearMaxSpeed)
        gearUpOrDown(GearUpDown::up);
      else if (currentGear == -1 && p > 0 && getSpeed() < still)
        gearUpOrDown(GearUpDown::up);
      // Tests the gear and limits as the step above left them. The two standstill cases need
      // opposite pedal signs, so a change from reverse to first is not undone here.
      if (currentGear >= 1 && getSpeed() <= previousGearMaxSpeed)
        gearUpOrDown(GearUpDown::down);
      else if (currentGear == 0 && p < 0 && getSpeed() < still)
        gearUpOrDown(GearUpDown::down);
      break;
    case GearTypes::RealAutomatic:
      // Forward gears follow the speed, but passing between first and reverse takes a shift key
      // near standstill.
      if (currentGear >= 0) {
        if (getSpeed() >= currentGearMaxSpeed) gearUpOrDown(GearUpDown::up);
        if (currentGear >= 1 && getSpeed() <= previousGearMaxSpeed) gearUpOrDown(GearUpDown::down);
      }
      if (keys.shiftUp && currentGear == -1 && getSpeed() < still) gearUpOrDown(GearUpDown::up);
      if (keys.shiftDown && currentGear == 0 && getSpeed() < still) gearUpOrDown(GearUpDown::down);
      break;
    case GearTypes::Manuel:
      if (keys.shiftUp) gearUpOrDown(GearUpDown::up);
      if (keys.shiftDown) gearUpOrDown(GearUpDown::down);
      break;
  }
}

float CarMovement::mapPedal(float p) {
  const bool reverse = currentGear == -1;
  if (carConfig.gearType == GearTypes::FullAutomatic) {
    // The automatic reads the pedal as a direction: the pedal against the gear brakes.
    if ((reverse && p > 0) || (!reverse && p < 0)) {
      brake();
      return 0;
    }
    // The sign is kept: in reverse the pedal is zero or negative here, giving backward torque.
    return p;
  }
  if (p < 0) {
    brake();
    return 0;
  }
  // In these gearboxes a positive pedal is throttle in either direction, so 0.5 in reverse becomes
  // -0.5.
  return reverse ? -p : p;
}

void CarMovement::brake() {
  wheels.setFootBreakeForce(carConfig.BreakePower, lights.breakeLight.litObjectActive() ? nullptr : &lights.breakeLight);
  // feedGauges() reads this value later in the frame, so braking drops the pitch to its minimum
  // throttle share.
  if (Pedals::instance) Pedals::instance->setAudioValue(0);
}

void CarMovement::steer() {
  CarSteeringManager* steering = CarSteeringManager::instance.get();
  const float value = steering ? steering->getSteeringValue() : 0.f;
  // Half input at a factor of 0.25 turns the front wheels 3.75 degrees.
  wheels.setSteerAngle(steerFactor() * value * CarConfig::MaxSteerAngle);
  // The tilt filter advances on every read, so the interior wheel reads it a second time.
  const float wheelValue = steering ? steering->getSteeringValue() : 0.f;
  if (carConfig.steeringWheelTrans) {
    lw::Transform& t = carConfig.steeringWheelTrans->transform();
    const lw::vec3 e = t.localEulerAngles();
    // The interior wheel ignores the speed factor: half input turns it 250 degrees at any speed,
    // with x and y kept.
    t.setLocalEulerAngles({e.x, e.y, -(wheelValue * CarConfig::WheelSteeringMaxAngle)});
  }
}

void CarMovement::feedGauges(float s0, float hi0, float lo0) {
  interiorRpmMeter.targetValue = rpmTarget(s0, hi0, lo0);
  interiorRpmMeter.ValueUpdate();
  interiorSpeedMeter.targetValue = getSpeed();
  interiorSpeedMeter.ValueUpdate();
  const float audio = Pedals::instance ? std::abs(Pedals::instance->getAudioValue()) : 0.f;
  // The pedal counts by its size, so reversing raises the pitch too.
  const float x = std::max(0.f, interiorRpmMeter.getValue() * std::clamp(audio, settings.minPitchThrottle, 1.f));
  carSounds.setPitch(x + settings.pitchOffset);
}

}  // namespace laneway
