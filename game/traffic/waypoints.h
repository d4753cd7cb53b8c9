#pragma once
// The city's waypoint network: chains of points along the road centre lines, joined end to
// start, each point with a speed limit. It is read once from "WaypointSystem/waypoints" into
// plain records; the WaypointSystem component answers the traffic drivers' questions: a free
// start point, the chain that follows a chain, the target position of a point in a lane and
// the heading at a point.
//
// A chain continues with the chain named by endWaypointId (at endWaypointPointId), or, when
// that id is negative, with one of the chains whose startWaypointId is its own id, chosen by
// lane where several start there: a Left chain for lane -1, a Right one for lane 1, a Default
// one for any lane.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/traffic/crossings.h"

namespace laneway {

enum class WaypointDirection : int { Default = 0, Left = 1, Right = 2 };

struct Points {
  lw::vec3 position{0};   // world position on the road's centre line
  float maxSpeed = 0;     // km/h a traffic car adopts when it takes this point as its target
  bool startPoint = false;  // a traffic car may be placed here at the start of a level

  Points() = default;
  Points(lw::vec3 position, float maxSpeed, bool startPoint)
      : position(position), maxSpeed(maxSpeed), startPoint(startPoint) {}
};

struct Waypoint {
  bool expanded = false;  // editing aid only
  std::string name;
  int id = 0;
  int startWaypointId = -1;  // the chain this one continues from; -1: none
  int endWaypointId = -1;    // the chain to continue with; negative: choose among successors
  int endWaypointPointId = 0;  // the point of the endWaypointId chain to continue at
  WaypointDirection direction = WaypointDirection::Default;
  std::vector<Points> points;  // in driving order

  Waypoint() = default;
  Waypoint(int id, int startWaypointId, int endWaypointId, std::string name)
      : name(std::move(name)), id(id), startWaypointId(startWaypointId), endWaypointId(endWaypointId) {}

  /// None for an empty chain.
  const Points* getFirstPoint() const { return points.empty() ? nullptr : &points.front(); }
  const Points* getLastPoint() const { return points.empty() ? nullptr : &points.back(); }
  int lastIndex() const { return static_cast<int>(points.size()) - 1; }
};

using WaypointRef = std::shared_ptr<const Waypoint>;

/// A named collection of chains.
struct Waypoints {
  std::string name;
  int lastId = 0;  // incremented by each addWaypoint
  std::vector<std::shared_ptr<Waypoint>> waypoints;

  Waypoints() = default;
  explicit Waypoints(std::string name) : name(std::move(name)) {}

  void addWaypoint(std::shared_ptr<Waypoint> waypoint);
  /// The first chain with that id, or none.
  WaypointRef getWaypointWithID(int id) const;
  int getLastID() const { return lastId; }
  int getCount() const { return static_cast<int>(waypoints.size()); }
  /// None when the index is outside the list.
  WaypointRef get(int index) const;
  void removeIndex(int index);
  void removeItem(const Waypoint& waypoint);
};

/// The network document: a list of collections, of which the game uses the first.
struct WaypointMap {
  std::vector<Waypoints> waypointList;
};

/// What reading and checking a network found; `problems` is empty for a sound network.
struct NetworkRead {
  WaypointMap map;
  std::vector<std::string> problems;  // each names its file and, where there is one, the chain and point
};

/// Parses the network document by field name (absent fields keep their defaults) and checks
/// that traffic can drive it: chains with points, end links that name a chain and a point in
/// it, a successor for both lanes where a chain ends without one, a start point, speeds above 0.
NetworkRead readWaypointMap(std::string_view text, const std::string& path);
/// The checks of readWaypointMap for a network built in code.
std::vector<std::string> checkNetwork(const Waypoints& network);

struct StartPoint {
  WaypointRef waypoint;
  int point = 0;
};

class WaypointSystem : public lw::Behaviour<WaypointSystem> {
 public:
  static constexpr const char* kResource = "WaypointSystem/waypoints";

  static inline lw::Ref<WaypointSystem> instance;

  std::vector<float> strips{-1, 1};  // lane offsets in half lane widths
  float stripWidth = 3.1f;           // m, one lane
  std::string asset = kResource;     // the network resource; empty: the network is given in code
  Waypoints waypoints;               // the network in use
  std::vector<StartPoint> startPoints;  // not yet handed out
  Crossings crossings;               // who holds which crossing of the network in use

  /// Registers the single instance and loads `asset`; a broken or absent one is also noted
  /// among the shipped-data problems the player sees on screen.
  void awake() override;
  void onDestroy() override;

  /// Uses this network (from the resource or built in code); false, with one log line naming
  /// what is wrong, when traffic cannot drive it. A network that cannot be driven is not used:
  /// traffic then stays parked.
  bool use(const Waypoints& network, const std::string& where = "waypoint network");
  bool load(std::string_view text, const std::string& path);
  /// A network that traffic can drive is loaded.
  bool ready() const { return ready_; }

  /// Hands out a start point not handed out before; false when none is left.
  bool getRandomStartPoint(WaypointRef& waypoint, int& point);
  /// The chain that follows chain `startId` for a car in `lane` (-1 or 1), or none.
  WaypointRef getRandomWaypointWithStartID(int startId, int lane) const;
  WaypointRef getWaypointWithId(int id) const { return waypoints.getWaypointWithID(id); }
  WaypointRef getIndex(int index) const { return waypoints.get(index); }
  const Waypoints& getWaypoints() const { return waypoints; }
  WaypointRef getRandomWaypoint() const;
  /// Where a car in `lane` aims for point `index` of `waypoint`: the point itself, or the one
  /// before it for the chain's last point, moved half a lane width right (lane 1) or left (-1).
  lw::vec3 getActivePosition(const Waypoint& waypoint, int index, int lane) const;
  /// Heading in degrees [0, 360) at point `index`: toward the next point, or from the one
  /// before for the last point, or toward the end link for a single-point chain.
  float eulerAnglesCalculator(const Waypoint& waypoint, int index) const;

 private:
  bool ready_ = false;
  bool startPointsOutLogged_ = false;
  std::string problem_;  // the line logged for a network that cannot be driven
};

}  // namespace laneway
