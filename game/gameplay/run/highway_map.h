#pragma once
// The endless highway section of a run (the highway engineer's: moving road parts ahead,
// shifting the section back, distance, close overtakes, wrong way). Until it lands it holds
// only the section the scene built.
#include <memory>

#include "game/traffic/highway_layout.h"

namespace laneway {

struct HighwayMap {
  std::shared_ptr<const HighwayLayout> layout;  // the built section; empty in a city run
};

}  // namespace laneway
