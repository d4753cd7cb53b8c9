#include "game/garage/parts.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/vehicle/constants.h"

namespace laneway {

namespace {

constexpr float kLowestAirHeight = Constants::SUSPENSION_HEIGHT::MIN;   // m
constexpr float kHighestAirHeight = Constants::SUSPENSION_HEIGHT::MAX;  // m, also the default

/// A saved air height; one outside the air suspension's travel (only a damaged or edited
/// saved game holds one) is brought into it and named once, and the record is kept.
float savedAirHeight(const std::string& key) {
  const float saved = saved::readScrambledFloat(key, kHighestAirHeight);
  const float kept = std::clamp(saved, kLowestAirHeight, kHighestAirHeight);
  if (kept != saved && saved::firstReport(key, std::to_string(saved)))
    lw::Log::write("Saved air height under \"", key, "\" is ", saved, " m, outside ", kLowestAirHeight, " to ",
                   kHighestAirHeight, " m; using ", kept, " m, the record is kept");
  return kept;
}

}  // namespace

float Suspension::airFrontHeight() const { return air ? savedAirHeight(id + carId + "0") : frontSuspensionHeight; }
float Suspension::airRearHeight() const { return air ? savedAirHeight(id + carId + "1") : rearSuspensionHeight; }
bool Suspension::setAirFrontHeight(float metres) const { return saved::writeScrambledFloat(id + carId + "0", metres); }
bool Suspension::setAirRearHeight(float metres) const { return saved::writeScrambledFloat(id + carId + "1", metres); }

}  // namespace laneway
