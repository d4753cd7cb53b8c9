/*
 * Drives one traffic car by setting wheel torque, brake and steering in each update. City cars
 * take their target from the waypoint network and their limit from the route ahead; highway cars
 * chase a point straight ahead of them. An obstacle seen by the forward ray overrides both and
 * ends the update early. Parked cars, and cars that could not start, just hold the brake. Speeds
 * are in km/h.
 */
#include "game/traffic/car_ai_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/components.h"

namespace laneway {

// ---- the forward sensor ----

const std::optional<lw::RaycastHit>& AIRays::forwardHit() {
  // Between casts the last result is returned, so a hit, or the lack of one, can be as old as the
  // timeout. The clock is real time.
  if (time < timeout) {
    time += lw::Time::unscaledDeltaTime();
    return cache;
  }
  time = 0;
  // Cleared first, so a miss or a missing middle anchor reads as a free road instead of the
  // previous hit.
  cache.reset();
  if (FM) {
    const lw::Transform& t = FM->transform();
    lw::RaycastHit hit;
    ++casts;
    if (lw::Physics::raycast(t.position(), t.forward(), hit, range)) cache = hit;
  }
  return cache;
}

void AIRays::setForwardRaySteerY(float degrees) {
  for (auto* anchor : {&FL, &FM, &FR})
    if (*anchor) (*anchor)->transform().setLocalEulerAngles({0, degrees, 0});
}

// ---- lifecycle ----

CarAISystem::CarAISystem(const CarAISystem& other) = default;

void CarAISystem::start() {
  wheels.Start();
  myRb = getComponent<lw::RigidBody>();
  // Chosen before startInCity, which needs the strip to place the car on its side of the road.
  activeStrip = mode == TrafficMode::Park ? -1 : (lw::Random::range(0, 2) == 0 ? -1 : 1);
  if (centerOfMass && myRb) myRb->setCenterOfMass(centerOfMass->transform().localPosition());
  if (body)
    if (auto* renderer = body->getComponent<lw::MeshRenderer>())
      renderer->material().colour = {lw::Random::value(), lw::Random::value(), lw::Random::value(), 1};
  const bool highway = highwayMode();
  if (!parked && !highway) startInCity();
  if (!highway) MaxSpeed = settings.citySpeed;
  // A highway car must have been given its section before start runs; otherwise it has no course
  // and is left standing.
  if (highway && !parked && !highwayStarted_) {
    lw::Log::write(sceneObject().name, ": a highway mode without a highway section; the car stays parked");
    driving_ = false;
  }
  // A parked car stays under physics: the brake holds it, but a collision can still push it.
  if (parked && myRb) myRb->setKinematic(false);
}

void CarAISystem::startInCity() {
  // The checks run in order, so a start point is asked for only from a network that is ready.
  WaypointSystem* network = WaypointSystem::instance.get();
  if (!network || !network->ready() || !network->getRandomStartPoint(waypoint, activePoint)) {
    driving_ = false;  // the network or its start points are missing: logged by the network
    return;
  }
  activePointPosition = network->getActivePosition(*waypoint, activePoint, activeStrip);
  lw::Transform& t = transform();
  // Only x and z come from the network; the car keeps the height it was spawned at.
  t.setPosition({activePointPosition.x, t.position().y, activePointPosition.z});
  t.setEulerAngles({0, network->eulerAnglesCalculator(*waypoint, activePoint), 0});
}

// Converts m/s to km/h: 10 m/s gives 36. A car without a rigid body counts as standing.
float CarAISystem::getSpeedWithoutClamp() const { return myRb ? glm::length(myRb->velocity()) * 3.6f : 0.f; }

// The inner max keeps the upper bound from falling below 0, which std::clamp requires.
float CarAISystem::getSpeed() const { return std::clamp(getSpeedWithoutClamp(), 0.f, std::max(0.f, MaxSpeed)); }

void CarAISystem::poseWheels() {
  const lw::MeshRenderer* renderer = body ? body->getComponent<lw::MeshRenderer>() : nullptr;
  // Wheels of a car out of view are not posed; a car without a body renderer is always posed.
  if (!renderer || renderer->isVisible()) wheels.setWheelPositions();
}

void CarAISystem::standStill() {
  poseWheels();
  wheels.setForce(0);
  wheels.setFootBreakeForce(settings.parkedBrake);
}

void CarAISystem::update() {
  if (parked || !driving_) {
    standStill();
    return;
  }
  const bool highway = highwayMode();
  if (!highway) {
    followWaypoints();
    // The drive can end while following waypoints; standStill then takes over from the next
    // update.
    if (!driving_) return;
    if (WaypointSystem* network = WaypointSystem::instance.get()) {
      planRoute(*network);
      aheadLimit_ = limitAhead(*network);
      releaseCrossings(*network);
    }
  }
  poseWheels();
  wheels.setFootBreakeForce(0);
  // Must be updated before brakeForObstacle, which compares it with the patience. One frame at or
  // above stoppedSpeed resets it.
  standingTime_ = getSpeedWithoutClamp() < settings.stoppedSpeed ? standingTime_ + lw::Time::deltaTime() : 0.f;
  // While braking for an obstacle the steering keeps its last angle.
  if (brakeForObstacle()) return;
  const float speed = getSpeedWithoutClamp();
  const lw::vec3 target{activePointPosition.x, transform().position().y, activePointPosition.z};
  const float limit = currentLimit(target);
  // Between the limit and the margin above it the car coasts, which avoids switching between
  // engine and brake. At a limit of 0 a standing car gets no torque and the minimum brake, so it
  // cannot roll.
  wheels.setForce(speed < limit ? EngineTorque : 0.f);
  if (speed > limit + settings.overSpeedMargin) wheels.setFootBreakeForce(settings.overSpeedBrake);
  else if (limit < settings.stoppedSpeed) wheels.setFootBreakeForce(settings.obstacleBrakeMin);  // held, waiting
  steerToward(target);
  // The point moves along with the car, so it is never reached and the car holds the direction of
  // startForward.
  if (highway) activePointPosition = transform().position() + startForward * HighwayLayout::resetDistance;
}

bool CarAISystem::brakeForObstacle() {
  // No hit beyond the braking distance at the higher of the speed and its limit can matter,
  // in this frame or the next few that reuse the cast.
  rays.range = std::max(std::max(getSpeedWithoutClamp(), MaxSpeed) * settings.brakeTimePerKmh, settings.minBrakeDistance) +
               settings.sensorMargin;
  const auto& hit = rays.forwardHit();
  if (!hit) return false;
  // A car that has stood still for a while drives on whatever its sensor sees, so a jam or a
  // wall beside a tight corner never holds it for good; before that it waits. Behind another
  // traffic car (a queue at a crossing) it waits much longer: that car moves on by itself.
  const float patience = hit->tag == kTag ? settings.queuePatience : settings.standstillPatience;
  if (standingTime_ >= patience) return false;
  const float speed = getSpeed();
  if (hit->distance >= std::max(speed * settings.brakeTimePerKmh, settings.minBrakeDistance)) return false;
  // The closer the hit, the harder the brake: with MaxSpeed 40 and a hit at 10, the share is 30 /
  // 40 = 0.75 of the maximum. A MaxSpeed of 0 would divide by zero, so it takes the full brake.
  const float share = MaxSpeed > 0 ? (MaxSpeed - hit->distance) / MaxSpeed : 1.f;
  wheels.setFootBreakeForce(
      std::clamp(share * settings.obstacleBrakeMax, settings.obstacleBrakeMin, settings.obstacleBrakeMax));
  wheels.setForce(0);
  return true;
}

float CarAISystem::currentLimit(lw::vec3 target) const {
  const float limit = std::min(MaxSpeed, aheadLimit_);
  return offTheNose(target) ? std::min(limit, settings.sharpTurnSpeed) : limit;
}

bool CarAISystem::offTheNose(lw::vec3 target) const {
  const lw::Transform& t = transform();
  const lw::vec3 local = glm::inverse(t.rotation()) * (target - t.position());
  const float along = glm::length(lw::vec2(local.x, local.z));
  // local.z / along is the cosine of the target's bearing, compared without a division. For a
  // bearing setting of 60 degrees (cosine 0.5), a target at x 3, z 4 has length 5, and 4 is not
  // below 2.5, so no slowing.
  return along > 0 && local.z < along * std::cos(settings.sharpTurnBearing * lw::kDeg2Rad);
}

void CarAISystem::steerToward(lw::vec3 target) {
  const lw::Transform& t = transform();
  const lw::vec3 local = glm::inverse(t.rotation()) * (target - t.position());
  const float distance = glm::length(local);
  if (distance <= 0) return;
  // A target at x 3, z 4 in the car's own space gives 3 / 5 = 0.6 of maxSteer. The wheels ease
  // towards it, and the clamped blend cannot overshoot on a long frame.
  const float desired = local.x / distance * settings.maxSteer;
  currentSteerAngle = lw::lerpClamped(currentSteerAngle, desired, lw::Time::deltaTime() * settings.steerRate);
  rays.setForwardRaySteerY(currentSteerAngle * settings.raySteerShare);
  wheels.setSteerAngle(currentSteerAngle);
}

void CarAISystem::onDisable() {
  // A disabled car gives up its crossings, or the others would wait for one that no longer drives.
  // Its own list is cleared to match.
  if (WaypointSystem* network = WaypointSystem::instance.get()) network->crossings.releaseAll(this);
  route_.held.clear();
}

void CarAISystem::onCollision(const lw::Collision& collision) {
  if (collision.otherCollider && collision.otherTag == kTag && highwayMode()) RandomHighwayPosition();
}

}  // namespace laneway
