/*
 * Keeps a component's stored settings and its live Bullet body in agreement. Setters store the
 * value, then either push it to the live body at once (velocities, drag) or mark the body dirty,
 * and buildBody() makes a new btRigidBody from the stored fields. A new btRigidBody knows nothing
 * of the old one's motion, so the velocities are copied back into the component before a rebuild
 * or a disable. The velocity and pose getters prefer the live body and fall back on stored values
 * or the transform. A body owned by a collider instead of a RigidBody is built as a static or
 * trigger body.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace lw {
namespace detail {

BodySlot::BodySlot() = default;
// The body leaves its scene before the member is freed, so the scene is not left pointing at a
// dead body.
BodySlot::~BodySlot() {
  if (body && body->scene) body->scene->remove(*body);
}
BodySlot::BodySlot(const BodySlot&) {}
// Assignment keeps the body this slot already has: a body belongs to one component and is neither
// shared nor handed over.
BodySlot& BodySlot::operator=(const BodySlot&) { return *this; }

namespace {

struct Placement {
  vec3 position;
  quat rotation;
};

// Pose of t in the frame of base, leaving out base's scale: offsets stay in world metres, because
// a Bullet body has no scale and the shapes take it instead.
Placement relativeTo(const Transform& base, const Transform& t) {
  const quat inv = glm::inverse(base.rotation());
  return {inv * (t.position() - base.position()), inv * t.rotation()};
}

// Builds kinematic bodies as well as dynamic ones. The centre of mass must be known before any
// child is placed, so the colliders are gathered first and added to the compound in a second pass.
void buildDynamic(PhysicsBody& body, RigidBody& rb, const RigidBody::BuildAccess& a) {
  SceneObject& object = rb.sceneObject();
  const Transform& t = object.transform();
  body.compound = std::make_unique<btCompoundShape>();
  body.shapes.clear();
  body.keepAlive.clear();
  body.colliders.clear();
  struct Child {
    Placement at;
    Collider* collider;
    float volume;
  };
  std::vector<Child> children;
  for (Collider* c : object.getComponentsInChildren<Collider>()) {
    if (!c->enabled() || c->isTrigger() || c->attachedRigidBody() != &rb || !c->dynamicCapable()) continue;
    Placement at = relativeTo(t, c->transform());
    const vec3 scale = c->transform().lossyScale();
    // The collider's centre is in its own unscaled axes; scaled and turned, it moves the placement
    // from the collider's object to the middle of its shape.
    at.position += at.rotation * (c->center() * scale);
    body.shapes.push_back(c->createShape(scale, body.keepAlive));
    children.push_back({at, c, c->volume(scale)});
  }
  vec3 com(0);
  if (a.comSet) {
    com = a.com;
  } else {
    float total = 0;
    // Volumes 1 at x = 0 and 3 at x = 2 give x = 6 / 4 = 1.5. With no volume at all the object's
    // origin is used.
    for (const Child& c : children) com += c.at.position * c.volume, total += c.volume;
    com = total > 0 ? com / total : vec3(0);
  }
  body.com = com;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // Bullet takes a body's origin as its centre of mass, so the children are shifted by -com.
    // Compound child i, shapes[i] and colliders[i] must stay in the same order, as contacts name a
    // child by its index.
    btTransform local(toBt(children[i].at.rotation), toBt(children[i].at.position - com));
    body.compound->addChildShape(local, body.shapes[i].get());
    body.colliders.emplace_back(children[i].collider);
  }
  const float mass = a.kinematic ? 0.f : a.mass;
  btVector3 inertia(0, 0, 0);
  // Without children the inertia stays zero, which Bullet reads as a body that torques cannot
  // turn.
  if (mass > 0 && !children.empty()) body.compound->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
  body.rb = std::make_unique<btRigidBody>(info);
  const vec3 p = t.position();
  const quat q = t.rotation();
  // The body sits at the centre of mass, not at the object's origin: an unrotated object at y = 1
  // with com y = 0.5 puts it at y = 1.5.
  body.rb->setWorldTransform(btTransform(toBt(q), toBt(p + q * com)));
  body.rb->setInterpolationWorldTransform(body.rb->getWorldTransform());
  body.writtenPosition = p;
  body.writtenRotation = q;
  body.kind = a.kinematic ? BodyKind::Kinematic : BodyKind::Dynamic;
  if (a.kinematic) {
    body.rb->setCollisionFlags(body.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // Carries the motion over from the btRigidBody this one replaces.
    body.rb->setLinearVelocity(toBt(a.velocity));
    body.rb->setAngularVelocity(toBt(a.angularVelocity));
  }
  if (!a.useGravity) {
    // Without the flag Bullet would give the body the world's gravity when it is added, and again
    // whenever the world's gravity is set.
    body.rb->setFlags(body.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.rb->setGravity(btVector3(0, 0, 0));
  }
  if (children.empty()) body.rb->setCollisionFlags(body.rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  body.drag = a.drag;
  body.angularDrag = a.angularDrag;
}

void buildStatic(PhysicsBody& body, Collider& c) {
  const Transform& t = c.transform();
  body.shapes.clear();
  body.keepAlive.clear();
  body.compound.reset();
  const vec3 scale = t.lossyScale();
  body.shapes.push_back(c.createShape(scale, body.keepAlive));
  body.colliders = {Ref<Collider>(c)};
  body.com = c.center() * scale;
  body.kind = c.isTrigger() ? BodyKind::Trigger : BodyKind::Static;
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, body.shapes[0].get());
  body.rb = std::make_unique<btRigidBody>(info);
  const vec3 p = t.position();
  const quat q = t.rotation();
  body.rb->setWorldTransform(btTransform(toBt(q), toBt(p + q * body.com)));
  body.writtenPosition = p;
  body.writtenRotation = q;
  if (body.kind == BodyKind::Trigger) {
    // Contacts are still found but push nothing, and the kinematic flag marks a body that is moved
    // from outside.
    body.rb->setCollisionFlags(body.rb->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    body.rb->setActivationState(DISABLE_DEACTIVATION);
  }
}

}  // namespace

void buildBody(PhysicsBody& body) {
  // The old btRigidBody points at the shapes the builders are about to replace, so it goes first.
  body.rb.reset();
  Component* owner = body.owner.get();
  if (auto* rb = dynamic_cast<RigidBody*>(owner)) {
    // Filled by position: the order must match the fields of BuildAccess, and two floats swapped
    // would still compile.
    RigidBody::BuildAccess a{rb->mass_, rb->drag_, rb->angularDrag_, rb->useGravity_, rb->kinematic_,
                             rb->comSet_, rb->com_, rb->velocity_, rb->angularVelocity_};
    buildDynamic(body, *rb, a);
  } else if (auto* c = dynamic_cast<Collider*>(owner)) {
    buildStatic(body, *c);
  }
}

}  // namespace detail

namespace {
constexpr float kMinMass = 1e-4f;  // kg
}

void RigidBody::setMass(float kg) {
  // Kept above zero because Bullet treats a body of zero mass as immovable. The inertia depends on
  // the mass too, hence the rebuild.
  mass_ = std::max(kMinMass, kg);
  refreshColliders();
}

void RigidBody::setDrag(float perSecond) {
  drag_ = std::max(0.f, perSecond);
  pushDrag();
}

void RigidBody::setAngularDrag(float perSecond) {
  angularDrag_ = std::max(0.f, perSecond);
  pushDrag();
}

void RigidBody::setUseGravity(bool use) {
  useGravity_ = use;
  refreshColliders();
}

vec3 RigidBody::velocity() const {
  auto* b = body();
  return b && b->rb && b->kind == detail::BodyKind::Dynamic ? detail::toLw(b->rb->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(vec3 v) {
  // Stored as well as pushed, so the value survives when there is no live dynamic body and goes
  // into the next build.
  velocity_ = v;
  if (auto* b = body(); b && b->rb && b->kind == detail::BodyKind::Dynamic) {
    b->rb->setLinearVelocity(detail::toBt(v));
    // A sleeping body is not moved by Bullet, so it has to be woken.
    b->rb->activate(true);
  }
}

vec3 RigidBody::angularVelocity() const {
  auto* b = body();
  return b && b->rb && b->kind == detail::BodyKind::Dynamic ? detail::toLw(b->rb->getAngularVelocity())
                                                            : angularVelocity_;
}

void RigidBody::setAngularVelocity(vec3 w) {
  angularVelocity_ = w;
  if (auto* b = body(); b && b->rb && b->kind == detail::BodyKind::Dynamic) {
    b->rb->setAngularVelocity(detail::toBt(w));
    b->rb->activate(true);
  }
}

vec3 RigidBody::pointVelocity(vec3 worldPoint) const {
  // A spin of 1 rad/s about y and a point 2 m along x from the centre of mass add 2 m/s along -z.
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

vec3 RigidBody::centerOfMass() const {
  auto* b = body();
  // The live value is the one of the last build, so a newly set centre shows here once the body
  // has been rebuilt.
  return b && b->rb ? b->com : com_;
}

void RigidBody::setCenterOfMass(vec3 local) {
  com_ = local;
  comSet_ = true;
  refreshColliders();
}

void RigidBody::resetCenterOfMass() {
  comSet_ = false;
  refreshColliders();
}

vec3 RigidBody::worldCenterOfMass() const {
  auto* b = body();
  if (b && b->rb) return detail::toLw(b->rb->getCenterOfMassPosition());
  return transform().transformPoint(com_);
}

void RigidBody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  // Saved while the live body is still dynamic. A body made kinematic and later dynamic again goes
  // on with this velocity unless setVelocity() changed it meanwhile.
  velocity_ = velocity();
  angularVelocity_ = angularVelocity();
  kinematic_ = kinematic;
  refreshColliders();
}

void RigidBody::addForce(vec3 force, ForceMode mode) {
  auto* b = body();
  if (!b || !b->rb || b->kind != detail::BodyKind::Dynamic) return;
  b->rb->activate(true);
  switch (mode) {
    case ForceMode::Force: b->rb->applyCentralForce(detail::toBt(force)); break;
    case ForceMode::Acceleration: b->rb->applyCentralForce(detail::toBt(force * mass_)); break;
    case ForceMode::Impulse: b->rb->applyCentralImpulse(detail::toBt(force)); break;
    // Scaling by the mass cancels Bullet's division by it: 3 m/s on 2 kg becomes an impulse of 6
    // N*s.
    case ForceMode::VelocityChange: b->rb->applyCentralImpulse(detail::toBt(force * mass_)); break;
  }
}

void RigidBody::addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode) {
  addForce(force, mode);
  const vec3 arm = worldPoint - worldCenterOfMass();
  addTorque(glm::cross(arm, force), mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange
                                        ? (mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse)
                                        : mode);
}

void RigidBody::addTorque(vec3 torque, ForceMode mode) {
  auto* b = body();
  if (!b || !b->rb || b->kind != detail::BodyKind::Dynamic) return;
  b->rb->activate(true);
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->rb->applyTorque(detail::toBt(torque));
  else b->rb->applyTorqueImpulse(detail::toBt(torque));
}

void RigidBody::addRelativeForce(vec3 localForce, ForceMode mode) { addForce(rotation() * localForce, mode); }

vec3 RigidBody::position() const {
  auto* b = body();
  if (!b || !b->rb) return transform().position();
  vec3 p;
  quat q;
  // Bullet's own position is that of the centre of mass; objectPose() gives the object's. The
  // rotation is the same for both, so rotation() reads it directly.
  b->objectPose(p, q);
  return p;
}

quat RigidBody::rotation() const {
  auto* b = body();
  if (!b || !b->rb) return transform().rotation();
  return detail::toLw(b->rb->getWorldTransform().getRotation());
}

bool RigidBody::simulated() const { return body() && body()->scene && body()->rb; }

void RigidBody::refreshColliders() {
  if (auto* b = body(); b && b->scene) {
    if (b->rb) {
      velocity_ = velocity();
      angularVelocity_ = angularVelocity();
    }
    // Only marks the body, so several setters called between two steps share one rebuild.
    b->dirty = true;
    b->scene->markDirty();
  }
}

void RigidBody::pushDrag() {
  // Drag sits in plain fields beside the btRigidBody, so it changes without a rebuild.
  if (auto* b = body()) {
    b->drag = drag_;
    b->angularDrag = angularDrag_;
  }
}

void RigidBody::onEnable() {
  // With no world nothing is lost: the next one created enables the live components itself.
  if (!PhysicsWorld::exists()) return;
  if (!slot_.body) slot_.body = std::make_unique<detail::PhysicsBody>();
  slot_.body->owner = Ref<Component>(this);
  slot_.body->object = &sceneObject();
  PhysicsWorld::current().sceneToJoin().add(*slot_.body);
  // Colliders enabled before this body made static bodies of their own: they join it now.
  for (Collider* c : sceneObject().getComponentsInChildren<Collider>())
    if (c->ownBody() && !c->isTrigger() && c->dynamicCapable() && c->attachedRigidBody() == this) c->reattach();
}

void RigidBody::onDisable() {
  auto* b = body();
  if (!b) return;
  // Read before the btRigidBody goes, so that a body enabled again resumes its motion.
  if (b->rb) {
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
  }
  // Removal comes before the reset, as the scene must not hold a freed btRigidBody. The
  // PhysicsBody itself stays in the slot for the next onEnable().
  if (b->scene) b->scene->remove(*b);
  b->rb.reset();
}

}  // namespace lw
