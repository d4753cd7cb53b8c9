/*
 * Turns a road graph into chains of points in two passes and prints the result as JSON. The first
 * pass lays one chain per driven direction of each road and notes its nodes, road and direction in
 * a list of ends; the second visits the intersections and joins arriving to leaving chains with
 * short curves. The curves copy end positions and ids from the road chains, so the first pass must
 * be complete before the second starts. A chain's id is the network's count just before it is
 * added, and that count also serves as its index.
 */
#include "game/scenes/city_network.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace laneway {
namespace {

using lw::vec2;
using lw::vec3;

// Positions are written to the centimetre, so the document is the same on every machine.
constexpr double kWrittenPrecision = 100;
// The angle is about 45.6 degrees: a bend of 40 (cos 0.77) is straight on, one of 50 (cos 0.64) is
// a turn. Negated, the same value bounds the way back.
constexpr float kStraightDot = 0.7f;  // cos of the widest angle still called straight on

vec3 ground(vec2 p) { return {p.x, 0, p.y}; }
vec2 flat(vec3 p) { return {p.x, p.z}; }
// Right of a direction on the ground (x, z) in the left-handed frame: heading + 90 degrees.
vec2 rightOf(vec2 d) { return {d.y, -d.x}; }

// Links a road chain to the graph for addTurns: `chainIndex` indexes the network's chains, `road`
// the graph's roads. The nodes and the unit `dir` are in driving order, already swapped for a
// reversed chain.
struct RoadChainEnds {
  int chainIndex;
  int road;
  int fromNode, toNode;
  vec2 dir;
};

float extentAlong(const CityGraph& g, int node, vec2 dir) {
  const vec2 h = g.intersectionHalfSize(node);
  return std::abs(dir.x) > 0.5f ? h.x : h.y;
}

Waypoint roadChain(const CityGraph& g, const Road& r, bool reversed, const NetworkSettings& s) {
  const RoadKind& kind = g.kindOf(r);
  const int a = reversed ? r.to : r.from, b = reversed ? r.from : r.to;
  const vec2 dir = glm::normalize(g.at(b) - g.at(a));
  // The carriageway of this direction: right of the median, both lanes wide.
  const float offset = kind.oneWay ? 0.f : kind.median * 0.5f + float(kind.lanes) * g.laneWidth * 0.5f;
  // With a 2 m median and 2 lanes of 4 m the offset is 1 + 4 = 5 m. The opposite direction has the
  // opposite `dir`, so the same formula puts it across the median.
  const vec2 side = rightOf(dir) * offset;
  const vec2 start = g.at(a) + dir * extentAlong(g, a, dir) + side;
  const vec2 end = g.at(b) - dir * extentAlong(g, b, dir) + side;
  const float length = glm::distance(start, end);
  // At least one segment, so even a very short road has two points and thus a heading. 50 m at 12
  // m spacing gives 5 segments of 10 m.
  const int segments = std::max(1, int(std::ceil(length / s.pointSpacing)));

  Waypoint c;
  c.name = g.intersections[a].id + " to " + g.intersections[b].id;
  // One spacing before the chain, so the first point clear of the ends qualifies. On 60 m with the
  // default settings, points fall every 12 m and those at 12 and 36 become start points.
  float lastStart = -s.startSpacing;
  for (int i = 0; i <= segments; ++i) {
    const float along = length * float(i) / float(segments);
    Points p(ground(glm::mix(start, end, float(i) / float(segments))), kind.speed, false);
    if (along >= s.startClearance && length - along >= s.startClearance && along - lastStart >= s.startSpacing) {
      p.startPoint = true;
      lastStart = along;
    }
    c.points.push_back(p);
  }
  return c;
}

// Where the lines through p along d and through q along e meet; the midpoint when parallel.
vec2 meeting(vec2 p, vec2 d, vec2 q, vec2 e) {
  const float denom = d.x * e.y - d.y * e.x;
  // For unit directions `denom` is the sine of the angle between them; near zero the division
  // would throw the meeting point far away.
  if (std::abs(denom) < 1e-4f) return (p + q) * 0.5f;
  const float t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / denom;
  return p + d * t;
}

enum class Turn { Straight, Left, Right, Back };

Turn turnBetween(vec2 in, vec2 out) {
  const float dot = glm::dot(in, out);
  if (dot > kStraightDot) return Turn::Straight;
  if (dot < -kStraightDot) return Turn::Back;
  // Right of `in` is heading + 90: a turn towards it is a right turn.
  return glm::dot(rightOf(in), out) > 0 ? Turn::Right : Turn::Left;
}

Waypoint turnChain(const Waypoint& in, const Waypoint& out, vec2 dirIn, vec2 dirOut, Turn turn, float speed,
                       const NetworkSettings& s) {
  const vec2 p0 = flat(in.points.back().position), p2 = flat(out.points.front().position);
  // The Bezier's control point. Where the lines meet, the curve leaves along `dirIn` and arrives
  // along `dirOut`. Straight on, those lines are nearly parallel, so the midpoint is used, which
  // makes the curve an evenly spaced straight line.
  const vec2 p1 = turn == Turn::Straight ? (p0 + p2) * 0.5f : meeting(p0, dirIn, p2, -dirOut);
  // The two legs are never shorter than the curve, so the segment count errs on the high side:
  // legs of 5 m each at 4 m spacing give 3 segments.
  const float approxLength = glm::distance(p0, p1) + glm::distance(p1, p2);
  const int segments = std::max(2, int(std::ceil(approxLength / s.turnPointSpacing)));
  Waypoint c;
  c.name = "turn " + in.name + " onto " + out.name;
  c.startWaypointId = in.id;
  c.endWaypointId = out.id;
  c.endWaypointPointId = 0;
  for (int i = 0; i <= segments; ++i) {
    const float t = float(i) / float(segments);
    const vec2 p = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * p1 + t * t * p2;  // quadratic Bezier
    c.points.emplace_back(ground(p), speed, false);
  }
  return c;
}

void addTurns(const CityGraph& g, const std::vector<RoadChainEnds>& ends, int node, const NetworkSettings& s,
              Waypoints& net) {
  for (const RoadChainEnds& in : ends) {
    if (in.toNode != node) continue;
    // turns[i] describes the chain at first + i, which holds as long as each turn chain is added
    // together with its entry in `turns`.
    const std::size_t first = net.waypoints.size();
    std::vector<Turn> turns;
    for (const RoadChainEnds& out : ends) {
      // Skipping the same road rules out turning round into its other direction; the Back test
      // below drops other roads that fold back sharply.
      if (out.fromNode != node || out.road == in.road) continue;
      const Turn turn = turnBetween(in.dir, out.dir);
      if (turn == Turn::Back) continue;
      const float speed = turn == Turn::Straight
                              ? std::min(g.kindOf(g.roads[in.road]).speed, g.kindOf(g.roads[out.road]).speed)
                              : s.turnSpeed;
      auto c = std::make_shared<Waypoint>(
          turnChain(*net.waypoints[in.chainIndex], *net.waypoints[out.chainIndex], in.dir, out.dir, turn, speed, s));
      c->id = net.getCount();
      net.addWaypoint(std::move(c));
      turns.push_back(turn);
    }
    if (turns.size() < 2) continue;  // a single way on is taken from either lane
    // Marked after the inner loop, because whether the chain splits is known once all ways out
    // have been seen.
    for (std::size_t i = 0; i < turns.size(); ++i)
      net.waypoints[first + i]->direction = turns[i] == Turn::Left    ? WaypointDirection::Left
                                            : turns[i] == Turn::Right ? WaypointDirection::Right
                                                                      : WaypointDirection::Default;
  }
}

double rounded(float v) { return std::round(double(v) * kWrittenPrecision) / kWrittenPrecision; }

}  // namespace

Waypoints makeWaypointNetwork(const CityGraph& city, const NetworkSettings& settings) {
  Waypoints net(city.name);
  std::vector<RoadChainEnds> ends;
  for (std::size_t r = 0; r < city.roads.size(); ++r) {
    const Road& road = city.roads[r];
    for (bool reversed : {false, true}) {
      if (reversed && city.kindOf(road).oneWay) continue;
      auto c = std::make_shared<Waypoint>(roadChain(city, road, reversed, settings));
      c->id = net.getCount();
      const int from = reversed ? road.to : road.from, to = reversed ? road.from : road.to;
      // Must come before addWaypoint: the count is still the index the new chain is about to get.
      ends.push_back({net.getCount(), int(r), from, to, glm::normalize(city.at(to) - city.at(from))});
      net.addWaypoint(std::move(c));
    }
  }
  for (std::size_t n = 0; n < city.intersections.size(); ++n) addTurns(city, ends, int(n), settings, net);
  return net;
}

std::string writeWaypointNetwork(const Waypoints& network) {
  using Json = nlohmann::ordered_json;
  std::ostringstream out;
  out << "{\n  \"waypointList\": [\n    {\n      \"name\": " << Json(network.name).dump() << ",\n      \"lastId\": " << network.lastId
      << ",\n      \"waypoints\": [\n";
  for (std::size_t i = 0; i < network.waypoints.size(); ++i) {
    const Waypoint& c = *network.waypoints[i];
    Json head = {{"expanded", false},
                 {"name", c.name},
                 {"id", c.id},
                 {"startWaypointId", c.startWaypointId},
                 {"endWaypointId", c.endWaypointId},
                 {"endWaypointPointId", c.endWaypointPointId},
                 {"direction", int(c.direction)}};
    std::string text = head.dump();
    // The matching brace is written after the points, in the "]}" that ends each chain.
    text.pop_back();  // reopen the object for its points, one a line
    out << "        " << text << ", \"points\": [\n";
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      const Points& p = c.points[k];
      Json point = {{"position", {{"x", rounded(p.position.x)}, {"y", rounded(p.position.y)}, {"z", rounded(p.position.z)}}},
                    {"maxSpeed", rounded(p.maxSpeed)},
                    {"startPoint", p.startPoint}};
      out << "          " << point.dump() << (k + 1 < c.points.size() ? ",\n" : "\n");
    }
    out << "        ]}" << (i + 1 < network.waypoints.size() ? ",\n" : "\n");
  }
  out << "      ]\n    }\n  ]\n}\n";
  return out.str();
}

}  // namespace laneway
