// Any text as the waypoint network: the reader never fails, and a network it calls sound has
// a chain with points for traffic to drive.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"
#include "game/traffic/waypoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (lw::Log::setQuiet(true), true);
  (void)quiet;
  const laneway::NetworkRead read =
      laneway::readWaypointMap(std::string_view(reinterpret_cast<const char*>(data), size), "waypoints.json");
  if (read.problems.empty() && read.map.waypointList.empty()) std::abort();
  return 0;
}
