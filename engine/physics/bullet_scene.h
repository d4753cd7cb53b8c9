#pragma once
// Engine-internal: the Bullet objects behind the physics components. Included by the
// physics .cpp files only (no game code sees Bullet).
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/bullet_memory.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_model.h"

namespace lw {
class Collider;
class Component;
class SceneObject;
class WheelCollider;
}  // namespace lw

namespace lw::detail {

inline btVector3 toBt(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 toLw(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline quat toLw(const btQuaternion& q) { return quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

enum class BodyKind { Dynamic, Kinematic, Static, Trigger };

class BulletScene;

/// One Bullet body: a RigidBody with its colliders, or one static collider, or one trigger.
struct PhysicsBody {
  BulletScene* scene = nullptr;    // null while not in a world
  BodyKind kind = BodyKind::Static;
  Ref<SceneObject> object;         // the transform it follows or writes
  Ref<Component> owner;            // the RigidBody or Collider that owns it
  std::vector<Ref<Collider>> colliders;  // by compound child index
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::shared_ptr<const void>> keepAlive;
  std::unique_ptr<btRigidBody> rb;
  vec3 com{0};                     // centre of mass in the object's space
  vec3 writtenPosition{0};         // the pose last taken from or written to the transform
  quat writtenRotation{1, 0, 0, 0};
  bool dirty = true;               // shape to be rebuilt
  WheelLayout wheels;  // the physics wheels on this body, this step (object space)
  float drag = 0, angularDrag = 0;  // 1/s, dynamic bodies
  vec3 velocityBefore{0}, spinBefore{0};  // just before Bullet's step: the speeds at impact
  btVector3 wheelImpulse{0, 0, 0}, wheelTorqueImpulse{0, 0, 0};  // summed over this step's wheels
  // What the wheels' rays may hit this step: the objects around the body, from one query of
  // the broad phase (four wheels would otherwise walk it four times).
  std::vector<const btCollisionObject*> nearWheels;
  btVector3 nearMin{0, 0, 0}, nearMax{0, 0, 0};  // the box that query covered
  long long nearStep = -1;                      // the step it was made in

  /// The object's world pose from the Bullet transform (centre of mass removed).
  void objectPose(vec3& position, quat& rotation) const;
  static PhysicsBody* of(const btCollisionObject* o) { return static_cast<PhysicsBody*>(o->getUserPointer()); }
  /// The collider for a compound child index (or the only one).
  Collider* colliderAt(int childIndex) const;
};

class BulletScene {
 public:
  explicit BulletScene(const PhysicsSettings& settings);
  ~BulletScene();

  void add(PhysicsBody& body);
  void remove(PhysicsBody& body);
  void addWheel(WheelCollider& wheel);
  void removeWheel(WheelCollider& wheel);

  void syncBeforeStep();
  void stepWheels(float dt);
  void applyDrag(float dt);
  void stepBullet(float dt);
  void writeBack();
  void deliverCollisions();
  /// Rebuilds dirty bodies now (ray casts before the first step see them).
  void rebuildDirty();

  struct RawHit {
    const btCollisionObject* object = nullptr;
    int childIndex = -1;
    vec3 point{0}, normal{0, 1, 0};
    float distance = 0;
  };
  /// Closest hit from `from` along the unit `direction` within `length`, skipping `exclude`.
  bool rayRaw(vec3 from, vec3 direction, float length, bool hitTriggers, const btCollisionObject* exclude, RawHit& out);
  /// The same for a wheel of `car`: only the objects near the car are tried (no triggers).
  bool wheelRay(PhysicsBody& car, vec3 from, vec3 direction, float length, RawHit& out);
  bool raycast(vec3 origin, vec3 direction, float maxDistance, bool hitTriggers, RaycastHit& out);
  btDiscreteDynamicsWorld& world() { return world_; }
  const PhysicsSettings& settings() const { return settings_; }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  /// Nothing is in it now, and something has been (it carries the history of what came and went).
  bool emptied() const { return bodies_.empty() && wheels_.empty() && everUsed_; }
  void markDirty() { anyDirty_ = true; }

 private:
  /// Bullet's contact and pair pools, sized for this game (see bullet_scene.cpp).
  static btDefaultCollisionConstructionInfo poolSizes();
  void rebuild(PhysicsBody& body);
  void insert(PhysicsBody& body);
  void follow(PhysicsBody& body);

  PhysicsSettings settings_;
  struct KeptBlocks {
    KeptBlocks() { useKeptBulletBlocks(); }
  } keptBlocks_;  // ahead of every Bullet member: their blocks come from it
  btDefaultCollisionConfiguration config_{poolSizes()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  std::vector<PhysicsBody*> bodies_;
  std::vector<WheelCollider*> wheels_;
  struct Touch {
    const PhysicsBody* a;
    const PhysicsBody* b;
    bool operator<(const Touch& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const Touch& o) const { return a == o.a && b == o.b; }
  };
  std::vector<Touch> touching_;  // pairs touching after the previous step, sorted
  std::vector<Touch> touchingNow_;  // deliverCollisions' kept buffer for the step's pairs
  bool anyDirty_ = false;
  bool everUsed_ = false;
  long long wheelStep_ = 0;      // counts stepWheels calls: which step a body's nearWheels is for
  void findNearWheels(PhysicsBody& car);
};


}  // namespace lw::detail
