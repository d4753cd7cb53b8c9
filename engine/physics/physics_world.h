#pragma once
// The physics world: one Bullet dynamics world owned by the engine, stepped at a fixed
// 0.02 s of scaled time (Time::fixedDeltaTime()). Each fixed step, in order:
//   1. the engine's fixed-update hook (components' fixedUpdate);
//   2. bodies follow their scene objects: kinematic bodies, moved static colliders and
//      triggers take their transforms; a dynamic body whose transform was set since the last
//      step is teleported there; bodies whose colliders changed are rebuilt;
//   3. every physics wheel's step (ray, suspension, tyre impulses on its car);
//   4. drag, then Bullet's step (gravity, contacts, integration);
//   5. dynamic bodies write their poses to their transforms;
//   6. collision events: when two bodies start touching, every component of each body's
//      scene object hears onCollision (onTrigger when one of them is a trigger).
// Components find the world through PhysicsWorld::current() (ask exists() first); a new
// world takes on the bodies, colliders and wheels already enabled in the current World.
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace lw {

class Collider;
class RigidBody;
class SceneObject;

namespace detail {
class BulletScene;
}

struct PhysicsSettings {
  vec3 gravity{0, -9.81f, 0};  // m/s^2
  int maxStepsPerSimulate = 8;  // fixed steps one simulate() may run; older time is dropped
  float touchDistance = 0.01f;  // m, contact points closer than this count as touching
};

struct RaycastHit {
  vec3 point{0};
  vec3 normal{0, 1, 0};
  float distance = 0;            // m from the ray's origin
  Ref<Collider> collider;        // the collider that was hit
  Ref<SceneObject> sceneObject;  // the collider's scene object
  Ref<RigidBody> rigidBody;      // the body the collider belongs to (empty for static colliders)
  std::string tag;               // the collider's scene object's tag
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsSettings& settings = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The engine's world (the latest one created and still alive).
  static PhysicsWorld& current();
  static bool exists();

  /// Adds scaled seconds and runs as many whole fixed steps as have accumulated.
  void simulate(float scaledSeconds);
  /// Runs exactly one fixed step.
  void step();
  /// Called at the start of every fixed step, before the wheels and Bullet step.
  void setFixedUpdateHook(std::function<void()> hook);

  /// Closest non-trigger collider along the ray within maxDistance (direction need not be unit).
  bool raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               bool hitTriggers = false);

  vec3 gravity() const;
  void setGravity(vec3 gravity);
  const PhysicsSettings& settings() const { return settings_; }
  long long stepCount() const { return steps_; }
  int bodyCount() const;

  /// Engine side: the Bullet scene behind this world.
  detail::BulletScene& scene() { return *scene_; }
  /// Engine side: the Bullet scene a body or wheel joins. A world that has emptied (the last
  /// scene's bodies all gone) starts afresh first, so that what a scene's bodies do never
  /// depends on the bodies that came and went before them (a replay of a run ends where the
  /// run did).
  detail::BulletScene& sceneToJoin();
  /// Scaled seconds added but not yet stepped (less than a step): a replay of a run starts
  /// with what the run had, so that its steps fall in the same frames.
  double carriedTime() const { return accumulator_; }
  void setCarriedTime(double seconds) { accumulator_ = seconds; }

 private:
  void adoptLiveComponents();
  PhysicsSettings settings_;
  std::unique_ptr<detail::BulletScene> scene_;
  std::function<void()> hook_;
  double accumulator_ = 0;
  long long steps_ = 0;
  bool stepping_ = false;  // inside step(): the Bullet scene is in use and is never replaced
};

/// Queries of the current physics world; answer "nothing" when there is none.
class Physics {
 public:
  static bool raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance);
  static vec3 gravity();
};

}  // namespace lw
