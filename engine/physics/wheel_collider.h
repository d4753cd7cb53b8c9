#pragma once
// The physics wheel as a component: put it on a child scene object of a car that has a
// RigidBody (the child's first child is usually the visible wheel model). Its position is the
// top of the suspension travel; the ray goes down the car's up axis. The maths lives in
// wheel_model.h; this component binds it to the car's body and to the physics world's ray
// casts. Settings and controls are plain fields (wheel.motorTorque = 400).
#include <memory>

#include "engine/core/component.h"
#include "engine/physics/wheel_model.h"

namespace lw {

class Collider;
class RigidBody;
namespace detail {
class BulletScene;
}

/// What the wheel touches this step.
struct WheelHit {
  vec3 point{0};
  vec3 normal{0, 1, 0};
  Ref<Collider> collider;
  vec3 forwardDir{0, 0, 1};
  vec3 sidewaysDir{1, 0, 0};
  float forwardSlip = 0;   // positive when the rim outruns the ground
  float sidewaysSlip = 0;  // radians, positive sliding right
  float force = 0;         // N, the suspension force (the wheel's load)
};

class WheelCollider : public Behaviour<WheelCollider>, public WheelSettings, public WheelControls {
 public:
  WheelCollider() = default;
  WheelCollider(const WheelCollider& other);
  ~WheelCollider() override;

  bool isGrounded() const { return model_.state().grounded; }
  /// False while not grounded.
  bool getGroundHit(WheelHit& hit) const;
  /// Wheel centre and rotation in world space, steer and spin included.
  void getWorldPose(vec3& position, quat& rotation) const;
  /// Revolutions per minute, positive rolling forwards.
  float rpm() const;
  /// The suspension's compression, m (0 = fully extended).
  float compression() const { return model_.state().compression; }
  const WheelState& state() const { return model_.state(); }
  RigidBody* attachedRigidBody() const;

  /// Replaces the ray query (tests); nullptr returns to the physics world's ray casts.
  void setRayQuery(std::shared_ptr<WheelRayQuery> query) { customRays_ = std::move(query); }

  void onEnable() override;
  void onDisable() override;

  /// Engine side: where the tyre touches flat ground at rest, in the car object's space.
  vec3 restingContactLocal() const;
  /// Engine side: the wheel's work for one fixed step.
  void physicsStep(detail::BulletScene& scene, float dt);

 private:
  friend class detail::BulletScene;
  WheelMount mountNow() const;
  void refreshMount() const;
  WheelModel model_;
  Ref<RigidBody> body_;
  mutable vec3 mountLocal_{0};        // in the body object's space
  mutable vec3 mountSourceLocal_{0};  // our local position when mountLocal_ was taken
  mutable bool mountKnown_ = false;
  detail::BulletScene* registered_ = nullptr;
  std::shared_ptr<WheelRayQuery> customRays_;
};

}  // namespace lw
