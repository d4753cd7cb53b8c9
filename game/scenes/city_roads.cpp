// The city's roads: asphalt, lane markings, stop lines, zebra crossings, medians, the
// sidewalk round the outside of the ring and the ground.
#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/scenes/city_parts.h"

namespace laneway::city {
namespace {

using lw::vec2;
using lw::vec3;

// A road seen along its own axis: u runs from `from` towards `to` along x or z, v across.
struct RoadFrame {
  bool alongX;
  float centre;   // the road's centre line (z for roads along x, x for roads along z)
  float u0, u1;   // where the road meets its intersections' squares, u0 < u1
  float halfWidth, median;

  vec2 world(float u, float v) const { return alongX ? vec2(u, centre + v) : vec2(centre + v, u); }
  GroundRect rect(float ua, float ub, float va, float vb) const {
    const vec2 a = world(std::min(ua, ub), std::min(va, vb)), b = world(std::max(ua, ub), std::max(va, vb));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  /// Which side (+1 or -1 in v) lies right of travel towards +u (sign +1) or -u (sign -1).
  float rightSide(float sign) const { return alongX ? -sign : sign; }
};

RoadFrame frameOf(const CityGraph& g, const Road& r) {
  const GroundRect rect = g.roadRect(r);
  RoadFrame f;
  f.alongX = g.runsAlongX(r);
  f.centre = f.alongX ? g.at(r.from).y : g.at(r.from).x;
  f.u0 = f.alongX ? rect.minX : rect.minZ;
  f.u1 = f.alongX ? rect.maxX : rect.maxZ;
  f.halfWidth = g.roadWidth(r) * 0.5f;
  f.median = g.kindOf(r).median;
  return f;
}

void paint(Build& b, const std::shared_ptr<lw::Material>& surface, const GroundRect& r) {
  shapes::groundRect(b.batch.at(surface, r.centre()), {r.minX, r.minZ}, {r.maxX, r.maxZ}, b.look.markingLift);
}

void solidLine(Build& b, const RoadFrame& f, float ua, float ub, float v, const std::shared_ptr<lw::Material>& surface) {
  if (ub > ua) paint(b, surface, f.rect(ua, ub, v - b.look.lineWidth * 0.5f, v + b.look.lineWidth * 0.5f));
}

void dashedLine(Build& b, const RoadFrame& f, float ua, float ub, float v) {
  const float step = b.look.dashLength + b.look.dashGap;
  // Centre the pattern on the stretch so both ends look alike.
  const float count = std::floor((ub - ua + b.look.dashGap) / step);
  float u = ua + (ub - ua - (count * step - b.look.dashGap)) * 0.5f;
  for (; u + b.look.dashLength <= ub + 1e-3f; u += step) solidLine(b, f, u, u + b.look.dashLength, v, b.surfaces.paint);
}

void crossing(Build& b, const RoadFrame& f, float uNear, float uFar) {
  const float step = b.look.stripeWidth + b.look.stripeGap;
  const float across = 2 * f.halfWidth - b.look.stripeGap;
  const int stripes = int(across / step);
  float v = -f.halfWidth + (2 * f.halfWidth - (float(stripes) * step - b.look.stripeGap)) * 0.5f;
  for (int i = 0; i < stripes; ++i, v += step) paint(b, b.surfaces.paint, f.rect(uNear, uFar, v, v + b.look.stripeWidth));
}

void median(Build& b, const RoadFrame& f, float ua, float ub, std::minstd_rand& random) {
  const GroundRect rect = f.rect(ua, ub, -f.median * 0.5f, f.median * 0.5f);
  const bool planted = f.median >= 3;  // wide medians are lawns with trees, narrow ones concrete
  b.slab(rect, b.graph.kerbHeight, planted ? b.surfaces.lawn : b.surfaces.sidewalk);
  if (!planted) return;
  const int trees = int((ub - ua) / b.look.medianTreeSpacing);
  for (int i = 0; i < trees; ++i) {
    const float u = ua + (ub - ua) * (float(i) + 0.5f) / float(trees);
    tree(b, f.world(u, 0), random);
  }
}

void road(Build& b, const Road& r, std::minstd_rand& random) {
  const CityGraph& g = b.graph;
  const RoadFrame f = frameOf(g, r);
  const GroundRect rect = g.roadRect(r);
  shapes::groundRect(b.batch.at(b.surfaces.asphalt, rect.centre()), {rect.minX, rect.minZ}, {rect.maxX, rect.maxZ}, 0);

  const CityLook& look = b.look;
  crossing(b, f, f.u0 + 0.5f, f.u0 + 0.5f + look.crossingDepth);
  crossing(b, f, f.u1 - 0.5f - look.crossingDepth, f.u1 - 0.5f);
  const float lineStart = f.u0 + look.crossingDepth + 1.5f, lineEnd = f.u1 - look.crossingDepth - 1.5f;
  if (lineEnd <= lineStart) return;

  const RoadKind& kind = g.kindOf(r);
  const float edge = f.halfWidth - 0.3f;
  solidLine(b, f, lineStart, lineEnd, edge, b.surfaces.paint);
  solidLine(b, f, lineStart, lineEnd, -edge, b.surfaces.paint);
  if (kind.oneWay) {
    dashedLine(b, f, lineStart, lineEnd, 0);
  } else {
    if (f.median > 0)
      median(b, f, lineStart, lineEnd, random);
    else
      for (float v : {-0.15f, 0.15f}) solidLine(b, f, lineStart, lineEnd, v, b.surfaces.centrePaint);
    for (float side : {-1.f, 1.f}) dashedLine(b, f, lineStart, lineEnd, side * (f.median * 0.5f + g.laneWidth));
  }
  // Stop lines across each driven carriageway, where it meets the crossing.
  const bool towardsHigherU = f.alongX ? g.at(r.to).x > g.at(r.from).x : g.at(r.to).y > g.at(r.from).y;
  for (float sign : {1.f, -1.f}) {
    const bool driven = !kind.oneWay || (sign > 0) == towardsHigherU;
    if (!driven) continue;
    const float side = f.rightSide(sign);
    const float vNear = kind.oneWay ? -f.halfWidth : side * f.median * 0.5f, vFar = kind.oneWay ? f.halfWidth : side * f.halfWidth;
    const float uStop = sign > 0 ? lineEnd : lineStart;
    paint(b, b.surfaces.paint, f.rect(uStop, uStop - sign * look.stopLineWidth, vNear, vFar));
  }
}

GroundRect cityExtent(const CityGraph& g) {
  GroundRect e{1e9f, 1e9f, -1e9f, -1e9f};
  for (std::size_t i = 0; i < g.intersections.size(); ++i) {
    const GroundRect r = g.intersectionRect(int(i));
    e = {std::min(e.minX, r.minX), std::min(e.minZ, r.minZ), std::max(e.maxX, r.maxX), std::max(e.maxZ, r.maxZ)};
  }
  return e;
}

// The sidewalk round the outside of the city's outermost roads, and the grass beyond.
void outskirts(Build& b, std::minstd_rand& random) {
  const CityGraph& g = b.graph;
  const GroundRect inner = cityExtent(g), outer = inner.inset(-g.sidewalkWidth);
  const GroundRect strips[] = {{outer.minX, outer.minZ, outer.maxX, inner.minZ},
                               {outer.minX, inner.maxZ, outer.maxX, outer.maxZ},
                               {outer.minX, inner.minZ, inner.minX, inner.maxZ},
                               {inner.maxX, inner.minZ, outer.maxX, inner.maxZ}};
  for (const GroundRect& s : strips) b.slab(s, g.kerbHeight, b.surfaces.sidewalk);

  const float half = b.look.groundSize * 0.5f;
  lw::SceneObject& ground = b.root.createChild("Ground");
  ground.transform().setPosition({0, -b.look.groundDrop, 0});
  ground.addComponent<lw::MeshRenderer>(lw::Mesh::plane(vec2(b.look.groundSize), 4), b.surfaces.grass).castShadows = false;
  // The roads, the lot and the ground are one flat collider at road level.
  lw::SceneObject& roads = b.colliders.createChild("Roads");
  roads.addComponent<lw::MeshCollider>().setMesh({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}},
                                                  {0, 2, 1, 0, 3, 2});
  // A belt of trees in the fields round the city, so the horizon is not bare.
  std::uniform_real_distribution<float> spread(10, 70), jitter(-4, 4);
  for (float along = outer.minX; along < outer.maxX; along += 22)
    for (int side = 0; side < 4; ++side) {
      const float out = spread(random);
      const float t = along + jitter(random);
      const vec2 at = side == 0   ? vec2(t, outer.minZ - out)
                      : side == 1 ? vec2(t, outer.maxZ + out)
                      : side == 2 ? vec2(outer.minX - out, t)
                                  : vec2(outer.maxX + out, t);
      tree(b, at, random);
    }
}

}  // namespace

void buildRoads(Build& b) {
  const CityGraph& g = b.graph;
  std::minstd_rand random(7);  // the same city on every run
  for (std::size_t i = 0; i < g.intersections.size(); ++i) {
    const GroundRect r = g.intersectionRect(int(i));
    shapes::groundRect(b.batch.at(b.surfaces.asphalt, r.centre()), {r.minX, r.minZ}, {r.maxX, r.maxZ}, 0);
  }
  for (const Road& r : g.roads) road(b, r, random);
  outskirts(b, random);
}

}  // namespace laneway::city
