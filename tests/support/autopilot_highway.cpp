// The highway driver: up the road at a cruise, passing the slower traffic it catches closely
// (near enough for the car's rear side rays to count a close overtake) but never touching it.
//
// It drives as a careful player passes: it picks the nearest slower car ahead going its way,
// a slot beside it on whichever side is open for the whole pass (clear of every other car, on
// the road, on its own half of a two-way road), moves into that slot well before it draws
// level, passes at a steady speed a good deal above the car's own and keeps the slot until
// its rear is clear of the car's nose. When no slot is open it follows in its lane. It sees
// the cars as a player does: where they are, how fast they go and how wide they are.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/run/game_manager.h"
#include "game/traffic/car_ai_system.h"
#include "game/vehicle/car_movement.h"
#include "tests/support/autopilot.h"

namespace laneway::autopilot {
namespace {

using lw::vec3;

constexpr float kKmh = 3.6f;              // km/h per m/s
constexpr float kLaneWidth = 3.5f;        // m between the highway's lane centres
constexpr float kEdgeMargin = 0.35f;      // m the car's side keeps from the road's edge or centre line
constexpr float kPassClearance = 0.3f;    // m side to side beside a car it passes closely
constexpr float kPassSpeedGain = 1.3f;    // times the passed car's speed it passes at, at least
constexpr float kPassSpeedLead = 30;      // km/h above the passed car's speed it passes at, at least
constexpr float kSettledOff = 0.3f;       // m off its slot at which the car counts as in it
constexpr float kSettleLead = 8;          // m behind the passed car's tail it must be in its slot by
constexpr float kPassDone = 3;            // m its tail leaves ahead of the passed car's nose
constexpr float kFollowGap = 10;          // m nose to tail it keeps behind a car it cannot pass
constexpr float kSameLine = 0.4f;         // m across within which two cars drive one line
constexpr float kSideMargin = 0.6f;       // m side to side it keeps from any car but the one it passes
constexpr float kLengthMargin = 6;        // m nose to tail it keeps along the road from any other car
constexpr float kMoveSeconds = 3;        // s a move across into a slot takes, about
constexpr float kSideSpeed = 1.6f;        // m/s across at most on a move to another line
constexpr float kSideEase = 1.2f;         // m/s across per m still to go, near the end of a move
constexpr float kNewPassLead = 15;        // m behind a car's tail it must still be to start passing it
constexpr float kLookAround = 400;        // m along the road within which it watches traffic (oncoming too)
constexpr float kFollowBraking = 4;       // m/s^2 it plans to slow down at behind a car
constexpr float kOncomingSpare = 1.5f;    // times the pass's own time the oncoming half must be clear for
constexpr float kMaxSwing = 4;            // m across at most it moves to line up beside a car
constexpr float kHoldBackReach = 300;     // m before the finish it hangs back from while short of overtakes
constexpr float kHoldBackSpeed = 55;      // km/h it cruises at then
constexpr float kBoxedGap = 30;          // m nose to tail it keeps behind a car it has no way past
constexpr float kLaneChoice = 25;         // m more open road another lane must offer for a move
constexpr float kAimAhead = 18;           // m ahead the steering aims along its line
constexpr float kAimFar = 200;            // m, the line's far end

/// A traffic car as the driver sees it.
struct Other {
  const lw::SceneObject* car;
  vec3 at;
  float speed;       // km/h along the road (+z), negative when oncoming
  float halfWidth;   // m
  float halfLength;  // m
};

vec3 halfSize(const lw::SceneObject& car) {
  const auto* box = car.getComponentInChildren<lw::BoxCollider>();
  return box ? box->size() * 0.5f : vec3(0.9f, 0.7f, 2.2f);
}

/// Where the car may drive across the road: its centre's range of x.
struct Road {
  float left, right;
};

/// The share [from, to] of the time a car closing at `closing` m/s from `dz` m is within
/// `along` m of the driver, cut to [0, until]; empty when from > to.
std::pair<float, float> nearTimes(float dz, float closing, float along, float until) {
  if (std::abs(closing) < 1e-3f) return std::abs(dz) < along ? std::pair{0.f, until} : std::pair{1.f, 0.f};
  float a = (-along - dz) / closing, b = (along - dz) / closing;
  if (a > b) std::swap(a, b);
  return {std::max(a, 0.f), std::min(b, until)};
}

/// A pass planned: the line beside the car passed and the speed along it.
struct Pass {
  const Other* car = nullptr;
  float x = 0, speed = 0, side = 0;
};

/// The road and traffic round the driver in one frame, and the questions it asks of them.
struct Scene {
  vec3 me;
  float mySpeed;  // km/h
  vec3 myHalf;
  Road lanes;     // where it cruises
  Road passing;   // where it may pass (a two-way road's oncoming half too)
  std::vector<Other> others;

  float passGap(const Other& o, float floor) const { return std::max(floor, myHalf.x + o.halfWidth + kPassClearance); }
  /// Whether the car, moving across from its x now to `x` and then holding it at `speed`
  /// until it is `seconds` on, keeps clear of every car but `except`. The cars in the lane of
  /// `except` it passes as closely as that one.
  bool clear(float x, float speed, float seconds, const Other* except) const {
    const float lo = std::min(me.x, x), hi = std::max(me.x, x);
    for (const Other& o : others) {
      if (&o == except) continue;
      const bool alsoPassed = except && std::abs(o.at.x - except->at.x) < kSameLine && o.speed < speed;
      const float side = myHalf.x + o.halfWidth + (alsoPassed ? kPassClearance * 0.8f : kSideMargin);
      const float along = myHalf.z + o.halfLength + kLengthMargin;
      const float dz = o.at.z - me.z;
      // m/s it gains on the driver, taking the driver's speed that brings them nearer.
      const float closing = (o.speed - (dz < 0 ? std::min(speed, mySpeed) : std::max(speed, mySpeed))) / kKmh;
      const auto [from, to] = nearTimes(dz, closing, along, seconds);
      if (from > to) continue;
      const bool acrossTheMove = from < kMoveSeconds && std::abs(o.at.x - std::clamp(o.at.x, lo, hi)) < side;
      const bool onTheLine = to > kMoveSeconds && std::abs(o.at.x - x) < side;
      if (acrossTheMove || onTheLine) return false;
    }
    return true;
  }
  /// The speed that keeps it behind whatever is ahead where its side sweeps.
  float followLimit(float x, float wanted, const Other* except, float keep = kFollowGap) const {
    for (const Other& o : others) {
      if (&o == except) continue;
      const float dz = o.at.z - me.z, gap = dz - myHalf.z - o.halfLength - keep;
      const float overlap = myHalf.x + o.halfWidth + kPassClearance * 0.5f;
      const bool inTheWay = std::abs(o.at.x - x) < overlap || std::abs(o.at.x - me.x) < overlap;
      if (dz <= 0 || !inTheWay || o.speed < 0) continue;  // oncoming: the pass keeps clear of those
      wanted = std::min(wanted, std::max(0.f, o.speed) + std::sqrt(2 * kFollowBraking * std::max(0.f, gap)) * kKmh);
    }
    return wanted;
  }
  /// The m of open road ahead in the lane at `x`.
  float openAhead(float x) const {
    float open = kLookAround;
    for (const Other& o : others)
      if (o.at.z > me.z && std::abs(o.at.x - x) < myHalf.x + o.halfWidth + kSideMargin) open = std::min(open, o.at.z - me.z);
    return open;
  }
  /// The pass of `o` on its open side nearest the car (on `keepSide` only, when not 0), no
  /// further across than `swing`.
  std::optional<Pass> plan(const Other& o, float cruise, float floorGap, float keepSide, float swing) const {
    const float least = std::max(o.speed * kPassSpeedGain, o.speed + kPassSpeedLead);
    Pass p{&o, 0, std::min(cruise, std::max(least, mySpeed)), 0};
    const float ahead = o.at.z - me.z + myHalf.z + o.halfLength + kPassDone;
    const float seconds = ahead / std::max(1.f, (p.speed - o.speed) / kKmh) + kMoveSeconds;
    const float gap = passGap(o, floorGap);
    for (float sgn : {-1.f, 1.f}) {
      const float x = o.at.x + sgn * gap;
      if ((keepSide != 0 && sgn != keepSide) || x < passing.left || x > passing.right || std::abs(x - me.x) > swing) continue;
      // In the oncoming half: time to spare for a slow start and for the way back.
      const bool oncomingHalf = x < lanes.left;
      if (!clear(x, p.speed, oncomingHalf ? seconds * kOncomingSpare + kMoveSeconds : seconds, &o)) continue;
      if (p.side == 0 || std::abs(x - me.x) < std::abs(p.x - me.x)) {
        p.side = sgn;
        p.x = x;
      }
    }
    if (p.side == 0) return std::nullopt;
    return p;
  }
};

}  // namespace

namespace {

/// The car to pass: the one being passed until it is behind, else the nearest slower car
/// ahead going the driver's way that has an open side.
std::optional<Pass> choosePass(const Scene& s, const std::optional<Pass>& before, float cruise,
                               const DriverSettings& settings) {
  for (const Other& o : s.others)
    if (before && o.car == before->car->car && o.at.z - s.me.z > -(s.myHalf.z + o.halfLength + kPassDone)) {
      if (auto p = s.plan(o, cruise, settings.passGap, before->side, kLookAround)) return p;
      // Alongside already and its side closing: hold the line; else give the pass up (and so
      // too when the car was put elsewhere on the road).
      const float x = o.at.x + before->side * s.passGap(o, settings.passGap);
      if (o.at.z - s.me.z < s.myHalf.z + o.halfLength && std::abs(x - before->x) < kSameLine) return Pass{&o, x, before->speed, before->side};
      break;
    }
  std::vector<const Other*> ahead;
  for (const Other& o : s.others) {
    const float dz = o.at.z - s.me.z;
    if (o.speed > 0 && dz > s.myHalf.z + o.halfLength + kNewPassLead && dz < settings.passAhead && o.speed * kPassSpeedGain < cruise)
      ahead.push_back(&o);
  }
  std::sort(ahead.begin(), ahead.end(), [](const Other* a, const Other* b) { return a->at.z < b->at.z; });
  for (const Other* o : ahead)
    if (auto p = s.plan(*o, cruise, settings.passGap, 0, kMaxSwing)) return p;
  return std::nullopt;
}

/// The lane to cruise in: the one with the most open road ahead that it can move to, the
/// one it is in unless another offers a good deal more.
float chooseLane(const Scene& s, const std::vector<float>& lanes, float current, float speed) {
  // Back from a pass in the oncoming half: the nearest of its own lanes, whatever is there.
  if (s.me.x < s.lanes.left - kSettledOff)
    return *std::min_element(lanes.begin(), lanes.end(), [&](float p, float q) { return std::abs(p - s.me.x) < std::abs(q - s.me.x); });
  float best = current, bestOpen = s.openAhead(current) + kLaneChoice;
  for (float l : lanes) {
    const float open = s.openAhead(l);
    const bool nextLane = std::abs(l - s.me.x) < kLaneWidth * 1.2f;
    if (nextLane && open > bestOpen && s.clear(l, speed, kMoveSeconds, nullptr)) {
      best = l;
      bestOpen = open;
    }
  }
  return best;
}

/// The km/h it cruises at between passes: short of the run's finish while it still lacks
/// close overtakes it hangs back, so that traffic comes by to be passed.
float cruiseCap(vec3 me, int wanted) {
  constexpr float kAny = std::numeric_limits<float>::max();
  GameManager* gm = GameManager::instance.get();
  if (wanted <= 0 || !gm || gm->highwayMap.CloseOvertakes() >= wanted || !gm->finishPoint || !gm->finishPoint->activeInHierarchy())
    return kAny;
  return gm->finishPoint->transform().position().z - me.z < kHoldBackReach ? kHoldBackSpeed : kAny;
}

}  // namespace

bool Autopilot::highway(const std::vector<float>& lanes, const std::function<bool()>& done, double maxSeconds,
                        int closePassesWanted) {
  const double until = seconds_ + maxSeconds;
  const auto [lowest, highest] = std::minmax_element(lanes.begin(), lanes.end());
  // Lanes all right of the centre line: a two-way road. It passes in the oncoming half only
  // where that is clear of the oncoming cars for the whole pass and the way back.
  const bool twoWay = *lowest > 0;
  // Every touch the car's TouchLog hears is a bump here, told with what the driver was doing.
  std::size_t touched = touches_->size();
  static const bool trace = std::getenv("AUTOPILOT_TRACE") != nullptr;
  std::optional<Pass> pass;
  const lw::SceneObject* passing = nullptr;
  float lane = *std::min_element(lanes.begin(), lanes.end(), [&](float p, float q) { return std::abs(p - position().x) < std::abs(q - position().x); });
  while (seconds_ < until && !done()) {
    if (!CarMovement::playerCar) {
      frame({});
      continue;
    }
    Scene s{position(), speed(), halfSize(car().sceneObject()), {}, {}, {}};
    const float inset = s.myHalf.x + kEdgeMargin, halfLane = kLaneWidth * 0.5f;
    s.lanes = {*lowest - halfLane + inset, *highest + halfLane - inset};
    s.passing = {twoWay ? -*highest - halfLane + inset : s.lanes.left, s.lanes.right};
    for (lw::SceneObject* other : trafficCars()) {
      if (!other->activeInHierarchy()) continue;
      const vec3 p = other->transform().position();
      if (std::abs(p.z - s.me.z) > kLookAround) continue;
      auto* body = other->getComponent<lw::RigidBody>();
      const vec3 half = halfSize(*other);
      s.others.push_back({other, p, body ? body->velocity().z * kKmh : 0.f, half.x, half.z});
    }
    const float cap = cruiseCap(s.me, closePassesWanted);
    const float cruise = settings_.highwaySpeed;
    // The pass of the frame before points into that frame's traffic: keep only its car.
    Other before{passing, vec3(0), 0, 0, 0};
    if (pass) pass->car = &before;
    pass = choosePass(s, pass, cruise, settings_);
    passing = pass ? pass->car->car : nullptr;
    float wantX, wanted;
    const Other* except = nullptr;
    if (pass) {
      wantX = pass->x;
      wanted = pass->speed;
      except = pass->car;
      // Not in its slot yet: it may not come nearer than its settling point until it is.
      const float tailGap = pass->car->at.z - s.me.z - s.myHalf.z - pass->car->halfLength;
      if (std::abs(s.me.x - wantX) > kSettledOff)
        wanted = std::min(wanted, pass->car->speed + std::sqrt(2 * kFollowBraking * std::max(0.f, tailGap - kSettleLead)) * kKmh);
      lane = *std::min_element(lanes.begin(), lanes.end(), [&](float p, float q) { return std::abs(p - wantX) < std::abs(q - wantX); });
    } else {
      lane = chooseLane(s, lanes, lane, cruise);
      wantX = lane;
      // Held up with no pass open: it hangs further back, where more ways round open up.
      wanted = s.followLimit(wantX, std::min(cruise, cap), nullptr, kBoxedGap);
    }
    wanted = s.followLimit(wantX, wanted, except);
    const float aimX = wantX;
    // A move across runs along a slant that takes it sideways at no more than kSideSpeed,
    // easing off as it nears its line so that it does not run past it.
    const float across = std::abs(aimX - s.me.x), sideways = std::max(0.1f, std::min(kSideSpeed, across * kSideEase));
    const float slant = std::max(kAimAhead, across * std::max(s.mySpeed, 0.f) / kKmh / sideways);
    Follow f;
    f.route = {{s.me, wanted}, {vec3(aimX, 0, s.me.z + slant), wanted}, {vec3(aimX, 0, s.me.z + slant + kAimFar), wanted}};
    Controls c = steerAlong(f, wanted);
    unstick(c);
    if (trace && int(seconds_ * 60) % 30 == 0)
      std::printf("  highway %.0f m t %.1f z %.0f x %.2f want %.2f %s (%.2f, %+.0f) speed %.0f/%.0f overtakes %d\n", GameManager::instance ? GameManager::instance->highwayMap.Distance() : 0.f, seconds_, s.me.z, s.me.x, wantX,
                  pass ? "passing" : "cruise", pass ? pass->car->at.x : 0.f, pass ? pass->car->at.z - s.me.z : 0.f, s.mySpeed, wanted,
                  GameManager::instance ? GameManager::instance->highwayMap.CloseOvertakes() : -1);
    frame(c);
    for (; touched < touches_->size(); ++touched) {
      char what[80];
      std::snprintf(what, sizeof what, " at %.1f s, driving at x %.2f %s", seconds_, s.me.x, pass ? "passing" : "cruising");
      bumps_.push_back((*touches_)[touched] + what);
    }
  }
  return done();
}

}  // namespace laneway::autopilot
