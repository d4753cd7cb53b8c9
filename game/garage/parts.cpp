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
void Suspension::setAirFrontHeight(float metres) const { saved::writeScrambledFloat(id + carId + "0", metres); }
void Suspension::setAirRearHeight(float metres) const { saved::writeScrambledFloat(id + carId + "1", metres); }

}  // namespace laneway
