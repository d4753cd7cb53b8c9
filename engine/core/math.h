#pragma once
// World conventions: left-handed, Y up, forward +Z, right +X; metres, seconds, degrees.
// Euler angles are applied roll (Z), then pitch (X), then yaw (Y):
//   q = angleAxis(yaw, up) * angleAxis(pitch, right) * angleAxis(roll, forward).
// GLM's own quat(vec3)/eulerAngles use another order and must not be used.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lw {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

inline constexpr vec3 kRight{1, 0, 0};
inline constexpr vec3 kUp{0, 1, 0};
inline constexpr vec3 kForward{0, 0, 1};
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

/// Rotation from Euler angles in degrees (x = pitch, y = yaw, z = roll).
quat fromEuler(vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
vec3 toEuler(quat q);
quat angleAxis(float degrees, vec3 axis);
/// Angle in [0, 360).
float wrapAngle(float degrees);
/// Signed shortest difference b - a in (-180, 180].
float deltaAngle(float a, float b);
/// Heading in [0, 360) of a direction projected on the ground: 0 facing +Z, 90 facing +X.
float heading(vec3 direction);
/// Rotation that faces `forward` with `up` as near up as possible (identity for a zero forward).
quat lookRotation(vec3 forward, vec3 up = kUp);
float moveTowards(float current, float target, float maxDelta);
vec3 moveTowards(vec3 current, vec3 target, float maxDistance);
float moveTowardsAngle(float current, float target, float maxDelta);
float lerpClamped(float a, float b, float t);
vec3 lerpClamped(vec3 a, vec3 b, float t);
/// Normalised linear interpolation of rotations, t clamped to [0, 1].
quat lerpClamped(quat a, quat b, float t);
quat slerpClamped(quat a, quat b, float t);
float inverseLerp(float a, float b, float value);
float clamp01(float v);
/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double v);
long long roundToInt(double v);
/// Unity-style signed angle between two vectors around an axis, degrees.
float signedAngle(vec3 from, vec3 to, vec3 axis);
/// Unsigned angle between two vectors, degrees.
float angleBetween(vec3 from, vec3 to);
float angleBetween(quat a, quat b);

}  // namespace lw
