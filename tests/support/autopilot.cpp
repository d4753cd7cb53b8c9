#include "tests/support/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <queue>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "game/traffic/car_ai_system.h"
#include "game/vehicle/car_config.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway::autopilot {
namespace {

using lw::vec2;
using lw::vec3;

constexpr int kPad = 7;                 // the gamepad id the driver's pad is plugged in as
constexpr float kKmh = 3.6f;            // km/h per m/s
constexpr float kBumpDrop = 4;          // km/h lost in one frame that only a collision explains
constexpr float kPlanReach = 60;        // m ahead the speed plan looks for bends and traffic
constexpr float kEndSpeed = 30;         // km/h at the end of a way that goes on (a marker passed)
constexpr float kStillSpeed = 0.6f;     // km/h counted as standing
constexpr float kNodeAhead = 0.3f;      // cos of the widest angle a first lane point may lie off the nose
constexpr float kTurnLaneLead = 25;     // m before a turn the driver moves to the left lane
constexpr float kTurnCos = 0.7f;        // a chain whose end heads further off its start than this turns
constexpr float kWheelBase = 2.5f;      // m, about the garage cars' own
constexpr float kParkArcStep = 0.5f;    // m between the points of the arc into a bay
constexpr float kParkLookahead = 3;     // m the steering aims ahead in the lot
constexpr float kParkStraight = 4;      // m of straight drive before and beyond the arc
constexpr float kParkCentreMiss = 0.08f;  // m short of the bay's centre it stops at
constexpr int kParkRetries = 3;         // times it backs out and drives in again
constexpr float kParkBackOut = 4.5f;    // m short of the bay's centre it backs out to
constexpr double kParkBackOutSeconds = 4; // s it tries to back out before it drives in again anyway
constexpr float kParkBesideMiss = 0.45f; // m beside the bay's centre line it accepts
constexpr float kParkSkewDegrees = 8;   // deg off the bay's line it accepts
constexpr float kOffTheWay = 12;        // m beside its way at which the driver plans again
constexpr float kStartSearch = 25;      // m round the car a way may start from
constexpr float kStartDetour = 2;       // cost of each metre to the first lane point, against one along the lanes
constexpr float kGoalSlack = 2;         // m farther than the nearest lane point a way may end at
constexpr float kWayStep = 1;           // m between the points of the way ahead that traffic is checked against
constexpr float kCrawl = 1;             // m/s below which a car counts as standing
constexpr float kStartAccel = 2.5f;     // m/s^2 the driver reckons on pulling away at
constexpr float kYieldHorizon = 4;      // s ahead the driver foresees where crossing traffic goes
constexpr float kYieldStep = 0.1f;      // s between the foreseen places
constexpr float kCrossClear = 3;        // m centre to centre a crossing car needs from the driver's way
constexpr float kAlongCos = 0.87f;      // a car heading within 30 deg of the way (either way) runs along it
constexpr float kCarLength = 4.6f;      // m, about a car's
constexpr float kYieldMargin = 1.5f;    // s between its and the crossing car's times at the meeting place
constexpr float kYieldStop = 2;         // m short of the meeting zone it stands to give way
constexpr float kYieldBraking = 2.5f;   // m/s^2 it plans to slow down at for a crossing car (the pedal lags the plan)
constexpr float kMaxTurnRate = 1.2f;    // rad/s of a crossing car's turn it carries forward
constexpr float kInTheirPath = 1.6f;    // m beside a crossing car's line within which the two overlap: in its way
constexpr float kHoldSpeed = 3;         // m/s below which a car beside a crossing car's path can still stand
constexpr float kCommitted = 1;         // m short of a crossing car's path within which it no longer stops for it
constexpr float kHardBraking = 7;       // m/s^2: needing more to stop short, it is committed and goes on
constexpr double kPoolSearchEvery = 1;  // s between looks for the traffic pools while none is found

// Hears the player car touch a traffic car, moving or parked: a careful driver never does.
class TouchLog : public lw::Behaviour<TouchLog> {
 public:
  explicit TouchLog(std::shared_ptr<std::vector<std::string>> touches) : touches_(std::move(touches)) {}
  void onCollision(const lw::Collision& c) override {
    if (c.otherTag != CarAISystem::kTag) return;
    const vec3 p = c.point;
    const auto* ai = c.other ? c.other->getComponent<CarAISystem>() : nullptr;
    touches_->push_back(std::string("touched ") + (ai && ai->parked ? "a parked" : "a moving") + " traffic car at (" +
                        std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ") at " +
                        std::to_string(int(glm::length(c.relativeVelocity) * 3.6f)) + " km/h between the cars");
  }

 private:
  std::shared_ptr<std::vector<std::string>> touches_;
};

vec2 flat(vec3 p) { return {p.x, p.z}; }
vec3 flat3(vec3 p) { return {p.x, 0, p.z}; }

float frameSeconds() { return 1.f / 60.f; }

// AUTOPILOT_TRACE=1 prints what the driver does and sees twice a second.
bool tracing() {
  static const bool trace = std::getenv("AUTOPILOT_TRACE") != nullptr;
  return trace;
}
bool traceFrame(double seconds) { return tracing() && int(seconds * 60) % 30 == 0; }

// Closest point of segment ab to p, as the share t along it and the distance.
std::pair<float, float> nearestOnSegment(vec2 p, vec2 a, vec2 b) {
  const vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return {t, glm::distance(p, a + ab * t)};
}

// A chain that turns off (left or right): the driver takes it from the outer of the two
// lanes of a right turn and the inner of a left one, which is the left lane either way: the
// right lane's right turn is tighter than the car turns.
bool turns(const Waypoint& w) {
  if (w.points.size() < 3) return false;
  const vec2 a = flat(w.points[1].position) - flat(w.points[0].position);
  const vec2 b = flat(w.points.back().position) - flat(w.points[w.points.size() - 2].position);
  if (glm::length(a) <= 0 || glm::length(b) <= 0) return false;
  return glm::dot(glm::normalize(a), glm::normalize(b)) < kTurnCos;
}

vec2 headingDir(float degrees) { return {std::sin(degrees * lw::kDeg2Rad), std::cos(degrees * lw::kDeg2Rad)}; }

float segmentLength(const Route& r, std::size_t i) { return glm::distance(flat(r[i].position), flat(r[i + 1].position)); }

}  // namespace

// ---- Hands -----------------------------------------------------------------------------

Hands::Hands(lw::Play& play) : play_(play) {
  play_.input([] { lw::Input::gamepadConnected(kPad, "autopilot pad"); });
}

Hands::~Hands() {
  play_.input([] {
    lw::Input::keyUp(lw::Key::A);
    lw::Input::keyUp(lw::Key::D);
    lw::Input::gamepadDisconnected(kPad);
  });
}

void Hands::steerWithKeys(float wanted) {
  // Inside the stick's dead zone the wheel would centre itself: nudge it with the keys, as a
  // player taps them, a key's turn a frame at a time.
  const WheelSteering* wheel = WheelSteering::instance.get();
  const float now = wheel ? wheel->getValue() : 0.f;
  const float keyStep = DrivingInput::instance ? frameSeconds() / DrivingInput::instance->settings.keyFullLockSeconds : 0.04f;
  // A correction smaller than half a tap is still made, on average: the shortfall of the
  // wheel against the wanted angle adds up frame by frame until a tap is worth it (the wheel
  // centring itself in between).
  steerDebt_ = std::clamp(steerDebt_ + wanted - now, -keyStep, keyStep);
  bool left = false, right = false;
  if (wanted - now > keyStep * 0.5f || (wanted > now && steerDebt_ > keyStep * 0.5f))
    right = true;
  else if (now - wanted > keyStep * 0.5f || (wanted < now && steerDebt_ < -keyStep * 0.5f))
    left = true;
  if (left || right) steerDebt_ = 0;
  if (left != leftKey_ || right != rightKey_) {
    play_.input([left, right] {
      if (left) lw::Input::keyDown(lw::Key::A); else lw::Input::keyUp(lw::Key::A);
      if (right) lw::Input::keyDown(lw::Key::D); else lw::Input::keyUp(lw::Key::D);
    });
    leftKey_ = left;
    rightKey_ = right;
  }
}

void Hands::apply(const Controls& c) {
  const float deadZone = DrivingInput::instance ? DrivingInput::instance->settings.stickDeadZone : 0.15f;
  const float steer = std::clamp(c.steer, -1.f, 1.f);
  const bool onStick = std::abs(steer) > deadZone;
  const float stick = onStick ? steer : 0.f;
  const float throttle = std::clamp(c.throttle, 0.f, 1.f), brake = std::clamp(c.brake, 0.f, 1.f);
  play_.input([stick, throttle, brake, hand = c.handbrake] {
    lw::Input::gamepadAxisMoved(kPad, lw::GamepadAxis::LeftX, stick);
    lw::Input::gamepadAxisMoved(kPad, lw::GamepadAxis::RightTrigger, throttle);
    lw::Input::gamepadAxisMoved(kPad, lw::GamepadAxis::LeftTrigger, brake);
    lw::Input::gamepadButton(kPad, lw::GamepadButton::A, hand);
  });
  if (onStick) {
    if (leftKey_ || rightKey_) {
      play_.input([] { lw::Input::keyUp(lw::Key::A); lw::Input::keyUp(lw::Key::D); });
      leftKey_ = rightKey_ = false;
    }
  } else {
    steerWithKeys(steer);
  }
  last_ = c;
}

// ---- RoadMap ---------------------------------------------------------------------------

RoadMap::RoadMap(const Waypoints& network, float laneWidth) : laneWidth_(laneWidth) {
  // One node per chain point; each chain's points lead on to the next, its last point to the
  // first point of every chain that may follow it.
  std::vector<int> firstNode(network.waypoints.size());
  std::vector<std::size_t> chainOf;
  for (std::size_t c = 0; c < network.waypoints.size(); ++c) {
    const Waypoint& w = *network.waypoints[c];
    firstNode[c] = int(nodes_.size());
    for (std::size_t i = 0; i < w.points.size(); ++i) {
      Node n;
      n.position = w.points[i].position;
      n.speed = w.points[i].maxSpeed;
      n.lane = turns(w) ? -1 : 1;
      const std::size_t a = i + 1 < w.points.size() ? i : (i > 0 ? i - 1 : i);
      const std::size_t b = i + 1 < w.points.size() ? i + 1 : i;
      vec3 along = w.points[b].position - w.points[a].position;
      along.y = 0;
      if (glm::length(along) > 0) along = glm::normalize(along);
      n.right = vec3(along.z, 0, -along.x);
      if (i + 1 < w.points.size()) n.next.push_back(int(nodes_.size()) + 1);
      nodes_.push_back(n);
      chainOf.push_back(c);
    }
  }
  for (std::size_t c = 0; c < network.waypoints.size(); ++c) {
    const Waypoint& w = *network.waypoints[c];
    if (w.points.empty()) continue;
    Node& last = nodes_[firstNode[c] + w.points.size() - 1];
    for (std::size_t k = 0; k < network.waypoints.size(); ++k) {
      const Waypoint& o = *network.waypoints[k];
      if (o.points.empty()) continue;
      if (w.endWaypointId >= 0) {
        if (o.id == w.endWaypointId && w.endWaypointPointId < int(o.points.size()))
          last.next.push_back(firstNode[k] + std::max(0, w.endWaypointPointId));
      } else if (o.startWaypointId == w.id) {
        last.next.push_back(firstNode[k]);
      }
    }
  }
}

Route RoadMap::route(vec3 from, vec3 forward, vec3 to) const {
  if (nodes_.empty()) return {{to, kEndSpeed}};
  const vec2 f = glm::normalize(flat(forward));
  // The goal: the lane points from which the lanes pass nearest the place (a street's two
  // sides pass as near as each other to a place on its centre line: the way ends on whichever
  // side is reached sooner), measured to the stretch of lane that starts at the point.
  std::vector<float> reach(nodes_.size(), std::numeric_limits<float>::max());
  float nearest = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    reach[i] = glm::distance(flat(nodes_[i].position), flat(to));
    for (int j : nodes_[i].next)
      reach[i] = std::min(reach[i], nearestOnSegment(flat(to), flat(nodes_[i].position), flat(nodes_[std::size_t(j)].position)).second);
    nearest = std::min(nearest, reach[i]);
  }
  std::vector<bool> isGoal(nodes_.size(), false);
  for (std::size_t i = 0; i < nodes_.size(); ++i) isGoal[i] = reach[i] < nearest + kGoalSlack;
  // Shortest way along the lanes, from any lane point just ahead of the nose on a chain that
  // runs the way the car faces (each starting with the way to it).
  std::vector<float> cost(nodes_.size(), std::numeric_limits<float>::max());
  std::vector<int> before(nodes_.size(), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const vec2 d = flat(nodes_[i].position) - flat(from);
    const float dist = glm::length(d);
    const vec2 along{-nodes_[i].right.z, nodes_[i].right.x};  // the chain's way, from its right
    if (dist > 2 && dist < kStartSearch && glm::dot(d / dist, f) > kNodeAhead && glm::dot(along, f) > kNodeAhead) {
      cost[i] = dist * kStartDetour;
      open.push({cost[i], int(i)});
    }
  }
  if (open.empty()) return {{flat3(from), kEndSpeed}, {flat3(to), kEndSpeed}};
  int goal = -1;
  while (!open.empty()) {
    const auto [c, n] = open.top();
    open.pop();
    if (c > cost[n]) continue;
    if (isGoal[std::size_t(n)]) {
      goal = n;
      break;
    }
    for (int m : nodes_[n].next) {
      const float step = c + std::max(0.01f, glm::distance(nodes_[n].position, nodes_[m].position));
      if (step < cost[m]) {
        cost[m] = step;
        before[m] = n;
        open.push({step, m});
      }
    }
  }
  if (goal < 0) return {};
  if (tracing()) std::printf("      way to (%.1f, %.1f) ends at lane point (%.1f, %.1f), nearest %.1f m\n", to.x, to.z, nodes_[goal].position.x, nodes_[goal].position.z, nearest);
  std::vector<int> chain;
  for (int n = goal; n >= 0; n = before[n]) chain.push_back(n);
  std::reverse(chain.begin(), chain.end());

  // Into lanes: the right one, the left one through a turn and for a stretch before it and
  // before the place.
  std::vector<int> lanes(chain.size(), 1);
  float untilLeft = 0;  // the place itself, on a street's centre line, is reached from the lane beside it
  for (std::size_t k = chain.size(); k-- > 0;) {
    if (nodes_[chain[k]].lane < 0) untilLeft = 0;
    lanes[k] = untilLeft < kTurnLaneLead ? -1 : 1;
    if (k > 0) untilLeft += glm::distance(nodes_[chain[k]].position, nodes_[chain[k - 1]].position);
  }
  Route r;
  r.push_back({flat3(from), nodes_[chain.front()].speed});
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const Node& n = nodes_[chain[k]];
    const vec3 p = n.position + n.right * (laneWidth_ * 0.5f * float(lanes[k]));
    if (glm::distance(flat(p), flat(r.back().position)) > 0.5f) r.push_back({flat3(p), n.speed});
  }
  r.push_back({flat3(to), kEndSpeed});
  return r;
}

// ---- Autopilot -------------------------------------------------------------------------

Autopilot::Autopilot(lw::Play& play, const Waypoints* network, DriverSettings settings)
    : play_(play), settings_(settings), hands_(play) {
  if (network) map_.emplace(*network, 3.1f);
  if (CarMovement::playerCar) car().sceneObject().addComponent<TouchLog>(touches_);
}

std::vector<lw::SceneObject*> Autopilot::trafficCars() const {
  // Every traffic car is built, and a parked one copied, under a scene's "AICars" (which the
  // highway moves under its road): found once, and again only when a scene took one away.
  const bool gone = std::any_of(pools_.begin(), pools_.end(), [](const lw::Ref<lw::SceneObject>& p) { return !p; });
  if (gone || (pools_.empty() && seconds_ >= poolsSoughtAt_ + kPoolSearchEvery)) {
    pools_.clear();
    poolsSoughtAt_ = seconds_;
    play_.world().forEachObject([&](lw::SceneObject& o) {
      if (o.name == CarAISystem::kParentName) pools_.emplace_back(&o);
    });
  }
  std::vector<lw::SceneObject*> cars;
  for (const lw::Ref<lw::SceneObject>& pool : pools_)
    for (const auto& car : pool->children())
      if (car->tag == CarAISystem::kTag && car->activeInHierarchy()) cars.push_back(car.get());
  return cars;
}

CarMovement& Autopilot::car() const { return *CarMovement::playerCar; }
// Once the run's scene has gone (a result panel went home) there is no car: it stands still
// where it was last seen.
vec3 Autopilot::position() const { return CarMovement::playerCar ? car().transform().position() : lastPosition_; }
vec3 Autopilot::forward() const { return CarMovement::playerCar ? car().transform().forward() : vec3(0, 0, 1); }
float Autopilot::speed() const {
  return CarMovement::playerCar && car().carRb ? glm::dot(car().carRb->velocity(), forward()) * kKmh : 0.f;
}

void Autopilot::frame(Controls c) {
  hands_.apply(c);
  play_.frames(1);
  seconds_ += frameSeconds();
  const float now = std::abs(speed());
  if (lastSpeed_ - now > kBumpDrop) {
    const vec3 p = position();
    bumps_.push_back("at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ") from " +
                     std::to_string(int(lastSpeed_)) + " to " + std::to_string(int(now)) + " km/h");
  }
  lastSpeed_ = now;
  lastPosition_ = position();
  if (traceFrame(seconds_)) {
    const vec3 p = position();
    std::printf("  t %5.1f at (%6.1f, %6.1f) %5.1f km/h thr %.2f brk %.2f steer %+.2f%s\n", seconds_, p.x, p.z, speed(),
                c.throttle, c.brake, c.steer, c.handbrake ? " hand" : "");
    for (lw::SceneObject* other : trafficCars()) {
      const vec3 q = other->transform().position();
      const auto* body = other->getComponent<lw::RigidBody>();
      const auto* ai = other->getComponent<CarAISystem>();
      if (other->activeInHierarchy() && glm::distance(q, p) < 20 && body && ai && !ai->parked)
        std::printf("      car at (%6.1f, %6.1f) moving (%5.1f, %5.1f) turning %.2f\n", q.x, q.z, body->velocity().x, body->velocity().z,
                    body->angularVelocity().y);
    }
  }
}

Controls Autopilot::speedControl(float wanted) const {
  const float v = speed();
  Controls c;
  if (wanted < kStillSpeed) {
    // Stop without selecting reverse: the brake only while still rolling, then the handbrake.
    if (v > kStillSpeed) c.brake = 1; else c.handbrake = true;
    return c;
  }
  const float error = wanted - v;
  if (error > 0)
    c.throttle = std::clamp(0.25f + error / 10.f, 0.f, 1.f);
  else if (error < -3)
    c.brake = std::clamp(-error / 15.f, 0.f, 1.f);
  return c;
}

float Autopilot::allowedSpeed(const Follow& f) const {
  // The slowest of: each point's limit, each bend's grip, both reached at the planned braking.
  const Route& r = f.route;
  const vec2 here = flat(position());
  float allowed = std::numeric_limits<float>::max();
  float ahead = glm::distance(here, flat(r[std::min(f.progress + 1, r.size() - 1)].position));
  for (std::size_t j = f.progress + 1; j < r.size() && ahead < kPlanReach; ++j) {
    float limit = r[j].speed * settings_.speedFactor;
    if (j + 1 < r.size()) {
      const vec2 a = glm::normalize(flat(r[j].position) - flat(r[j - 1].position) + vec2(1e-6f));
      const vec2 b = glm::normalize(flat(r[j + 1].position) - flat(r[j].position) + vec2(1e-6f));
      const float turn = std::acos(std::clamp(glm::dot(a, b), -1.f, 1.f));
      if (turn > 0.05f) {
        const float radius = 0.5f * (segmentLength(r, j - 1) + segmentLength(r, j)) / turn;
        limit = std::min(limit, std::sqrt(settings_.cornerGrip * radius) * kKmh);
      }
    } else if (j + 1 == r.size()) {
      limit = std::min(limit, r[j].speed);
    }
    const float v = limit / kKmh;
    allowed = std::min(allowed, std::sqrt(v * v + 2 * settings_.braking * ahead) * kKmh);
    if (j + 1 < r.size()) ahead += segmentLength(r, j);
  }
  return std::min(allowed, trafficLimit(f));
}

std::vector<Autopilot::WayPoint> Autopilot::wayAhead(const Follow& f) const {
  // The way ahead of the car as points a metre apart, each with its distance along the way.
  const Route& r = f.route;
  std::vector<WayPoint> out;
  vec2 from = flat(position());
  float along = 0;
  for (std::size_t j = f.progress; j + 1 < r.size() && along < kPlanReach; ++j) {
    const vec2 to = flat(r[j + 1].position);
    const float len = glm::distance(from, to);
    if (len <= 0) continue;
    const vec2 dir = (to - from) / len;
    for (float s = 0; s < len && along + s < kPlanReach; s += kWayStep) out.push_back({from + dir * s, dir, along + s});
    along += len;
    from = to;
  }
  return out;
}

float Autopilot::secondsTo(float distance, bool pullingAway) const {
  // A careful guess of when the car gets `distance` further on: pulling away from where it is
  // at a gentle rate, or holding its speed.
  if (distance <= 0) return 0;
  const float v = std::max(0.f, speed() / kKmh);
  if (!pullingAway && v > kCrawl) return distance / v;
  return (-v + std::sqrt(v * v + 2 * kStartAccel * distance)) / kStartAccel;
}

float Autopilot::trafficLimit(const Follow& f) const {
  const std::vector<WayPoint> way = wayAhead(f);
  if (way.empty()) return std::numeric_limits<float>::max();
  const vec2 here = flat(position());
  float limit = std::numeric_limits<float>::max();
  const auto stopWithin = [&](float gap, float theirs) {
    limit = std::min(limit, (std::sqrt(2 * settings_.braking * std::max(0.f, gap)) + theirs) * kKmh);
  };
  for (lw::SceneObject* other : trafficCars()) {
    if (!other->activeInHierarchy() || (CarMovement::playerCar && other == &car().sceneObject())) continue;
    // Parked cars stand in their bays beside the way; the way into a bay is made to miss them.
    if (const auto* ai = other->getComponent<CarAISystem>(); ai && ai->parked) continue;
    const vec2 p = flat(other->transform().position());
    if (glm::distance(p, here) > kPlanReach + kCrossClear) continue;
    const auto* body = other->getComponent<lw::RigidBody>();
    const vec2 velocity = body ? flat(body->velocity()) : vec2(0);
    // In the way ahead: queue behind it, at its speed along the way. (One behind it is
    // none of its business: that one queues behind it.)
    const WayPoint* w = glm::dot(p - here, flat(forward())) > 0 ? firstNear(way, p, settings_.trafficWidth) : nullptr;
    if (w) {
      stopWithin(w->along - settings_.trafficGap, std::max(0.f, glm::dot(velocity, w->dir)));
      continue;
    }
    // Coming across the way: give way unless the car is through the meeting place well
    // before it gets there, or too close to stop short of it.
    const float theirSpeed = glm::length(velocity);
    if (theirSpeed < kCrawl) continue;
    // Its way ahead, turning as it turns now (a car swinging into a side street).
    const float turnRate = std::clamp(body ? body->angularVelocity().y : 0.f, -kMaxTurnRate, kMaxTurnRate);
    float heading = std::atan2(velocity.x, velocity.y);
    vec2 theirDir = velocity / theirSpeed, at = p;
    const auto across = [&](const WayPoint& on) { return std::abs(glm::dot(on.dir, theirDir)) <= kAlongCos; };
    for (float t = 0; t <= kYieldHorizon; t += kYieldStep, at += theirDir * (theirSpeed * kYieldStep)) {
      if (t > 0) {
        heading += turnRate * kYieldStep;
        theirDir = {std::sin(heading), std::cos(heading)};
      }
      w = firstNear(way, at, kCrossClear, across);
      if (!w) continue;
      const float zone = kCrossClear + kCarLength * 0.5f;
      const float theirsFor = zone / theirSpeed;
      const float mineIn = secondsTo(w->along - zone, true), mineOut = secondsTo(w->along + zone, false);
      const bool meet = mineIn < t + theirsFor + kYieldMargin && mineOut > t - theirsFor - kYieldMargin;
      // Its nose stops short of the crossing car's path: at ease a little before, on the
      // brake pedal hard right there, and beyond that it is committed and goes on.
      const float edge = w->along - zone, v = std::max(0.f, speed() / kKmh);
      const float atEase = edge - kYieldStop;
      const vec2 fromThem = here - p, nowDir = velocity / theirSpeed;
      const bool inTheirPath = std::abs(fromThem.x * nowDir.y - fromThem.y * nowDir.x) < kInTheirPath;
      if (meet && edge > kCommitted && v * v < 2 * kHardBraking * (edge - kCommitted)) {
        if (atEase > 0 && v * v < 2 * kYieldBraking * atEase) limit = std::min(limit, std::sqrt(2 * kYieldBraking * atEase) * kKmh);
        else limit = 0;  // hard on the brake
      } else if (meet && !inTheirPath && v < kHoldSpeed && glm::dot(p - here, flat(forward())) > 0) {
        limit = 0;  // close beside the path of a car ahead, and slow: it stands and lets it by
        // (one coming from behind it gets out of the way of)
      }
      if (traceFrame(seconds_))
        std::printf("      crossing car at (%.1f, %.1f): t %.1f along %.1f in %.1f out %.1f meet %d edge %.1f\n", p.x, p.y, t, w->along, mineIn, mineOut, meet, edge);
      break;
    }
  }
  return limit;
}

const Autopilot::WayPoint* Autopilot::firstNear(const std::vector<WayPoint>& way, vec2 p, float reach,
                                                const std::function<bool(const WayPoint&)>& where) {
  for (const WayPoint& w : way)
    if (glm::distance(w.at, p) < reach && (!where || where(w))) return &w;
  return nullptr;
}

Controls Autopilot::steerAlong(Follow& f, float wantedSpeed) const {
  Route& r = f.route;
  // Pure pursuit from the rear axle, the point a car turns about: it then tracks its way
  // instead of cutting inside it.
  const vec2 here = flat(position()) - glm::normalize(flat(forward())) * (kWheelBase * 0.5f);
  // Move on along the way: the nearest of the next few segments.
  float best = std::numeric_limits<float>::max();
  std::size_t bestSeg = f.progress;
  for (std::size_t j = f.progress; j + 1 < r.size() && j < f.progress + 8; ++j) {
    const auto [t, d] = nearestOnSegment(here, flat(r[j].position), flat(r[j + 1].position));
    if (d < best - 0.01f || (t < 1 && d < best + 0.5f && j > bestSeg && d < 3)) {
      best = d;
      bestSeg = j;
    }
  }
  f.progress = bestSeg;
  // The aim: a point the lookahead further along the way.
  const float v = std::abs(speed()) / kKmh;
  const float nearest = f.minLookahead > 0 ? f.minLookahead : settings_.minLookahead;
  float reach = std::clamp(v * settings_.lookaheadTime + nearest, nearest, settings_.maxLookahead);
  vec2 aim = flat(r.back().position);
  {
    const auto [t, d] = nearestOnSegment(here, flat(r[f.progress].position), flat(r[std::min(f.progress + 1, r.size() - 1)].position));
    (void)d;
    vec2 from = glm::mix(flat(r[f.progress].position), flat(r[std::min(f.progress + 1, r.size() - 1)].position), t);
    for (std::size_t j = f.progress + 1; j < r.size(); ++j) {
      const vec2 to = flat(r[j].position);
      const float len = glm::distance(from, to);
      if (len >= reach) {
        aim = from + (to - from) * (reach / len);
        break;
      }
      reach -= len;
      from = to;
    }
  }
  // Pure pursuit: the arc through the aim point, as a steer angle.
  const vec2 fw = glm::normalize(flat(forward())), rt{fw.y, -fw.x};
  const vec2 d = aim - here;
  const float ld = std::max(glm::length(d), 0.5f);
  const float sinAlpha = glm::dot(d, rt) / ld;
  const float angle = std::atan(2 * kWheelBase * sinAlpha / ld) * lw::kRad2Deg;
  const float factor = CarMovement::playerCar ? std::max(car().steerFactor(), 0.05f) : 1.f;
  Controls c = speedControl(wantedSpeed);
  c.steer = angle / (CarConfig::MaxSteerAngle * factor);
  if (glm::dot(d, fw) < 0) c.steer = sinAlpha >= 0 ? 1.f : -1.f;  // the aim is behind: full lock round
  return c;
}

bool Autopilot::unstick(Controls& c) {
  // Pinned against something with the throttle held: back off, wheel turned the other way.
  if (backingFor_ > 0) {
    backingFor_ -= frameSeconds();
    c = {};
    c.brake = 1;  // at a standstill the brake pedal drives backwards
    c.steer = backSteer_;
    return true;
  }
  if (c.throttle > 0.3f && std::abs(speed()) < 2)
    stuckFor_ += frameSeconds();
  else
    stuckFor_ = 0;
  if (stuckFor_ > settings_.stuckSeconds) {
    stuckFor_ = 0;
    backingFor_ = settings_.backOffSeconds;
    backSteer_ = c.steer > 0 ? -1.f : 1.f;
    bumps_.push_back("stuck, backing off");
  }
  return false;
}

bool Autopilot::driveTo(const std::function<std::optional<vec3>()>& target, const std::function<bool()>& done,
                        double maxSeconds) {
  Follow f;
  std::optional<vec3> planned;
  for (double t = 0; t < maxSeconds; t += frameSeconds()) {
    if (done()) return true;
    const std::optional<vec3> goal = target();
    if (!goal) {
      frame(speedControl(0));
      continue;
    }
    // A new plan when the place moves (a marker passed) or the car has left its way.
    if (!planned || glm::distance(*planned, *goal) > 1 || offTheWay(f)) {
      f.route = map_ ? map_->route(position(), forward(), *goal) : Route{};
      if (f.route.size() < 2) f.route = {{flat3(position()), kEndSpeed}, {flat3(*goal), kEndSpeed}};
      f.progress = 0;
      planned = goal;
    }
    Controls c = steerAlong(f, allowedSpeed(f));
    unstick(c);
    frame(c);
  }
  return done();
}

bool Autopilot::offTheWay(const Follow& f) const {
  if (f.route.size() < 2 || backingFor_ > 0) return false;
  const std::size_t next = std::min(f.progress + 1, f.route.size() - 1);
  return nearestOnSegment(flat(position()), flat(f.route[f.progress].position), flat(f.route[next].position)).second > kOffTheWay;
}

bool Autopilot::follow(const Route& route, double maxSeconds, float endReach) {
  Follow f{route, 0};
  for (double t = 0; t < maxSeconds; t += frameSeconds()) {
    const float left = glm::distance(flat(position()), flat(route.back().position));
    if (left < endReach && f.progress + 2 >= route.size()) {
      stop();
      return true;
    }
    Controls c = steerAlong(f, allowedSpeed(f));
    unstick(c);
    frame(c);
  }
  return false;
}

bool Autopilot::park(const Bay& bay, const std::function<bool()>& done, double maxSeconds) {
  const double until = seconds_ + maxSeconds;
  const vec3 street = bay.street;
  if (!driveTo([street] { return std::optional<vec3>(street); },
               [&] { return glm::distance(flat(position()), flat(street)) < 4; }, maxSeconds))
    return false;
  // The way in crosses the oncoming lanes: from a standstill it can wait there for a gap.
  stop();
  // The way in, in the bay's own frame: d into the bay, u along the aisle from the driveway.
  const vec2 c = flat(bay.centre), d = headingDir(bay.heading), e = flat(bay.driveway);
  vec2 u = (c - e) - d * glm::dot(c - e, d);
  u = glm::normalize(u);
  const float aisleCentre = bay.length * 0.5f + bay.aisleWidth * 0.5f;
  const auto aisle = [&](float along, float off) { return c - d * (aisleCentre + off) + u * along; };
  const float r = settings_.parkTurnRadius, line = aisleCentre + settings_.parkAisleOffset;
  // The arc is laid a little sooner: the car runs wide of it.
  const vec2 p1 = c - d * (line - r) + u * settings_.parkArcShift, p0 = p1 - u * r - d * r, o = p0 + d * r;
  const float entry = glm::dot(e - c, u), turnIn = glm::dot(p0 - c, u);
  const float slow = settings_.parkSpeed;
  Follow f;
  f.minLookahead = kParkLookahead;
  f.route = {{flat3(position()), slow * 2}, {flat3(street), slow * 2}};
  for (float along : {entry - kParkStraight, entry, entry + kParkStraight})
    f.route.push_back({vec3(aisle(along, 0).x, 0, aisle(along, 0).y), slow});
  const vec2 before = aisle(turnIn - kParkStraight, settings_.parkAisleOffset);
  f.route.push_back({vec3(before.x, 0, before.y), slow});
  const int steps = std::max(2, int(0.5f * lw::kPi * r / kParkArcStep));
  for (int i = 0; i <= steps; ++i) {
    const float a = 0.5f * lw::kPi * float(i) / float(steps);
    const vec2 p = o - d * (r * std::cos(a)) + u * (r * std::sin(a));
    f.route.push_back({vec3(p.x, 0, p.y), slow});
  }
  f.route.push_back({flat3(bay.centre), slow});
  const vec2 beyond = c + d * kParkStraight;
  f.route.push_back({vec3(beyond.x, 0, beyond.y), slow});
  // Round into the bay, slowing onto its centre.
  while (seconds_ < until) {
    const float left = -glm::dot(flat(position()) - c, d);
    const bool inBay = f.progress + 3 >= f.route.size();
    if (inBay && left < kParkCentreMiss) break;
    float wanted = std::min(allowedSpeed(f), slow);
    if (inBay) wanted = std::min(wanted, std::sqrt(2 * settings_.parkBraking * std::max(0.f, left)) * kKmh + 1);
    Controls c2 = steerAlong(f, wanted);
    unstick(c2);
    frame(c2);
  }
  stop();
  // Not square in the bay: back out along it and drive in again, as a player corrects.
  for (int attempt = 0; attempt < kParkRetries && seconds_ < until && !done() && !squareIn(c, d); ++attempt) {
    const vec2 back = c - d * kParkBackOut;
    const double backUntil = std::min(until, seconds_ + kParkBackOutSeconds);
    while (seconds_ < backUntil && glm::dot(flat(position()) - back, d) > 0) {
      Controls r;
      r.brake = 1;  // at a standstill the brake pedal drives backwards
      if (speed() < -settings_.parkSpeed * 0.6f) r.brake = 0;
      frame(r);
    }
    stop();
    Follow again;
    again.minLookahead = kParkLookahead;
    again.route = {{flat3(position()), slow}, {vec3(back.x, 0, back.y), slow}, {flat3(bay.centre), slow},
                   {vec3(beyond.x, 0, beyond.y), slow}};
    while (seconds_ < until && -glm::dot(flat(position()) - c, d) > kParkCentreMiss) {
      const float left = -glm::dot(flat(position()) - c, d);
      Controls f2 = steerAlong(again, std::min(slow, std::sqrt(2 * settings_.parkBraking * std::max(0.f, left)) * kKmh + 1));
      frame(f2);
    }
    stop();
  }
  while (seconds_ < until) {
    if (done()) return true;
    frame(speedControl(0));
  }
  return done();
}

bool Autopilot::squareIn(vec2 centre, vec2 along) const {
  const vec2 p = flat(position()), fw = glm::normalize(flat(forward()));
  const float beside = std::abs(glm::dot(p - centre, vec2(along.y, -along.x)));
  return beside < kParkBesideMiss && glm::dot(fw, along) > std::cos(kParkSkewDegrees * lw::kDeg2Rad);
}

void Autopilot::stop(double maxSeconds) {
  double still = 0;
  for (double t = 0; t < maxSeconds && still < 0.3; t += frameSeconds()) {
    frame(speedControl(0));
    still = std::abs(speed()) < kStillSpeed ? still + frameSeconds() : 0;
  }
}

}  // namespace laneway::autopilot
