#pragma once
// Component-wise closeness of vectors, for tests.
#include <gtest/gtest.h>

#include "engine/core/math.h"

namespace lw::test {

inline void expectNear(vec3 actual, vec3 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace lw::test
