#pragma once
// The traffic's waypoint network made from the city's road graph, and its JSON document
// (assets/WaypointSystem/waypoints.json, written by tools/make_waypoints).
//
// Each road gets one chain per direction it is driven, along the centre of that direction's
// carriageway: a traffic car drives half a lane to the left (lane -1) or right (lane 1) of it,
// so a chain carries both lanes of its direction. A road chain ends at the edge of the next
// intersection; there it splits into one short turn chain per way on (straight on, left,
// right; never back), each starting where the road chain ends and ending where the next road
// chain starts. Where a chain splits, a left turn is marked Left (taken from the left lane)
// and a right turn Right (from the right lane); straight on is open to both lanes.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/garage/data_reader.h"
#include "game/scenes/city_graph.h"

namespace laneway {

/// The lane restriction of a chain where several chains continue one (stored as 0, 1, 2).
enum class ChainDirection : int { Default = 0, Left = 1, Right = 2 };

struct NetworkPoint {
  lw::vec3 position{0};
  float maxSpeed = 0;      // km/h
  bool startPoint = false;  // a traffic car may be placed here at the start
};

struct NetworkChain {
  std::string name;
  int id = 0;
  int startWaypointId = -1;     // the chain this one continues (turn chains), -1: none
  int endWaypointId = -1;       // the chain to continue with; negative: choose among successors
  int endWaypointPointId = 0;   // the point of that chain to continue at
  ChainDirection direction = ChainDirection::Default;
  std::vector<NetworkPoint> points;
};

struct WaypointNetwork {
  std::string name;
  std::vector<NetworkChain> chains;
  data::Problems problems;  // filled by readWaypointNetwork
  const NetworkChain* chain(int id) const;
  /// The chains a car at the end of `chain` may take with lane -1 or 1, as the traffic's lane
  /// selection picks them: the explicit end link, or the chains starting from it, with Left
  /// and Right chains kept for their own lane only when there are several.
  std::vector<const NetworkChain*> successors(const NetworkChain& chain, int lane) const;
};

/// Tunables of the network's shape.
struct NetworkSettings {
  float pointSpacing = 12;      // m between the points of a road chain (at most)
  float turnPointSpacing = 4;   // m between the points of a turn chain (at most)
  float startClearance = 12;    // m a start point keeps from both ends of its road chain
  float startSpacing = 24;      // m between start points along one road chain (at least)
  float turnSpeed = 25;         // km/h through a left or right turn
};

WaypointNetwork makeWaypointNetwork(const CityGraph& city, const NetworkSettings& settings = {});

/// The network as the game's waypoint document: one collection with every chain.
std::string writeWaypointNetwork(const WaypointNetwork& network);
/// Reads a waypoint document (its first collection); problems name `path`.
WaypointNetwork readWaypointNetwork(std::string_view text, const std::string& path);

}  // namespace laneway
