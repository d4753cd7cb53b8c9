#pragma once
// What the player or the packager sets for the platform services (the desktop reads them
// from its settings file; a phone build from its own configuration).
#include <string>

namespace lw {

struct PlatformSettings {
  bool advertisementsOff = false;  // no advertisements at all, and so no rewarded continues
  std::string pushApplicationId = "00000000-0000-0000-0000-000000000000";  // a 36-character GUID
};

}  // namespace lw
