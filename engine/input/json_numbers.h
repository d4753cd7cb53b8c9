#pragma once
// Numbers read from outside text (recordings, input snapshots) without undefined casts: a
// value of the wrong kind or out of the target's range is an error, never a wrapped or
// undefined number.
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace lw::json_numbers {

/// A whole number within [lo, hi].
template <class Int>
Int whole(const nlohmann::json& v, Int lo = std::numeric_limits<Int>::min(), Int hi = std::numeric_limits<Int>::max()) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo))) return static_cast<Int>(u);
  } else if (v.is_number_integer()) {
    const int64_t s = v.get<int64_t>();
    const bool fitsBelow = lo < 0 ? s >= static_cast<int64_t>(lo) : s >= 0 && static_cast<uint64_t>(s) >= static_cast<uint64_t>(lo);
    const bool fitsAbove = s < 0 || static_cast<uint64_t>(s) <= static_cast<uint64_t>(hi);
    if (fitsBelow && fitsAbove) return static_cast<Int>(s);
  }
  throw std::invalid_argument("a number is not a whole number in its range");
}

/// A finite number a float can hold.
inline float finiteFloat(const nlohmann::json& v) {
  if (!v.is_number()) throw std::invalid_argument("a value is not a number");
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw std::invalid_argument("a number is out of range");
  return static_cast<float>(d);
}

/// A finite number.
inline double finiteDouble(const nlohmann::json& v) {
  if (!v.is_number()) throw std::invalid_argument("a value is not a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw std::invalid_argument("a number is not finite");
  return d;
}

}  // namespace lw::json_numbers
