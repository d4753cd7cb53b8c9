#pragma once
// The city's road graph (assets/data/city.json): intersections, the roads between them with
// their kind (lanes, median, speed, one-way), the blocks between the roads and the parking
// lot with its bays. The scene builder draws the city from it and the waypoint tool makes the
// traffic network from it, so the two always agree.
//
// Roads run straight along x or z between two intersections (a grid); a one-way road runs
// from its `from` to its `to` intersection. Traffic keeps to the right: a direction's
// carriageway lies to the right of the road's centre line (and of its median).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/garage/data_reader.h"

namespace laneway {

/// A rectangle on the ground, x and z in metres.
struct GroundRect {
  float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
  bool contains(lw::vec2 p, float margin = 0) const {
    return p.x >= minX - margin && p.x <= maxX + margin && p.y >= minZ - margin && p.y <= maxZ + margin;
  }
  lw::vec2 centre() const { return {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f}; }
  lw::vec2 size() const { return {maxX - minX, maxZ - minZ}; }
  GroundRect inset(float by) const { return {minX + by, minZ + by, maxX - by, maxZ - by}; }
};

struct RoadKind {
  std::string name;
  int lanes = 2;        // lanes in each direction the road is driven
  float median = 0;     // m between the two directions (0: a painted centre line)
  float speed = 50;     // km/h, the traffic's limit
  bool oneWay = false;
};

struct Intersection {
  std::string id;
  lw::vec2 position{0};  // x, z
};

struct Road {
  int from = -1, to = -1;  // intersection indices; a one-way road is driven from -> to
  int kind = -1;           // index into CityGraph::kinds
};

enum class BlockKind { Downtown, Midrise, Houses, Park, Lot };

struct Block {
  int from = -1, to = -1;  // opposite corner intersections
  BlockKind kind = BlockKind::Houses;
};

struct ParkingBay {
  lw::vec2 centre{0};
  float heading = 0;  // deg, the way a car parked nose-in faces (the bay's long axis)
};

struct LotEntrance {
  std::string side;  // "north", "south", "east" or "west" edge of the lot
  float from = 0, to = 0;  // m along that edge (x for north/south, z for east/west)
};

struct ParkingLot {
  int block = -1;  // index into CityGraph::blocks
  float bayWidth = 2.7f, bayLength = 5.5f;  // m
  std::vector<ParkingBay> bays;             // every row's bays, in row order
  std::vector<LotEntrance> entrances;
  std::vector<int> targetBays;  // the park place of level i is bay targetBays[i % size]

  /// The target bay of a level (by its index in the level list), or -1 when none is set.
  int targetBayForLevel(std::size_t levelIndex) const;
};

struct CityGraph {
  std::string name;
  float laneWidth = 3.1f;      // m, one lane (the traffic's strip width)
  float sidewalkWidth = 3.0f;  // m
  float kerbHeight = 0.15f;    // m
  std::vector<RoadKind> kinds;
  std::vector<Intersection> intersections;
  std::vector<Road> roads;
  std::vector<Block> blocks;
  ParkingLot lot;
  data::Problems problems;
  bool ok() const { return problems.ok(); }

  const RoadKind& kindOf(const Road& r) const { return kinds[r.kind]; }
  lw::vec2 at(int intersection) const { return intersections[intersection].position; }
  /// Full width of a road's driven surface, m (both directions and the median).
  float roadWidth(const Road& r) const;
  /// Unit direction from the road's `from` to its `to` intersection.
  lw::vec2 direction(const Road& r) const;
  bool runsAlongX(const Road& r) const { return std::abs(direction(r).x) > 0.5f; }
  /// Half-size of an intersection's square along x and z: half the widest road crossing it.
  lw::vec2 intersectionHalfSize(int intersection) const;
  GroundRect intersectionRect(int intersection) const;
  /// The road's surface between its two intersections.
  GroundRect roadRect(const Road& r) const;
  /// A block's ground between the road edges around it (sidewalks included).
  GroundRect blockRect(const Block& b) const;
  /// The lot's drivable surface: its block inside the sidewalk.
  GroundRect lotRect() const;
  /// On a road, an intersection or the lot's surface (within `margin` metres).
  bool onDrivableGround(lw::vec2 p, float margin = 0) const;
  /// The intersection whose square holds p (within `margin`), or -1.
  int intersectionAt(lw::vec2 p, float margin = 0) const;
  int findIntersection(std::string_view id) const;
};

/// Reads a city document; `path` names it in every problem. Checks that every road is
/// straight along x or z between known intersections and carries two lanes each way (the
/// traffic network's chains carry two lanes each).
CityGraph readCityGraph(std::string_view text, const std::string& path);
/// Loads the resource "data/city" and logs its problems; never throws.
CityGraph loadCityGraph(const std::string& resourceName = "data/city");

}  // namespace laneway
