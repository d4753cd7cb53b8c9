/*
 * Measures the traffic network and the levels' places against the road graph and adds a message to
 * the report for each failure it finds, carrying on so that one run shows many problems. The
 * geometry is done on the ground plane, ignoring height. The asset check loads the city first,
 * because the rest is measured against it, then the levels, whose traffic and places the network
 * checks use, and the network last. The other public checks take data already loaded and can be
 * called separately.
 */
#include "game/scenes/city_network_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/resources.h"

namespace laneway::content {
namespace {

using lw::vec2;
using lw::vec3;

constexpr const char* kCityResource = "data/city";
constexpr const char* kNetworkResource = "WaypointSystem/waypoints";
constexpr const char* kLevelsResource = "data/levels";

vec2 flat(vec3 p) { return {p.x, p.z}; }

// The heading a car takes at point i, as the traffic computes it: towards the next point, or
// from the one before at the chain's end.
vec2 headingAt(const Waypoint& c, std::size_t i) {
  // A chain with fewer than two points has no direction of its own, so it gets +z. The last point
  // reuses the final segment: with three points, i = 2 measures from point 1 to point 2.
  if (c.points.size() < 2) return {0, 1};
  const std::size_t a = i + 1 < c.points.size() ? i : i - 1;
  const vec2 d = flat(c.points[a + 1].position) - flat(c.points[a].position);
  const float len = glm::length(d);
  // Two points on the same spot would divide by zero, so they fall back to +z as well.
  return len > 0 ? d / len : vec2(0, 1);
}

std::string chainPlace(const std::string& path, const Waypoint& c) {
  return path + ": chain " + std::to_string(c.id) + " (" + c.name + ")";
}

// Samples the ground at each point and half a lane to either side, at 0, -2 and +2 m for 4 m
// lanes. The centre comes first and the first miss ends the loop, so a point gives at most one
// error, and one whose centre is off the road is not blamed on a lane.
void checkOnRoad(const CityGraph& city, const Waypoint& c, const std::string& where, float tolerance, Report& report) {
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const vec2 p = flat(c.points[i].position), h = headingAt(c, i);
    const vec2 right{h.y, -h.x};
    for (float across : {0.f, -0.5f, 0.5f}) {
      if (city.onDrivableGround(p + right * city.laneWidth * across, tolerance)) continue;
      report.errors.push_back(where + ": point " + std::to_string(i) + (across == 0 ? "" : " (a lane beside it)") +
                              " lies off the roads");
      break;
    }
  }
}

// Every chain a car may continue with: the end link, or every chain starting from this one
// (whichever lane may take it).
std::vector<const Waypoint*> waysOn(const Waypoints& net, const Waypoint& c) {
  std::vector<const Waypoint*> out;
  // An explicit link replaces the search for branches. If its id names no chain the list stays
  // empty, so the caller has nothing to compare. The pointers borrow from `net` and must not
  // outlive it.
  if (c.endWaypointId >= 0) {
    if (WaypointRef next = net.getWaypointWithID(c.endWaypointId)) out.push_back(next.get());
    return out;
  }
  for (const auto& w : net.waypoints)
    if (w->startWaypointId == c.id) out.push_back(w.get());
  return out;
}

void checkForward(const Waypoints& net, const Waypoint& c, const std::string& where, const NetworkCheckSettings& s,
                  Report& report) {
  if (c.points.size() < 2) return;
  const vec2 last = flat(c.points.back().position), h = headingAt(c, c.points.size() - 1);
  // At the default 120 degrees this is -0.5: a right-angled turn (0) passes, a full reversal (-1)
  // does not.
  const float mostTurnCos = std::cos(s.mostTurnDegrees * lw::kDeg2Rad);
  for (const Waypoint* next : waysOn(net, c)) {
    // A linked chain is entered at the point the link names, with negatives taken as 0; a branch
    // is entered at its first point.
    const std::size_t entry = c.endWaypointId >= 0 ? std::size_t(std::max(0, c.endWaypointPointId)) : 0;
    if (entry >= next->points.size()) continue;  // the traffic's own checks name a bad end link
    const vec2 q = flat(next->points[entry].position);
    // Two separate faults: the entry lies behind the chain's end, or the way on heads too far
    // round from there. An entry on the very end gives 0 and passes; one 0.1 m behind exceeds the
    // default 0.05 m tolerance.
    if (glm::dot(q - last, h) < -s.tolerance || glm::dot(headingAt(*next, entry), h) < mostTurnCos)
      report.errors.push_back(where + ": its way on, chain " + std::to_string(next->id) + ", points backwards");
  }
}

void checkStartPoints(const CityGraph& city, const Waypoints& net, const std::string& path,
                      const NetworkCheckSettings& s, int needed, Report& report) {
  // Start points kept so far, each at least `startSpacing` from the others. Later ones that crowd
  // them are not errors, they just do not count: at 0, 5 and 10 m with a spacing of 8, the first
  // and last are kept.
  std::vector<vec2> apart;
  for (const auto& chain : net.waypoints)
    for (std::size_t i = 0; i < chain->points.size(); ++i) {
      const Waypoint& c = *chain;
      if (!c.points[i].startPoint) continue;
      const vec2 p = flat(c.points[i].position);
      if (city.intersectionAt(p, s.startIntersectionClearance) >= 0) {
        report.errors.push_back(chainPlace(path, c) + ": start point " + std::to_string(i) + " lies within " +
                                std::to_string(int(s.startIntersectionClearance)) + " m of an intersection");
        // Besides being reported, a point too near an intersection does not count towards the
        // number needed.
        continue;
      }
      const bool crowded = std::any_of(apart.begin(), apart.end(), [&](vec2 q) { return glm::distance(p, q) < s.startSpacing; });
      if (!crowded) apart.push_back(p);
    }
  if (int(apart.size()) < needed)
    report.errors.push_back(path + ": " + std::to_string(apart.size()) + " start points lie apart from each other; the traffic needs " +
                            std::to_string(needed));
}

int mostLevelTraffic(const LevelData* levels, int floor) {
  // `floor` is the least the answer can be, and the whole answer when `levels` is null. Free-ride
  // density counts half, rounded down: 100 asks for 50 cars, 75 for 37.
  int most = floor;
  if (levels)
    for (const auto& l : levels->levels)
      most = std::max({most, l->checkpoint.traffic, l->drift.traffic, l->park.traffic, l->freeRideTrafficDensity / 2});
  return most;
}

void checkPlace(const CityGraph& city, vec3 p, const std::string& where, Report& report) {
  if (!city.onDrivableGround(flat(p)))
    report.errors.push_back(where + ": (" + std::to_string(int(std::round(p.x))) + ", " + std::to_string(int(std::round(p.z))) +
                            ") lies on no road and not in the parking lot");
}

// Distance from p to the nearest lane line of the network: each chain's segments moved half a
// lane width to either side.
float distanceToLane(const Waypoints& network, float laneWidth, vec2 p) {
  float best = std::numeric_limits<float>::max();
  for (const auto& c : network.waypoints)
    for (std::size_t i = 0; i + 1 < c->points.size(); ++i) {
      const vec2 a = flat(c->points[i].position), b = flat(c->points[i + 1].position);
      const vec2 ab = b - a;
      const float len = glm::length(ab);
      // A segment without length has no side to shift to and would divide by zero below.
      if (len <= 0) continue;
      const vec2 right = vec2(ab.y, -ab.x) / len;
      for (float lane : {-0.5f, 0.5f}) {
        const vec2 a2 = a + right * (laneWidth * lane);
        // `ab` is not a unit vector, so dividing by its squared length gives the fraction along
        // the segment: 3 m along 10 m is 30 / 100 = 0.3. Clamping makes points beyond an end
        // measure to that end.
        const float t = std::clamp(glm::dot(p - a2, ab) / (len * len), 0.f, 1.f);
        best = std::min(best, glm::distance(p, a2 + ab * t));
      }
    }
  return best;
}

// `bayIndex` must be a valid index into the lot's bays; checkLevelPlaces tests that before
// calling. The first corner outside ends the check, so a bay gives one error however many corners
// stick out.
void checkBayInLot(const CityGraph& city, int bayIndex, const std::string& where, Report& report) {
  const ParkingBay& bay = city.lot.bays[std::size_t(bayIndex)];
  // Heading 0 looks along +z and 90 along +x; `r` is the bay's right, so the corners follow its
  // rotation.
  const vec2 d{std::sin(bay.heading * lw::kDeg2Rad), std::cos(bay.heading * lw::kDeg2Rad)}, r{d.y, -d.x};
  const GroundRect lot = city.lotRect();
  for (float along : {-0.5f, 0.5f})
    for (float across : {-0.5f, 0.5f}) {
      const vec2 corner = bay.centre + d * (city.lot.bayLength * along) + r * (city.lot.bayWidth * across);
      // The centimetre of slack keeps a bay flush with the lot's edge from failing on float
      // rounding.
      if (lot.contains(corner, 0.01f)) continue;
      report.errors.push_back(where + ": the park place, bay " + std::to_string(bayIndex) + ", reaches out of the parking lot");
      return;
    }
}

// Runs `check` on a resource's text and its path, which is meant for messages and falls back to
// the bare name. If the text cannot be loaded, that is the one error and `check` is not called, so
// whatever the caller meant to fill keeps its initial value.
template <class Check>
void withResource(const char* name, Report& report, Check check) {
  lw::ResourceError error;
  auto text = lw::Resources::text(name, &error);
  if (!text) {
    report.errors.push_back(error.message);
    return;
  }
  check(*text, lw::Resources::find(name, {".json"}).value_or(name));
}

}  // namespace

void checkNetworkOnCity(const CityGraph& city, const Waypoints& network, const std::string& networkPath,
                        const LevelData* levels, Report& report, const NetworkCheckSettings& settings) {
  for (const auto& c : network.waypoints) {
    const std::string where = chainPlace(networkPath, *c);
    checkOnRoad(city, *c, where, settings.tolerance, report);
    checkForward(network, *c, where, settings, report);
  }
  // Once for the whole network, since start points on different chains can crowd each other and
  // the number needed is a total.
  checkStartPoints(city, network, networkPath, settings, mostLevelTraffic(levels, settings.mostCityTraffic), report);
}

void checkCityNetwork(const CityGraph& city, const Waypoints& network, const std::string& networkPath,
                      const LevelData* levels, Report& report, const NetworkCheckSettings& settings) {
  // The link checks belong before the city's, which pass over a bad end link without a message.
  for (const std::string& p : checkNetwork(network)) report.errors.push_back(networkPath + ": " + p);
  checkNetworkOnCity(city, network, networkPath, levels, report, settings);
}

void checkLevelPlaces(const CityGraph& city, const LevelData& levels, const std::string& levelsPath, Report& report) {
  for (std::size_t i = 0; i < levels.levels.size(); ++i) {
    const Level& l = *levels.levels[i];
    const std::string at = levelsPath + ": levels[" + std::to_string(i) + "]";
    checkPlace(city, l.playerStartPoint, at + ".playerStartPoint", report);
    for (std::size_t k = 0; k < l.checkpoint.pointList.size(); ++k)
      checkPlace(city, l.checkpoint.pointList[k], at + ".checkpoint.pointList[" + std::to_string(k) + "]", report);
    checkPlace(city, l.drift.finishPoint, at + ".drift.finishPoint", report);
    for (std::size_t k = 0; k < l.park.pointList.size(); ++k)
      checkPlace(city, l.park.pointList[k], at + ".park.pointList[" + std::to_string(k) + "]", report);
    // A negative result means no bay is named for this level. The test against the bay count below
    // guards the indexing in checkBayInLot.
    const int bay = city.lot.targetBayForLevel(i);
    if (bay < 0)
      report.errors.push_back(at + ".park: the city's lot names no park place (targetBays)");
    else if (std::size_t(bay) < city.lot.bays.size())
      checkBayInLot(city, bay, at + ".park", report);
  }
}

void checkLevelPlacesReachable(const Waypoints& network, float laneWidth, const LevelData& levels,
                               const std::string& levelsPath, Report& report, const NetworkCheckSettings& settings) {
  // With the defaults a place must be closer than 4 - 1 = 3 m to a lane's centre. One at 3.5 m
  // fails although the marker reaches 4 m, and the message quotes the marker's reach, not this
  // tighter limit.
  const float reach = settings.markerReach - settings.reachMargin;
  const auto check = [&](vec3 p, const std::string& where) {
    const float off = distanceToLane(network, laneWidth, flat(p));
    if (off < reach) return;
    report.errors.push_back(where + ": (" + std::to_string(int(std::round(p.x))) + ", " + std::to_string(int(std::round(p.z))) +
                            ") lies " + std::to_string(int(std::round(off))) + " m from the nearest lane; a car must pass within " +
                            std::to_string(int(settings.markerReach)) + " m to reach it");
  };
  for (std::size_t i = 0; i < levels.levels.size(); ++i) {
    const Level& l = *levels.levels[i];
    const std::string at = levelsPath + ": levels[" + std::to_string(i) + "]";
    for (std::size_t k = 0; k < l.checkpoint.pointList.size(); ++k)
      check(l.checkpoint.pointList[k], at + ".checkpoint.pointList[" + std::to_string(k) + "]");
    check(l.drift.finishPoint, at + ".drift.finishPoint");
    for (std::size_t k = 0; k < l.park.pointList.size(); ++k)
      check(l.park.pointList[k], at + ".park.pointList[" + std::to_string(k) + "]");
  }
}

void checkCityAssets(Report& report) {
  CityGraph city;
  withResource(kCityResource, report, [&](const std::string& text, const std::string& path) {
    city = readCityGraph(text, path);
    report.take(city.problems);
  });
  // Without a usable road graph the checks below would report nearly everything as off the roads.
  // The test for roads also covers a city that could not be loaded and is still empty.
  if (!city.ok() || city.roads.empty()) return;
  LevelData levels;
  // Set inside the callback, which runs before withResource returns. It stays false when the
  // levels are missing or bad, and the network is then checked without them.
  bool haveLevels = false;
  withResource(kLevelsResource, report, [&](const std::string& text, const std::string& path) {
    levels = readLevels(text, path);
    haveLevels = levels.ok();  // the level reader's own problems are reported by the level checks
    if (haveLevels) checkLevelPlaces(city, levels, path, report);
  });
  withResource(kNetworkResource, report, [&](const std::string& text, const std::string& path) {
    // The traffic's own reader, with its checks of links and lanes; the city's checks follow.
    const NetworkRead read = readWaypointMap(text, path);
    // Problems from the reader do not stop the run: if a collection was read, it is still compared
    // with the city.
    report.errors.insert(report.errors.end(), read.problems.begin(), read.problems.end());
    if (read.map.waypointList.empty()) return;
    // Not checkCityNetwork, which would run the traffic's own checks again after the reader has
    // done so. Of the collections in the document, the first is the one checked.
    checkNetworkOnCity(city, read.map.waypointList.front(), path, haveLevels ? &levels : nullptr, report, {});
    if (haveLevels)
      checkLevelPlacesReachable(read.map.waypointList.front(), city.laneWidth, levels,
                                lw::Resources::find(kLevelsResource, {".json"}).value_or(kLevelsResource), report);
  });
}

}  // namespace laneway::content
