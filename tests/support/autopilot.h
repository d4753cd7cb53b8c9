#pragma once
// A driver for tests: it plays the player's car through a running scene with nothing but the
// controls a player holds (the gamepad's throttle and brake triggers, its stick and handbrake
// button, and the steering keys for the small corrections inside the stick's dead zone).
// It sees what a player sees: where its car is and how fast it goes, the traffic around it,
// the road network it drives on, and the place it is sent to.
//
// It plans its way through the city's waypoint network (the lanes traffic drives), follows
// the plan with a pure-pursuit steer, holds the speed the road and the next bend allow, and
// brakes for traffic in its path.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/math.h"
#include "game/traffic/waypoints.h"

namespace laneway {
class CarMovement;
}

namespace laneway::autopilot {

/// What the driver's hands and feet do in one frame.
struct Controls {
  float throttle = 0;  // 0..1
  float brake = 0;     // 0..1 (held at a standstill it selects reverse, as for a player)
  float steer = 0;     // -1..1 of full lock, right positive
  bool handbrake = false;
};

/// Puts Controls onto the player's inputs for the next frame.
class Hands {
 public:
  explicit Hands(lw::Play& play);
  ~Hands();
  void apply(const Controls& controls);
  void letGo() { apply({}); }

 private:
  void steerWithKeys(float wanted);
  lw::Play& play_;
  Controls last_;
  bool leftKey_ = false, rightKey_ = false;
  float steerDebt_ = 0;  // share of full lock by frames the wheel has been short of the wanted angle
};

/// A point of a planned way, with the speed allowed there.
struct RoutePoint {
  lw::vec3 position{0};
  float speed = 50;  // km/h
};
using Route = std::vector<RoutePoint>;

/// A parking bay and the way into it.
struct Bay {
  lw::vec3 centre{0};
  float heading = 0;       // deg, the way a car parked nose-in faces
  float length = 5.5f;     // m
  float aisleWidth = 7;    // m of open lot in front of the bay's mouth
  lw::vec3 driveway{0};    // where the aisle meets the lot's edge (the driveway's inner end)
  lw::vec3 street{0};      // a point on the street before the driveway, in the lane that turns in
};

struct DriverSettings {
  float speedFactor = 1.15f;      // share of the road's speed limit the driver holds
  float cornerGrip = 4.0f;        // m/s^2 of sideways acceleration it takes a bend at (slower: a car turning in is met slower)
  float braking = 4.0f;           // m/s^2 it plans to slow down at
  float lookaheadTime = 0.55f;    // s of travel the steering aims ahead
  float minLookahead = 4.5f;      // m
  float maxLookahead = 22;        // m
  float trafficGap = 8;           // m centre to centre it stops behind a car in its way
  float trafficWidth = 2.4f;      // m either side of its way a car counts as in the way
  float stuckSeconds = 2.5f;      // s of going nowhere with the throttle held before it backs off
  float backOffSeconds = 1.6f;    // s it reverses then
  float parkSpeed = 7;            // km/h into a bay
  float parkTurnRadius = 4.8f;    // m of the rear axle's arc from the aisle into the bay
  float parkArcShift = -0.6f;     // m along the aisle the arc is moved (negative: sooner): the car runs wide of it
  float parkAisleOffset = 2.2f;   // m from the aisle's centre away from the bay before turning in
  float parkBraking = 1.5f;       // m/s^2 it slows down at onto the bay's centre
  float driftSpeed = 32;          // km/h at which it yanks the handbrake in a full-lock circle
  float driftPull = 0.15f;        // s the handbrake is held: the tail swings out and slides on
  float highwaySpeed = 250;       // km/h asked for on the highway (the car's top speed caps it)
  float passGap = 2.2f;           // m centre to centre beside a car it passes
  float passAhead = 110;          // m ahead it starts to line up beside a car
};

/// The city's lanes as a graph: ways from a pose to a place along the chains traffic drives.
class RoadMap {
 public:
  RoadMap(const Waypoints& network, float laneWidth);
  /// The way from a car at `from` facing `forward` to the lane point nearest `to`, ending at
  /// `to` itself; empty when no way leads there.
  Route route(lw::vec3 from, lw::vec3 forward, lw::vec3 to) const;

 private:
  struct Node {
    lw::vec3 position{0};
    lw::vec3 right{1, 0, 0};
    float speed = 50;
    int lane = 1;
    std::vector<int> next;
  };
  std::vector<Node> nodes_;
  float laneWidth_;
};

class Autopilot {
 public:
  Autopilot(lw::Play& play, const Waypoints* network, DriverSettings settings = {});

  CarMovement& car() const;
  lw::vec3 position() const;
  lw::vec3 forward() const;
  float speed() const;  // km/h along the car's forward axis (negative backwards)

  /// Drives through the network towards the place `target` gives each frame (a moving marker
  /// may jump to its next place) until `done` holds; false when `maxSeconds` passed first.
  bool driveTo(const std::function<std::optional<lw::vec3>()>& target, const std::function<bool()>& done,
               double maxSeconds);
  /// Drives one planned way to its end, then stops; false when `maxSeconds` passed first.
  bool follow(const Route& route, double maxSeconds, float endReach = 2.5f);
  /// Parks nose-in into `bay`: from the street through the lot's driveway, along the aisle in
  /// front of the bay, round into it and to a standstill on its centre; then stands there
  /// until `done` holds.
  bool park(const struct Bay& bay, const std::function<bool()>& done, double maxSeconds);
  /// Slides in handbrake circles round `centre` (an open pad) until `done` holds: full lock,
  /// a short yank of the handbrake each time the circle is back up to speed.
  bool driftCircles(lw::vec3 centre, const std::function<bool()>& done, double maxSeconds);
  /// Drives up the highway (+z) in the lanes at `laneCentres` (x), passing the slower traffic
  /// closely without touching it, until `done` holds. With `closePassesWanted` it hangs back
  /// before the run's finish marker while the close-overtake counter shows fewer, letting
  /// traffic come by to be passed.
  bool highway(const std::vector<float>& laneCentres, const std::function<bool()>& done, double maxSeconds,
               int closePassesWanted = 0);
  /// Stands on the brake until the car is still (and a little longer).
  void stop(double maxSeconds = 6);

  /// Seconds it has driven so far, and the seconds it spent going nowhere.
  double secondsDriven() const { return seconds_; }
  /// Every collision it noticed (its speed dropping as only a collision explains), with where
  /// it was.
  const std::vector<std::string>& bumps() const { return bumps_; }
  /// Every touch of a traffic car (moving or parked) the car felt, however light.
  const std::vector<std::string>& touches() const { return *touches_; }
  /// The traffic cars out on the road (active), as findAllWithTag lists them: the children of
  /// the scenes' traffic pools, found without a walk of the whole city every frame.
  std::vector<lw::SceneObject*> trafficCars() const;

 private:
  struct Follow {
    Route route;
    std::size_t progress = 0;  // index of the segment the car is on
    float minLookahead = 0;    // m; 0: the settings' (tight manoeuvres aim closer)
  };
  Controls steerAlong(Follow& f, float wantedSpeed) const;
  float allowedSpeed(const Follow& f) const;
  /// A point of the way ahead, with the way's direction there and its distance along it.
  struct WayPoint {
    lw::vec2 at{0};
    lw::vec2 dir{0, 1};
    float along = 0;
  };
  std::vector<WayPoint> wayAhead(const Follow& f) const;
  /// The first point of `way` within `reach` of `p` (and where `where` holds, if given).
  static const WayPoint* firstNear(const std::vector<WayPoint>& way, lw::vec2 p, float reach,
                                   const std::function<bool(const WayPoint&)>& where = {});
  float secondsTo(float distance, bool pullingAway) const;
  /// The speed the traffic leaves it: queueing behind what is in its way, giving way to what
  /// is about to cross it.
  float trafficLimit(const Follow& f) const;
  Controls speedControl(float wanted) const;
  void frame(Controls c);
  bool unstick(Controls& c);
  bool offTheWay(const Follow& f) const;
  bool squareIn(lw::vec2 centre, lw::vec2 along) const;

  lw::Play& play_;
  std::optional<RoadMap> map_;
  DriverSettings settings_;
  Hands hands_;
  double seconds_ = 0;
  double stuckFor_ = 0, backingFor_ = 0;
  float backSteer_ = 0;
  float lastSpeed_ = 0;
  lw::vec3 lastPosition_{0};
  double handFor_ = 0;  // s the handbrake has been held in the current yank
  std::vector<std::string> bumps_;
  mutable std::vector<lw::Ref<lw::SceneObject>> pools_;  // the scenes' "AICars", the traffic's parents
  mutable double poolsSoughtAt_ = -1e9;                  // s driven when they were last looked for
  std::shared_ptr<std::vector<std::string>> touches_ = std::make_shared<std::vector<std::string>>();  // the car's TouchLog
};

}  // namespace laneway::autopilot
