#include "engine/physics/wheel_model.h"

#include <algorithm>
#include <cmath>

namespace lw {
namespace {

float inertiaOf(const WheelSettings& s) {
  constexpr float kMinInertia = 0.05f;  // kg*m^2, keeps a massless wheel solvable
  return std::max(kMinInertia, 0.5f * s.mass * s.radius * s.radius);  // a solid disc
}

// atan to about 0.0015 rad, cheaper than std::atan inside the slip solve.
float fastAtan(float x) {
  const float a = std::fabs(x);
  const bool inverted = a > 1.f;
  const float t = inverted ? 1.f / a : a;
  float r = kPi * 0.25f * t - t * (t - 1.f) * (0.2447f + 0.0663f * t);
  if (inverted) r = kPi * 0.5f - r;
  return x < 0 ? -r : r;
}

// The curve's shape (see evaluate); kept here so the slip solve can inline it.
inline float curveAt(const WheelFrictionCurve& c, float slip) {
  const float s = std::fabs(slip);
  if (c.extremumSlip > 0 && s < c.extremumSlip) {
    const float t = s / c.extremumSlip;
    return c.extremumValue * t * (2.f - t);
  }
  if (c.asymptoteSlip > c.extremumSlip && s < c.asymptoteSlip) {
    const float u = (s - c.extremumSlip) / (c.asymptoteSlip - c.extremumSlip);
    return c.extremumValue + (c.asymptoteValue - c.extremumValue) * u * u * (3.f - 2.f * u);
  }
  return c.asymptoteValue;
}

inline float towardsZero(float v, float step) { return v > step ? v - step : (v < -step ? v + step : 0.f); }

// Finds the end-of-step slip s* >= 0 that agrees with its own force (see the header).
// `slipAfter(j)` is the slip left after an impulse of magnitude j against it (decreasing in j);
// `impulseAt(s)` is the tyre impulse the curve gives at slip s.
template <class SlipAfter, class ImpulseAt>
float solveSlip(const WheelFrictionCurve& curve, int iterations, SlipAfter slipAfter, ImpulseAt impulseAt) {
  const float s0 = slipAfter(0.f);
  if (s0 <= 0) return 0;
  auto residual = [&](float s) { return slipAfter(impulseAt(s)) - s; };
  float lo = 0, hi = s0, rLo = s0;
  const float ext = curve.extremumSlip;
  if (ext > 0 && ext < s0) {
    // A gripping root exists below the extremum when the peak force is enough.
    const float rExt = residual(ext);
    if (rExt <= 0) hi = ext;
    else lo = ext, rLo = rExt;
  }
  float rHi = residual(hi);
  if (rHi >= 0) return hi;
  // Illinois false position: the residual is smooth and changes sign once in [lo, hi].
  constexpr float kTolerance = 1e-5f;  // slip
  float s = hi;
  int lastSide = 0;
  for (int i = 0; i < iterations && hi - lo > kTolerance; ++i) {
    s = (lo * rHi - hi * rLo) / (rHi - rLo);
    const float r = residual(s);
    if (r > 0) {
      lo = s, rLo = r;
      if (lastSide > 0) rHi *= 0.5f;
      lastSide = 1;
    } else {
      hi = s, rHi = r;
      if (lastSide < 0) rLo *= 0.5f;
      lastSide = -1;
    }
  }
  return s;
}

// See "Sharing the car" in the header.
float sharedInverseMass(const WheelBody& car, const WheelMount& m, vec3 point, vec3 dir) {
  const float own = car.inverseMassAt(point, dir);
  if (m.wheelsOnCar <= 1) return own;
  return std::max(own, float(m.wheelsOnCar) * car.couplingAt(point, dir, m.wheelsCentre));
}

}  // namespace

float WheelFrictionCurve::evaluate(float slip) const { return curveAt(*this, slip); }

void WheelLayout::add(vec3 contact, bool brakedOrDriven) {
  ++count;
  sum += contact;
  xx += contact.x * contact.x;
  xz += contact.x * contact.z;
  zz += contact.z * contact.z;
  if (brakedOrDriven) ++traction;
}

// See "Load share" in the header.
float WheelLayout::loadShare(vec3 contact, vec3 centreOfMass) const {
  if (count <= 1) return 1;
  const float n = float(count);
  const vec3 mean = sum / n;
  // The contacts' spread about their mean (covariance in the ground plane).
  const float mxx = xx / n - mean.x * mean.x, mxz = xz / n - mean.x * mean.z, mzz = zz / n - mean.z * mean.z;
  const float det = mxx * mzz - mxz * mxz;
  // Contacts (nearly) in a line cannot take a moment across it: they share alike.
  constexpr float kCollinear = 1e-4f;  // det / trace^2 below this counts as a line
  const float trace = mxx + mzz;
  if (!(trace > 0) || det <= kCollinear * trace * trace) return 1.f / n;
  const vec3 d = contact - mean, c = centreOfMass - mean;
  const float ix = (mzz * c.x - mxz * c.z) / det, iz = (mxx * c.z - mxz * c.x) / det;  // M^-1 c
  return std::clamp((1.f + ix * d.x + iz * d.z) / n, 0.f, 1.f);
}

float WheelFrictionCurve::peak() const { return std::max(extremumValue, asymptoteValue); }

void WheelModel::step(const WheelSettings& s, const WheelControls& c, const WheelMount& m, WheelRayQuery& rays,
                      WheelBody& car, float dt) {
  const float length = s.suspensionDistance + s.radius;
  WheelRayHit hit;
  bool grounded = dt > 0 && rays.cast(m.origin, -m.up, length, hit) &&
                  glm::dot(hit.normal, m.up) >= s.tuning.minNormalCosine;
  state_.grounded = grounded;
  if (!grounded) {
    state_.hit = {};
    state_.compression = 0;
    state_.suspensionForce = state_.forwardForce = state_.sidewaysForce = 0;
    state_.forwardSlip = state_.sidewaysSlip = 0;
    if (dt > 0) spinFree(s, c, dt);
  } else {
    state_.hit = hit;
    const float load = suspension(s, m, car, dt);
    tyre(s, c, m, car, load, dt);
  }
  state_.spinAngle = wrapAngle(state_.spinAngle + state_.angularVelocity * dt * kRad2Deg);
}

void WheelModel::spinFree(const WheelSettings& s, const WheelControls& c, float dt) {
  const float inertia = inertiaOf(s);
  const float denom = inertia + s.tuning.rollingDamping * dt;
  const float free = (inertia * state_.angularVelocity + c.motorTorque * dt) / denom;
  state_.angularVelocity = moveTowards(free, 0.f, std::max(0.f, c.brakeTorque) * dt / denom);
}

float WheelModel::suspension(const WheelSettings& s, const WheelMount& m, WheelBody& car, float dt) {
  const WheelRayHit& hit = state_.hit;
  const float travel = s.suspensionDistance;
  const float x = std::max(0.f, travel + s.radius - hit.distance);
  const float excess = std::max(0.f, x - travel);
  state_.compression = std::min(x, travel);

  vec3 vRel = car.pointVelocity(hit.point);
  float invMass = sharedInverseMass(car, m, hit.point, m.up);
  if (hit.ground) {
    vRel -= hit.ground->pointVelocity(hit.point);
    invMass += hit.ground->inverseMassAt(hit.point, m.up);
  }
  const float cosine = std::max(s.tuning.minNormalCosine, glm::dot(hit.normal, m.up));
  const float closing = -glm::dot(hit.normal, vRel) / cosine;  // m/s, compression speed

  // The damper may at most stop the strut within this step; more would reverse it.
  float damping = s.suspensionSpring.damper * closing;
  if (invMass > 0) {
    const float limit = std::fabs(closing) / (invMass * dt);
    damping = std::clamp(damping, -limit, limit);
  }
  const float spring = s.suspensionSpring.spring;
  float force = m.sprungMass * glm::length(m.gravity) + spring * (x - s.suspensionSpring.targetPosition * travel) + damping +
                s.tuning.bumpStopStiffness * spring * excess;
  force = std::max(0.f, force);
  state_.suspensionForce = force;

  car.applyForce(m.up * force, hit.point);
  if (hit.ground) hit.ground->applyForce(-m.up * force, hit.point);
  const float maxLoad = s.tuning.maxLoadFactor * std::max(m.sprungMass * glm::length(m.gravity), 1.f);
  return std::min(force, maxLoad);
}

void WheelModel::tyre(const WheelSettings& s, const WheelControls& c, const WheelMount& m, WheelBody& car,
                      float load, float dt) {
  const WheelRayHit& hit = state_.hit;
  const vec3 n = hit.normal;
  const vec3 steered = angleAxis(c.steerAngle, m.up) * m.forward;
  vec3 f = steered - n * glm::dot(n, steered);
  const float fLen = glm::length(f);
  f = fLen > 1e-6f ? f / fLen : m.forward;
  const vec3 side = glm::cross(n, f);  // the wheel's right on the ground
  state_.forwardDir = f;
  state_.sidewaysDir = side;

  const vec3 at = hit.point + m.up * (s.tuning.forceHeight * glm::dot(m.centreOfMass - hit.point, m.up));
  WheelMount shared = m;
  shared.wheelsCentre = m.wheelsCentre + m.up * (s.tuning.forceHeight * glm::dot(m.centreOfMass - m.wheelsCentre, m.up));
  vec3 vRel = car.pointVelocity(at) + m.gravity * dt;
  float invMs = sharedInverseMass(car, shared, at, side);
  // Forwards a braked or driven wheel shares the work with the other such wheels only.
  if (c.brakeTorque > 0 || c.motorTorque != 0) shared.wheelsOnCar = std::max(1, m.tractionWheelsOnCar);
  float invMf = sharedInverseMass(car, shared, at, f);
  if (hit.ground) {
    vRel -= hit.ground->pointVelocity(hit.point);
    invMf += hit.ground->inverseMassAt(hit.point, f);
    invMs += hit.ground->inverseMassAt(hit.point, side);
  }
  const float vf = glm::dot(vRel, f);
  const float vs = glm::dot(vRel, side);
  const float floorSpeed = std::max(std::fabs(vf), s.tuning.lowSpeedFloor);
  const int iterations = s.tuning.solverIterations;

  // Sideways: the impulse opposes the sliding speed vs.
  const WheelFrictionCurve& sc = s.sidewaysFriction;
  const float sideGrip = load * sc.stiffness * dt;
  const float sideSign = vs < 0 ? -1.f : 1.f;
  auto sideSlipAfter = [&](float j) { return fastAtan((std::fabs(vs) - j * invMs) / floorSpeed); };
  auto sideImpulseAt = [&](float slip) { return curveAt(sc, slip) * sideGrip; };
  float jSide = -sideSign * sideImpulseAt(solveSlip(sc, iterations, sideSlipAfter, sideImpulseAt));

  // Forward: the wheel spin reacts to the tyre impulse j (on the car, along f).
  const float inertia = inertiaOf(s);
  const float r = s.radius;
  const float denom = inertia + s.tuning.rollingDamping * dt;
  const float holdTorque = std::max(0.f, c.brakeTorque) + s.tuning.rollingResistance * load * r;  // N*m, Coulomb
  const float brakeStep = holdTorque * dt / denom;
  const float spinMomentum = inertia * state_.angularVelocity + c.motorTorque * dt;
  auto omegaAfter = [&](float j) { return towardsZero((spinMomentum - j * r) / denom, brakeStep); };
  auto slipSpeed = [&](float j) { return omegaAfter(j) * r - vf - j * invMf; };
  const float fwdSign = slipSpeed(0) < 0 ? -1.f : 1.f;
  const WheelFrictionCurve& fc = s.forwardFriction;
  const float fwdGrip = load * fc.stiffness * dt;
  auto fwdSlipAfter = [&](float j) { return fwdSign * slipSpeed(fwdSign * j) / floorSpeed; };
  auto fwdImpulseAt = [&](float slip) { return curveAt(fc, slip) * fwdGrip; };
  float jFwd = fwdSign * fwdImpulseAt(solveSlip(fc, iterations, fwdSlipAfter, fwdImpulseAt));

  // Friction circle: both forces within the combined grip.
  const float peakF = fc.peak() * fwdGrip, peakS = sc.peak() * sideGrip;
  const float ef = peakF > 0 ? jFwd / peakF : 0, es = peakS > 0 ? jSide / peakS : 0;
  const float e = ef * ef + es * es;
  if (e > 1.f) {
    const float scale = 1.f / std::sqrt(e);
    jFwd *= scale;
    jSide *= scale;
  }

  car.applyImpulse(f * jFwd + side * jSide, at);
  if (hit.ground) hit.ground->applyImpulse(-(f * jFwd + side * jSide), hit.point);
  state_.angularVelocity = omegaAfter(jFwd);
  state_.forwardForce = jFwd / dt;
  state_.sidewaysForce = jSide / dt;
  state_.forwardSlip = slipSpeed(jFwd) / floorSpeed;
  state_.sidewaysSlip = std::atan((vs + jSide * invMs) / floorSpeed);
}

void WheelModel::pose(const WheelSettings& s, const WheelControls& c, const WheelMount& m, quat carRotation,
                      vec3& position, quat& rotation) const {
  const float extension =
      state_.grounded ? std::clamp(state_.hit.distance - s.radius, 0.f, s.suspensionDistance) : s.suspensionDistance;
  position = m.origin - m.up * extension;
  rotation = carRotation * angleAxis(c.steerAngle, kUp) * angleAxis(state_.spinAngle, kRight);
}

}  // namespace lw
