/*
 * Works out once which pairs of chains conflict, then arbitrates the cars' claims on them while
 * the game runs. build links the chains, flattens each candidate to an outline, tests the pairs
 * and fills conflicts_, whose keys are the guarded chains. request, claim and the release calls
 * only edit claims_, which blocked checks against that table. build has to come first: with an
 * empty table each chain counts as unguarded and is granted at once. Cars are known by address
 * alone, so a car must give up its claims before it is destroyed.
 */
#include "game/traffic/crossings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "game/traffic/waypoints.h"

namespace laneway {
namespace {

using lw::vec2;

vec2 flat(lw::vec3 p) { return {p.x, p.z}; }

float pointToSegment(vec2 p, vec2 a, vec2 b) {
  const vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // The clamp keeps the nearest point on the segment: for p (5,3), a (0,0), b (4,0), t is 20/16 =
  // 1.25, cut to 1, so the distance is taken to b. A zero-length segment is measured from a.
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::distance(p, a + ab * t);
}

float cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

float segmentToSegment(vec2 a, vec2 b, vec2 c, vec2 d) {
  const float d1 = cross(b - a, c - a), d2 = cross(b - a, d - a);
  const float d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
  // Segments cross when each has its ends strictly on both sides of the other. Touching or
  // collinear ones give a zero product and fall through to the end distances, which also yield 0
  // where they meet.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  return std::min({pointToSegment(a, c, d), pointToSegment(b, c, d), pointToSegment(c, a, b), pointToSegment(d, a, b)});
}

struct Outline {
  std::vector<vec2> points;
  // Inverted limits, so the first point sets both corners and an outline without points fails the
  // box test in closerThan.
  vec2 min{1e30f}, max{-1e30f};
  bool turns = false;  // it changes heading by more than kTurningDegrees
};

constexpr float kTurningDegrees = 30;

Outline outlineOf(const Waypoint& chain) {
  Outline o;
  for (const Points& p : chain.points) {
    o.points.push_back(flat(p.position));
    o.min = glm::min(o.min, o.points.back());
    o.max = glm::max(o.max, o.points.back());
  }
  if (o.points.size() >= 3) {
    const vec2 first = o.points[1] - o.points[0], last = o.points.back() - o.points[o.points.size() - 2];
    // Only the first and last headings count: a right-angle corner gives 0, below cos 30 = 0.87,
    // so it turns. The floor avoids dividing by zero.
    const float cosine = glm::dot(first, last) / std::max(1e-6f, glm::length(first) * glm::length(last));
    o.turns = cosine < std::cos(glm::radians(kTurningDegrees));
  }
  return o;
}

bool closerThan(const Outline& a, const Outline& b, float distance) {
  if (a.min.x > b.max.x + distance || b.min.x > a.max.x + distance || a.min.y > b.max.y + distance ||
      b.min.y > a.max.y + distance)
    return false;
  for (std::size_t i = 0; i + 1 < a.points.size(); ++i)
    for (std::size_t j = 0; j + 1 < b.points.size(); ++j)
      if (segmentToSegment(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1]) < distance) return true;
  return false;
}

/// Ways on from each chain and ways in to it, by id, whatever the lane.
struct Links {
  std::map<int, std::set<int>> next, previous;
  explicit Links(const Waypoints& network) {
    for (const auto& chain : network.waypoints) {
      // A named end is the only way on; otherwise each chain naming this one as its start is a way
      // on.
      if (chain->endWaypointId >= 0) {
        next[chain->id].insert(chain->endWaypointId);
        continue;
      }
      for (const auto& other : network.waypoints)
        if (other->startWaypointId == chain->id) next[chain->id].insert(other->id);
    }
    for (const auto& [from, tos] : next)
      for (int to : tos) previous[to].insert(from);
  }
  static const std::set<int>& of(const std::map<int, std::set<int>>& m, int id) {
    static const std::set<int> none;
    const auto it = m.find(id);
    return it == m.end() ? none : it->second;
  }
  /// A chain that leads from one named chain into another: a way through a crossing or round a corner.
  static bool connecting(const Waypoint& chain) { return chain.startWaypointId >= 0 && chain.endWaypointId >= 0; }
  bool guarded(int id) const {
    for (int from : of(previous, id))
      if (of(next, from).size() >= 2) return true;  // it leaves a split
    for (int to : of(next, id))
      if (of(previous, to).size() >= 2) return true;  // it runs into a merge
    return false;
  }
  static bool share(const std::set<int>& a, const std::set<int>& b) {
    return std::any_of(a.begin(), a.end(), [&](int id) { return b.count(id) > 0; });
  }
};

}  // namespace

void Crossings::build(const Waypoints& network, float laneWidth, const CrossingSettings& settings) {
  settings_ = settings;
  conflicts_.clear();
  claims_.clear();
  const Links links(network);
  std::vector<std::pair<int, Outline>> guarded;
  for (const auto& chain : network.waypoints)
    if (links.guarded(chain->id) || Links::connecting(*chain)) guarded.emplace_back(chain->id, outlineOf(*chain));
  for (std::size_t i = 0; i < guarded.size(); ++i)
    for (std::size_t j = i + 1; j < guarded.size(); ++j) {
      const int a = guarded[i].first, b = guarded[j].first;
      // Tested before the merge, so two ways out of one chain never conflict, even if they join
      // again.
      if (Links::share(Links::of(links.previous, a), Links::of(links.previous, b))) continue;  // one queue
      if (Links::of(links.next, a).count(b) || Links::of(links.next, b).count(a)) continue;    // one after the other
      const bool merge = Links::share(Links::of(links.next, a), Links::of(links.next, b));
      // A turning car sweeps wider than its lane: ways where either turns keep two lanes apart.
      const bool turning = guarded[i].second.turns || guarded[j].second.turns;
      // With 3.5 m lanes this is 3.15 m, or 7.35 m when either chain turns.
      const float near = laneWidth * (turning ? settings.turningShare : settings.conflictShare);
      if (!merge && !closerThan(guarded[i].second, guarded[j].second, near)) continue;
      conflicts_[a].push_back(b);
      conflicts_[b].push_back(a);
    }
}

const std::vector<int>& Crossings::conflictsOf(int chainId) const {
  static const std::vector<int> none;
  const auto it = conflicts_.find(chainId);
  return it == conflicts_.end() ? none : it->second;
}

Crossings::Claim* Crossings::find(int chainId, const void* car) {
  for (Claim& c : claims_)
    if (c.chain == chainId && c.car == car) return &c;
  return nullptr;
}

bool Crossings::blocked(const Claim& ask) const {
  const std::vector<int>& conflicts = conflictsOf(ask.chain);
  for (const Claim& other : claims_) {
    // A car's own claims never block it, so it can hold two conflicting chains in succession.
    if (other.car == ask.car || std::find(conflicts.begin(), conflicts.end(), other.chain) == conflicts.end()) continue;
    // The first to ask goes first (ties by identity, so two cars asking at once never both go).
    if (other.granted || other.since < ask.since ||
        (other.since == ask.since && std::less<const void*>()(other.car, ask.car)))
      return true;
  }
  return false;
}

bool Crossings::request(int chainId, const void* car, double now) {
  if (!guarded(chainId)) return true;
  // Runs before find, because erasing moves claims and would invalidate the pointer. A car that
  // asks at 10.0 and next at 10.6 has lost its place and queues anew from 10.6.
  std::erase_if(claims_, [&](const Claim& c) { return !c.granted && now - c.lastAsked > settings_.staleWait; });
  Claim* ask = find(chainId, car);
  if (!ask) {
    claims_.push_back({car, chainId, false, now, now});
    // push_back may reallocate, so the pointer is taken afterwards.
    ask = &claims_.back();
  }
  ask->lastAsked = now;
  if (!ask->granted && !blocked(*ask)) ask->granted = true;
  return ask->granted;
}

void Crossings::claim(int chainId, const void* car) {
  if (!guarded(chainId)) return;
  if (Claim* c = find(chainId, car)) {
    // Granted without consulting blocked, so conflicting chains may both be held; new requests
    // then wait for both.
    c->granted = true;
    return;
  }
  // The zero times are harmless: since and staleness matter only for claims not yet granted.
  claims_.push_back({car, chainId, true, 0, 0});
}

void Crossings::release(int chainId, const void* car) {
  std::erase_if(claims_, [&](const Claim& c) { return c.chain == chainId && c.car == car; });
}

void Crossings::releaseAll(const void* car) {
  std::erase_if(claims_, [&](const Claim& c) { return c.car == car; });
}

bool Crossings::holds(int chainId, const void* car) const {
  return std::any_of(claims_.begin(), claims_.end(),
                     [&](const Claim& c) { return c.chain == chainId && c.car == car && c.granted; });
}

// May exceed one: a chain is not in its own conflict list, so cars can follow each other through
// it.
int Crossings::holders(int chainId) const {
  return static_cast<int>(
      std::count_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.chain == chainId && c.granted; }));
}

}  // namespace laneway
