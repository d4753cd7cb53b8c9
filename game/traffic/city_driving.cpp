// The city half of the traffic driver: chain after chain along the waypoint network, the
// chains chosen a little ahead, the speed the road ahead allows, and right of way where
// chains cross.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/traffic/car_ai_system.h"

namespace laneway {
namespace {

lw::vec2 flat(lw::vec3 p) { return {p.x, p.z}; }

constexpr float kSamePoint = 0.05f;  // m: consecutive points closer than this are one place
constexpr float kNoBend = 1e-3f;     // rad: a turn flatter than this is no bend
constexpr float kKmh = 3.6f;         // km/h per m/s

/// The polyline ahead of a car, point by point, with the lowest squared speed (m/s)^2 it
/// allows now: every point's limit and every bend's speed, each still reachable by braking at
/// `decel` over the distance to it.
struct RoadAhead {
  float decel, grip;
  lw::vec2 before{0}, last{0};
  bool hasBefore = false;
  float distance = 0;  // m from the car to `last`
  float allowed2 = std::numeric_limits<float>::infinity();

  void limit(float speed2, float at) { allowed2 = std::min(allowed2, speed2 + 2 * decel * std::max(0.f, at)); }
  /// The next point; false once it lies beyond `horizon`.
  bool visit(lw::vec2 p, float kmh, float horizon) {
    const float step = glm::distance(last, p);
    if (step >= kSamePoint) {
      if (hasBefore) bendAtLast(p, step);
      before = last, last = p, hasBefore = true;
      distance += step;
    }
    const float v = kmh / kKmh;
    limit(v * v, distance);
    return distance < horizon;
  }
  /// A polyline sampling a circle of radius R turns by chord / R at each point.
  void bendAtLast(lw::vec2 next, float step) {
    const lw::vec2 in = last - before, out = next - last;
    const float inLength = glm::length(in);
    const float turn = std::acos(std::clamp(glm::dot(in, out) / (inLength * step), -1.f, 1.f));
    if (turn < kNoBend) return;
    const float radius = 0.5f * (inLength + step) / turn;
    limit(grip * radius, distance);
  }
};

}  // namespace

void CarAISystem::followWaypoints() {
  const lw::vec3 position = transform().position();
  const lw::vec3 target{activePointPosition.x, position.y, activePointPosition.z};
  const float reach = std::max(settings.arrivalDistance, getSpeedWithoutClamp() / kKmh * settings.arrivalTime);
  if (!waypoint || glm::distance(position, target) >= reach) return;
  WaypointSystem* network = WaypointSystem::instance.get();
  if (!network) return;  // the network left with its scene: keep the last target
  WaypointRef next = waypoint;
  int point = activePoint + 1;
  const bool planned = activePoint >= waypoint->lastIndex() && !route_.planned.empty() && route_.after == waypoint;
  if (planned) {
    next = route_.planned.front().chain;  // the way on chosen ahead
    point = route_.planned.front().entry;
  } else if (activePoint >= waypoint->lastIndex()) {
    if (waypoint->endWaypointId < 0) {
      next = network->getRandomWaypointWithStartID(waypoint->id, activeStrip);
      point = 0;
    } else {
      next = network->getWaypointWithId(waypoint->endWaypointId);
      point = waypoint->endWaypointPointId;
    }
  }
  if (next && next != waypoint && network->crossings.guarded(next->id) && !network->crossings.holds(next->id, this)) {
    // Another car holds the crossing: aim at this chain's end meanwhile and wait there.
    activePointPosition = laneEnd(*network);
    return;
  }
  if (!next || next->points.empty()) {
    lw::Log::write(sceneObject().name, ": no chain continues chain ", waypoint->id, " at point ", activePoint,
                   " for lane ", activeStrip, "; the car stops there");
    driving_ = false;
    standStill();
    return;
  }
  if (planned) {
    route_.planned.erase(route_.planned.begin());
    route_.after = next;  // the rest of the plan still holds
  }
  waypoint = next;
  activePoint = std::clamp(point, 0, next->lastIndex());
  MaxSpeed = waypoint->points[static_cast<std::size_t>(activePoint)].maxSpeed;
  activePointPosition = network->getActivePosition(*waypoint, activePoint, activeStrip);
}

lw::vec3 CarAISystem::laneEnd(const WaypointSystem& network) const {
  const auto& p = waypoint->points;
  const int last = waypoint->lastIndex();
  if (last < 1) return activePointPosition;
  const lw::vec3 along = p[static_cast<std::size_t>(last)].position - p[static_cast<std::size_t>(last) - 1].position;
  return network.getActivePosition(*waypoint, last - 1, activeStrip) + along;
}

void CarAISystem::planRoute(const WaypointSystem& network) {
  if (route_.after != waypoint || route_.lane != activeStrip) {  // put elsewhere from outside: plan afresh
    route_.planned.clear();
    route_.after = waypoint;
    route_.lane = activeStrip;
  }
  while (static_cast<int>(route_.planned.size()) < settings.plannedChains) {
    const Waypoint& last = route_.planned.empty() ? *waypoint : *route_.planned.back().chain;
    PlannedChain next;
    if (last.endWaypointId < 0) {
      next.chain = network.getRandomWaypointWithStartID(last.id, activeStrip);
    } else {
      next.chain = network.getWaypointWithId(last.endWaypointId);
      next.entry = last.endWaypointPointId;
    }
    if (!next.chain || next.chain->points.empty()) return;  // followWaypoints names it on arrival
    next.entry = std::clamp(next.entry, 0, next.chain->lastIndex());
    route_.planned.push_back(next);
  }
}

float CarAISystem::limitAhead(WaypointSystem& network) {
  Crossings& crossings = network.crossings;
  const auto hold = [&](const WaypointRef& chain) {
    if (std::find(route_.held.begin(), route_.held.end(), chain) == route_.held.end()) route_.held.push_back(chain);
  };
  waitingAtCrossing_ = false;
  if (crossings.guarded(waypoint->id) && !crossings.holds(waypoint->id, this)) {
    crossings.claim(waypoint->id, this);  // in it already: the others yield
    hold(waypoint);
  }
  const float decel = settings.planDecel;
  const float speed = getSpeedWithoutClamp() / kKmh, top = std::max(speed, MaxSpeed / kKmh);
  const float braking = speed * speed / (2 * decel);
  const float horizon = top * top / (2 * decel) + settings.crossingAsk;

  const auto& points = waypoint->points;
  const lw::vec2 car = flat(transform().position());
  const lw::vec2 target = flat(points[static_cast<std::size_t>(activePoint)].position);
  RoadAhead road{decel, settings.bendGrip};
  road.last = activePoint > 0 ? flat(points[static_cast<std::size_t>(activePoint) - 1].position) : car;
  road.distance = glm::distance(car, target) - glm::distance(road.last, target);
  // False once the walk has gone past the horizon.
  const auto walk = [&](const Waypoint& chain, int from) {
    for (int i = from; i <= chain.lastIndex(); ++i) {
      const Points& p = chain.points[static_cast<std::size_t>(i)];
      if (!road.visit(flat(p.position), p.maxSpeed, horizon)) return false;
    }
    return true;
  };
  if (walk(*waypoint, activePoint))
    for (const PlannedChain& next : route_.planned) {
      const Waypoint& chain = *next.chain;
      if (crossings.guarded(chain.id) && !crossings.holds(chain.id, this)) {
        const lw::vec2 entry = flat(chain.points[static_cast<std::size_t>(next.entry)].position);
        const float stopAt = road.distance + glm::distance(road.last, entry) - settings.crossingStop;
        const bool asked = stopAt <= braking + settings.crossingAsk;
        if (!asked || !crossings.request(chain.id, this, lw::Time::time())) {
          waitingAtCrossing_ = asked;
          road.limit(0, stopAt);  // stop short of it; nothing beyond matters now
          break;
        }
        hold(next.chain);
      }
      if (!walk(chain, next.entry)) break;
    }
  return std::sqrt(road.allowed2) * kKmh;
}

void CarAISystem::releaseCrossings(WaypointSystem& network) {
  const lw::vec2 car = flat(transform().position());
  const auto stillNeeded = [&](const WaypointRef& chain) {
    if (chain == waypoint) return true;
    for (const PlannedChain& p : route_.planned)
      if (p.chain == chain) return true;
    // Just driven out of it: kept until the car is clear of its end.
    const Points* end = chain->getLastPoint();
    return end && glm::distance(car, flat(end->position)) < settings.crossingClear;
  };
  std::erase_if(route_.held, [&](const WaypointRef& chain) {
    if (stillNeeded(chain)) return false;
    network.crossings.release(chain->id, this);
    return true;
  });
}

std::vector<WaypointRef> CarAISystem::plannedRoute() const {
  std::vector<WaypointRef> chains;
  for (const PlannedChain& p : route_.planned) chains.push_back(p.chain);
  return chains;
}

}  // namespace laneway
