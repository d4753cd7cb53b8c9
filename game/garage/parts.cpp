#include "game/garage/parts.h"

#include "game/vehicle/constants.h"

namespace laneway {

namespace {
constexpr float kDefaultAirHeight = Constants::SUSPENSION_HEIGHT::MAX;  // m
}

float Suspension::airFrontHeight() const {
  return air ? saved::readScrambledFloat(id + carId + "0", kDefaultAirHeight) : frontSuspensionHeight;
}
float Suspension::airRearHeight() const {
  return air ? saved::readScrambledFloat(id + carId + "1", kDefaultAirHeight) : rearSuspensionHeight;
}
bool Suspension::setAirFrontHeight(float metres) const { return saved::writeScrambledFloat(id + carId + "0", metres); }
bool Suspension::setAirRearHeight(float metres) const { return saved::writeScrambledFloat(id + carId + "1", metres); }

}  // namespace laneway
