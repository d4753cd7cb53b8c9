/*
 * Reads the city's waypoint network, checks it, and answers the questions traffic cars ask about
 * it. On waking, the component finds its JSON asset and passes the text to load, which parses it
 * and hands the first network in the list to use. There the network is checked again, stored, and
 * turned into crossings and a list of start points. Any problem on the way leaves the component
 * not ready, with the reason in problem_. Chains refer to each other by id rather than by index,
 * and a chain is followed either through its explicit end link or by chains whose start id equals
 * its own id.
 */
#include "game/traffic/waypoints.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/single_instance.h"
#include "game/garage/data_reader.h"

namespace laneway {

// ---- the records ----

void Waypoints::addWaypoint(std::shared_ptr<Waypoint> waypoint) {
  waypoints.push_back(std::move(waypoint));
  // Counts up on each addition but does not give the chain its id; the caller sets that.
  ++lastId;
}

WaypointRef Waypoints::getWaypointWithID(int id) const {
  // A linear search in which the first match wins, so a later chain with the same id cannot be
  // reached this way. checkNetwork reports such duplicates.
  for (const auto& w : waypoints)
    if (w && w->id == id) return w;
  return nullptr;
}

WaypointRef Waypoints::get(int index) const {
  if (index < 0 || index >= getCount()) return nullptr;
  return waypoints[static_cast<std::size_t>(index)];
}

void Waypoints::removeIndex(int index) {
  // An index out of range is ignored. Chains behind the removed one move down by one index, while
  // the ids that link chains stay valid.
  if (index >= 0 && index < getCount()) waypoints.erase(waypoints.begin() + index);
}

void Waypoints::removeItem(const Waypoint& waypoint) {
  // Compares addresses, not ids, so an equal copy removes nothing. The reference may dangle
  // afterwards if the network was the chain's last owner.
  std::erase_if(waypoints, [&](const std::shared_ptr<Waypoint>& w) { return w.get() == &waypoint; });
}

// ---- reading ----

namespace {

void readPoint(data::Fields& f, Waypoint& chain) {
  Points p;
  f.read("position", p.position);
  f.read("maxSpeed", p.maxSpeed);
  f.read("startPoint", p.startPoint);
  chain.points.push_back(p);
}

void readChain(data::Fields& f, Waypoints& collection) {
  auto chain = std::make_shared<Waypoint>();
  f.read("expanded", chain->expanded);
  f.read("name", chain->name);
  f.read("id", chain->id);
  f.read("startWaypointId", chain->startWaypointId);
  f.read("endWaypointId", chain->endWaypointId);
  f.read("endWaypointPointId", chain->endWaypointPointId);
  // Read as a plain int so that a number outside the enum is reported with its place in the
  // document and never cast to a direction that does not exist.
  int direction = static_cast<int>(chain->direction);
  f.read("direction", direction);
  if (direction < 0 || direction > static_cast<int>(WaypointDirection::Right))
    f.problems().error(f.where() + ".direction", "expected 0 (Default), 1 (Left) or 2 (Right), not " + std::to_string(direction));
  else
    chain->direction = static_cast<WaypointDirection>(direction);
  f.list("points", [&](data::Fields& p) { readPoint(p, *chain); });
  // Added directly and not through addWaypoint, because lastId is read from the document and must
  // not be counted up as well.
  collection.waypoints.push_back(std::move(chain));
}

/// "chain 4 \"Main Street\"", the way every network problem names its chain.
std::string chainName(const Waypoint& w) {
  std::string out = "chain " + std::to_string(w.id);
  if (!w.name.empty()) out += " \"" + w.name + "\"";
  return out;
}

/// Whether a chain may be taken by a car in `lane` when it is one of several successors.
bool laneMayTake(WaypointDirection direction, int lane) {
  switch (direction) {
    case WaypointDirection::Default: return true;
    // Lane -1 is the left lane and 1 the right one. A car in any other lane gets just the Default
    // chains when there is a choice.
    case WaypointDirection::Left: return lane == -1;
    case WaypointDirection::Right: return lane == 1;
  }
  return false;
}

/// Visits the chains that may follow `startId` for a car in `lane`, in network order, with no
/// list: a traffic car asks at the end of every chain it drives.
template <class Visit>
void forEachSuccessor(const Waypoints& network, int startId, int lane, Visit visit) {
  // Successors are counted first without regard to lane, because a sole successor is open to both
  // lanes whatever its direction. With one Left and one Right successor, lane 1 visits just the
  // Right one; with two Left successors it visits none.
  int following = 0;
  for (const auto& w : network.waypoints)
    if (w && w->startWaypointId == startId) ++following;
  for (const auto& w : network.waypoints)
    if (w && w->startWaypointId == startId && (following < 2 || laneMayTake(w->direction, lane))) visit(w);
}

int successorCount(const Waypoints& network, int startId, int lane) {
  int n = 0;
  forEachSuccessor(network, startId, lane, [&](const WaypointRef&) { ++n; });
  return n;
}

void checkEndLink(const Waypoints& network, const Waypoint& w, std::vector<std::string>& problems) {
  const std::string at = chainName(w) + " point " + std::to_string(w.lastIndex()) + " (its last)";
  // An id of 0 or more is an explicit link to a point of another chain. Such a chain needs no
  // successors, so the checks further down are skipped for it.
  if (w.endWaypointId >= 0) {
    WaypointRef next = network.getWaypointWithID(w.endWaypointId);
    if (!next)
      problems.push_back(at + ": endWaypointId " + std::to_string(w.endWaypointId) + " names no chain");
    else if (w.endWaypointPointId < 0 || w.endWaypointPointId > next->lastIndex())
      problems.push_back(at + ": endWaypointPointId " + std::to_string(w.endWaypointPointId) + " is not a point of " +
                         chainName(*next) + ", which has " + std::to_string(next->points.size()) + " points");
    return;
  }
  // One point alone gives no direction; eulerAnglesCalculator then takes it from the linked point.
  if (w.points.size() == 1) problems.push_back(at + ": a single-point chain needs an endWaypointId to head for");
  // Both lanes must have a way on. A fork with two Left chains passes for lane -1 and is reported
  // for lane 1.
  for (int lane : {-1, 1})
    if (successorCount(network, w.id, lane) == 0)
      problems.push_back(at + ": no chain continues it for lane " + std::to_string(lane));
}

}  // namespace

// Expects no null chains. The order of the problems matters, because load and use show the first
// one in full and give just the number of the rest.
std::vector<std::string> checkNetwork(const Waypoints& network) {
  std::vector<std::string> problems;
  if (network.waypoints.empty()) return {"no chains: the network is empty"};
  std::set<int> ids;
  bool anyStart = false;
  for (const auto& w : network.waypoints) {
    // Lookups by id would find the earlier chain and never this one.
    if (!ids.insert(w->id).second) problems.push_back(chainName(*w) + ": its id is used by an earlier chain");
    if (w->points.empty()) {
      problems.push_back(chainName(*w) + ": no points");
      continue;
    }
    for (int i = 0; i <= w->lastIndex(); ++i) {
      const Points& p = w->points[static_cast<std::size_t>(i)];
      const std::string at = chainName(*w) + " point " + std::to_string(i);
      if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.position.z))
        problems.push_back(at + ": position is not a number");
      // Written as a negated comparison so that NaN is caught along with zero and negative speeds.
      if (!(p.maxSpeed > 0)) problems.push_back(at + ": maxSpeed " + std::to_string(p.maxSpeed) + " km/h, a car would stand");
      anyStart = anyStart || p.startPoint;
    }
  }
  // Chains without points were reported above and have no last point to check.
  for (const auto& w : network.waypoints)
    if (!w->points.empty()) checkEndLink(network, *w, problems);
  if (!anyStart) problems.push_back("no start points: no point has startPoint set");
  return problems;
}

NetworkRead readWaypointMap(std::string_view text, const std::string& path) {
  NetworkRead out;
  data::Problems problems;
  problems.path = path;
  nlohmann::json document;
  if (data::parse(text, document, problems)) {
    data::Fields root(document, "", problems);
    root.list("waypointList", [&](data::Fields& c) {
      Waypoints collection;
      c.read("name", collection.name);
      c.read("lastId", collection.lastId);
      c.list("waypoints", [&](data::Fields& w) { readChain(w, collection); });
      out.map.waypointList.push_back(std::move(collection));
    });
  }
  for (const auto& e : problems.errors) out.problems.push_back(path + ": " + e);
  // The network is not checked after a reading error, since fields that failed to read would lead
  // to misleading follow-up problems.
  if (!out.problems.empty()) return out;
  if (out.map.waypointList.empty()) {
    out.problems.push_back(path + ": waypointList: empty, no network");
    return out;
  }
  // Just the first network is checked, the same one load goes on to use. Later entries in the list
  // are read but not examined.
  for (const auto& p : checkNetwork(out.map.waypointList.front())) out.problems.push_back(path + ": " + p);
  return out;
}

// ---- the component ----

void WaypointSystem::awake() {
  // Claimed even when no network gets loaded, so the component can still be found; onDestroy
  // releases it.
  lw::claimInstance(instance, *this);
  // Without an asset name nothing is read here, and the network can still come from a call to load
  // or use.
  if (asset.empty()) return;
  lw::ResourceError error;
  const auto path = lw::Resources::find(asset, {".json"});
  const auto text = path ? lw::Resources::readFile(*path, &error) : std::nullopt;
  if (!text) {
    // Two failures share this line: a file that was found but could not be read gives the read
    // error, and one that was not found gives the path where it was expected.
    const std::string line = (path ? error.message : lw::Resources::root() + "/" + asset + ".json: absent") +
                             ": no waypoint network, city traffic stays parked";
    lw::Log::line(line);
    data::ShippedProblems::note(line);
    return;
  }
  // The player sees a broken shipped network on screen, as any broken data file.
  if (!load(*text, *path)) data::ShippedProblems::note(problem_);
}

void WaypointSystem::onDestroy() { lw::releaseInstance(instance, *this); }

bool WaypointSystem::load(std::string_view text, const std::string& path) {
  NetworkRead read = readWaypointMap(text, path);
  if (!read.problems.empty()) {
    ready_ = false;
    // Three problems read as the first one followed by "(and 2 more)".
    problem_ = read.problems.front() +
               (read.problems.size() > 1 ? " (and " + std::to_string(read.problems.size() - 1) + " more)" : "") +
               "; city traffic stays parked";
    lw::Log::line(problem_);
    return false;
  }
  return use(read.map.waypointList.front(), path);
}

bool WaypointSystem::use(const Waypoints& network, const std::string& where) {
  // Emptied before the check, so a rejected network leaves no start points of the previous one
  // behind.
  startPoints.clear();
  // Repeats the check made by readWaypointMap, because use can also be called with a network that
  // did not come from a file.
  const auto problems = checkNetwork(network);
  ready_ = problems.empty();
  if (!ready_) {
    problem_ = where + ": " + problems.front() +
               (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "") +
               "; city traffic stays parked";
    lw::Log::line(problem_);
    // Replaces the previous network with an empty one that keeps the rejected network's name, so
    // queries find no chains.
    waypoints = Waypoints(network.name);
    return false;
  }
  waypoints = network;
  // Crossings and start points are built from the stored member, so the assignment has to come
  // first.
  crossings.build(waypoints, stripWidth);
  for (const auto& w : waypoints.waypoints)
    for (int i = 0; i <= w->lastIndex(); ++i)
      if (w->points[static_cast<std::size_t>(i)].startPoint) startPoints.push_back({w, i});
  return true;
}

bool WaypointSystem::getRandomStartPoint(WaypointRef& waypoint, int& point) {
  if (startPoints.empty()) {
    // Logged once, although every further car that asks is refused too. The output arguments keep
    // their values in that case.
    if (!startPointsOutLogged_)
      lw::Log::write("waypoint network: every start point is handed out; further city traffic stays parked");
    startPointsOutLogged_ = true;
    return false;
  }
  const int i = lw::Random::range(0, static_cast<int>(startPoints.size()));
  waypoint = startPoints[static_cast<std::size_t>(i)].waypoint;
  point = startPoints[static_cast<std::size_t>(i)].point;
  // Each start point is handed out once, so two cars do not begin on the same point. The entry is
  // copied to the outputs before it goes.
  startPoints.erase(startPoints.begin() + i);
  return true;
}

WaypointRef WaypointSystem::getRandomWaypointWithStartID(int startId, int lane) const {
  const int count = successorCount(waypoints, startId, lane);
  if (count == 0) return nullptr;
  // Picks by counting down during a second visit with the same filter, which gives each successor
  // an equal chance. With three successors and left at 1, the first visit sees 1, the second sees
  // 0 and is chosen, and the third sees -1.
  int left = lw::Random::range(0, count);
  WaypointRef chosen;
  forEachSuccessor(waypoints, startId, lane, [&](const WaypointRef& w) {
    if (left-- == 0) chosen = w;
  });
  return chosen;
}

WaypointRef WaypointSystem::getRandomWaypoint() const {
  // In an empty network every index is out of range for get, so the result is null.
  return waypoints.get(lw::Random::range(0, waypoints.getCount()));
}

lw::vec3 WaypointSystem::getActivePosition(const Waypoint& waypoint, int index, int lane) const {
  if (waypoint.points.empty()) return lw::vec3(0);
  // The last point and anything beyond it use the point before: in a chain of five, index 4 gives
  // point 3. A single-point chain gives point 0. The index must not be negative.
  const int target = index < waypoint.lastIndex() ? index : std::max(0, waypoint.lastIndex() - 1);
  const lw::vec3 centre = waypoint.points[static_cast<std::size_t>(target)].position;
  const lw::vec3 right = lw::angleAxis(eulerAnglesCalculator(waypoint, target), lw::kUp) * lw::kRight;
  // Each lane's line is half a strip from the centre line, at right angles to the segment's
  // heading. With stripWidth 4, lane 1 is 2 to the right, lane -1 is 2 to the left, and lane 0
  // stays on the centre.
  return centre + right * (stripWidth * 0.5f * static_cast<float>(lane));
}

float WaypointSystem::eulerAnglesCalculator(const Waypoint& waypoint, int index) const {
  const auto& p = waypoint.points;
  if (p.empty()) return 0;
  index = std::clamp(index, 0, waypoint.lastIndex());
  lw::vec3 from, to;
  // Every point but the last looks towards its successor.
  if (index < waypoint.lastIndex()) {
    from = p[static_cast<std::size_t>(index)].position;
    to = p[static_cast<std::size_t>(index) + 1].position;
  } else if (p.size() > 1) {
    // The last point has no outgoing segment, so it keeps the heading of the one that arrives at
    // it.
    from = p[static_cast<std::size_t>(index) - 1].position;
    to = p[static_cast<std::size_t>(index)].position;
  } else {
    // A lone point looks towards its end link. A missing chain or a point index outside it gives
    // heading 0 instead of reading past the list.
    WaypointRef end = waypoints.getWaypointWithID(waypoint.endWaypointId);
    if (!end || waypoint.endWaypointPointId < 0 || waypoint.endWaypointPointId > end->lastIndex()) return 0;
    from = p[0].position;
    to = end->points[static_cast<std::size_t>(waypoint.endWaypointPointId)].position;
  }
  return lw::heading(to - from);  // 0 for coincident points: no direction to look along
}

}  // namespace laneway
