/*
 * Pins down the conventions of the math helpers that other code relies on: the order and sense of
 * Euler rotations, the range of angles read back, headings, clamped steps and blends, and rounding
 * of halves. Rotations are compared by the angle between them or by where they send an axis,
 * because different angles can express one rotation.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_vec.h"

#include "engine/core/math.h"

namespace lw {
namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-3f) { test::expectNear(a, b, eps); }

TEST(Math, EulerRoundTripsIntoZeroTo360) {
  const vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 90, 5}, {-30, -45, -60}, {80, 270, 180}, {0, 359.5f, 0}};
  for (vec3 e : cases) {
    vec3 back = toEuler(fromEuler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      // The bound is strict because a tiny negative angle plus 360 can round to exactly 360 in a
      // float.
      EXPECT_LT(back[i], 360.f);
    }
    // Same rotation, whatever angles were chosen to express it.
    EXPECT_NEAR(angleBetween(fromEuler(back), fromEuler(e)), 0.f, 0.05f) << e.x << "," << e.y << "," << e.z;
  }
  expectNear(toEuler(fromEuler({-30, -45, -60})), {330, 315, 300});
}

TEST(Math, RotationOrderIsRollThenPitchThenYaw) {
  // Pitch 90 then yaw 90: forward goes down (pitch) and stays down; right turns to back.
  quat q = fromEuler({90, 90, 0});
  // The order shows here: with yaw first, forward would turn to right, and the pitch would then
  // leave it there.
  expectNear(q * kForward, {0, -1, 0});
  expectNear(q * kRight, {0, 0, -1});
  // Roll 90 alone turns up into left.
  expectNear(fromEuler({0, 0, 90}) * kUp, {-1, 0, 0});
}

TEST(Math, Yaw90TurnsForwardIntoRightAndHeadingReadsIt) {
  expectNear(fromEuler({0, 90, 0}) * kForward, kRight);
  EXPECT_NEAR(heading(kForward), 0.f, 1e-4f);
  EXPECT_NEAR(heading(kRight), 90.f, 1e-4f);
  EXPECT_NEAR(heading(-kForward), 180.f, 1e-4f);
  EXPECT_NEAR(heading(-kRight), 270.f, 1e-4f);
  EXPECT_NEAR(heading(fromEuler({0, 123, 0}) * kForward), 123.f, 1e-3f);
}

TEST(Math, LookRotationFacesTarget) {
  vec3 dir = glm::normalize(vec3(3, 1, -2));
  expectNear(lookRotation(dir) * kForward, dir);
  EXPECT_NEAR(glm::dot(lookRotation(dir) * kRight, kUp), 0.f, 1e-4f);  // no roll
}

TEST(Math, MoveTowardsAndClampedLerps) {
  EXPECT_FLOAT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
  EXPECT_FLOAT_EQ(moveTowards(9.f, 10.f, 3.f), 10.f);
  EXPECT_FLOAT_EQ(moveTowards(0.f, -10.f, 4.f), -4.f);
  expectNear(moveTowards(vec3(0), vec3(0, 0, 10), 2.f), {0, 0, 2});
  // Takes the short way across the wrap: 350 to 10 is 20 degrees upwards, so a step of 5 gives
  // 355, not 345.
  EXPECT_FLOAT_EQ(moveTowardsAngle(350.f, 10.f, 5.f), 355.f);
  EXPECT_FLOAT_EQ(lerpClamped(0.f, 10.f, 1.5f), 10.f);
  EXPECT_FLOAT_EQ(lerpClamped(0.f, 10.f, -1.f), 0.f);
  quat a = fromEuler({0, 0, 0}), b = fromEuler({0, 90, 0});
  EXPECT_NEAR(angleBetween(lerpClamped(a, b, 0.5f), fromEuler({0, 45, 0})), 0.f, 0.1f);
  EXPECT_NEAR(angleBetween(lerpClamped(a, b, 2.f), b), 0.f, 0.1f);
}

TEST(Math, RoundsHalvesToEven) {
  // A tie goes to the even neighbour, so 0.5 and 2.5 round down while 1.5 and 3.5 round up; other
  // values go to the nearest.
  const std::pair<double, double> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4, 2}, {2.6, 3}};
  for (auto [in, out] : cases) EXPECT_EQ(roundHalfEven(in), out) << in;
  EXPECT_EQ(roundToInt(12345.5), 12346);
}

}  // namespace
}  // namespace lw
