// The highway driver: flat out up the road, lining up beside the traffic it catches so that it
// passes them closely.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/rigid_body.h"
#include "game/traffic/car_ai_system.h"
#include "tests/support/autopilot.h"

namespace laneway::autopilot {
namespace {

using lw::vec3;

constexpr float kKmh = 3.6f;            // km/h per m/s
constexpr float kHighwayBrakeGap = 12;  // m centre to centre it keeps behind a car it cannot pass
constexpr float kHighwayBeside = 2.0f;  // m across within which a car is in its lane
constexpr float kHighwayLookahead = 18; // m

}  // namespace

bool Autopilot::highway(const std::vector<float>& lanes, const std::function<bool()>& done, double maxSeconds) {
  const double until = seconds_ + maxSeconds;
  const float leftmost = *std::min_element(lanes.begin(), lanes.end()), rightmost = *std::max_element(lanes.begin(), lanes.end());
  float lane = lanes.front();
  while (seconds_ < until) {
    if (done()) return true;
    const vec3 me = position();
    const float mine = speed();
    // The traffic near: the nearest car ahead it is catching up, and whatever is beside where
    // it would pass.
    struct Near { vec3 at; float speed; };
    std::vector<Near> near;
    for (lw::SceneObject* other : play_.world().findAllWithTag(CarAISystem::kTag)) {
      if (!other->activeInHierarchy()) continue;
      const vec3 p = other->transform().position();
      if (std::abs(p.z - me.z) > settings_.passAhead + 20) continue;
      auto* body = other->getComponent<lw::RigidBody>();
      near.push_back({p, body ? body->velocity().z * kKmh : 0.f});
    }
    const auto clear = [&](float x, const Near* except) {
      for (const Near& n : near)
        if (&n != except && std::abs(n.at.x - x) < kHighwayBeside + 0.4f && n.at.z - me.z > -10 && n.at.z - me.z < 35) return false;
      return x > leftmost - 0.6f && x < rightmost + 0.6f;
    };
    const Near* target = nullptr;
    for (const Near& n : near)
      if (n.at.z > me.z + 1 && n.at.z - me.z < settings_.passAhead && std::abs(n.at.x - me.x) < 6 && n.speed < mine &&
          (!target || n.at.z < target->at.z))
        target = &n;
    float wantX = lane;
    if (target) {
      // Line up beside it, on whichever side is open, closest to where the car is.
      const float a = target->at.x - settings_.passGap, b = target->at.x + settings_.passGap;
      const bool aOpen = clear(a, target), bOpen = clear(b, target);
      if (aOpen && (!bOpen || std::abs(a - me.x) <= std::abs(b - me.x))) wantX = a;
      else if (bOpen) wantX = b;
    } else {
      lane = *std::min_element(lanes.begin(), lanes.end(), [&](float p, float q) { return std::abs(p - me.x) < std::abs(q - me.x); });
      wantX = lane;
    }
    // Held back by a car straight ahead in its own path.
    float wanted = settings_.highwaySpeed;
    for (const Near& n : near)
      if (std::abs(n.at.x - me.x) < kHighwayBeside && n.at.z > me.z && n.at.z - me.z < 60)
        wanted = std::min(wanted, n.speed + std::sqrt(2 * settings_.braking * std::max(0.f, n.at.z - me.z - kHighwayBrakeGap)) * kKmh);
    Follow f;
    f.route = {{me, wanted}, {vec3(wantX, 0, me.z + kHighwayLookahead), wanted}, {vec3(wantX, 0, me.z + 200), wanted}};
    Controls c = steerAlong(f, wanted);
    frame(c);
  }
  return done();
}

}  // namespace laneway::autopilot
