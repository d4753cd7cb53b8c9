/*
 * Angle, rotation and interpolation helpers, all stateless functions of their arguments. Most
 * angle results pass through wrapAngle, and deltaAngle builds on it to find the short way round
 * for moveTowardsAngle. Degenerate input such as equal bounds or a zero direction mostly gets a
 * fixed answer instead of a division by zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace lw {

quat angleAxis(float degrees, vec3 axis) { return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis)); }

quat fromEuler(vec3 d) {
  return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrapAngle(float degrees) {
  float a = std::fmod(degrees, 360.f);
  if (a < 0) a += 360.f;
  // A tiny negative remainder plus 360 can round to exactly 360, which would break the half-open
  // range.
  return a >= 360.f ? 0.f : a;
}

float deltaAngle(float a, float b) {
  // From 10 to 350 the wrapped difference is 340, which becomes -20; exactly 180 stays positive.
  float d = wrapAngle(b - a);
  return d > 180.f ? d - 360.f : d;
}

vec3 toEuler(quat q) {
  // R = Ry(yaw) Rx(pitch) Rz(roll). Column 2 of R (forward) = (sy cp, -sp, cy cp);
  // row 1 of R = (cp sr, cp cr, -sp) gives roll.
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the sine just past 1, where asin would give NaN.
  float sp = std::clamp(-m[2][1], -1.f, 1.f);
  float pitch = std::asin(sp);
  float yaw, roll;
  // Beyond about 89.7 degrees of pitch, cos(pitch) nears zero and both atan2 calls below would
  // work on noise.
  if (std::abs(sp) < 0.99999f) {
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {  // gimbal lock: fold roll into yaw
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0;
  }
  return {wrapAngle(pitch * kRad2Deg), wrapAngle(yaw * kRad2Deg), wrapAngle(roll * kRad2Deg)};
}

float heading(vec3 d) {
  if (d.x == 0 && d.z == 0) return 0;
  return wrapAngle(std::atan2(d.x, d.z) * kRad2Deg);
}

quat lookRotation(vec3 forward, vec3 up) {
  if (glm::dot(forward, forward) < 1e-12f) return quat(1, 0, 0, 0);
  vec3 f = glm::normalize(forward);
  vec3 r = glm::cross(up, f);
  // An `up` parallel to `forward` gives no right vector, so another axis stands in, chosen not to
  // be parallel to f itself.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

vec3 moveTowards(vec3 current, vec3 target, float maxDistance) {
  vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDistance || len == 0.f) return target;
  return current + d / len * maxDistance;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // The result is not wrapped: 358 towards 10 by 5 gives 363. Aiming at current + d rather than
  // target keeps the step on the short side.
  return moveTowards(current, current + d, maxDelta);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float lerpClamped(float a, float b, float t) { return a + (b - a) * clamp01(t); }
vec3 lerpClamped(vec3 a, vec3 b, float t) { return a + (b - a) * clamp01(t); }

quat lerpClamped(quat a, quat b, float t) {
  t = clamp01(t);
  // q and -q are the same rotation; flipping one makes the blend take the shorter arc.
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                             a.z + (b.z - a.z) * t));
}

quat slerpClamped(quat a, quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

// Bounds may be reversed: from 10 to 0, the value 2.5 gives 0.75.
float inverseLerp(float a, float b, float value) { return a == b ? 0.f : clamp01((value - a) / (b - a)); }

double roundHalfEven(double v) { return std::nearbyint(v); }  // default FE_TONEAREST is ties-to-even
long long roundToInt(double v) { return static_cast<long long>(roundHalfEven(v)); }

float angleBetween(vec3 from, vec3 to) {
  float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denom < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRad2Deg;
}

float signedAngle(vec3 from, vec3 to, vec3 axis) {
  float a = angleBetween(from, to);
  // Turning from +Z to +X around +Y is positive, matching heading().
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -a : a;
}

float angleBetween(quat a, quat b) {
  float d = std::min(std::abs(glm::dot(a, b)), 1.f);
  // The absolute dot treats q and -q as equal. Near 1 acos is imprecise, so differences under
  // roughly 0.16 degrees read as 0.
  return d > 0.999999f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

}  // namespace lw
