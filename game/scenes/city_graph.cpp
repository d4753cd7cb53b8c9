/*
 * Turns a JSON city document into a CityGraph and derives the ground geometry from it: road widths
 * and the rectangles of intersections, roads, blocks and the lot. The readers depend on their
 * order, since roads look up kinds and intersections, blocks look up intersections, and the lot
 * looks up blocks. A bad entry is reported in the graph's problems and reading goes on, so a
 * returned graph may be incomplete and ok() tells whether it is. Sizes are worked out from the
 * road list on each call and nothing is cached, so they follow whatever roads the graph holds.
 */
#include "game/scenes/city_graph.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace laneway {
namespace {

// Every chain of the traffic network carries this many lanes of one direction.
constexpr int kLanesEachWay = 2;
// Narrowest intersection half-size, m, where no road crosses along one axis.
constexpr float kMinIntersectionHalf = 3.f;

// readBlocks passes these entries one by one, so a new kind needs an entry here and another there.
const std::pair<const char*, BlockKind> kBlockKinds[] = {{"downtown", BlockKind::Downtown},
                                                         {"midrise", BlockKind::Midrise},
                                                         {"houses", BlockKind::Houses},
                                                         {"park", BlockKind::Park},
                                                         {"lot", BlockKind::Lot}};

// Gives -1 after reporting an unknown id, so callers must test the index before using it on the
// intersections.
int intersectionRef(const CityGraph& g, data::Fields& f, const char* field) {
  std::string id;
  f.read(field, id);
  const int index = g.findIntersection(id);
  if (index < 0) f.problems().error(f.where() + "." + field, "no intersection \"" + id + "\"");
  return index;
}

void readKinds(CityGraph& g, data::Fields& root) {
  root.list("roadKinds", [&](data::Fields& f) {
    RoadKind k;
    f.read("name", k.name);
    f.read("lanes", k.lanes);
    f.read("median", k.median);
    f.read("speed", k.speed);
    f.read("oneWay", k.oneWay);
    // The count is for one direction: a two-way road of this kind has four lanes in all.
    if (k.lanes != kLanesEachWay)
      f.problems().error(f.where() + ".lanes", "the traffic drives two lanes of one direction; " + std::to_string(k.lanes) +
                                                   " is not supported");
    if (k.speed <= 0) f.problems().error(f.where() + ".speed", "must be above 0 km/h");
    // A kind with a reported problem is still kept, so roads that name it resolve and don't each
    // raise a second error.
    g.kinds.push_back(k);
  });
}

void readRoads(CityGraph& g, data::Fields& root) {
  root.list("roads", [&](data::Fields& f) {
    Road r;
    r.from = intersectionRef(g, f, "from");
    r.to = intersectionRef(g, f, "to");
    std::string kind;
    f.read("kind", kind);
    // The search doesn't stop at a match, so the last of several kinds with the same name wins.
    for (std::size_t k = 0; k < g.kinds.size(); ++k)
      if (g.kinds[k].name == kind) r.kind = int(k);
    if (r.kind < 0) f.problems().error(f.where() + ".kind", "no road kind \"" + kind + "\"");
    // These were reported above; leaving now keeps at() from indexing with -1.
    if (r.from < 0 || r.to < 0 || r.kind < 0) return;
    const lw::vec2 d = g.at(r.to) - g.at(r.from);
    // The comparison is exact: a road from (0, 0) to (80, 0.5) is refused, not snapped to the
    // axis. The rectangles below rely on it.
    if (r.from == r.to || (d.x != 0 && d.y != 0))
      f.problems().error(f.where(), "a road must run straight along x or z between two intersections");
    else
      g.roads.push_back(r);
  });
}

void readBlocks(CityGraph& g, data::Fields& root) {
  root.list("blocks", [&](data::Fields& f) {
    Block b;
    b.from = intersectionRef(g, f, "from");
    b.to = intersectionRef(g, f, "to");
    f.readEnum("kind", b.kind, {kBlockKinds[0], kBlockKinds[1], kBlockKinds[2], kBlockKinds[3], kBlockKinds[4]});
    // blockRect indexes the intersections with both corners, so a block missing either one is
    // dropped.
    if (b.from >= 0 && b.to >= 0) g.blocks.push_back(b);
  });
}

void readLot(CityGraph& g, data::Fields& root) {
  root.object("parkingLot", [&](data::Fields& f) {
    ParkingLot& lot = g.lot;
    std::string block;
    f.read("block", block);
    // The lot is named by the id of its block's `from` corner, and the block must also be of kind
    // Lot. Blocks must have been read by now.
    for (std::size_t i = 0; i < g.blocks.size(); ++i)
      if (g.intersections[g.blocks[i].from].id == block && g.blocks[i].kind == BlockKind::Lot) lot.block = int(i);
    if (lot.block < 0) f.problems().error(f.where() + ".block", "no lot block starting at \"" + block + "\"");
    f.read("bayWidth", lot.bayWidth);
    f.read("bayLength", lot.bayLength);
    f.list("rows", [&](data::Fields& row) {
      float x = 0, z = 0, heading = 0;
      int count = 0;
      row.read("x", x);
      row.read("z", z);
      row.read("count", count);
      row.read("heading", heading);
      // A row starts at its edge x and grows along +x whatever its heading. With x = 10 and bays
      // 2.7 m wide, the first centres are at 11.35 and 14.05. The bay width must therefore be read
      // before the rows.
      for (int i = 0; i < count; ++i) lot.bays.push_back({{x + (float(i) + 0.5f) * lot.bayWidth, z}, heading});
    });
    f.list("entrances", [&](data::Fields& e) {
      LotEntrance entrance;
      e.read("side", entrance.side);
      e.read("from", entrance.from);
      e.read("to", entrance.to);
      lot.entrances.push_back(entrance);
    });
    // Read as floats so that a fraction such as 2.5 is reported instead of being cut to bay 2. The
    // range check needs the rows' bays to be complete.
    std::vector<float> targets;
    f.read("targetBays", targets);
    for (float t : targets) {
      if (t < 0 || t >= float(lot.bays.size()) || t != std::floor(t))
        f.problems().error(f.where() + ".targetBays", "no bay " + std::to_string(t));
      else
        lot.targetBays.push_back(int(t));
    }
  });
}

}  // namespace

// Levels beyond the list start again from its beginning: with three target bays, level 4 gets
// entry 4 % 3 = 1. The empty test also prevents a division by zero.
int ParkingLot::targetBayForLevel(std::size_t levelIndex) const {
  return targetBays.empty() ? -1 : targetBays[levelIndex % targetBays.size()];
}

// With 3.1 m lanes and two lanes each way, a two-way road without a median is 12.4 m wide and a
// one-way road 6.2 m.
float CityGraph::roadWidth(const Road& r) const {
  const RoadKind& k = kindOf(r);
  const int directions = k.oneWay ? 1 : 2;
  return float(directions * k.lanes) * laneWidth + k.median;
}

lw::vec2 CityGraph::direction(const Road& r) const { return glm::normalize(at(r.to) - at(r.from)); }

// Takes the widest road touching the intersection on each axis. A 12.4 m road along z and a 6.2 m
// road along x give {6.2, 3.1}; an axis no road is wide across gets the minimum.
lw::vec2 CityGraph::intersectionHalfSize(int intersection) const {
  lw::vec2 half(0);
  for (const Road& r : roads) {
    if (r.from != intersection && r.to != intersection) continue;
    // A road along z is wide across x, and the other way round.
    float& across = runsAlongX(r) ? half.y : half.x;
    across = std::max(across, roadWidth(r) * 0.5f);
  }
  return glm::max(half, lw::vec2(kMinIntersectionHalf));
}

GroundRect CityGraph::intersectionRect(int intersection) const {
  const lw::vec2 p = at(intersection), h = intersectionHalfSize(intersection);
  return {p.x - h.x, p.y - h.y, p.x + h.x, p.y + h.y};
}

// The road fills the gap between its two intersection squares, whichever end comes first. For
// squares spanning -6 to 6 and 74 to 86 along x, the smaller maxX is 6 and the larger minX is 74.
GroundRect CityGraph::roadRect(const Road& r) const {
  const GroundRect a = intersectionRect(r.from), b = intersectionRect(r.to);
  const float half = roadWidth(r) * 0.5f;
  const lw::vec2 p = at(r.from);
  if (runsAlongX(r))
    return {std::min(a.maxX, b.maxX), p.y - half, std::max(a.minX, b.minX), p.y + half};
  return {p.x - half, std::min(a.maxZ, b.maxZ), p.x + half, std::max(a.minZ, b.minZ)};
}

GroundRect CityGraph::blockRect(const Block& b) const {
  const lw::vec2 lo = glm::min(at(b.from), at(b.to)), hi = glm::max(at(b.from), at(b.to));
  // The roads along each side end at their intersections; their half-widths are the corner
  // squares' half-sizes, so the block starts where the corners' squares end.
  GroundRect rect{lo.x, lo.y, hi.x, hi.y};
  // Goes through all intersections on the block's outline, not just the corners, so a wider
  // junction halfway along a side pushes that whole side in. Exact equality works because lo and
  // hi are copied from the same stored positions.
  for (std::size_t i = 0; i < intersections.size(); ++i) {
    const lw::vec2 p = intersections[i].position, h = intersectionHalfSize(int(i));
    if (p.x == lo.x && p.y >= lo.y && p.y <= hi.y) rect.minX = std::max(rect.minX, lo.x + h.x);
    if (p.x == hi.x && p.y >= lo.y && p.y <= hi.y) rect.maxX = std::min(rect.maxX, hi.x - h.x);
    if (p.y == lo.y && p.x >= lo.x && p.x <= hi.x) rect.minZ = std::max(rect.minZ, lo.y + h.y);
    if (p.y == hi.y && p.x >= lo.x && p.x <= hi.x) rect.maxZ = std::min(rect.maxZ, hi.y - h.y);
  }
  return rect;
}

GroundRect CityGraph::lotRect() const {
  if (lot.block < 0) return {};
  return blockRect(blocks[lot.block]).inset(sidewalkWidth);
}

bool CityGraph::onDrivableGround(lw::vec2 p, float margin) const {
  if (intersectionAt(p, margin) >= 0) return true;
  for (const Road& r : roads)
    if (roadRect(r).contains(p, margin)) return true;
  // Without a lot, lotRect() is a zero rectangle that still contains the origin, so the index has
  // to be tested first.
  return lot.block >= 0 && lotRect().contains(p, margin);
}

// Where margins make squares overlap, the lowest index is returned.
int CityGraph::intersectionAt(lw::vec2 p, float margin) const {
  for (std::size_t i = 0; i < intersections.size(); ++i)
    if (intersectionRect(int(i)).contains(p, margin)) return int(i);
  return -1;
}

int CityGraph::findIntersection(std::string_view id) const {
  for (std::size_t i = 0; i < intersections.size(); ++i)
    if (intersections[i].id == id) return int(i);
  return -1;
}

CityGraph readCityGraph(std::string_view text, const std::string& path) {
  CityGraph g;
  g.problems.path = path;
  nlohmann::json doc;
  if (!data::parse(text, doc, g.problems)) return g;
  {
    data::Fields root(doc, "city", g.problems);
    root.read("name", g.name);
    root.read("laneWidth", g.laneWidth);
    root.read("sidewalkWidth", g.sidewalkWidth);
    root.read("kerbHeight", g.kerbHeight);
    readKinds(g, root);
    root.list("intersections", [&](data::Fields& f) {
      Intersection n;
      f.read("id", n.id);
      f.read("x", n.position.x);
      f.read("z", n.position.y);
      // Tested before the push, or each intersection would find itself. A duplicate is still
      // stored, but lookups by id return the first.
      if (g.findIntersection(n.id) >= 0) f.problems().error(f.where() + ".id", "\"" + n.id + "\" is used twice");
      g.intersections.push_back(n);
    });
    readRoads(g, root);
    readBlocks(g, root);
    readLot(g, root);
  }
  // Checked after reading, so a document whose roads were all refused gets this problem too.
  if (g.roads.empty()) g.problems.error("city.roads", "the city has no road");
  if (g.lot.block < 0) g.problems.error("city.parkingLot", "the city has no parking lot");
  return g;
}

// A resource that can't be loaded still yields a graph, with the failure among its problems, so
// callers check ok() in either case.
CityGraph loadCityGraph(const std::string& resourceName) {
  lw::ResourceError error;
  auto text = lw::Resources::text(resourceName, &error);
  if (!text) {
    CityGraph g;
    g.problems.path = resourceName;
    g.problems.error("document", error.message);
    g.problems.log();
    return g;
  }
  // Problems name the found file where there is one, otherwise the resource name.
  CityGraph g = readCityGraph(*text, lw::Resources::find(resourceName, {".json"}).value_or(resourceName));
  g.problems.log();
  return g;
}

}  // namespace laneway
