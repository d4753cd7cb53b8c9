#pragma once
// The traffic driver. In the city it follows the waypoint network lane by lane at each
// point's speed limit; on the highway it keeps the lane it was placed in and is placed again
// ahead when it touches another traffic car or leaves the road. Everywhere it brakes for what
// its one forward ray sees. Parked cars stand braked. It drives the engine's physics wheels
// by motor torque, brake torque and steer angle, like the player's car.
//
// Each frame (moving car):
//   city: when within arrivalDistance of its target (or 0.4 s of travel at speed), the next
//         point (or chain) becomes the target and its maxSpeed the car's MaxSpeed;
//   brake for an obstacle nearer than max(speed x 0.5 s, 1 m): force from 3000 (touching)
//         down to 1000, no torque; a car standing still for standstillPatience stops looking,
//         so it is never stuck for good;
//   torque below MaxSpeed, brake 3000 beyond MaxSpeed + 2 km/h; while the target lies more
//   than 45 degrees off the nose the limit is at most 20 km/h (a car that came too fast into
//   a turn would otherwise circle the point it missed for good);
//   steer toward the target: the sine of its bearing x 40 degrees, smoothed at 6/s.
//   city: the road ahead also caps the limit. Each coming point's limit, each bend's speed
//         (the grip allowed sideways on its radius) and the entry of a crossing the car does
//         not hold yet (see crossings.h) are speeds it must be down to there; braking at
//         planDecel it can reach each of them, so it slows before a bend instead of in it,
//         and it stops short of a crossing another car holds.
//   (Reaching points 3 m away and smoothing at 3/s, cars above about 50 km/h weave on points
//   12 m apart until they leave the road or miss a point and circle it; aiming a little
//   farther ahead at speed and steering more promptly keeps them in lane up to 70 km/h.)
//   highway: the target lies resetDistance ahead along the placement direction.
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"
#include "game/traffic/highway_layout.h"
#include "game/traffic/waypoints.h"
#include "game/vehicle/wheels.h"

namespace lw {
class RigidBody;
}

namespace laneway {

/// Where traffic drives: the level's mode as traffic sees it. The game manager gives it from
/// the active level: Highway, FreeOneWay and FreeTwoWay are highway modes, two-way in
/// FreeTwoWay and in a Highway level set to both directions; Park is a city mode whose cars
/// all keep to lane -1; every other mode is City.
enum class TrafficMode { City, Park, HighwayOneWay, HighwayTwoWay };

inline bool isHighway(TrafficMode mode) { return mode == TrafficMode::HighwayOneWay || mode == TrafficMode::HighwayTwoWay; }

/// The forward sensor: one ray from FM along its forward axis, cast at most every `timeout`
/// seconds of real time; between casts the last hit is reused. The ray reaches `range`: the
/// driver sets it to where a hit could still make it brake, so a ray along a long straight
/// does not visit every car on it.
struct AIRays {
  lw::Ref<lw::SceneObject> FL, FM, FR;  // anchors at the front left, middle and right
  float timeout = 0.04f;  // s between casts
  float time = 0;         // s since the last cast
  float range = lw::kInfiniteDistance;  // m
  std::optional<lw::RaycastHit> cache;  // the last cast's hit; none when it hit nothing
  long long casts = 0;    // rays cast so far (the frame profile reads it)

  const std::optional<lw::RaycastHit>& forwardHit();
  /// Turns the three anchors to (0, angle, 0) in their parent's space.
  void setForwardRaySteerY(float degrees);
};

/// Tunables of the driver, with their units.
struct AIDriveSettings {
  float citySpeed = 80;            // km/h until the first point's limit is taken
  float arrivalDistance = 3;       // m on the ground: the target is reached...
  float arrivalTime = 0.4f;        // s: ...or this much travel at the current speed away, if farther
  float maxSteer = 40;             // deg at a target straight beside the car
  float steerRate = 6;             // 1/s, the smoothing of the steer angle
  float raySteerShare = 0.7f;      // of the steer angle the ray anchors turn
  float parkedBrake = 5000;        // N*m on a parked car's front wheels
  float obstacleBrakeMin = 1000;   // N*m for an obstacle at the edge of the braking distance
  float obstacleBrakeMax = 3000;   // N*m for an obstacle touching the car
  float brakeTimePerKmh = 0.5f;    // m of braking distance per km/h of speed
  float minBrakeDistance = 1;      // m, the braking distance at a crawl
  float overSpeedMargin = 2;       // km/h over MaxSpeed before the brake comes on
  float overSpeedBrake = 3000;     // N*m
  float sharpTurnBearing = 45;     // deg off the nose beyond which the target calls for a slow turn
  float sharpTurnSpeed = 20;       // km/h at most while it does
  float stoppedSpeed = 0.5f;       // km/h below which the car counts as standing
  float standstillPatience = 4;    // s standing before the car stops heeding its sensor
  float sensorMargin = 5;          // m the ray reaches beyond the farthest braking distance
  float queuePatience = 30;        // s standing behind another traffic car before it stops heeding it
  float planDecel = 2.5f;          // m/s^2 the car plans to slow down at for what lies ahead
  float bendGrip = 3.5f;           // m/s^2 sideways the car allows itself in a bend
  float crossingStop = 3.5f;       // m from the car's centre to a crossing's entry where a waiting car stands
  float crossingAsk = 10;          // m beyond its braking distance at which a car asks for a crossing
  float crossingClear = 5;         // m from a crossing's last point before the car gives it up
  int plannedChains = 2;           // chains chosen ahead of the one being driven
  float resetGrace = 3;            // s after a highway placement before it may be placed again
  float placedSpeed = 5;           // m/s forward after a highway re-placement
};

class CarAISystem : public lw::Behaviour<CarAISystem> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Vehicle; }
  static constexpr const char* kTag = "AICar";
  static constexpr const char* kParentName = "AICars";

  float MaxSpeed = 80;      // km/h, the current limit
  float EngineTorque = 350; // N*m on each driven wheel below MaxSpeed
  lw::Ref<lw::SceneObject> centerOfMass;
  int activeStrip = 1;      // lane: -1 or 1
  Wheels wheels;
  AIRays rays;
  lw::Ref<lw::SceneObject> body;  // its renderer's material is recoloured at start
  bool parked = false;
  lw::Ref<lw::RigidBody> myRb;
  WaypointRef waypoint;     // the chain being driven (city)
  int activePoint = 0;      // index of the target point in `waypoint`
  float currentSteerAngle = 0;  // deg, smoothed
  lw::vec3 activePointPosition{0};
  lw::vec3 startForward{0, 0, 1};  // forward direction after the last highway placement
  float startYPos = 0;             // height of highway placements
  float resetTime = 3;             // s of grace before the highway watch may re-place the car
  AIDriveSettings settings;
  TrafficMode mode = TrafficMode::City;          // set by the spawner before the car starts
  std::shared_ptr<const HighwayLayout> highway;  // the highway section (highway modes)

  CarAISystem() = default;
  CarAISystem(const CarAISystem& other);

  void start() override;
  void update() override;
  void onDisable() override;
  void onCollision(const lw::Collision& collision) override;

  /// km/h clamped to [0, MaxSpeed]; and without the clamp.
  float getSpeed() const;
  float getSpeedWithoutClamp() const;

  /// Puts the car at a random place of the highway at start (before its own start).
  void RandomHighwayStartPosition();
  /// Places the car again on the highway, ahead or behind, clear of other cars and the player.
  void RandomHighwayPosition();

  /// The car drives (false while it stands for want of a network or a start point).
  bool driving() const { return driving_; }
  /// Seconds the car has stood still.
  float standingTime() const { return standingTime_; }
  /// km/h the road ahead allows now (city; infinite elsewhere).
  float aheadLimit() const { return aheadLimit_; }
  /// The car is held short of a crossing another car holds.
  bool waitingAtCrossing() const { return waitingAtCrossing_; }
  /// The chains chosen after the current one, in order.
  std::vector<WaypointRef> plannedRoute() const;

 private:
  void startInCity();
  void followWaypoints();
  /// Chooses the chains after the current one (lane rules as on arrival).
  void planRoute(const WaypointSystem& network);
  /// The speed the road ahead allows (km/h), asking for the crossings within reach.
  float limitAhead(WaypointSystem& network);
  /// Gives up the crossings the car has left behind.
  void releaseCrossings(WaypointSystem& network);
  /// The end of the current chain in the car's lane (where it waits for a crossing).
  lw::vec3 laneEnd(const WaypointSystem& network) const;
  /// The limit this frame: the point's, the road ahead's, and the slow turn's.
  float currentLimit(lw::vec3 target) const;
  bool brakeForObstacle();
  void steerToward(lw::vec3 target);
  /// The target lies more than sharpTurnBearing off the car's nose.
  bool offTheNose(lw::vec3 target) const;
  void standStill();
  /// Wheel models follow the physics wheels while someone can see the car.
  void poseWheels();
  bool highwayMode() const { return isHighway(mode); }
  bool twoWay() const { return mode == TrafficMode::HighwayTwoWay; }
  lw::Sequence HighwayController();
  /// One drawn placement (side, lane, distance); writes the car's pose.
  void drawPlacement(bool start);
  /// m along the road to the nearest car or player in the lane of `position` (infinite: none).
  float placementClearance(lw::vec3 position) const;
  /// Draws placements until one is clear (or takes the clearest).
  void placeClear(bool start);

  struct PlannedChain {
    WaypointRef chain;
    int entry = 0;  // the point it is joined at
  };
  /// The car's own plan and the crossings it holds: a copy of the car starts without them.
  struct Route {
    std::vector<PlannedChain> planned;  // the chains after `waypoint`
    WaypointRef after;                  // the chain the plan was made for
    int lane = 0;                       // and the lane
    std::vector<WaypointRef> held;      // crossings this car holds
    Route() = default;
    Route(const Route&) {}
    Route& operator=(const Route&) { return *this; }
  };
  Route route_;
  float aheadLimit_ = std::numeric_limits<float>::infinity();
  bool waitingAtCrossing_ = false;

  bool driving_ = true;
  bool highwayStarted_ = false;
  float standingTime_ = 0;
};

}  // namespace laneway
