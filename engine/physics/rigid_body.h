#pragma once
// A rigid body: the physics body of a scene object and the colliders on it and its children
// (those not under a nearer rigid body). Dynamic bodies are moved by the physics and write
// their pose to the transform after each step; kinematic bodies follow their transform.
// Setting the transform of a dynamic body teleports it at the next step.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace lw {

namespace detail {
struct PhysicsBody;
/// Owns the engine-side body of a component; a copied component starts without one.
class BodySlot {
 public:
  BodySlot();
  ~BodySlot();
  BodySlot(const BodySlot&);
  BodySlot& operator=(const BodySlot&);
  std::unique_ptr<PhysicsBody> body;
};
void buildBody(PhysicsBody& body);
}  // namespace detail

enum class ForceMode {
  Force,          // N, applied over the next step
  Acceleration,   // m/s^2, mass ignored, over the next step
  Impulse,        // N*s, at once
  VelocityChange  // m/s, at once, mass ignored
};

class RigidBody : public Behaviour<RigidBody> {
 public:
  float mass() const { return mass_; }
  void setMass(float kg);
  float drag() const { return drag_; }         // 1/s: v *= 1 / (1 + drag * dt) each step
  void setDrag(float perSecond);
  float angularDrag() const { return angularDrag_; }  // 1/s, likewise for the spin
  void setAngularDrag(float perSecond);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);

  vec3 velocity() const;  // m/s, world space
  void setVelocity(vec3 v);
  vec3 angularVelocity() const;  // rad/s, world space
  void setAngularVelocity(vec3 w);
  /// Velocity of a world point moving with the body.
  vec3 pointVelocity(vec3 worldPoint) const;

  /// Centre of mass in the scene object's local space: from the colliders (volume-weighted
  /// box centres) until set.
  vec3 centerOfMass() const;
  void setCenterOfMass(vec3 local);
  void resetCenterOfMass();
  vec3 worldCenterOfMass() const;

  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);

  void addForce(vec3 force, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(vec3 force, vec3 worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);
  /// A force given in the body's local axes.
  void addRelativeForce(vec3 localForce, ForceMode mode = ForceMode::Force);

  /// The body's pose as the physics sees it (equals the transform after a step).
  vec3 position() const;
  quat rotation() const;

  /// True while the body is in a physics world.
  bool simulated() const;
  /// Rebuilds the body's shape from its colliders at the next step.
  void refreshColliders();

  void onEnable() override;
  void onDisable() override;

  /// Engine side.
  detail::PhysicsBody* body() const { return slot_.body.get(); }
  struct BuildAccess {  // what the physics reads when it builds the body
    float mass, drag, angularDrag;
    bool useGravity, kinematic, comSet;
    vec3 com, velocity, angularVelocity;
  };

 private:
  friend void detail::buildBody(detail::PhysicsBody& body);
  void pushDrag();
  float mass_ = 1.f;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool kinematic_ = false;
  bool comSet_ = false;
  vec3 com_{0};
  vec3 velocity_{0};
  vec3 angularVelocity_{0};
  detail::BodySlot slot_;
};

}  // namespace lw
