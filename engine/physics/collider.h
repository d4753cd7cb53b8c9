#pragma once
// Colliders. A collider belongs to the nearest rigid body on its scene object or a parent;
// several box colliders on a body's children make one compound shape. A collider with no
// rigid body above it is static (it still follows its transform if the object is moved).
// A trigger collider never pushes: it reports onTrigger when a body starts touching it.
// The collider's tag is its scene object's tag.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/rigid_body.h"

class btCollisionShape;

namespace lw {

class Collider : public Component {
 public:
  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  vec3 center() const { return center_; }  // local space
  void setCenter(vec3 local);
  /// The rigid body this collider is part of, if any.
  RigidBody* attachedRigidBody() const;

  void onEnable() override;
  void onDisable() override;

  /// Engine side: a Bullet shape in the collider's own space (centre not applied), scaled.
  /// `keepAlive` receives any data the shape points into.
  virtual std::unique_ptr<btCollisionShape> createShape(vec3 scale,
                                                        std::vector<std::shared_ptr<const void>>& keepAlive) const = 0;
  /// Engine side: the volume used to place the centre of mass, m^3 (0: not counted).
  virtual float volume(vec3 scale) const = 0;
  /// Engine side: whether a moving body may use this shape.
  virtual bool dynamicCapable() const { return true; }
  detail::PhysicsBody* ownBody() const { return slot_.body.get(); }
  /// Engine side: joins the body now above it (a rigid body added after the collider).
  void reattach();

 protected:
  void changed();

 private:
  bool trigger_ = false;
  vec3 center_{0};
  detail::BodySlot slot_;  // for static colliders and triggers
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  vec3 size() const { return size_; }  // m, local
  void setSize(vec3 size);
  std::unique_ptr<btCollisionShape> createShape(vec3 scale,
                                                std::vector<std::shared_ptr<const void>>& keepAlive) const override;
  float volume(vec3 scale) const override;

 private:
  vec3 size_{1};
};

/// A static triangle mesh (roads, ground, buildings). Not for moving bodies.
class MeshCollider : public Behaviour<MeshCollider, Collider> {
 public:
  /// Vertices in local space; three indices per triangle.
  void setMesh(std::vector<vec3> vertices, std::vector<unsigned> indices);
  const std::vector<vec3>& vertices() const { return mesh_->vertices; }
  const std::vector<unsigned>& indices() const { return mesh_->indices; }
  std::unique_ptr<btCollisionShape> createShape(vec3 scale,
                                                std::vector<std::shared_ptr<const void>>& keepAlive) const override;
  float volume(vec3) const override { return 0; }
  bool dynamicCapable() const override { return false; }

 private:
  struct Mesh {
    std::vector<vec3> vertices;
    std::vector<unsigned> indices;
  };
  std::shared_ptr<const Mesh> mesh_ = std::make_shared<const Mesh>();
};

/// Many static boxes as one collider: one body with one compound shape for a whole cell of
/// kerbs, walls and posts, so the physics step and the broad phase visit one object where
/// they would visit hundreds. A ray or contact reports this collider for any of its boxes.
/// Boxes lie in the collider's local space. Not for moving bodies.
class BoxSetCollider : public Behaviour<BoxSetCollider, Collider> {
 public:
  struct Box {
    vec3 centre{0};  // m, local
    vec3 size{1};    // m, local
    quat rotation{1, 0, 0, 0};
  };
  void setBoxes(std::vector<Box> boxes);
  const std::vector<Box>& boxes() const { return boxes_; }
  std::unique_ptr<btCollisionShape> createShape(vec3 scale,
                                                std::vector<std::shared_ptr<const void>>& keepAlive) const override;
  float volume(vec3) const override { return 0; }
  bool dynamicCapable() const override { return false; }

 private:
  std::vector<Box> boxes_;
};

}  // namespace lw
