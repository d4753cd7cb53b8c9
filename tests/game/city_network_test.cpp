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
  WaypointNetwork net = makeWaypointNetwork(city);

  const NetworkChain* named(const std::string& name) const {
    for (const NetworkChain& c : net.chains)
      if (c.name == name) return &c;
    return nullptr;
  }
  const NetworkChain& turn(const std::string& from, const std::string& onto) const {
    const NetworkChain* c = named("turn " + from + " onto " + onto);
    EXPECT_NE(c, nullptr) << "no turn from " << from << " onto " << onto;
    static const NetworkChain none;
    return c ? *c : none;
  }
  std::vector<std::string> successorNames(const std::string& chain, int lane) const {
    std::vector<std::string> out;
    for (const NetworkChain* c : net.successors(*named(chain), lane)) out.push_back(c->name);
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
  for (const NetworkChain& c : net.chains) roadChains += c.name.rfind("turn ", 0) != 0;
  EXPECT_EQ(roadChains, 13);

  // Eastbound from A keeps right (south, -z) of the centre line, a lane (both lanes' middle) off it;
  // the one-way street's chain runs on its centre line.
  const NetworkChain& east = *named("A to B");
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
  EXPECT_EQ(turn("A to B", "B to C").direction, ChainDirection::Default);
  EXPECT_EQ(turn("A to B", "B to E").direction, ChainDirection::Left);
  EXPECT_EQ(successorNames("A to B", -1), (std::vector<std::string>{"turn A to B onto B to C", "turn A to B onto B to E"}));
  EXPECT_EQ(successorNames("A to B", 1), (std::vector<std::string>{"turn A to B onto B to C"}));
  // From the east the one-way street is a right turn.
  EXPECT_EQ(turn("C to B", "B to E").direction, ChainDirection::Right);
  EXPECT_EQ(turn("C to B", "B to A").direction, ChainDirection::Default);
  // Out of the one-way street at E: left or right, one for each lane.
  EXPECT_EQ(turn("B to E", "E to D").direction, ChainDirection::Left);
  EXPECT_EQ(turn("B to E", "E to F").direction, ChainDirection::Right);
  // A corner has a single way on, open to both lanes; nothing turns back or into the one-way
  // street against it.
  EXPECT_EQ(turn("B to A", "A to D").direction, ChainDirection::Default);
  EXPECT_EQ(successorNames("B to A", -1), successorNames("B to A", 1));
  EXPECT_EQ(named("turn A to B onto B to A"), nullptr);
  EXPECT_EQ(named("turn D to E onto E to B"), nullptr);
  EXPECT_EQ(successorNames("D to E", 1), (std::vector<std::string>{"turn D to E onto E to F"}));
}

TEST_F(TwoCells, TurnChainsJoinEndToStart) {
  for (const NetworkChain& c : net.chains) {
    if (c.startWaypointId < 0) {
      EXPECT_LT(c.endWaypointId, 0) << c.name << ": a road chain chooses among its turns";
      continue;
    }
    const NetworkChain* from = net.chain(c.startWaypointId);
    const NetworkChain* to = net.chain(c.endWaypointId);
    ASSERT_TRUE(from && to) << c.name;
    EXPECT_EQ(c.points.front().position, from->points.back().position) << c.name;
    EXPECT_EQ(c.points.back().position, to->points.front().position) << c.name;
    EXPECT_EQ(c.endWaypointPointId, 0);
    EXPECT_FALSE(std::any_of(c.points.begin(), c.points.end(), [](const NetworkPoint& p) { return p.startPoint; }))
        << c.name << ": no car starts inside an intersection";
  }
}

TEST_F(TwoCells, TheDocumentReadsBackAsWritten) {
  const std::string text = writeWaypointNetwork(net);
  const WaypointNetwork back = readWaypointNetwork(text, "waypoints.json");
  ASSERT_TRUE(back.problems.ok()) << back.problems.summary();
  ASSERT_EQ(back.chains.size(), net.chains.size());
  for (std::size_t i = 0; i < net.chains.size(); ++i) {
    EXPECT_EQ(back.chains[i].name, net.chains[i].name);
    EXPECT_EQ(back.chains[i].endWaypointId, net.chains[i].endWaypointId);
    EXPECT_EQ(back.chains[i].direction, net.chains[i].direction);
    ASSERT_EQ(back.chains[i].points.size(), net.chains[i].points.size());
    EXPECT_NEAR(back.chains[i].points.back().position.x, net.chains[i].points.back().position.x, 0.005f);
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
    std::function<void(WaypointNetwork&)> spoil;
    std::string expected;
  };
  const auto chainOf = [](WaypointNetwork& n, const char* name) -> NetworkChain& {
    return *std::find_if(n.chains.begin(), n.chains.end(), [&](const NetworkChain& c) { return c.name == name; });
  };
  const std::vector<Case> cases = {
      {"both ways out of the one-way street marked Right leave the left lane nowhere to go",
       [&](WaypointNetwork& n) { chainOf(n, "turn B to E onto E to D").direction = ChainDirection::Right; },
       "(B to E): a dead end for lane -1"},
      {"an end link to a missing point", [&](WaypointNetwork& n) { chainOf(n, "turn A to B onto B to C").endWaypointPointId = 99; },
       "endWaypointPointId 99 is not a point of chain"},
      {"a point beside the road", [&](WaypointNetwork& n) { chainOf(n, "A to B").points[1].position.z = -30; }, "(A to B): point 1"},
      {"a turn that goes back", [&](WaypointNetwork& n) { chainOf(n, "turn A to B onto B to C").endWaypointId = chainOf(n, "B to A").id; },
       "points backwards"},
      {"no start points", [&](WaypointNetwork& n) {
         for (NetworkChain& c : n.chains)
           for (NetworkPoint& p : c.points) p.startPoint = false;
       }, "0 start points lie apart from each other; the traffic needs 8"},
  };
  for (const Case& c : cases) {
    WaypointNetwork spoilt = net;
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
