/*
 * Keeps a tree of scene objects, each owning its children, its components and one transform. World
 * placements are cached: a move marks the subtree dirty, and recompute rebuilds a placement from
 * the parent's. Activation is cached too, and flows from parent to child: changes to the active
 * flag or the parent end in refreshActivation, which updates the subtree and then has the world
 * wake the components that became active. Callbacks may alter the tree during that walk, so it
 * holds Refs and checks them again before use.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace lw {

// --- Transform ---------------------------------------------------------------------------

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::recompute() const {
  const mat4 local = glm::translate(mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(mat4(1), localScale_);
  if (const Transform* p = parent()) {
    // Asking the parent for its world placement first keeps the rule markMoved relies on: no clean
    // transform sits below a dirty one.
    const WorldPlacement& above = p->world();
    world_.matrix = above.matrix * local;
    // Normalizing stops rounding error from building up along a deep chain of parents.
    world_.rotation = glm::normalize(above.rotation * localRotation_);
    // Multiplied per axis without regard to rotation, so under a rotated, unevenly scaled parent
    // it only approximates what the matrix does.
    world_.lossyScale = above.lossyScale * localScale_;
  } else {
    world_ = {local, localRotation_, localScale_};
  }
  dirty_ = false;
  // One counter serves all transforms, so no two recomputations share a version, even on different
  // objects.
  static uint64_t recomputed = 0;
  version_ = ++recomputed;
}

void Transform::markMoved() {
  if (dirty_) return;  // and so is the whole subtree
  dirty_ = true;
  for (auto& ch : owner_->children()) ch->transform().markMoved();
}

void Transform::setPosition(vec3 world) {
  Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(quat world) {
  Transform* p = parent();
  // World rotation is parent * local, so the local one is inverse(parent) * world.
  setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::translate(vec3 delta, bool worldSpace) {
  setPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::rotate(vec3 degrees, bool worldSpace) {
  quat q = fromEuler(degrees);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    setRotation(q * rotation());
  else
    setLocalRotation(localRotation_ * q);
}

void Transform::rotateAround(vec3 point, vec3 axis, float degrees) {
  quat q = angleAxis(degrees, axis);
  // The offset from the point is turned and added back: position (3,0,0) turned 180 degrees about
  // y around (1,0,0) lands on (-1,0,0).
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void Transform::lookAt(vec3 worldTarget, vec3 worldUp) { setRotation(lookRotation(worldTarget - position(), worldUp)); }

// --- SceneObject -------------------------------------------------------------------------

SceneObject::SceneObject(std::string n) : name(std::move(n)), transform_(*this) {}

SceneObject::~SceneObject() {
  children_.clear();
  components_.clear();
}

void SceneObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // Taken before the move, since `c` is null afterwards. On an inactive object the component is
  // not woken here; propagateActivation collects it later.
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && scene_) scene_->world().wake(ref);
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActivation();
}

bool SceneObject::shouldBeActiveInHierarchy() const {
  // Reads the parent's cached flag, so a parent must be updated before its children. A root
  // depends on its scene being live instead.
  return activeSelf_ && !held_ && (parent_ ? parent_->activeInHierarchy_ : (scene_ && scene_->live()));
}

void SceneObject::refreshActivation() {
  // Waking waits until the flags of the whole subtree are settled, whereas onDisable runs during
  // the walk.
  std::vector<Ref<Component>> becameActive;
  propagateActivation(becameActive);
  if (!becameActive.empty()) scene_->world().wakeAll(becameActive);
}

void SceneObject::propagateActivation(std::vector<Ref<Component>>& becameActive) {
  const bool now = shouldBeActiveInHierarchy();
  // The children depend on this object only through this flag, so if it is unchanged the subtree
  // needs no visit.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    for (auto& c : components_) becameActive.emplace_back(c.get());
  } else {
    // Index loop: an onDisable may add components, or activate us again.
    for (std::size_t i = 0; i < components_.size() && !activeInHierarchy_; ++i) {
      Component& c = *components_[i];
      if (c.enabledCalled_) {
        // Cleared before the call, so an onDisable that leads back here does not run twice.
        c.enabledCalled_ = false;
        c.onDisable();
      }
      c.stopAllSequences();
    }
  }
  // A snapshot, because onDisable may add, destroy or move children and invalidate a loop over
  // children_.
  std::vector<Ref<SceneObject>> children;
  children.reserve(children_.size());
  for (auto& ch : children_) children.emplace_back(ch.get());
  // A child that moved elsewhere meanwhile was brought up to date by its own move.
  for (const Ref<SceneObject>& r : children)
    if (SceneObject* ch = r.get(); ch && ch->parent_ == this) ch->propagateActivation(becameActive);
}

SceneObject& SceneObject::createChild(std::string childName) {
  auto child = std::make_unique<SceneObject>(std::move(childName));
  SceneObject& ref = *child;
  ref.parent_ = this;
  ref.scene_ = scene_;
  children_.push_back(std::move(child));
  ref.refreshActivation();
  return ref;
}

// Hands ownership to the caller and leaves scene_ and the activation flag as they were. The object
// must be in its parent's list, or in its scene's roots when it has no parent.
std::unique_ptr<SceneObject> SceneObject::detach() {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  list.erase(it);
  parent_ = nullptr;
  return self;
}

void SceneObject::setSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->setSceneRecursive(scene);
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (SceneObject* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorldPlacement) {
  // Refusing a descendant as the new parent prevents a cycle of objects that own each other.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isChildOf(*this))) return;
  // Read while the old parent is still attached; after detach these values could not be recovered.
  vec3 pos = transform_.position();
  quat rot = transform_.rotation();
  vec3 scale = transform_.lossyScale();
  std::unique_ptr<SceneObject> self = detach();
  Scene* scene = newParent ? newParent->scene_ : scene_;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    scene->roots_.push_back(std::move(self));
  }
  if (scene != scene_) setSceneRecursive(scene);
  transform_.markMoved();  // under another parent, the world placement follows it
  if (keepWorldPlacement) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    vec3 parentScale = newParent ? newParent->transform_.lossyScale() : vec3(1);
    // Divides out the parent's scale: world 6 under a parent of 2 gives 3, under -2 gives -3. The
    // lower bound avoids dividing by zero, and a parent axis of 0 gives 0.
    transform_.setLocalScale(scale / glm::max(glm::abs(parentScale), vec3(1e-9f)) * glm::sign(parentScale));
  }
  // Comes last, so callbacks see the new parent and the final placement.
  refreshActivation();
}

SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // Takes the first child with that name and never backtracks: with two children "A", "A/B"
    // fails if only the second has a "B".
    for (auto& c : at->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // Still at the start only when the path was empty, which counts as not found.
  return const_cast<SceneObject*>(at == this ? nullptr : at);
}

}  // namespace lw
