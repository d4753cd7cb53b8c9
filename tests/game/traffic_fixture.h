#pragma once
// Traffic on flat ground, headless, through the real physics: a waypoint network given in
// code (or the shipped one), a pool of traffic cars built as the scenes build them, spawned
// the way the game manager spawns them, and a stand-in for the player that the sensors see.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/scenes/city_graph.h"
#include "game/scenes/city_network.h"
#include "game/traffic/car_ai_system.h"
#include "game/traffic/traffic_pool.h"
#include "game/traffic/waypoints.h"

namespace laneway::test {

/// A rectangular loop with rounded corners, driven clockwise seen from above: one chain per
/// side (its straight, then the bend after it), joined by end links; points every `spacing`
/// metres on the straights and every `bendStep` degrees round the bends, slower in the bends.
struct LoopNetwork {
  float width = 60, length = 100;  // m along x and z, between the straights' centre lines
  float bendRadius = 12;           // m
  float spacing = 20;              // m between points on a straight
  float bendStep = 15;             // deg between points in a bend
  float speed = 45, bendSpeed = 20;  // km/h
  bool everyStraightPointStarts = false;  // else one start point a side

  /// A long loop at 70 km/h on points 12 m apart, as a city's main roads are.
  static LoopNetwork fastRoads() {
    LoopNetwork loop;
    loop.width = 200;
    loop.length = 300;
    loop.spacing = 12;
    loop.speed = 70;
    return loop;
  }

  /// The centre of the bend at the end of side `side`.
  lw::vec3 corner(int side) const {
    const lw::vec3 centres[4] = {{bendRadius, 0, length - bendRadius}, {width - bendRadius, 0, length - bendRadius},
                                 {width - bendRadius, 0, bendRadius}, {bendRadius, 0, bendRadius}};
    return centres[side];
  }

  Waypoints build() const {
    Waypoints network("loop");
    // Corner centres and the heading of each side, clockwise from the lower left.
    const lw::vec3 centres[4] = {corner(0), corner(1), corner(2), corner(3)};
    const float headings[4] = {0, 90, 180, 270};
    for (int side = 0; side < 4; ++side) {
      auto chain = std::make_shared<Waypoint>(side, (side + 3) % 4, (side + 1) % 4, "side " + std::to_string(side));
      const lw::vec3 bendEnd = centres[(side + 3) % 4] + radial(headings[side] - 90) * bendRadius;
      const lw::vec3 bendStart = centres[side] + radial(headings[side] - 90) * bendRadius;
      const float straight = glm::distance(bendEnd, bendStart);
      const int steps = std::max(1, static_cast<int>(std::round(straight / spacing)));
      for (int k = 0; k < steps; ++k)
        chain->points.emplace_back(bendEnd + (bendStart - bendEnd) * (static_cast<float>(k) / static_cast<float>(steps)),
                                   k == steps - 1 ? bendSpeed : speed,
                                   everyStraightPointStarts ? k < steps - 1 : k == 1);
      for (float a = 0; a < 90 - 1e-3f; a += bendStep)
        chain->points.emplace_back(centres[side] + radial(headings[side] - 90 + a) * bendRadius, bendSpeed, false);
      network.addWaypoint(chain);
    }
    // Each side ends where the next begins: its last point is only the heading into the next.
    for (int side = 0; side < 4; ++side)
      network.waypoints[static_cast<std::size_t>(side)]->points.push_back(
          network.waypoints[static_cast<std::size_t>((side + 1) % 4)]->points.front());
    return network;
  }

  /// Where each side's bend begins (the end of its straight), in driving order.
  std::vector<lw::vec3> bendStarts() const {
    std::vector<lw::vec3> starts;
    const float headings[4] = {0, 90, 180, 270};
    for (int side = 0; side < 4; ++side) starts.push_back(corner(side) + radial(headings[side] - 90) * bendRadius);
    return starts;
  }

  /// Unit vector on the ground at a heading (0: +z, 90: +x).
  static lw::vec3 radial(float headingDegrees) {
    return {std::sin(headingDegrees * lw::kDeg2Rad), 0, std::cos(headingDegrees * lw::kDeg2Rad)};
  }
};

/// A 3 x 3 grid of two-way streets (a 2 m median) 70 m apart round four blocks (A1 at the south-west, C3 at
/// the north-east), and its network as the city makes it: the middle crossing B2 has four
/// ways in, the corners two.
inline const char* kStreetGrid = R"({
  "name": "street grid", "laneWidth": 3.1, "sidewalkWidth": 3,
  "roadKinds": [{"name": "street", "lanes": 2, "median": 2, "speed": 50}],
  "intersections": [{"id": "A1", "x": 0, "z": 0}, {"id": "B1", "x": 70, "z": 0}, {"id": "C1", "x": 140, "z": 0},
                    {"id": "A2", "x": 0, "z": 70}, {"id": "B2", "x": 70, "z": 70}, {"id": "C2", "x": 140, "z": 70},
                    {"id": "A3", "x": 0, "z": 140}, {"id": "B3", "x": 70, "z": 140}, {"id": "C3", "x": 140, "z": 140}],
  "roads": [{"from": "A1", "to": "B1", "kind": "street"}, {"from": "B1", "to": "C1", "kind": "street"},
            {"from": "A2", "to": "B2", "kind": "street"}, {"from": "B2", "to": "C2", "kind": "street"},
            {"from": "A3", "to": "B3", "kind": "street"}, {"from": "B3", "to": "C3", "kind": "street"},
            {"from": "A1", "to": "A2", "kind": "street"}, {"from": "A2", "to": "A3", "kind": "street"},
            {"from": "B1", "to": "B2", "kind": "street"}, {"from": "B2", "to": "B3", "kind": "street"},
            {"from": "C1", "to": "C2", "kind": "street"}, {"from": "C2", "to": "C3", "kind": "street"}],
  "blocks": [{"from": "A1", "to": "B2", "kind": "lot"}, {"from": "B1", "to": "C2", "kind": "houses"},
             {"from": "A2", "to": "B3", "kind": "houses"}, {"from": "B2", "to": "C3", "kind": "houses"}],
  "parkingLot": {"block": "A1", "rows": [{"x": 10, "z": 30, "count": 4, "heading": 0}], "targetBays": [1]}
})";

inline Waypoints streetGridNetwork() { return makeWaypointNetwork(readCityGraph(kStreetGrid, "street_grid.json")); }

/// The chain of a network by name ("A2 to B2", "turn A2 to B2 onto B2 to C2"), or none.
inline WaypointRef chainNamed(const Waypoints& network, const std::string& name) {
  for (const auto& c : network.waypoints)
    if (c->name == name) return c;
  return nullptr;
}

/// m on the ground from `p` to the nearest centre line of a network (its chains' segments).
inline float offCentreLine(const Waypoints& network, lw::vec3 p) {
  const lw::vec3 flat{p.x, 0, p.z};
  float nearest = std::numeric_limits<float>::infinity();
  for (const auto& chain : network.waypoints)
    for (std::size_t i = 0; i + 1 < chain->points.size(); ++i) {
      lw::vec3 a = chain->points[i].position, b = chain->points[i + 1].position;
      a.y = b.y = 0;
      const lw::vec3 ab = b - a;
      const float len2 = glm::dot(ab, ab);
      const float t = len2 > 0 ? std::clamp(glm::dot(flat - a, ab) / len2, 0.f, 1.f) : 0.f;
      nearest = std::min(nearest, glm::distance(flat, a + ab * t));
    }
  return nearest;
}

/// Counts the collisions its car has with others, by the other's name.
class CollisionLog : public lw::Behaviour<CollisionLog> {
 public:
  std::vector<std::string> touched;
  void onCollision(const lw::Collision& c) override { touched.push_back(c.other ? c.other->name : "?"); }
};

struct TrafficScene {
  lw::Play play;
  std::vector<lw::Ref<lw::SceneObject>> pool;
  std::vector<CarAISystem*> cars;
  lw::SceneObject* player = nullptr;
  WaypointSystem* network = nullptr;
  std::shared_ptr<HighwayLayout> road;

  using Configure = std::function<void(lw::Scene&)>;

  struct Options {
    int poolSize = 2;
    int spawn = 2;
    TrafficMode mode = TrafficMode::City;
    int highwayParts = 0;   // > 0: a highway section of that many parts instead of the ground
    float partLength = 50;  // m
    float stripWidth = 3.5f;  // m
    uint64_t seed = 1;
  };

  /// Ground, the network (when given; `asset` names a resource instead), the player stand-in
  /// far away, the pool; then spawns the pool as the game manager would.
  TrafficScene(const std::optional<Waypoints>& net, Options options, const Configure& configure = {},
               const std::string& asset = "")
      : play(settings(options.seed)) {
    play.boot("traffic", [&](lw::SceneBuilder& b) {
      b.step([&](lw::Scene& s) {
        if (options.highwayParts > 0) {
          road = buildHighway(s, options.highwayParts, options.partLength, options.stripWidth);
        } else {
          buildGround(s);
          auto& ws = s.createObject("WaypointSystem").addComponent<WaypointSystem>();
          ws.asset = asset;
          if (net) ws.use(*net, "test network");
          network = &ws;
        }
        player = &s.createObject("Player");
        player->tag = "Player";
        player->transform().setPosition({-500, 1, -500});
        player->addComponent<lw::BoxCollider>().setSize({1.9f, 1.4f, 4.4f});
        if (configure) configure(s);
        pool = buildTrafficPool(s, options.poolSize, CarData{}, road);
      });
    });
    spawnTraffic(pool, options.spawn, options.mode);
    for (auto* ai : play.world().findComponents<CarAISystem>()) cars.push_back(ai);
    play.frames(1);
  }

  static lw::PlaySettings settings(uint64_t seed) {
    lw::PlaySettings s;
    s.seed = seed;
    return s;
  }

  /// Teleports a car onto a chain's point in a lane, heading along the chain, at rest.
  void placeOn(CarAISystem& car, int chainId, int point, int lane) {
    car.waypoint = network->getWaypointWithId(chainId);
    car.activePoint = point;
    car.activeStrip = lane;
    car.activePointPosition = network->getActivePosition(*car.waypoint, point, lane);
    lw::Transform& t = car.transform();
    const int before = std::max(0, point - 1);
    t.setPosition(network->getActivePosition(*car.waypoint, before, lane) + lw::vec3(0, 0.3f, 0));
    t.setEulerAngles({0, network->eulerAnglesCalculator(*car.waypoint, before), 0});
    car.myRb->setVelocity(lw::vec3(0));
    car.myRb->setAngularVelocity(lw::vec3(0));
  }

  static float kmh(const CarAISystem& car) { return car.getSpeedWithoutClamp(); }

  /// A straight section along +z from z = 0: parts whose right axis runs along the road, each
  /// a slab four lanes and a verge wide.
  static std::shared_ptr<HighwayLayout> buildHighway(lw::Scene& s, int parts, float partLength, float stripWidth) {
    auto layout = std::make_shared<HighwayLayout>();
    layout->partLength = partLength;
    layout->stripWidth = stripWidth;
    auto& group = s.createObject("Highway");
    layout->partGroup = &group;
    for (int i = 0; i < parts; ++i) {
      auto& part = group.createChild("Part " + std::to_string(i));
      part.transform().setLocalPosition({0, 0, partLength * static_cast<float>(i)});
      part.transform().setLocalEulerAngles({0, 270, 0});
      auto& slab = part.addComponent<lw::BoxCollider>();
      slab.setSize({partLength, 1, stripWidth * 5});
      slab.setCenter({partLength * 0.5f, -0.5f, 0});
      layout->parts.emplace_back(&part);
    }
    return layout;
  }

 private:
  static void buildGround(lw::Scene& s) {
    auto& ground = s.createObject("Ground");
    auto& mesh = ground.addComponent<lw::MeshCollider>();
    const float h = 1500;
    mesh.setMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
  }
};

}  // namespace laneway::test
