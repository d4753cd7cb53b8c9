#pragma once
// Scene objects: the nodes of the scene graph. A scene owns its root objects; an object owns
// its components and its children. An object is active in the hierarchy when it, every
// ancestor and its scene are active.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace lw {

class Component;
class Scene;
class SceneObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// The world placement is cached: a change to an object's local values marks it and its
/// subtree out of date (a dirty object's descendants are always dirty too), and the next
/// world query recomputes only the chain up to the first up-to-date ancestor.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(vec3 p) {
    localPosition_ = p;
    markMoved();
  }
  quat localRotation() const { return localRotation_; }
  void setLocalRotation(quat q) {
    localRotation_ = glm::normalize(q);
    markMoved();
  }
  vec3 localScale() const { return localScale_; }
  void setLocalScale(vec3 s) {
    localScale_ = s;
    markMoved();
  }
  vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

  vec3 position() const { return vec3(world().matrix[3]); }
  void setPosition(vec3 world);
  quat rotation() const { return world().rotation; }
  void setRotation(quat world);
  vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(vec3 degrees) { setRotation(fromEuler(degrees)); }
  /// Product of the scales up the hierarchy (exact for unrotated or uniform scales).
  vec3 lossyScale() const { return world().lossyScale; }

  vec3 right() const { return rotation() * kRight; }
  vec3 up() const { return rotation() * kUp; }
  vec3 forward() const { return rotation() * kForward; }

  const mat4& localToWorld() const { return world().matrix; }
  mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
  vec3 transformPoint(vec3 local) const { return vec3(localToWorld() * vec4(local, 1)); }
  vec3 inverseTransformPoint(vec3 world) const { return vec3(worldToLocal() * vec4(world, 1)); }
  vec3 transformDirection(vec3 local) const { return rotation() * local; }
  vec3 inverseTransformDirection(vec3 world) const { return glm::inverse(rotation()) * world; }

  void translate(vec3 delta, bool worldSpace = false);
  /// Rotates by Euler angles about the local axes (or the world axes).
  void rotate(vec3 degrees, bool worldSpace = false);
  void rotateAround(vec3 point, vec3 axis, float degrees);
  void lookAt(vec3 worldTarget, vec3 worldUp = kUp);

  SceneObject& sceneObject() const { return *owner_; }
  Transform* parent() const;
  /// Changes whenever the world placement has been recomputed since a move (of this object's
  /// or an ancestor's local values, or a new parent): a cache of something placed in the
  /// world keeps the version it was made at and compares.
  uint64_t worldVersion() const {
    world();
    return version_;
  }

 private:
  friend class SceneObject;
  struct WorldPlacement {
    mat4 matrix{1};
    quat rotation{1, 0, 0, 0};
    vec3 lossyScale{1};
  };
  const WorldPlacement& world() const {
    if (dirty_) recompute();
    return world_;
  }
  void recompute() const;
  /// Marks this transform and its subtree out of date.
  void markMoved();

  SceneObject* owner_;
  vec3 localPosition_{0};
  quat localRotation_{1, 0, 0, 0};
  vec3 localScale_{1};
  mutable WorldPlacement world_;
  mutable bool dirty_ = true;
  mutable uint64_t version_ = 0;
};

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "SceneObject");
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  /// True once destruction has been asked for (it takes effect at the end of the frame).
  bool destroying() const { return destroying_; }

  SceneObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& createChild(std::string childName);
  /// Moves under `newParent` (nullptr: a root of its scene). keepWorldPlacement keeps the world
  /// position, rotation and scale; otherwise the local values are kept.
  void setParent(SceneObject* newParent, bool keepWorldPlacement = true);
  /// A descendant by path of names, "Body/Wheel FL".
  SceneObject* find(std::string_view path) const;
  bool isChildOf(const SceneObject& ancestor) const;
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// Calls `visit(T&)` for each component getComponents would list, without the list.
  template <class T, class Visit>
  void forEachComponent(Visit&& visit) const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  /// Calls `visit(T&)` for each component of type T here and below, depth first, in the order
  /// getComponentsInChildren lists them, without making the list.
  template <class T, class Visit>
  void forEachComponentInChildren(Visit&& visit, bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

 private:
  friend class Scene;
  friend class World;
  friend class Component;
  friend class ObjectBuild;
  void attach(std::unique_ptr<Component> c);
  /// Brings activeInHierarchy up to date for this object and its subtree, then wakes what
  /// became active in one batch (World::wakeAll).
  void refreshActivation();
  /// The walk of refreshActivation: sets the flags down the tree over a snapshot of the
  /// children (a hook may re-parent one), disables what went inactive on the way, and
  /// collects what went active for waking once the walk is over.
  void propagateActivation(std::vector<Ref<Component>>& becameActive);
  bool shouldBeActiveInHierarchy() const;
  void setSceneRecursive(Scene* scene);
  std::unique_ptr<SceneObject> detach();

  Transform transform_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool held_ = false;  // asleep with its subtree until its ObjectBuild wakes it
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lw

#include "engine/core/component.h"

namespace lw {

template <class T>
T* SceneObject::getComponent() const {
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T, class Visit>
void SceneObject::forEachComponent(Visit&& visit) const {
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
}

template <class T>
std::vector<T*> SceneObject::getComponents() const {
  std::vector<T*> out;
  forEachComponent<T>([&](T& t) { out.push_back(&t); });
  return out;
}

template <class T, class Visit>
void SceneObject::forEachComponentInChildren(Visit&& visit, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  forEachComponent<T>(visit);
  for (auto& ch : children_) ch->forEachComponentInChildren<T>(visit, includeInactive);
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  // A walk without a list: finds like this one run every frame.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  for (auto& ch : children_)
    if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  forEachComponentInChildren<T>([&](T& t) { out.push_back(&t); }, includeInactive);
  return out;
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace lw
