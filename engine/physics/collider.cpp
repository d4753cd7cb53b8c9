/*
 * Builds Bullet shapes for box, triangle-mesh and box-set components and settles which body each
 * belongs to. On enable, a collider either has the rigid body above it gather its colliders again
 * or puts a PhysicsBody of its own into the current scene, and disabling undoes that. Setters
 * store the new value and pass through changed(); for a collider with its own body the new shape
 * is then made at the scene's next rebuild, before a step or ray cast. Data a shape only points to
 * is handed to the caller through keepAlive.
 */
#include "engine/physics/collider.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/physics_world.h"

namespace lw {

// The collider leaves under the old flag and joins again under the new one, because onEnable uses
// this flag to choose between the rigid body above and a body of its own.
void Collider::setTrigger(bool trigger) {
  if (trigger == trigger_) return;
  const bool live = isActiveAndEnabled();
  if (live) onDisable();
  trigger_ = trigger;
  if (live) onEnable();
}

void Collider::setCenter(vec3 local) {
  center_ = local;
  changed();
}

RigidBody* Collider::attachedRigidBody() const { return sceneObject().getComponentInParent<RigidBody>(); }

void Collider::changed() {
  // Both flags are needed: rebuildDirty() returns at once unless the scene is marked, then
  // rebuilds only the bodies that are dirty.
  if (auto* b = slot_.body.get(); b && b->scene) {
    b->dirty = true;
    b->scene->markDirty();
  } else if (RigidBody* rb = attachedRigidBody()) {
    rb->refreshColliders();
  }
}

void Collider::onEnable() {
  RigidBody* rb = attachedRigidBody();
  if (rb && !trigger_ && dynamicCapable()) {
    rb->refreshColliders();
    return;
  }
  // With a rigid body above, a solid collider gets this far only if its shape cannot move.
  if (rb && !trigger_)
    Log::write("Physics: the mesh collider on '", sceneObject().name, "' cannot move with a rigid body; it stays static");
  if (!PhysicsWorld::exists()) return;
  if (!slot_.body) slot_.body = std::make_unique<detail::PhysicsBody>();
  slot_.body->owner = Ref<Component>(this);
  slot_.body->object = &sceneObject();
  PhysicsWorld::current().sceneToJoin().add(*slot_.body);
}

void Collider::reattach() {
  if (!isActiveAndEnabled()) return;
  // onEnable may return without touching slot_, so an old static body would stay in the scene if
  // it were not dropped first.
  onDisable();
  onEnable();
}

void Collider::onDisable() {
  if (auto* b = slot_.body.get()) {
    // The scene keeps a plain pointer to the body, so it must let go before the body is destroyed.
    if (b->scene) b->scene->remove(*b);
    slot_.body.reset();
    return;
  }
  if (RigidBody* rb = attachedRigidBody()) rb->refreshColliders();
}

void BoxCollider::setSize(vec3 size) {
  size_ = glm::abs(size);
  changed();
}

namespace {
std::unique_ptr<btBoxShape> boxShape(vec3 size) {
  constexpr float kMinHalfExtent = 1e-3f;  // m, Bullet needs a positive box
  // A size of (2, 0, 4) gives half extents of (1, 0.001, 2); abs also takes care of a mirroring
  // scale.
  const vec3 half = glm::max(glm::abs(size) * 0.5f, vec3(kMinHalfExtent));
  auto box = std::make_unique<btBoxShape>(detail::toBt(half));
  // Bullet's default 4 cm margin would round small boxes; a thin margin keeps them sharp.
  constexpr float kMargin = 0.01f;  // m
  // The margin never exceeds the thinnest half extent: 0.001 in that example, not 0.01.
  box->setMargin(std::min(kMargin, std::min(half.x, std::min(half.y, half.z))));
  return box;
}
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::createShape(vec3 scale,
                                                           std::vector<std::shared_ptr<const void>>&) const {
  return boxShape(size_ * scale);
}

float BoxCollider::volume(vec3 scale) const {
  const vec3 s = glm::abs(size_ * scale);
  return s.x * s.y * s.z;
}

void MeshCollider::setMesh(std::vector<vec3> vertices, std::vector<unsigned> indices) {
  // Rounded down to whole triangles: 8 indices leave 6. One index out of range drops them all.
  std::size_t usable = indices.size() - indices.size() % 3;
  for (unsigned i : indices)
    if (i >= vertices.size()) {
      Log::write("Physics: mesh collider on '", sceneObject().name, "' has an index past its ", vertices.size(),
                 " vertices; the mesh is ignored");
      usable = 0;
      break;
    }
  if (usable != indices.size() && usable != 0)
    Log::write("Physics: mesh collider on '", sceneObject().name, "' has ", indices.size(),
               " indices, not a multiple of 3; the last ones are ignored");
  indices.resize(usable);
  mesh_ = std::make_shared<const Mesh>(Mesh{std::move(vertices), std::move(indices)});
  changed();
}

namespace {
// Owns the arrays Bullet's triangle mesh points into.
struct BulletMesh {
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
};
}  // namespace

std::unique_ptr<btCollisionShape> MeshCollider::createShape(vec3 scale,
                                                            std::vector<std::shared_ptr<const void>>& keepAlive) const {
  if (mesh_->indices.empty()) {
    // An empty mesh collides with nothing.
    return std::make_unique<btEmptyShape>();
  }
  // Bullet gets scaled copies, so setMesh can replace mesh_ while the previous shape is still in
  // use.
  auto data = std::make_shared<BulletMesh>();
  data->vertices.reserve(mesh_->vertices.size() * 3);
  for (vec3 v : mesh_->vertices) {
    const vec3 s = v * scale;
    data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
  }
  data->indices.assign(mesh_->indices.begin(), mesh_->indices.end());
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh_->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  part.m_vertexStride = 3 * sizeof(btScalar);
  data->array.addIndexedMesh(part, PHY_INTEGER);
  // The constructor builds its tree from the arrays, so they must be filled by now.
  auto shape = std::make_unique<btBvhTriangleMeshShape>(&data->array, true);
  keepAlive.push_back(data);
  return shape;
}

void BoxSetCollider::setBoxes(std::vector<Box> boxes) {
  boxes_ = std::move(boxes);
  changed();
}

namespace {
// Owns the child shapes a compound points to.
struct CompoundChildren {
  // Held by pointer, so the boxes stay where they are when the vector grows.
  std::vector<std::unique_ptr<btBoxShape>> boxes;
};
}  // namespace

std::unique_ptr<btCollisionShape> BoxSetCollider::createShape(vec3 scale,
                                                              std::vector<std::shared_ptr<const void>>& keepAlive) const {
  if (boxes_.empty()) return std::make_unique<btEmptyShape>();  // collides with nothing
  auto children = std::make_shared<CompoundChildren>();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(boxes_.size()));
  for (const Box& b : boxes_) {
    children->boxes.push_back(boxShape(b.size * scale));
    // Scale moves the centre too: 2 m out at scale 3 becomes 6 m.
    compound->addChildShape(btTransform(detail::toBt(b.rotation), detail::toBt(b.centre * scale)),
                            children->boxes.back().get());
  }
  keepAlive.push_back(children);
  return compound;
}

}  // namespace lw
