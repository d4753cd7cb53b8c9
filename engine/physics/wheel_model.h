#pragma once
// The physics wheel's maths, free of scene objects and of Bullet: fixed settings, the
// driver's controls, this step's ray result and the forces derived from it.
//
// Each physics step a wheel casts a ray from its mount along the car's down axis, as long
// as suspension distance + radius. On contact:
//
// Suspension. compression x = ray length - hit distance (0 = fully extended). The strut
//   force along the car's up axis is
//       F = sprungWeight + spring * (x - targetPosition * suspensionDistance) + damper * dx/dt
//   never pulling (F >= 0). sprungWeight is the wheel's share of the car's weight (see "Load
//   share"), so a car at rest rides level at targetPosition of its travel whatever the spring
//   rate (air suspension changes suspensionDistance and the car rises or sinks with it). Past
//   full compression a stiff bump stop takes over. F is the wheel's load L.
//
// Load share. The wheels' resting contacts carry the weight so that their loads balance it
//   about the centre of mass: with d_i the contact's offset from the contacts' mean and c the
//   centre of mass's offset from it (both in the car's ground plane, the car's x and z), the
//   share of wheel i among n is
//       w_i = (1 + d_i . M^-1 c) / n,    M = (1/n) sum d_j d_j^T   (2x2)
//   the least-squares plane through the contacts: the shares add up to 1 and their moments to
//   c, so a car whose centre of mass sits off the middle neither pitches nor rolls at rest.
//   On four wheels in a rectangle this is the usual axle split, front = 1/2 + c_z / wheelbase.
//   Were every wheel to carry 1/n instead, the car would lean towards the heavy end and the
//   struts, tilted with it, would push it along. Contacts in a line (M singular) share alike.
//
// Slips. With ground-relative velocity at the contact split into v_f (along the wheel's
//   forward axis, projected on the ground) and v_s (sideways):
//       forward slip  s_f = (omega * r - v_f) / max(|v_f|, lowSpeedFloor)
//       sideways slip s_s = atan(v_s / max(|v_f|, lowSpeedFloor))      (radians)
//   The floor keeps the slips finite at standstill.
//
// Friction curves. curve(|s|) rises smoothly from (0, 0) to (extremumSlip, extremumValue)
//   (as v*t*(2-t), zero slope at the peak), eases to (asymptoteSlip, asymptoteValue) and stays
//   flat beyond. Tyre force = curve(|s|) * stiffness * L, against the slip.
//
// Implicit solve. Rim speed and sideways speed react to the tyre force within one step
//   (a wheel's inertia is tiny next to the car), so an explicit force would overshoot at 50
//   steps a second. Each direction therefore solves for the slip s* at the END of the step
//   that is consistent with its own force: s* = slip(after applying curve(s*) * L * dt).
//   Where both a gripping root (|s*| below the extremum) and a spinning root exist, the
//   gripping one is taken: a wheel only spins or slides once the demand exceeds peak grip.
//   The wheel spin includes motor torque, brake torque and rolling resistance (both Coulomb:
//   they can hold the wheel at omega = 0) and a small rolling damping. Rolling resistance is
//   rollingResistance * L * r, the tyre's own loss: it slows a car coasting in neutral and
//   stops the last centimetres a second that landing or settling on the springs leaves, which
//   a free-spinning wheel would otherwise roll on for ever. Because the force follows the
//   end-of-step slip, a car at rest settles with no jitter and, with the low floor, a braked
//   car on a slope creeps by less than a millimetre a second. The ground speeds include the
//   gravity the car will gain in this step, so the tyres hold against it in the same step.
//
// Sharing the car. All wheels of a car read the car's velocity from before any of them
//   pushed (their impulses are summed and applied together), and each solves as if all
//   wheelsOnCar wheels pushed alike from their mean contact point: the velocity change at
//   its contact is then n * (1/m + (r x d) . I^-1 (r_mean x d)) per unit impulse (never
//   less than its own push alone would give). So the wheels together remove at most the
//   whole slip in a step, share the work by their own curves instead of in the order they
//   were stepped, and a car held on a slope does not creep. Forwards only the braked or
//   driven wheels (tractionWheelsOnCar of them) do that work: a free-rolling wheel's spin
//   gives way, so it passes hardly any forward force. A braked or driven wheel therefore
//   shares the forward slip with the other braked or driven wheels only; were it to count
//   the free ones too, a car held by its front brakes alone would remove half the slip a
//   step and creep down a slope by about a step's worth of gravity. A free-rolling wheel
//   still solves as one of all wheelsOnCar (when no wheel is braked or driven they share
//   the rolling resistance alike).
//
// Where the tyre pushes. The tyre forces act above the contact, forceHeight of the way up to
//   the centre of mass's height (the slips are read at that point too). A push at the
//   contact itself, well below the centre of mass, mostly rolls and pitches the body, which
//   the springs then undo: the car would lean hard and slowly creep on a slope.
//
// Friction circle. (F_f / peak_f)^2 + (F_s / peak_s)^2 <= 1, with peak = the curve's highest
//   value * stiffness * L; both forces are scaled down together when the sum exceeds 1.
#include <cstdint>

#include "engine/core/math.h"

namespace lw {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // slip at peak grip (ratio, or radians sideways)
  float extremumValue = 1.f;    // grip at the peak: force / load
  float asymptoteSlip = 0.8f;   // slip from which grip stays flat
  float asymptoteValue = 0.5f;  // grip when sliding: force / load
  float stiffness = 1.f;        // multiplies the whole curve (road grip, handbrake)

  /// Grip factor (force / load, stiffness not applied) at a slip of any sign.
  float evaluate(float slip) const;
  /// The highest grip factor of the curve, stiffness not applied.
  float peak() const;
};

/// A forward-friction curve with typical road values.
inline WheelFrictionCurve defaultForwardFriction() { return {0.4f, 1.f, 0.8f, 0.5f, 1.f}; }
/// A sideways-friction curve with typical road values.
inline WheelFrictionCurve defaultSidewaysFriction() { return {0.2f, 1.f, 0.5f, 0.75f, 1.f}; }

struct WheelSpring {
  float spring = 35000.f;       // N/m, typical 20000-50000
  float damper = 4500.f;        // N*s/m, typical 2000-6000
  float targetPosition = 0.5f;  // rest point along the travel: 0 fully extended, 1 fully compressed
};

/// Numbers of the solver that a designer rarely touches.
struct WheelTuning {
  float lowSpeedFloor = 0.05f;      // m/s, slips divide by at least this ground speed
  float bumpStopStiffness = 10.f;   // x spring, past full compression
  float rollingDamping = 0.25f;     // N*m per rad/s on the wheel's spin
  float rollingResistance = 0.012f;  // torque against the spin, per N of load and m of radius
                                     // (a road tyre's 0.01-0.015: 1.2% of the weight)
  float maxLoadFactor = 4.f;        // x sprung weight: the friction load is capped at this
  float minNormalCosine = 0.2f;     // contacts steeper than this against the car's up are ignored
  float forceHeight = 0.8f;         // tyre forces act this far from the contact up towards the
                                    // centre of mass's height: 0 full body roll, 1 none
  int solverIterations = 8;         // at most this many root-finding steps in each slip solve
};

/// The wheel's fixed settings (authored on the car).
struct WheelSettings {
  float mass = 20.f;                 // kg, typical 15-30
  float radius = 0.35f;              // m
  float suspensionDistance = 0.25f;  // m, the strut's travel
  WheelSpring suspensionSpring;
  WheelFrictionCurve forwardFriction = defaultForwardFriction();
  WheelFrictionCurve sidewaysFriction = defaultSidewaysFriction();
  WheelTuning tuning;
};

/// What the driver asks of the wheel; may change every frame.
struct WheelControls {
  float motorTorque = 0;  // N*m, positive drives forwards
  float brakeTorque = 0;  // N*m, >= 0
  float steerAngle = 0;   // degrees about the car's up axis, positive turns right
};

/// A body the wheel pushes on: the car, or a dynamic body under the wheel.
class WheelBody {
 public:
  virtual ~WheelBody() = default;
  virtual vec3 pointVelocity(vec3 worldPoint) const = 0;
  /// 1 / effective mass at the point along the unit direction (0 for an immovable body).
  virtual float inverseMassAt(vec3 worldPoint, vec3 direction) const = 0;
  /// Velocity change at worldPoint along direction per unit impulse along it at `source`.
  virtual float couplingAt(vec3 worldPoint, vec3 direction, vec3 source) const = 0;
  virtual void applyImpulse(vec3 impulse, vec3 worldPoint) = 0;
  /// A force integrated over the step (the suspension: smooth, and applied together for all
  /// wheels so one strut's push does not look like sideways slip to the next wheel).
  virtual void applyForce(vec3 force, vec3 worldPoint) = 0;
};

/// This step's ray result.
struct WheelRayHit {
  vec3 point{0};
  vec3 normal{0, 1, 0};
  float distance = 0;          // from the mount, m
  const void* collider = nullptr;  // opaque to the maths: the query's own identity of what was hit
  WheelBody* ground = nullptr;     // a movable body under the wheel, valid during this step
};

/// The wheel's ray query; tests replace it with a plane or a scripted answer.
class WheelRayQuery {
 public:
  virtual ~WheelRayQuery() = default;
  /// Closest hit along the ray within `length`, ignoring the car itself.
  virtual bool cast(vec3 origin, vec3 direction, float length, WheelRayHit& hit) = 0;
};

/// Where the wheel sits this step (world space).
struct WheelMount {
  vec3 origin{0};      // top of the suspension travel
  vec3 up{0, 1, 0};    // the car's up axis
  vec3 forward{0, 0, 1};
  float sprungMass = 0;  // kg, the wheel's share of the car's mass (see "Load share")
  vec3 gravity{0, -9.81f, 0};  // m/s^2 acting on the car this step
  int wheelsOnCar = 1;   // wheels that push on the car in the same step
  int tractionWheelsOnCar = 1;  // of those, the ones braked or driven this step (at least 1)
  vec3 wheelsCentre{0};  // mean contact point of the car's wheels (world)
  vec3 centreOfMass{0};  // the car's (world)
};

/// Where a car's wheels touch the ground at rest, summed in the car's own space (x right,
/// z forward): enough to share the car's weight among them (see "Load share").
struct WheelLayout {
  int count = 0;
  vec3 sum{0};                        // m, of the resting contact points
  float xx = 0, xz = 0, zz = 0;       // m^2, sums of the products of their x and z
  int traction = 0;                   // of the wheels, those braked or driven this step

  void add(vec3 contact, bool brakedOrDriven);
  /// Wheel's share of the car's weight for its resting contact (car space), in [0, 1].
  float loadShare(vec3 contact, vec3 centreOfMass) const;
};

/// Results of the step: what the wheel reports.
struct WheelState {
  bool grounded = false;
  WheelRayHit hit;
  float compression = 0;       // m, 0 = fully extended
  float suspensionForce = 0;   // N, the load
  float forwardForce = 0;      // N, along the wheel's forward axis on the ground
  float sidewaysForce = 0;     // N, along the wheel's right axis on the ground
  float forwardSlip = 0;       // positive when the rim outruns the ground (driving)
  float sidewaysSlip = 0;      // radians, positive when the contact slides to the right
  float angularVelocity = 0;   // rad/s, positive rolling forwards
  float spinAngle = 0;         // degrees in [0, 360), for the model
  vec3 forwardDir{0, 0, 1};    // on the ground
  vec3 sidewaysDir{1, 0, 0};
};

class WheelModel {
 public:
  /// One physics step of the wheel: ray, suspension, tyre; applies impulses to `car`.
  void step(const WheelSettings& settings, const WheelControls& controls, const WheelMount& mount,
            WheelRayQuery& rays, WheelBody& car, float dt);
  const WheelState& state() const { return state_; }
  /// Wheel centre and rotation in world space for a mount and car rotation.
  void pose(const WheelSettings& settings, const WheelControls& controls, const WheelMount& mount,
            quat carRotation, vec3& position, quat& rotation) const;
  /// Forgets the spin (teleports, resets).
  void resetSpin() { state_.angularVelocity = 0; }
  /// Forgets everything the last steps left (a state gone non-finite).
  void reset() { state_ = {}; }

 private:
  void spinFree(const WheelSettings& s, const WheelControls& c, float dt);
  float suspension(const WheelSettings& s, const WheelMount& m, WheelBody& car, float dt);
  void tyre(const WheelSettings& s, const WheelControls& c, const WheelMount& m, WheelBody& car,
            float load, float dt);
  WheelState state_;
};

}  // namespace lw
