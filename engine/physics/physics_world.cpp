/*
 * Turns scaled frame time into fixed steps and runs each step's phases on one Bullet scene.
 * simulate() banks time in accumulator_ and calls step() for each whole step banked; the phases in
 * step() run in a set order, since each works on what the one before left. Worlds enter themselves
 * in a shared list, through which current() and the Physics queries reach the newest one alive, so
 * exists() must hold before current() is called.
 */
#include "engine/physics/physics_world.h"

#include <vector>

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace lw {
namespace {
// Worlds alive, the latest last: current() is the newest.
std::vector<PhysicsWorld*>& worlds() {
  static std::vector<PhysicsWorld*> all;
  return all;
}
}  // namespace

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : settings_(settings), scene_(std::make_unique<detail::BulletScene>(settings)) {
  worlds().push_back(this);
  adoptLiveComponents();
}

void PhysicsWorld::adoptLiveComponents() {
  if (!World::exists()) return;
  // Bodies first: colliders and wheels then find theirs.
  std::vector<Component*> later;
  World::current().forEachObject([&](SceneObject& o) {
    for (auto& c : o.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* rb = dynamic_cast<RigidBody*>(c.get())) rb->onEnable();
      else if (dynamic_cast<Collider*>(c.get()) || dynamic_cast<WheelCollider*>(c.get())) later.push_back(c.get());
    }
  });
  for (Component* c : later)
    if (auto* col = dynamic_cast<Collider*>(c)) {
      // A collider whose own body is already in a scene is passed over, so it does not join twice.
      if (!col->ownBody() || !col->ownBody()->scene) col->onEnable();
    } else {
      c->onEnable();
    }
}

PhysicsWorld::~PhysicsWorld() {
  std::erase(worlds(), this);
}

PhysicsWorld& PhysicsWorld::current() { return *worlds().back(); }
bool PhysicsWorld::exists() { return !worlds().empty(); }

void PhysicsWorld::setFixedUpdateHook(std::function<void()> hook) { hook_ = std::move(hook); }

void PhysicsWorld::simulate(float scaledSeconds) {
  const double dt = Time::fixedDeltaTime();
  // Written as !(x > 0) so that NaN is turned away too; once added, it would stay in accumulator_.
  if (dt <= 0 || !(scaledSeconds > 0)) return;
  accumulator_ += scaledSeconds;
  // A tolerance of a microsecond keeps 50 steps per simulated second despite rounding.
  constexpr double kStepTolerance = 1e-6;
  int steps = 0;
  // With dt 0.02 and the default limit of 8, a call with 0.05 runs two steps and carries 0.01; a
  // call with 0.5 runs eight, and the 0.34 left is dropped below.
  while (accumulator_ + kStepTolerance >= dt && steps < settings_.maxStepsPerSimulate) {
    step();
    accumulator_ -= dt;
    ++steps;
  }
  if (accumulator_ + kStepTolerance >= dt) accumulator_ = 0;  // fell behind: drop the backlog
}

void PhysicsWorld::step() {
  const float dt = Time::fixedDeltaTime();
  // Hooks and collision handlers may enable bodies during the step; this flag stops sceneToJoin()
  // from replacing the scene under them.
  stepping_ = true;
  if (hook_) {
    Time::setInFixedStep(true);
    hook_();
    Time::setInFixedStep(false);
  }
  scene_->syncBeforeStep();
  scene_->stepWheels(dt);
  scene_->applyDrag(dt);
  scene_->stepBullet(dt);
  scene_->writeBack();
  ++steps_;
  scene_->deliverCollisions();
  stepping_ = false;
}

detail::BulletScene& PhysicsWorld::sceneToJoin() {
  if (!stepping_ && scene_->emptied()) scene_ = std::make_unique<detail::BulletScene>(settings_);
  return *scene_;
}

bool PhysicsWorld::raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance, bool hitTriggers) {
  return scene_->raycast(origin, direction, maxDistance, hitTriggers, hit);
}

vec3 PhysicsWorld::gravity() const { return settings_.gravity; }

void PhysicsWorld::setGravity(vec3 gravity) {
  // The stored copy matters as well: sceneToJoin() builds the next scene from settings_.
  settings_.gravity = gravity;
  scene_->world().setGravity(detail::toBt(gravity));
}

int PhysicsWorld::bodyCount() const { return scene_->bodyCount(); }

bool Physics::raycast(vec3 origin, vec3 direction, RaycastHit& hit, float maxDistance) {
  return PhysicsWorld::exists() && PhysicsWorld::current().raycast(origin, direction, hit, maxDistance);
}

vec3 Physics::gravity() { return PhysicsWorld::exists() ? PhysicsWorld::current().gravity() : vec3(0, -9.81f, 0); }

}  // namespace lw
