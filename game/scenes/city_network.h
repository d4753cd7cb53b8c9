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
#include <vector>

#include "engine/core/math.h"
#include "game/scenes/city_graph.h"
#include "game/traffic/waypoints.h"

namespace laneway {

/// Tunables of the network's shape.
struct NetworkSettings {
  float pointSpacing = 12;      // m between the points of a road chain (at most)
  float turnPointSpacing = 4;   // m between the points of a turn chain (at most)
  float startClearance = 12;    // m a start point keeps from both ends of its road chain
  float startSpacing = 24;      // m between start points along one road chain (at least)
  float turnSpeed = 25;         // km/h through a left or right turn
};

/// The network in the traffic's own records (one collection named after the city).
Waypoints makeWaypointNetwork(const CityGraph& city, const NetworkSettings& settings = {});

/// The network as the game's waypoint document: one collection with every chain, a point a
/// line, positions to the centimetre (the same text on every machine).
std::string writeWaypointNetwork(const Waypoints& network);

}  // namespace laneway
