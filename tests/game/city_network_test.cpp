// From the city's road graph to the traffic's waypoint network, and the checks the validator
// runs over both: a small grid with a T-junction and a one-way street in, chains out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/scenes/city_network.h"
#include "game/scenes/city_network_checks.h"

namespace laneway {
namespace {

// Two cells side by side: A B C along the south, D E F along the north, all two-way except
// the one-way street from B north to E, which makes B a T-junction where chains split.
const char* kTwoCells = R"({
  "name": "two cells", "laneWidth": 3, "sidewalkWidth": 3,
  "roadKinds": [{"name": "street", "lanes": 2, "speed": 50},
                {"name": "oneway", "lanes": 2, "speed": 40, "oneWay": true}],
  "intersections": [{"id": "A", "x": 0, "z": 0}, {"id": "B", "x": 60, "z": 0}, {"id": "C", "x": 120, "z": 0},
                    {"id": "D", "x": 0, "z": 60}, {"id": "E", "x": 60, "z": 60}, {"id": "F", "x": 120, "z": 60}],
  "roads": [{"from": "A", "to": "B", "kind": "street"}, {"from": "B", "to": "C", "kind": "street"},
            {"from": "D", "to": "E", "kind": "street"}, {"from": "E", "to": "F", "kind": "street"},
            {"from": "A", "to": "D", "kind": "street"}, {"from": "C", "to": "F", "kind": "street"},
            {"from": "B", "to": "E", "kind": "oneway"}],
  "blocks": [{"from": "A", "to": "E", "kind": "lot"}, {"from": "B", "to": "F", "kind": "houses"}],
  "parkingLot": {"block": "A", "rows": [{"x": 10, "z": 30, "count": 4, "heading": 0}], "targetBays": [1]}
})";

struct TwoCells : ::testing::Test {
  CityGraph city = readCityGraph(kTwoCells, "two_cells.json");
  Waypoints net = makeWaypointNetwork(city);

  static Waypoint* named(const Waypoints& network, const std::string& name) {
    for (const auto& c : network.waypoints)
      if (c->name == name) return c.get();
    return nullptr;
  }
  const Waypoint* named(const std::string& name) const { return named(net, name); }
  const Waypoint& turn(const std::string& from, const std::string& onto) const {
    const Waypoint* c = named("turn " + from + " onto " + onto);
    EXPECT_NE(c, nullptr) << "no turn from " << from << " onto " << onto;
    static const Waypoint none;
    return c ? *c : none;
  }
  std::vector<std::string> turnsFrom(const std::string& chain) const {
    std::vector<std::string> out;
    for (const auto& c : net.waypoints)
      if (c->startWaypointId == named(chain)->id) out.push_back(c->name);
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(TwoCells, EveryDrivenDirectionIsAChainAlongTheRightHandCarriageway) {
  ASSERT_TRUE(city.ok()) << city.problems.summary();
  // Six two-way roads give two chains each, the one-way street one: none runs from E to B.
  EXPECT_NE(named("B to E"), nullptr);
  EXPECT_EQ(named("E to B"), nullptr);
  int roadChains = 0;
  for (const auto& c : net.waypoints) roadChains += c->name.rfind("turn ", 0) != 0;
  EXPECT_EQ(roadChains, 13);

  // Eastbound from A keeps right (south, -z) of the centre line, a lane (both lanes' middle) off it;
  // the one-way street's chain runs on its centre line.
  const Waypoint& east = *named("A to B");
  EXPECT_FLOAT_EQ(east.points.front().position.z, -3.f);
  EXPECT_FLOAT_EQ(named("B to A")->points.front().position.z, 3.f);
  EXPECT_FLOAT_EQ(named("B to E")->points.front().position.x, 60.f);
  EXPECT_FLOAT_EQ(east.points.front().maxSpeed, 50.f);
  EXPECT_FLOAT_EQ(named("B to E")->points.front().maxSpeed, 40.f);
  // It starts past A's square (half the crossing street, 6 m) and stops at B's, which is only
  // as wide as the one-way street crossing there (3 m a side).
  EXPECT_FLOAT_EQ(east.points.front().position.x, 6.f);
  EXPECT_FLOAT_EQ(east.points.back().position.x, 57.f);
}

TEST_F(TwoCells, AtTheTJunctionALeftTurnIsTheLeftLanesAndARightTurnTheRightLanes) {
  // From the west: straight on for both lanes, left into the one-way street for the left lane.
  EXPECT_EQ(turnsFrom("A to B"), (std::vector<std::string>{"turn A to B onto B to C", "turn A to B onto B to E"}));
  EXPECT_EQ(turn("A to B", "B to C").direction, WaypointDirection::Default);
  EXPECT_EQ(turn("A to B", "B to E").direction, WaypointDirection::Left);
  // From the east the one-way street is a right turn.
  EXPECT_EQ(turn("C to B", "B to E").direction, WaypointDirection::Right);
  EXPECT_EQ(turn("C to B", "B to A").direction, WaypointDirection::Default);
  // Out of the one-way street at E: left or right, one for each lane.
  EXPECT_EQ(turn("B to E", "E to D").direction, WaypointDirection::Left);
  EXPECT_EQ(turn("B to E", "E to F").direction, WaypointDirection::Right);
  // A corner has a single way on, open to both lanes; nothing turns back or into the one-way
  // street against it.
  EXPECT_EQ(turnsFrom("B to A"), (std::vector<std::string>{"turn B to A onto A to D"}));
  EXPECT_EQ(turn("B to A", "A to D").direction, WaypointDirection::Default);
  EXPECT_EQ(turnsFrom("D to E"), (std::vector<std::string>{"turn D to E onto E to F"}));
  // The traffic's own checks find a way on for both lanes at every chain's end.
  EXPECT_EQ(checkNetwork(net), std::vector<std::string>{});
}

TEST_F(TwoCells, TurnChainsJoinEndToStart) {
  for (const auto& chain : net.waypoints) {
    const Waypoint& c = *chain;
    if (c.startWaypointId < 0) {
      EXPECT_LT(c.endWaypointId, 0) << c.name << ": a road chain chooses among its turns";
      continue;
    }
    WaypointRef from = net.getWaypointWithID(c.startWaypointId);
    WaypointRef to = net.getWaypointWithID(c.endWaypointId);
    ASSERT_TRUE(from && to) << c.name;
    EXPECT_EQ(c.points.front().position, from->points.back().position) << c.name;
    EXPECT_EQ(c.points.back().position, to->points.front().position) << c.name;
    EXPECT_EQ(c.endWaypointPointId, 0);
    EXPECT_FALSE(std::any_of(c.points.begin(), c.points.end(), [](const Points& p) { return p.startPoint; }))
        << c.name << ": no car starts inside an intersection";
  }
}

TEST_F(TwoCells, TheTrafficReadsTheDocumentBackAsWritten) {
  const std::string text = writeWaypointNetwork(net);
  const NetworkRead read = readWaypointMap(text, "waypoints.json");
  ASSERT_EQ(read.problems, std::vector<std::string>{});
  ASSERT_EQ(read.map.waypointList.size(), 1u);
  const Waypoints& back = read.map.waypointList.front();
  EXPECT_EQ(back.name, "two cells");
  ASSERT_EQ(back.getCount(), net.getCount());
  for (int i = 0; i < net.getCount(); ++i) {
    const Waypoint &a = *net.get(i), &b = *back.get(i);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.startWaypointId, a.startWaypointId);
    EXPECT_EQ(b.endWaypointId, a.endWaypointId);
    EXPECT_EQ(b.direction, a.direction);
    ASSERT_EQ(b.points.size(), a.points.size());
    EXPECT_NEAR(b.points.back().position.x, a.points.back().position.x, 0.005f);
    EXPECT_EQ(b.points.back().startPoint, a.points.back().startPoint);
  }
  EXPECT_EQ(writeWaypointNetwork(back), text) << "writing is repeatable";
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

TEST_F(TwoCells, TheChecksFindDeadEndsStraysTurnsBackAndTooFewStarts) {
  content::NetworkCheckSettings fewCars;
  fewCars.mostCityTraffic = 8;
  content::Report sound;
  content::checkCityNetwork(city, net, "n.json", nullptr, sound, fewCars);
  EXPECT_TRUE(sound.ok()) << joined(sound.errors);

  struct Case {
    const char* what;
    std::function<void(Waypoints&)> spoil;
    std::string expected;
  };
  const auto chainOf = [](Waypoints& n, const char* name) -> Waypoint& { return *named(n, name); };
  const std::vector<Case> cases = {
      {"both ways out of the one-way street marked Right leave the left lane nowhere to go",
       [&](Waypoints& n) { chainOf(n, "turn B to E onto E to D").direction = WaypointDirection::Right; },
       "\"B to E\" point 4 (its last): no chain continues it for lane -1"},
      {"an end link to a missing point", [&](Waypoints& n) { chainOf(n, "turn A to B onto B to C").endWaypointPointId = 99; },
       "endWaypointPointId 99 is not a point of chain"},
      {"a point beside the road", [&](Waypoints& n) { chainOf(n, "A to B").points[1].position.z = -30; }, "(A to B): point 1"},
      {"a turn that goes back", [&](Waypoints& n) { chainOf(n, "turn A to B onto B to C").endWaypointId = chainOf(n, "B to A").id; },
       "points backwards"},
      {"no start points", [&](Waypoints& n) {
         for (auto& c : n.waypoints)
           for (Points& p : c->points) p.startPoint = false;
       }, "0 start points lie apart from each other; the traffic needs 8"},
  };
  for (const Case& c : cases) {
    Waypoints spoilt = makeWaypointNetwork(city);  // its own chains: a copy would share them
    c.spoil(spoilt);
    content::Report report;
    content::checkCityNetwork(city, spoilt, "n.json", nullptr, report, fewCars);
    EXPECT_NE(joined(report.errors).find(c.expected), std::string::npos) << c.what << ":\n" << joined(report.errors);
  }
}

TEST_F(TwoCells, LevelPlacesOffTheRoadsAreNamed) {
  const LevelData levels = readLevels(R"({"levels": [{"id": "l1", "playerStartPoint": [0, 0.6, 30],
      "checkpoint": {"id": "cp", "pointList": [[60, 0, 30], [90, 0, 30]]}, "drift": {"id": "d", "finishPoint": [30, 0, 31]},
      "park": {"id": "p", "pointList": [[120, 0, 10]]}, "highway": {"id": "h"}}]})",
                                      "levels.json");
  ASSERT_TRUE(levels.ok()) << levels.problems.summary();
  content::Report report;
  content::checkLevelPlaces(city, levels, "levels.json", report);
  // (90, 30) is inside the houses' block; the drift finish lies in the lot, the rest on roads.
  ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors);
  EXPECT_EQ(report.errors[0], "levels.json: levels[0].checkpoint.pointList[1]: (90, 30) lies on no road and not in the parking lot");
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

TEST_F(TwoCells, LevelMarkersOutOfReachOfEveryLaneAndParkPlacesOutOfTheLotAreNamed) {
  // (30, 0) lies on the street's centre line, (30, 30) in the middle of the lot: on drivable
  // ground, but 26 m from the nearest lane, so no car driving the lanes ever reaches it.
  const LevelData levels = readLevels(R"({"levels": [{"id": "l1", "playerStartPoint": [0, 0.6, 30],
      "checkpoint": {"id": "cp", "pointList": [[30, 0, 0], [30, 0, 30]]}, "drift": {"id": "d", "finishPoint": [120, 0, 30]},
      "park": {"id": "p", "pointList": [[60, 0, 30]]}, "highway": {"id": "h"}}]})",
                                      "levels.json");
  ASSERT_TRUE(levels.ok()) << levels.problems.summary();
  content::Report report;
  content::checkLevelPlacesReachable(net, city.laneWidth, levels, "levels.json", report);
  ASSERT_EQ(report.errors.size(), 1u) << joined(report.errors);
  EXPECT_EQ(report.errors[0],
            "levels.json: levels[0].checkpoint.pointList[1]: (30, 30) lies 26 m from the nearest lane; a car must pass within 4 m to reach it");

  // With its row moved 2 m west, the lot's first bay pokes over the kerb: as a park place it
  // is named.
  content::Report inLot;
  content::checkLevelPlaces(city, levels, "levels.json", inLot);
  EXPECT_EQ(joined(inLot.errors).find("park place"), std::string::npos) << joined(inLot.errors);
  std::string text = kTwoCells;
  const auto swap = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  swap("\"x\": 10, \"z\": 30", "\"x\": 7, \"z\": 30");
  swap("\"targetBays\": [1]", "\"targetBays\": [0]");
  const CityGraph firstBay = readCityGraph(text, "two_cells.json");
  ASSERT_TRUE(firstBay.ok()) << firstBay.problems.summary();
  content::Report outOfLot;
  content::checkLevelPlaces(firstBay, levels, "levels.json", outOfLot);
  EXPECT_NE(joined(outOfLot.errors).find("levels[0].park: the park place, bay 0, reaches out of the parking lot"), std::string::npos)
      << joined(outOfLot.errors);
}

}  // namespace
}  // namespace laneway
