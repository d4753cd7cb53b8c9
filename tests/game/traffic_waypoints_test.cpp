// The waypoint network: reading the document, the questions the drivers ask, and what a
// broken network does (one log line naming the chain and point; traffic stays parked).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "game/garage/data_reader.h"
#include "tests/game/traffic_fixture.h"
#include "tests/support/expect_vec.h"

namespace laneway {
namespace {

using test::LoopNetwork;
using test::TrafficScene;

/// A chain of points along +z at x = 0 (ids of points are their z / 10).
std::shared_ptr<Waypoint> chain(int id, int startId, int endId, std::vector<float> zs,
                                WaypointDirection direction = WaypointDirection::Default) {
  // The end ids decide how a chain is continued: with endId -1 it names no next chain, and the
  // successors are those whose startId is this chain's id.
  auto w = std::make_shared<Waypoint>(id, startId, endId, "c" + std::to_string(id));
  w->direction = direction;
  // No point is a start point here; a caller that needs one sets the flag afterwards.
  for (float z : zs) w->points.emplace_back(lw::vec3(0, 0, z), 30, false);
  return w;
}

/// Chain 0 with the given successors (each starting from chain 0, continuing into chain 0).
WaypointSystem systemWithSuccessors(std::initializer_list<WaypointDirection> marks) {
  // Chains go straight into the collection, without use() or load(), so even a split with no
  // successor for a lane can be set up. Successor ids count up from 1 in the order of the marks:
  // {Left, Right} gives Left id 1 and Right id 2.
  WaypointSystem ws;
  ws.asset = "";
  auto first = chain(0, -1, -1, {0, 10, 20});
  first->points[0].startPoint = true;
  ws.waypoints.addWaypoint(first);
  int id = 1;
  for (WaypointDirection mark : marks) ws.waypoints.addWaypoint(chain(id++, 0, 0, {20, 30}, mark));
  return ws;
}

TEST(WaypointNetwork, LaneSelectionAtASplitFollowsTheMarksOfTheSuccessors) {
  using D = WaypointDirection;
  struct Case {
    const char* what;
    // The arrays behind these lists last as long as the cases that the braces below initialise; a
    // copy of a Case kept beyond them would refer to a dead array.
    std::initializer_list<D> successors;
    int lane;
    std::set<int> allowed;  // ids; empty: none
  };
  // The expected ids are list positions counted from 1: {Left, Default, Right} in lane 0 keeps
  // only the Default, id 2. A sole successor skips the matching of mark and lane, which is why
  // {Right} still serves lane -1.
  const Case cases[] = {
      {"a single successor is taken whatever its mark", {D::Right}, -1, {1}},
      {"a single Left successor in lane 1", {D::Left}, 1, {1}},
      {"Left and Right, lane -1", {D::Left, D::Right}, -1, {1}},
      {"Left and Right, lane 1", {D::Left, D::Right}, 1, {2}},
      {"two Right successors, lane -1: none", {D::Right, D::Right}, -1, {}},
      {"Default stays for every lane", {D::Default, D::Right}, -1, {1}},
      {"any other lane keeps only Default", {D::Left, D::Default, D::Right}, 0, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaypointSystem ws = systemWithSuccessors(c.successors);
    std::set<int> seen;
    // The pick is random, so one draw proves little. A wrong successor that came up half the time
    // would escape 40 draws with odds of 1 in 2^40.
    for (int draw = 0; draw < 40; ++draw) {
      WaypointRef next = ws.getRandomWaypointWithStartID(0, c.lane);
      if (next) seen.insert(next->id);
      else seen.insert(-1);
    }
    // Equal sets demand both that nothing outside the allowed ids was drawn and that each allowed
    // id came up. A draw without a result was stored as -1, so "none" means that all 40 came back
    // empty.
    EXPECT_EQ(seen, c.allowed.empty() ? std::set<int>{-1} : c.allowed);
  }
}

// The last point has no next point to aim at, so it takes the heading of the segment that leads
// into it: point 2 gets 90, the same as point 1.
TEST(WaypointNetwork, TheLastPointAimsAtThePointBeforeItInTheLaneHeadedAlongTheChain) {
  WaypointSystem ws;
  ws.stripWidth = 4;
  auto w = std::make_shared<Waypoint>(7, -1, -1, "bend");
  // Heading east (+x) from the second point to the third.
  w->points = {{{0, 0, 0}, 30, false}, {{0, 0, 10}, 30, false}, {{10, 0, 10}, 30, false}};
  ws.waypoints.addWaypoint(w);
  EXPECT_FLOAT_EQ(ws.eulerAnglesCalculator(*w, 2), 90);
  EXPECT_FLOAT_EQ(ws.eulerAnglesCalculator(*w, 1), 90);
  EXPECT_FLOAT_EQ(ws.eulerAnglesCalculator(*w, 0), 0);
  // Facing +x, the right side is -z: lane 1 lies half a lane width (2 m) toward -z.
  lw::test::expectNear(ws.getActivePosition(*w, 2, 1), lw::vec3(0, 0, 8), 1e-4f);
  // Lane -1 mirrors lane 1: 2 m to the left of +x is +z, so z goes from 10 to 12.
  lw::test::expectNear(ws.getActivePosition(*w, 2, -1), lw::vec3(0, 0, 12), 1e-4f);
  // Facing +z the right side is +x.
  lw::test::expectNear(ws.getActivePosition(*w, 0, 1), lw::vec3(2, 0, 0), 1e-4f);

  // A single-point chain heads for the end link's point.
  auto single = std::make_shared<Waypoint>(8, -1, 7, "stub");
  // Point 2 of chain 7 lies at (10, 0, 10), straight along +z from this chain's only point, hence
  // heading 0.
  single->endWaypointPointId = 2;
  single->points = {{{10, 0, 0}, 30, false}};
  ws.waypoints.addWaypoint(single);
  EXPECT_FLOAT_EQ(ws.eulerAnglesCalculator(*single, 0), 0);
  // From x = 20 the same end point lies toward -x, and the heading comes out as 270, not -90.
  single->points[0].position = {20, 0, 10};
  EXPECT_FLOAT_EQ(ws.eulerAnglesCalculator(*single, 0), 270);
}

// The loop's short sides have 36 m of straight, which at 20 m spacing rounds to 2 steps, so they
// still have the point k == 1 that starts a car. A spacing that left a single step would leave
// that side without a start point.
TEST(WaypointNetwork, StartPointsAreHandedOutOnceEachInARandomOrder) {
  const Waypoints loop = LoopNetwork{}.build();
  std::vector<std::pair<int, int>> firstOrder;
  // Four start points have only 24 orders, so some pairs of seeds must agree; these two are fixed
  // to keep the comparison below repeatable.
  for (uint64_t seed : {1u, 2u}) {
    // Seeding comes before both use() and the draws, so the order follows the seed whichever of
    // them does the shuffling.
    lw::Random::seed(seed);
    WaypointSystem ws;
    ASSERT_TRUE(ws.use(loop));
    // Counted before the first draw, so the checks below do not depend on what handing out points
    // does to the list.
    const std::size_t total = ws.startPoints.size();
    ASSERT_EQ(total, 4u) << "one on each side of the loop";
    std::vector<std::pair<int, int>> order;
    WaypointRef w;
    int point = 0;
    // The loop ends only when the system runs out of start points and returns false.
    while (ws.getRandomStartPoint(w, point)) {
      EXPECT_TRUE(w->points[static_cast<std::size_t>(point)].startPoint);
      order.emplace_back(w->id, point);
    }
    // Both sizes are needed: as many distinct pairs as start points means none was left out, and
    // as many draws means none was repeated.
    std::set<std::pair<int, int>> distinct(order.begin(), order.end());
    EXPECT_EQ(distinct.size(), total) << "no start point twice";
    EXPECT_EQ(order.size(), total);
    if (firstOrder.empty()) firstOrder = order;
    else EXPECT_NE(order, firstOrder) << "another seed, another order";
  }
}

// The two chains link to each other by id, and the ids 4 and 5 differ from their list positions 0
// and 1. The second chain leaves out its name, direction, start flags and one y to exercise the
// defaults.
constexpr const char* kSoundDocument = R"({"waypointList": [{"name": "City", "lastId": 2, "waypoints": [
  {"expanded": true, "name": "North", "id": 4, "startWaypointId": 5, "endWaypointId": 5, "endWaypointPointId": 0,
   "direction": 2, "points": [{"position": {"x": 1, "y": 0.5, "z": 2}, "maxSpeed": 40, "startPoint": true},
                              {"position": {"x": 1, "y": 0.5, "z": 30}, "maxSpeed": 35, "startPoint": false}]},
  {"id": 5, "startWaypointId": 4, "endWaypointId": 4,
   "points": [{"position": {"x": 1, "y": 0.5, "z": 30}, "maxSpeed": 20}, {"position": {"x": 1, "z": 2}, "maxSpeed": 20}]}
]}]})";

TEST(WaypointNetwork, TheDocumentFillsTheRecordsByNameAndLeavesAbsentFieldsAtTheirDefaults) {
  const NetworkRead read = readWaypointMap(kSoundDocument, "waypoints.json");
  // The message is evaluated only when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(read.problems.empty()) << read.problems.front();
  ASSERT_EQ(read.map.waypointList.size(), 1u);
  const Waypoints& city = read.map.waypointList[0];
  EXPECT_EQ(city.name, "City");
  EXPECT_EQ(city.lastId, 2);
  ASSERT_EQ(city.getCount(), 2);
  const Waypoint& north = *city.get(0);
  EXPECT_TRUE(north.expanded);
  EXPECT_EQ(north.name, "North");
  EXPECT_EQ(north.id, 4);
  EXPECT_EQ(north.direction, WaypointDirection::Right);
  lw::test::expectNear(north.points[0].position, lw::vec3(1, 0.5f, 2), 0);
  EXPECT_FLOAT_EQ(north.points[1].maxSpeed, 35);
  EXPECT_TRUE(north.points[0].startPoint);
  const Waypoint& south = *city.getWaypointWithID(5);
  EXPECT_EQ(south.name, "");
  EXPECT_FALSE(south.expanded);
  EXPECT_EQ(south.direction, WaypointDirection::Default);
  EXPECT_FALSE(south.points[0].startPoint);
  EXPECT_FLOAT_EQ(south.points[1].position.y, 0) << "an absent coordinate stays 0";
  // A position past the end and an unknown id both give null instead of failing.
  EXPECT_EQ(city.get(2), nullptr);
  EXPECT_EQ(city.getWaypointWithID(9), nullptr);
}

TEST(WaypointNetwork, ABrokenNetworkIsOneLogLineNamingTheChainAndPoint) {
  struct Case {
    const char* what;
    std::string document;
    std::string named;  // what the line must say
  };
  // head leaves the array of chains open and tail closes it, so each case puts its chains between
  // the two.
  const std::string head = R"({"waypointList": [{"name": "City", "waypoints": [)";
  const std::string tail = "]}]}";
  // Its end link names chain 2, so on its own this chain is the dangling case; the cases that add
  // a chain 2 resolve the link and go on to the next check.
  const std::string startChain = R"({"id": 1, "name": "Main", "endWaypointId": 2, "points": [
      {"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30, "startPoint": true},
      {"position": {"x": 0, "y": 0, "z": 20}, "maxSpeed": 30}]})";
  // In the lane case, chain 2 has no end link, so chains 3 and 4, which start from it, are its
  // successors. It takes two of them, both with direction 1: a single successor would serve every
  // lane whatever its mark.
  const Case cases[] = {
      {"not JSON", "{\"waypointList\": [", "waypoints.json: "},
      {"no collections", R"({"waypointList": []})", "waypoints.json: waypointList: empty"},
      {"no chains", head + tail, "no chains"},
      {"a dangling end link", head + startChain + tail, "chain 1 \"Main\" point 1 (its last): endWaypointId 2 names no chain"},
      {"an end point beyond the chain",
       head + startChain + R"(, {"id": 2, "startWaypointId": 1, "endWaypointId": 1, "endWaypointPointId": 5,
           "points": [{"position": {"x": 0, "y": 0, "z": 20}, "maxSpeed": 30}, {"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30}]})" + tail,
       "chain 2 point 1 (its last): endWaypointPointId 5 is not a point of chain 1 \"Main\", which has 2 points"},
      {"a chain that ends with no successor for a lane",
       head + startChain + R"(, {"id": 2, "startWaypointId": 1, "endWaypointId": -1,
           "points": [{"position": {"x": 0, "y": 0, "z": 20}, "maxSpeed": 30}, {"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30}]},
           {"id": 3, "startWaypointId": 2, "endWaypointId": 1, "direction": 1, "points": [{"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30}, {"position": {"x": 0, "y": 0, "z": 1}, "maxSpeed": 30}]},
           {"id": 4, "startWaypointId": 2, "endWaypointId": 1, "direction": 1, "points": [{"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30}, {"position": {"x": 0, "y": 0, "z": 1}, "maxSpeed": 30}]})" + tail,
       "chain 2 point 1 (its last): no chain continues it for lane 1"},
      {"a chain without points", head + R"({"id": 3, "name": "Empty"})" + tail, "chain 3 \"Empty\": no points"},
      {"a direction out of range", head + R"({"id": 3, "direction": 7})" + tail, "waypointList[0].waypoints[0].direction"},
      {"a position of the wrong kind",
       head + R"({"id": 3, "points": [{"position": "north", "maxSpeed": 30}]})" + tail,
       "waypointList[0].waypoints[0].points[0].position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh capture for each case keeps the count of one line from including the lines of
    // earlier cases.
    lw::LogCapture log;
    WaypointSystem ws;
    EXPECT_FALSE(ws.load(c.document, "waypoints.json"));
    EXPECT_FALSE(ws.ready());
    EXPECT_TRUE(ws.startPoints.empty());
    // An assertion that stops the test, because the checks below read lines()[0].
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.named), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("city traffic stays parked"), std::string::npos) << log.lines()[0];
  }
  // The counterpart: a sound document loads without a single line, so the line above marks a
  // broken network and not loading as such.
  lw::LogCapture log;
  WaypointSystem ws;
  EXPECT_TRUE(ws.load(kSoundDocument, "waypoints.json"));
  EXPECT_TRUE(log.lines().empty());
}

TEST(WaypointNetwork, CityTrafficOnABrokenNetworkStaysParkedWhereItStands) {
  Waypoints broken = LoopNetwork{}.build();
  // The loop's chains have ids 0 to 3, so 42 names none of them.
  broken.waypoints[2]->endWaypointId = 42;
  // The capture must exist before the scene, whose constructor sets up the network and so logs the
  // line.
  lw::LogCapture log;
  TrafficScene t(broken, {.poolSize = 3, .spawn = 3});
  EXPECT_TRUE(log.contains("chain 2 \"side 2\"")) << "the line names the chain";
  std::vector<lw::vec3> before;
  for (CarAISystem* car : t.cars) {
    EXPECT_FALSE(car->driving());
    before.push_back(car->transform().position());
  }
  t.play.seconds(3);
  for (std::size_t i = 0; i < t.cars.size(); ++i) {
    // Even at the loop's bend speed of 20 km/h a car would cover nearly 17 m in 3 s, so half a
    // metre tells standing from driving.
    EXPECT_LT(glm::distance(t.cars[i]->transform().position(), before[i]), 0.5f);
    // On flat ground a car could stand still with its wheels free; the torque shows that it is
    // held.
    EXPECT_GT(t.cars[i]->wheels.frontWheels.FrontLeft.wheelCollider->brakeTorque, 0.f) << "braked";
  }
}

TEST(WaypointNetwork, MoreCityCarsThanStartPointsLeaveTheRestParkedWithOneLine) {
  lw::LogCapture log;
  TrafficScene t(LoopNetwork{}.build(), {.poolSize = 10, .spawn = 10});
  const auto driving = std::count_if(t.cars.begin(), t.cars.end(), [](const CarAISystem* c) { return c->driving(); });
  EXPECT_EQ(driving, 4) << "one car on each of the loop's start points";
  const auto lines = std::count_if(log.lines().begin(), log.lines().end(),
                                   [](const std::string& l) { return l.find("every start point") != std::string::npos; });
  // Six cars find no start point, yet they share one line instead of logging one each.
  EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace laneway

namespace laneway {
namespace {

TEST(WaypointNetwork, ABrokenShippedNetworkIsShownToThePlayerAndTrafficStaysParked) {
  // The process id keeps test processes that run at the same time out of each other's directory.
  const std::string assets = ::testing::TempDir() + "traffic_assets_" + std::to_string(::getpid());
  std::filesystem::create_directories(assets + "/WaypointSystem");
  // The stream is a temporary, so the file is closed at the end of this statement, before the
  // scene reads it.
  std::ofstream(assets + "/WaypointSystem/waypoints.json")
      << R"({"waypointList": [{"waypoints": [{"id": 1, "name": "Main", "endWaypointId": 9, "points": [
           {"position": {"x": 0, "y": 0, "z": 0}, "maxSpeed": 30, "startPoint": true},
           {"position": {"x": 0, "y": 0, "z": 20}, "maxSpeed": 30}]}]}]})";
  // The resource root is shared by the whole process, so it is kept here and put back before the
  // assertions that can leave the test early.
  const std::string shipped = lw::Resources::root();
  lw::Resources::setRoot(assets);
  data::ShippedProblems::clear();
  {
    // Without a network in code the component keeps its asset name and reads the document from the
    // replaced root. The block destroys the scene before the root changes back.
    TrafficScene t(std::nullopt, {.poolSize = 1, .spawn = 1}, {}, WaypointSystem::kResource);
    EXPECT_FALSE(t.network->ready());
    EXPECT_FALSE(t.cars[0]->driving());
  }
  // Taken as a copy, since the list is cleared before it is checked.
  const auto lines = data::ShippedProblems::lines();
  lw::Resources::setRoot(shipped);
  data::ShippedProblems::clear();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("waypoints.json: chain 1 \"Main\" point 1 (its last): endWaypointId 9 names no chain"),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace laneway
