/*
 * Draws all its numbers from one lazily built 64-bit Mersenne Twister, which starts from the
 * system's random device until seed or restore replaces its state.
 */
#include "engine/core/random.h"

#include <random>
#include <sstream>

namespace lw {
namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}
}  // namespace

void Random::seed(uint64_t s) { engine().seed(s); }

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(engine());
}

float Random::range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * value();
}

float Random::value() {
  // The shift leaves 53 bits, and the divisor is 2^53 - 1, so the largest draw gives exactly 1.
  return static_cast<float>(static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740991.0));
}

uint64_t Random::bits() { return engine()(); }

std::string Random::state() {
  std::ostringstream out;
  out << engine();
  return out.str();
}

bool Random::restore(const std::string& state) {
  std::istringstream in(state);
  // Parsed into a spare engine, so bad text leaves the live one untouched.
  std::mt19937_64 e;
  if (!(in >> e)) return false;
  engine() = e;
  return true;
}

}  // namespace lw
