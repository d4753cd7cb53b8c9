#pragma once
// How a car drives, measured the way a driving magazine would, on a car built by the game's
// builder (see car_movement_fixture.h): braking from 100 km/h, pulling away to 100 km/h, the
// top speed, the handbrake in a turn and one side over a ramp. The benchmark prints these for
// every stock car; the tests check the goals with margins.
#include <algorithm>
#include <cmath>

#include "engine/core/prefs.h"
#include "game/garage/car_properties.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway::test {

struct DrivingMeasureSettings {
  float brakeFromKmh = 100;
  float stoppedMs = 0.1f;            // m/s, slower than this counts as stopped
  float lockedSlip = -0.5f;          // forward slip below this is a locked, sliding wheel
  float sprintToKmh = 100;
  double sprintSeconds = 40;         // longest pull to 100 km/h measured
  double topSpeedSeconds = 60;       // full throttle for this long settles the top speed
  float turnKmh = 60;
  float turnWheelShare = 0.5f;       // of full lock on the on-screen wheel
  double turnSeconds = 1;
  float rampKmh = 70;
  float rampHeight = 0.4f;           // m
  float rampRise = 3, rampTop = 6;   // m along the road: up, flat on top, then down as long
  float rampStart = 150;             // m ahead of the start
  float uprightCos = 0.9f;           // the car's up axis within about 25 deg of the world's
};

/// Fits the record `id` of a kind ("brake", "engine", ...) as the car's stored selection,
/// before the car applies its parts.
inline DrivingScene::Configure fitting(const char* kind, std::string id) {
  return [kind, id](lw::Scene&, CarMovement& car) {
    const auto* parts = car.sceneObject().getComponent<CarProperties>();
    lw::Prefs::current().setString(parts->carId + kind, id);
  };
}

/// Heading in degrees about the up axis (0 along +z, growing to the right).
inline float headingDegrees(const lw::Transform& t) {
  const lw::vec3 f = t.forward();
  return std::atan2(f.x, f.z) * lw::kRad2Deg;
}

/// Degrees between the car's heading and where it moves (0 when it moves straight on).
inline float bodySlipDegrees(const DrivingScene& d) {
  lw::vec3 v = d.body().velocity();
  v.y = 0;
  if (glm::length(v) < 0.5f) return 0;
  lw::vec3 f = d.carTransform().forward();
  f.y = 0;
  return lw::angleBetween(glm::normalize(f), glm::normalize(v));
}

/// Full throttle from rest (the player's pedal) until `kmh`; the seconds it took, or -1.
inline double secondsTo(DrivingScene& d, float kmh, double maxSeconds) {
  d.pedals().SetValue(1);
  const double start = lw::Time::time();
  if (!d.driveUntil([&] { return d.kmh() >= kmh; }, maxSeconds)) return -1;
  return lw::Time::time() - start;
}

struct BrakeStop {
  float metres = -1;    // from the pedal pressed at the start speed to standstill; -1 never reached
  float slowestWheelSlip = 0;  // the most negative forward slip of any wheel while stopping
};

/// Brakes with the foot brake from `fromKmh`: `fullPedal` puts the pedal down at once (the
/// usual measure), otherwise it travels as the player's key moves it.
inline BrakeStop brakeStop(const CarData& car, bool fullPedal, const DrivingScene::Configure& configure = {},
                           const DrivingMeasureSettings& s = {}) {
  BrakeStop stop;
  DrivingScene d(car, 0, 0.05f, GameMode::GamePlay, configure);
  d.play.seconds(0.5);
  if (secondsTo(d, s.brakeFromKmh, s.sprintSeconds) < 0) return stop;
  d.pedals().SetValue(-1);
  if (fullPedal) d.pedals().currentValue = -1;
  const lw::vec3 start = d.carTransform().position();
  const bool stopped = d.driveUntil([&] {
    for (int w = 0; w < 4; ++w) stop.slowestWheelSlip = std::min(stop.slowestWheelSlip, d.wheelAt(w).state().forwardSlip);
    return d.forwardSpeed() < s.stoppedMs;
  }, 30);
  if (stopped) stop.metres = glm::distance(d.carTransform().position(), start);
  return stop;
}

/// Seconds from rest to 100 km/h at full throttle (-1: not within the limit).
inline double zeroTo100(const CarData& car, const DrivingScene::Configure& configure = {},
                        const DrivingMeasureSettings& s = {}) {
  DrivingScene d(car, 0, 0.05f, GameMode::GamePlay, configure);
  d.play.seconds(0.5);
  return secondsTo(d, s.sprintToKmh, s.sprintSeconds);
}

struct TopSpeed {
  float halfway = 0;  // km/h after half the run
  float end = 0;      // km/h at its end
  float lastGain = 0; // km/h gained over the last tenth of the run
};

inline TopSpeed topSpeedRun(const CarData& car, const DrivingMeasureSettings& s = {}) {
  TopSpeed top;
  DrivingScene d(car);
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  d.play.seconds(s.topSpeedSeconds * 0.5);
  top.halfway = d.kmh();
  d.play.seconds(s.topSpeedSeconds * 0.4);
  const float before = d.kmh();
  d.play.seconds(s.topSpeedSeconds * 0.1);
  top.end = d.kmh();
  top.lastGain = top.end - before;
  return top;
}

struct TurnResult {
  float largestSlip = 0;     // deg, body slip within the turn time
  float headingChange = 0;   // deg over the turn time
};

/// At `turnKmh` the wheel turns to a share of full lock (and the handbrake is pulled, or
/// not) for the turn time.
inline TurnResult handbrakeTurn(const CarData& car, bool handbrake, const DrivingMeasureSettings& s = {}) {
  TurnResult r;
  DrivingScene d(car);
  d.play.seconds(0.5);
  if (secondsTo(d, s.turnKmh, s.sprintSeconds) < 0) return r;
  d.pedals().SetValue(0);
  d.pedals().currentValue = 0;
  d.car->hooks.handbrakeButton = [handbrake] { return handbrake; };
  d.wheel().hold(true);
  d.wheel().setAngle(s.turnWheelShare * d.wheel().MaxAngle);
  const float heading = headingDegrees(d.carTransform());
  const double start = lw::Time::time();
  while (lw::Time::time() - start < s.turnSeconds) {
    d.play.frames(1);
    r.largestSlip = std::max(r.largestSlip, bodySlipDegrees(d));
  }
  r.headingChange = std::abs(lw::deltaAngle(heading, headingDegrees(d.carTransform())));
  return r;
}

/// Driving round a circle painted on flat ground, a little faster every second, with a
/// driver who steers for a point a little way ahead on the circle and holds the speed with
/// the throttle. The cornering speed is the fastest the car went while it stayed on the
/// circle: past it the tyres give up and the car runs wide (or spins).
struct CircleSettings {
  float radius = 30;            // m
  float offCircle = 2;          // m from the circle counts as off it
  float startKmh = 40;          // the speed it is brought up to first
  float kmhPerSecond = 3;       // how fast the asked speed then grows
  float highestKmh = 160;       // the run ends here at the latest
  float lookAheadMin = 8;       // m along the circle to the point steered for
  float lookAheadPerMs = 0.5f;  // s: more look-ahead the faster it goes
  float throttlePerKmh = 0.25f; // pedal per km/h below the asked speed
};

/// The steering input (-1 .. 1) that points the front wheels at `target` (pure pursuit),
/// through the driving model's speed-dependent share of the full steer angle.
inline float steeringToward(const DrivingScene& d, lw::vec3 target, float wheelBase, float lookAhead) {
  const lw::vec3 p = d.carTransform().position();
  const float toTarget = std::atan2(target.x - p.x, target.z - p.z) * lw::kRad2Deg;
  const float alpha = lw::deltaAngle(headingDegrees(d.carTransform()), toTarget) * lw::kDeg2Rad;
  const float steerDeg = std::atan(2 * wheelBase * std::sin(alpha) / lookAhead) * lw::kRad2Deg;
  return std::clamp(steerDeg / (d.car->steerFactor() * CarConfig::MaxSteerAngle), -1.f, 1.f);
}

struct CircleResult {
  float kmh = 0;          // the cornering speed (0 if the car never got up to the start speed on it)
  float largestRoll = 0;  // deg, the body's largest lean on the way
  float largestSlip = 0;  // deg, the largest body slip: small when it runs wide, large when it spins
};

inline CircleResult circleRun(const CarData& car, const DrivingScene::Configure& configure = {},
                              const CircleSettings& c = {}) {
  DrivingScene d(car, 0, 0.05f, GameMode::GamePlay, configure);
  d.play.seconds(0.5);
  const lw::vec3 centre(c.radius, 0, 0);  // the car starts on the circle, heading along it, turning right
  auto offBy = [&] {
    lw::vec3 r = d.carTransform().position() - centre;
    r.y = 0;
    return std::abs(glm::length(r) - c.radius);
  };
  d.wheel().hold(true);
  CircleResult result;
  float asked = 0;
  double rampStart = -1;
  d.driveUntil([&] {
    const lw::vec3 p = d.carTransform().position();
    const float lookAhead = c.lookAheadMin + c.lookAheadPerMs * d.forwardSpeed();
    const float around = std::atan2(p.z - centre.z, p.x - centre.x) - lookAhead / c.radius;
    const lw::vec3 target = centre + c.radius * lw::vec3(std::cos(around), 0, std::sin(around));
    d.wheel().setAngle(steeringToward(d, target, car.wheelBase, lookAhead) * d.wheel().MaxAngle);
    const float kmh = d.kmh();
    if (rampStart < 0 && kmh >= c.startKmh) rampStart = lw::Time::time();
    asked = rampStart < 0 ? c.startKmh + 5 : c.startKmh + c.kmhPerSecond * float(lw::Time::time() - rampStart);
    d.pedals().SetValue(std::clamp((asked - kmh) * c.throttlePerKmh, 0.f, 1.f));
    result.largestRoll = std::max(result.largestRoll, lw::angleBetween(d.carTransform().up(), lw::kUp));
    result.largestSlip = std::max(result.largestSlip, bodySlipDegrees(d));
    if (offBy() > c.offCircle) return true;
    if (rampStart >= 0) result.kmh = std::max(result.kmh, kmh);
    return asked > c.highestKmh;
  }, 120);
  return result;
}

/// km/h: the cornering speed on the circle.
inline float corneringSpeed(const CarData& car, const DrivingScene::Configure& configure = {},
                            const CircleSettings& c = {}) {
  return circleRun(car, configure, c).kmh;
}

/// A ramp under the car's left wheels only: up, flat on top, down again.
inline void addLeftRamp(lw::Scene& scene, const DrivingMeasureSettings& s) {
  auto& ramp = scene.createObject("Ramp");
  ramp.tag = "Ground";
  const float xa = -4, xb = -0.3f, h = s.rampHeight;
  const float z0 = s.rampStart, z1 = z0 + s.rampRise, z2 = z1 + s.rampTop, z3 = z2 + s.rampRise;
  ramp.addComponent<lw::MeshCollider>().setMesh(
      {{xa, 0, z0}, {xb, 0, z0}, {xa, h, z1}, {xb, h, z1}, {xa, h, z2}, {xb, h, z2}, {xa, 0, z3}, {xb, 0, z3}},
      {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5, 4, 6, 5, 5, 6, 7});
}

struct RampResult {
  float entryKmh = 0;
  float largestRoll = 0;  // deg, largest tilt of the car's up axis from the world's
  bool upright = false;   // upright on four wheels two seconds after the ramp
};

inline RampResult oneSideOverARamp(const CarData& car, const DrivingMeasureSettings& s = {}) {
  RampResult r;
  DrivingScene d(car, 0, 0.05f, GameMode::GamePlay, [&](lw::Scene& scene, CarMovement&) { addLeftRamp(scene, s); });
  d.play.seconds(0.5);
  d.pedals().SetValue(1);
  // Up to the ramp's speed, then hold it with the throttle on and off.
  const bool reached = d.driveUntil([&] {
    d.pedals().SetValue(d.kmh() < s.rampKmh ? 1.f : 0.f);
    return d.carTransform().position().z > s.rampStart - 1;
  }, 60);
  if (!reached) return r;
  r.entryKmh = d.kmh();
  const float rampEnd = s.rampStart + 2 * s.rampRise + s.rampTop;
  d.driveUntil([&] {
    r.largestRoll = std::max(r.largestRoll, lw::angleBetween(d.carTransform().up(), lw::kUp));
    return d.carTransform().position().z > rampEnd + 1;
  }, 10);
  d.pedals().SetValue(-1);
  d.play.seconds(2);
  bool grounded = true;
  for (int w = 0; w < 4; ++w) grounded = grounded && d.wheelAt(w).isGrounded();
  r.upright = glm::dot(d.carTransform().up(), lw::kUp) > s.uprightCos && grounded;
  return r;
}

}  // namespace laneway::test
