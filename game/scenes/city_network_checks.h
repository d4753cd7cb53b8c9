#pragma once
// Checks of the city's traffic network and of the places the levels send the player to, for
// the data validator: what the traffic and the modes rely on and nothing guards at run time.
//   - the traffic's own checks: every chain ends in a way on that both lanes may take (no dead
//     end), every explicit end link names a chain and a point of it;
//   - every point, and the two lane positions beside it, lies on a road, an intersection or
//     the parking lot; no way on turns back against the chain it continues;
//   - there are enough start points, away from the intersections and apart from each other,
//     for the most traffic a level can ask for;
//   - every level's start, checkpoints, drift finish and park waypoints lie on a road or the
//     lot, and every level has a park place in the lot, its whole bay inside the lot;
//   - every checkpoint, drift finish and park waypoint lies within the marker's reach of a
//     lane a car drives (not only on the road's surface: on a wide avenue a point by the
//     median may be out of reach of both carriageways).
#include <string>

#include "game/gameplay/level_data.h"
#include "game/scenes/city_network.h"
#include "game/scenes/content_checks.h"

namespace laneway::content {

struct NetworkCheckSettings {
  int mostCityTraffic = 50;             // cars: the free-ride density slider at 100
  float startSpacing = 8;               // m between two start points counted apart
  float startIntersectionClearance = 6; // m a start point keeps from every intersection
  float tolerance = 0.05f;              // m, rounding of written positions
  float mostTurnDegrees = 120;          // deg a way on may turn from the chain it continues
  float markerReach = 4;                // m: a marker counts as reached closer than this
  float reachMargin = 1;                // m a lane's centre keeps inside the reach (the car weaves)
};

/// The network on the city it was made from: points on the roads, no way on turning back,
/// enough start points; `levels` (may be null) raise the start points needed to their most
/// traffic.
void checkNetworkOnCity(const CityGraph& city, const Waypoints& network, const std::string& networkPath,
                        const LevelData* levels, Report& report, const NetworkCheckSettings& settings = {});
/// The traffic's own network checks (links, lanes, speeds) and then checkNetworkOnCity.
void checkCityNetwork(const CityGraph& city, const Waypoints& network, const std::string& networkPath,
                      const LevelData* levels, Report& report, const NetworkCheckSettings& settings = {});
/// Every level's places against the city.
void checkLevelPlaces(const CityGraph& city, const LevelData& levels, const std::string& levelsPath, Report& report);
/// Every checkpoint, drift finish and park waypoint of every level within reach of a lane of
/// the network (`laneWidth` apart, half a lane either side of each chain).
void checkLevelPlacesReachable(const Waypoints& network, float laneWidth, const LevelData& levels,
                               const std::string& levelsPath, Report& report, const NetworkCheckSettings& settings = {});
/// Reads data/city, WaypointSystem/waypoints and data/levels from the assets folder and runs
/// both checks; a file that is missing or does not read is one error naming it.
void checkCityAssets(Report& report);

}  // namespace laneway::content
