#include "engine/physics/bullet_scene.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace lw::detail {
namespace {

constexpr float kTeleportDistance = 1e-4f;   // m, a transform moved further than this was set by hand
constexpr float kTeleportCosine = 1.f - 1e-7f;  // |dot| of unit quaternions below this: rotated by hand

bool moved(vec3 p, quat q, vec3 p0, quat q0) {
  const vec3 d = p - p0;
  return glm::dot(d, d) > kTeleportDistance * kTeleportDistance || std::fabs(glm::dot(q, q0)) < kTeleportCosine;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  const btCollisionObject* exclude = nullptr;
  bool hitTriggers = false;
  int childIndex = -1;
  /// The closest hit into `out`; false when there was none.
  bool result(float length, BulletScene::RawHit& out) const {
    if (!hasHit()) return false;
    out.object = m_collisionObject;
    out.childIndex = childIndex;
    out.point = toLw(m_hitPointWorld);
    out.normal = glm::normalize(toLw(m_hitNormalWorld));
    out.distance = float(m_closestHitFraction) * length;
    return true;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == exclude) return false;
    if (!hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet reports the child's index as the "triangle" index.
    if (r.m_hitFraction <= m_closestHitFraction)
      childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

void PhysicsBody::objectPose(vec3& position, quat& rotation) const {
  const btTransform& t = rb->getWorldTransform();
  rotation = toLw(t.getRotation());
  position = toLw(t.getOrigin()) - rotation * com;
}

Collider* PhysicsBody::colliderAt(int childIndex) const {
  if (colliders.size() == 1) return colliders[0].get();
  if (childIndex >= 0 && childIndex < static_cast<int>(colliders.size())) return colliders[childIndex].get();
  return nullptr;
}

btDefaultCollisionConstructionInfo BulletScene::poolSizes() {
  // Bullet reserves room for 4,096 contact manifolds (about 850 bytes each) and 4,096 pair
  // algorithms up front: 4.4 MB. The shipped city with 40 traffic cars uses at most 3
  // manifolds and 60 algorithms at once (wheels are rays; only bumps make contacts), so
  // these pools keep wide room for a pile-up; beyond them Bullet takes from the heap.
  constexpr int kManifolds = 256;
  constexpr int kPairAlgorithms = 512;
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kManifolds;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPairAlgorithms;
  return info;
}

BulletScene::BulletScene(const PhysicsSettings& settings) : settings_(settings) {
  world_.setGravity(toBt(settings.gravity));
  // Bullet would recompute every static collider's bounds each step; statics that move are
  // updated by follow() instead, so only moving bodies pay for it.
  world_.setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
  for (PhysicsBody* b : bodies_) {
    if (b->rb && b->rb->isInWorld()) world_.removeRigidBody(b->rb.get());
    b->scene = nullptr;
  }
  for (WheelCollider* w : wheels_) w->registered_ = nullptr;
}

void BulletScene::add(PhysicsBody& body) {
  if (body.scene == this) return;
  body.scene = this;
  body.dirty = true;
  everUsed_ = true;
  bodies_.push_back(&body);
  anyDirty_ = true;
}

void BulletScene::remove(PhysicsBody& body) {
  if (body.scene != this) return;
  if (body.rb && body.rb->isInWorld()) world_.removeRigidBody(body.rb.get());
  body.scene = nullptr;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  std::erase_if(touching_, [&](const Touch& t) { return t.a == &body || t.b == &body; });
}

void BulletScene::addWheel(WheelCollider& wheel) {
  if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
  everUsed_ = true;
  wheel.registered_ = this;
}

void BulletScene::removeWheel(WheelCollider& wheel) {
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &wheel), wheels_.end());
  wheel.registered_ = nullptr;
}

void BulletScene::rebuild(PhysicsBody& body) {
  if (body.rb && body.rb->isInWorld()) world_.removeRigidBody(body.rb.get());
  buildBody(body);
  body.dirty = false;
  if (body.rb) insert(body);
}

void BulletScene::insert(PhysicsBody& body) {
  using F = btBroadphaseProxy;
  body.rb->setUserPointer(&body);
  int group = F::DefaultFilter, mask = F::AllFilter;
  switch (body.kind) {
    case BodyKind::Dynamic: break;
    case BodyKind::Kinematic: group = F::KinematicFilter, mask = F::DefaultFilter | F::SensorTrigger; break;
    case BodyKind::Static: group = F::StaticFilter, mask = F::DefaultFilter; break;
    case BodyKind::Trigger: group = F::SensorTrigger, mask = F::DefaultFilter | F::KinematicFilter; break;
  }
  world_.addRigidBody(body.rb.get(), group, mask);
}

void BulletScene::rebuildDirty() {
  if (!anyDirty_) return;
  anyDirty_ = false;
  for (PhysicsBody* b : bodies_)
    if (b->dirty) rebuild(*b);
}

void BulletScene::follow(PhysicsBody& body) {
  SceneObject* object = body.object.get();
  if (!object || !body.rb) return;
  const Transform& t = object->transform();
  const vec3 p = t.position();
  const quat q = t.rotation();
  const bool changed = moved(p, q, body.writtenPosition, body.writtenRotation);
  if (body.kind != BodyKind::Kinematic && body.kind != BodyKind::Trigger && !changed) return;
  btTransform bt(toBt(q), toBt(p + q * body.com));
  body.rb->setWorldTransform(bt);
  body.writtenPosition = p;
  body.writtenRotation = q;
  if (body.kind == BodyKind::Dynamic) {
    body.rb->setInterpolationWorldTransform(bt);
    body.rb->activate(true);
  } else if (body.kind == BodyKind::Static) {
    world_.updateSingleAabb(body.rb.get());
  }
}

void BulletScene::syncBeforeStep() {
  rebuildDirty();
  for (PhysicsBody* b : bodies_) follow(*b);
}

namespace {

// A non-finite number in a wheel or a body spreads through the whole car within a step and
// never leaves it (the car is drawn nowhere, its speed reads as a cast of NaN): the wheel or
// body that produced one is put back, and named once.
bool finite(float v) { return std::isfinite(v); }
bool finite(const btVector3& v) { return finite(v.x()) && finite(v.y()) && finite(v.z()); }
bool finite(const WheelState& s) {
  return finite(s.compression) && finite(s.suspensionForce) && finite(s.forwardForce) && finite(s.sidewaysForce) &&
         finite(s.forwardSlip) && finite(s.sidewaysSlip) && finite(s.angularVelocity) && finite(s.spinAngle);
}
bool finite(const btRigidBody& rb) {
  const btTransform& t = rb.getWorldTransform();
  const btQuaternion q = t.getRotation();
  return finite(t.getOrigin()) && finite(q.x()) && finite(q.y()) && finite(q.z()) && finite(q.w()) &&
         finite(rb.getLinearVelocity()) && finite(rb.getAngularVelocity());
}
void reportNonFinite(const char* what, const SceneObject* object) {
  // Once per object and run: a broken car would say it every step.
  static std::set<std::string> reported;
  const std::string name = std::string(what) + " \"" + (object ? object->name : std::string("?")) + "\"";
  if (!reported.insert(name).second) return;
  Log::write("Physics: ", name, " produced a number that is not finite; it is put back (not logged again)");
}

}  // namespace

void BulletScene::stepWheels(float dt) {
  ++wheelStep_;
  // Where each car's wheels stand and which of them are braked or driven: the wheels share
  // the car's weight and work by these (see wheel_model.h, "Load share", "Sharing the car").
  for (WheelCollider* w : wheels_)
    if (RigidBody* rb = w->attachedRigidBody())
      if (PhysicsBody* b = rb->body()) b->wheels = {};
  for (WheelCollider* w : wheels_)
    if (RigidBody* rb = w->attachedRigidBody())
      if (PhysicsBody* b = rb->body()) b->wheels.add(w->restingContactLocal(), w->brakeTorque > 0 || w->motorTorque != 0);
  for (WheelCollider* w : wheels_) {
    w->physicsStep(*this, dt);
    if (finite(w->model_.state())) continue;
    reportNonFinite("wheel", &w->sceneObject());
    w->model_.reset();
    if (RigidBody* rb = w->attachedRigidBody())
      if (PhysicsBody* b = rb->body()) b->wheelImpulse.setZero(), b->wheelTorqueImpulse.setZero();
  }
  // The wheels' impulses, applied together (see wheel_model.h, "Sharing the car").
  for (PhysicsBody* b : bodies_) {
    if (!b->rb || (b->wheelImpulse.isZero() && b->wheelTorqueImpulse.isZero())) continue;
    b->rb->applyCentralImpulse(b->wheelImpulse);
    b->rb->applyTorqueImpulse(b->wheelTorqueImpulse);
    b->wheelImpulse.setZero();
    b->wheelTorqueImpulse.setZero();
  }
}

void BulletScene::applyDrag(float dt) {
  for (PhysicsBody* b : bodies_) {
    if (b->kind != BodyKind::Dynamic || !b->rb || (b->drag <= 0 && b->angularDrag <= 0)) continue;
    b->rb->setLinearVelocity(b->rb->getLinearVelocity() * (1.f / (1.f + b->drag * dt)));
    b->rb->setAngularVelocity(b->rb->getAngularVelocity() * (1.f / (1.f + b->angularDrag * dt)));
  }
}

void BulletScene::stepBullet(float dt) {
  for (PhysicsBody* b : bodies_) {
    if (!b->rb) continue;
    b->velocityBefore = toLw(b->rb->getLinearVelocity());
    b->spinBefore = toLw(b->rb->getAngularVelocity());
  }
  world_.stepSimulation(dt, 0, dt);
}

void BulletScene::writeBack() {
  for (PhysicsBody* b : bodies_) {
    if (b->kind != BodyKind::Dynamic || !b->rb || !b->rb->isActive()) continue;
    SceneObject* object = b->object.get();
    if (!object) continue;
    if (!finite(*b->rb)) {
      // Back to the pose it last had, at rest.
      reportNonFinite("body", object);
      b->rb->setWorldTransform(btTransform(toBt(b->writtenRotation), toBt(b->writtenPosition + b->writtenRotation * b->com)));
      b->rb->setInterpolationWorldTransform(b->rb->getWorldTransform());
      b->rb->setLinearVelocity(btVector3(0, 0, 0));
      b->rb->setAngularVelocity(btVector3(0, 0, 0));
      b->rb->clearForces();
      continue;
    }
    vec3 p;
    quat q;
    b->objectPose(p, q);
    object->transform().setPosition(p);
    object->transform().setRotation(q);
    b->writtenPosition = object->transform().position();
    b->writtenRotation = object->transform().rotation();
  }
}

bool BulletScene::rayRaw(vec3 from, vec3 direction, float length, bool hitTriggers, const btCollisionObject* exclude,
                         RawHit& out) {
  const btVector3 a = toBt(from), b = toBt(from + direction * length);
  RayCallback cb(a, b);
  cb.exclude = exclude;
  cb.hitTriggers = hitTriggers;
  world_.rayTest(a, b, cb);
  return cb.result(length, out);
}

namespace {
// A wheel ray hangs below its car's body by at most this much, m (suspension and tyre), and
// reaches past its sides by less than the other margin.
constexpr float kWheelReachBelow = 2.5f;
constexpr float kWheelReachAround = 1.0f;

struct NearbyObjects : btBroadphaseAabbCallback {
  const btCollisionObject* car = nullptr;
  std::vector<const btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o != car && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) out->push_back(o);
    return true;
  }
};

bool inside(const btVector3& p, const btVector3& mn, const btVector3& mx) {
  return p.x() >= mn.x() && p.y() >= mn.y() && p.z() >= mn.z() && p.x() <= mx.x() && p.y() <= mx.y() && p.z() <= mx.z();
}
}  // namespace

void BulletScene::findNearWheels(PhysicsBody& car) {
  // From the body's pose now (a car put somewhere by hand has not moved its bounds yet).
  car.rb->getCollisionShape()->getAabb(car.rb->getWorldTransform(), car.nearMin, car.nearMax);
  car.nearMin -= btVector3(kWheelReachAround, kWheelReachBelow, kWheelReachAround);
  car.nearMax += btVector3(kWheelReachAround, kWheelReachAround, kWheelReachAround);
  car.nearWheels.clear();
  NearbyObjects found;
  found.car = car.rb.get();
  found.out = &car.nearWheels;
  broadphase_.aabbTest(car.nearMin, car.nearMax, found);
  car.nearStep = wheelStep_;
}

bool BulletScene::wheelRay(PhysicsBody& car, vec3 from, vec3 direction, float length, RawHit& out) {
  if (!car.rb) return false;
  if (car.nearStep != wheelStep_) findNearWheels(car);
  const btVector3 a = toBt(from), b = toBt(from + direction * length);
  if (!inside(a, car.nearMin, car.nearMax) || !inside(b, car.nearMin, car.nearMax))
    return rayRaw(from, direction, length, false, car.rb.get(), out);  // a ray longer than the query covered
  RayCallback cb(a, b);
  const btTransform fromT(btQuaternion::getIdentity(), a), toT(btQuaternion::getIdentity(), b);
  const btVector3 rayMin(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z()));
  const btVector3 rayMax(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z()));
  for (const btCollisionObject* o : car.nearWheels) {
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (!proxy || !TestAabbAgainstAabb2(rayMin, rayMax, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                    o->getWorldTransform(), cb);
  }
  return cb.result(length, out);
}

bool BulletScene::raycast(vec3 origin, vec3 direction, float maxDistance, bool hitTriggers, RaycastHit& out) {
  constexpr float kFarRay = 1e5f;  // m, "no limit"
  const float len = glm::length(direction);
  if (len <= 0 || !(maxDistance > 0)) return false;
  rebuildDirty();
  RawHit raw;
  if (!rayRaw(origin, direction / len, std::min(maxDistance, kFarRay), hitTriggers, nullptr, raw)) return false;
  out = RaycastHit{};
  out.point = raw.point;
  out.normal = raw.normal;
  out.distance = raw.distance;
  if (const PhysicsBody* body = PhysicsBody::of(raw.object)) {
    if (Collider* c = body->colliderAt(raw.childIndex)) {
      out.collider = c;
      out.sceneObject = &c->sceneObject();
      out.tag = c->sceneObject().tag;
    }
    if (body->kind == BodyKind::Dynamic || body->kind == BodyKind::Kinematic)
      out.rigidBody = dynamic_cast<RigidBody*>(body->owner.get());
  }
  return true;
}

}  // namespace lw::detail
