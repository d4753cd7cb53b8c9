/*
 * Runs a wheel model against Bullet through two adapters: one lets the model read and push a body,
 * the other casts its ray. In each step physicsStep() works out the mount, wraps the car's body
 * and hands both to model_, whose state the ground hit, pose and rpm queries read afterwards. The
 * mount point is kept in the car's local space, so the wheel follows the physics body's pose
 * rather than the transform. A wheel with no RigidBody above it is not stepped.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace lw {
namespace {

// A Bullet body as the wheel sees it. Impulses are summed on the body and applied once all
// wheels have stepped.
class BulletWheelBody final : public WheelBody {
 public:
  // Keeps the raw btRigidBody, which a rebuild replaces, so a binding must not outlive the step it
  // was made in.
  void bind(detail::PhysicsBody* body) {
    body_ = body;
    rb_ = body->rb.get();
  }
  vec3 pointVelocity(vec3 p) const override {
    return detail::toLw(rb_->getVelocityInLocalPoint(detail::toBt(p) - rb_->getCenterOfMassPosition()));
  }
  // Velocity gained at p along the unit vector d per unit of impulse there. With 1000 kg, a
  // perpendicular arm of 2 m and an inverse inertia of 0.0005, that is 0.001 + 4 * 0.0005 = 0.003.
  // Zero stands for a body that cannot be pushed.
  float inverseMassAt(vec3 p, vec3 d) const override {
    if (rb_->getInvMass() <= 0) return 0;
    const btVector3 arm = detail::toBt(p) - rb_->getCenterOfMassPosition();
    const btVector3 axis = arm.cross(detail::toBt(d));
    return float(rb_->getInvMass() + axis.dot(rb_->getInvInertiaTensorWorld() * axis));
  }
  // The same measure for an impulse along d applied at source and felt at p; with source equal to
  // p it gives inverseMassAt().
  float couplingAt(vec3 p, vec3 d, vec3 source) const override {
    if (rb_->getInvMass() <= 0) return 0;
    const btVector3 com = rb_->getCenterOfMassPosition(), dir = detail::toBt(d);
    const btVector3 a = (detail::toBt(p) - com).cross(dir), b = (detail::toBt(source) - com).cross(dir);
    return float(rb_->getInvMass() + a.dot(rb_->getInvInertiaTensorWorld() * b));
  }
  void applyImpulse(vec3 impulse, vec3 p) override {
    if (rb_->getInvMass() <= 0) return;
    const btVector3 j = detail::toBt(impulse);
    // Only summed: pointVelocity() goes on reading the old velocities, so one wheel's impulse does
    // not alter what the next wheel sees.
    body_->wheelImpulse += j;
    body_->wheelTorqueImpulse += (detail::toBt(p) - rb_->getCenterOfMassPosition()).cross(j);
  }
  void applyForce(vec3 force, vec3 p) override {
    rb_->applyForce(detail::toBt(force), detail::toBt(p) - rb_->getCenterOfMassPosition());
  }

 private:
  detail::PhysicsBody* body_ = nullptr;
  btRigidBody* rb_ = nullptr;
};

// The wheel's ray through the physics world, skipping the car itself and triggers.
class BulletWheelRays final : public WheelRayQuery {
 public:
  BulletWheelRays(detail::BulletScene& scene, detail::PhysicsBody& car) : scene_(scene), car_(car) {}
  bool cast(vec3 origin, vec3 direction, float length, WheelRayHit& hit) override {
    detail::BulletScene::RawHit raw;
    if (!scene_.wheelRay(car_, origin, direction, length, raw)) return false;
    hit.point = raw.point;
    hit.normal = raw.normal;
    hit.distance = raw.distance;
    hit.collider = nullptr;
    hit.ground = nullptr;
    if (const detail::PhysicsBody* body = detail::PhysicsBody::of(raw.object)) {
      hit.collider = body->colliderAt(raw.childIndex);
      // Only bodies that can move are handed over as ground; on static ones the pointer stays
      // null.
      if (body->kind == detail::BodyKind::Dynamic || body->kind == detail::BodyKind::Kinematic) {
        ground_.bind(const_cast<detail::PhysicsBody*>(body));
        // Points into this query object: it holds until the next cast and must not be used once
        // the query is gone.
        hit.ground = &ground_;
      }
    }
    return true;
  }

 private:
  detail::BulletScene& scene_;
  detail::PhysicsBody& car_;
  BulletWheelBody ground_;
};

}  // namespace

// Copies settings and controls only. Registration, mount and model state are not carried over, so
// a copy registers itself in its own onEnable().
WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour<WheelCollider>(other), WheelSettings(other), WheelControls(other) {}

WheelCollider::~WheelCollider() {
  if (registered_) registered_->removeWheel(*this);
}

RigidBody* WheelCollider::attachedRigidBody() const { return body_.get(); }

void WheelCollider::onEnable() {
  body_ = sceneObject().getComponentInParent<RigidBody>();
  // The wheel may now hang under another body, so the cached mount point no longer counts.
  mountKnown_ = false;
  if (PhysicsWorld::exists()) PhysicsWorld::current().sceneToJoin().addWheel(*this);
}

void WheelCollider::onDisable() {
  if (registered_) registered_->removeWheel(*this);
}

void WheelCollider::refreshMount() const {
  RigidBody* rb = body_.get();
  if (!rb) return;
  const vec3 local = transform().localPosition();
  // The wheel's own local position is the only thing compared; while it stays the same, the cached
  // point is reused.
  if (mountKnown_ && local == mountSourceLocal_) return;
  mountLocal_ = rb->transform().inverseTransformPoint(transform().position());
  mountSourceLocal_ = local;
  mountKnown_ = true;
}

WheelMount WheelCollider::mountNow() const {
  refreshMount();
  WheelMount m;
  RigidBody* rb = body_.get();
  detail::PhysicsBody* b = rb ? rb->body() : nullptr;
  if (!b || !b->rb) {
    // Without a live body only the pose is filled in, from the transform; the other fields keep
    // their defaults.
    m.origin = transform().position();
    m.up = transform().up();
    m.forward = transform().forward();
    return m;
  }
  vec3 p;
  quat q;
  b->objectPose(p, q);
  m.origin = p + q * mountLocal_;
  // The axes are the car's, so turning the wheel's own object does not tilt the suspension.
  m.up = q * kUp;
  m.forward = q * kForward;
  const WheelLayout& layout = b->wheels;
  // A share of 0.25 on a 1200 kg car gives 300 kg; a kinematic car rests no mass on its wheels.
  m.sprungMass = rb->isKinematic() ? 0.f : rb->mass() * layout.loadShare(restingContactLocal(), b->com);
  m.wheelsOnCar = std::max(1, layout.count);
  m.tractionWheelsOnCar = std::max(1, layout.traction);
  m.centreOfMass = detail::toLw(b->rb->getCenterOfMassPosition());
  m.wheelsCentre = layout.count > 0 ? p + q * (layout.sum / float(layout.count)) : m.origin;
  m.gravity = rb->useGravity() && b->scene ? detail::toLw(b->scene->world().getGravity()) : vec3(0);
  return m;
}

vec3 WheelCollider::restingContactLocal() const {
  refreshMount();
  // With radius 0.35, travel 0.2 and target 0.5 the contact lies 0.35 + 0.1 = 0.45 below the
  // mount.
  const float drop = radius + suspensionDistance * (1.f - suspensionSpring.targetPosition);
  return mountLocal_ - kUp * drop;
}

void WheelCollider::physicsStep(detail::BulletScene& scene, float dt) {
  RigidBody* rb = body_.get();
  detail::PhysicsBody* b = rb ? rb->body() : nullptr;
  if (!b || !b->rb || !b->rb->isInWorld()) return;
  // Keeps a car with wheels from falling asleep. Checked in each step because a rebuilt body
  // starts with Bullet's default state.
  if (b->rb->getActivationState() != DISABLE_DEACTIVATION) b->rb->forceActivationState(DISABLE_DEACTIVATION);
  const WheelMount mount = mountNow();
  BulletWheelBody car;
  car.bind(b);
  BulletWheelRays rays(scene, *b);
  WheelRayQuery& query = customRays_ ? *customRays_ : static_cast<WheelRayQuery&>(rays);
  model_.step(*this, *this, mount, query, car, dt);
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  const WheelState& s = model_.state();
  if (!s.grounded) return false;
  hit.point = s.hit.point;
  hit.normal = s.hit.normal;
  // Only the physics world's own query puts colliders there; a replaced query's are opaque.
  if (!customRays_) hit.collider = Ref<Collider>(const_cast<Collider*>(static_cast<const Collider*>(s.hit.collider)));
  hit.forwardDir = s.forwardDir;
  hit.sidewaysDir = s.sidewaysDir;
  hit.forwardSlip = s.forwardSlip;
  hit.sidewaysSlip = s.sidewaysSlip;
  hit.force = s.suspensionForce;
  return true;
}

void WheelCollider::getWorldPose(vec3& position, quat& rotation) const {
  RigidBody* rb = body_.get();
  const quat carRotation = rb ? rb->rotation() : transform().rotation();
  model_.pose(*this, *this, mountNow(), carRotation, position, rotation);
}

// From rad/s to turns per minute: 10 rad/s is about 95.5.
float WheelCollider::rpm() const { return model_.state().angularVelocity * 60.f / (2.f * kPi); }

}  // namespace lw
