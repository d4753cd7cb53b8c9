/*
 * Turns engine torque and gear ratios into speed bands, stacking each forward band on the one
 * below, so gear limits and top speed come from the same sums.
 */
#include "game/vehicle/car_config.h"

namespace laneway {

float gearBand(const Gear& gear, float torque, int index) {
  return torque / gear.GearboxGearRatio[static_cast<std::size_t>(index)] / gear.LastGearRatio;
}

GearLimits gearLimits(const Gear& gear, float torque, int index) {
  GearLimits limits;
  if (index < 0) {
    limits.upper = torque / gear.ReverseGearRatio / gear.LastGearRatio;
    return limits;
  }
  const int last = static_cast<int>(gear.GearboxGearRatio.size()) - 1;
  if (index > last) index = last;
  // Bands of 40, 30 and 20 give index 1 a lower limit of 40 and an upper of 70.
  for (int i = 0; i <= index; ++i) {
    limits.lower = limits.upper;
    limits.upper += gearBand(gear, torque, i);
  }
  return limits;
}

float topSpeed(const Gear& gear, float torque) {
  float sum = 0;
  for (std::size_t i = 0; i < gear.GearboxGearRatio.size(); ++i) sum += gearBand(gear, torque, static_cast<int>(i));
  return sum;
}

}  // namespace laneway
