#pragma once
// The one random source of the game. Seeding it (--seed) makes a run repeatable.
#include <cstdint>
#include <string>

namespace lw {

class Random {
 public:
  static void seed(uint64_t seed);
  /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  static float value();
  static uint64_t bits();
  /// The source's whole state as text, and putting one back (false, and nothing changed, for
  /// text that is not one): a run recorded with it draws the same numbers when replayed.
  static std::string state();
  static bool restore(const std::string& state);
};

}  // namespace lw
