#pragma once
// Components: behaviours attached to a scene object.
//
// Lifecycle, in the order the engine calls it:
//   awake      once, when the component first finds itself active in the hierarchy
//              (at creation for an active object; at first activation for an inactive one);
//   onEnable   after awake, and whenever it becomes active and enabled again;
//   start      once, before its first update (in the frame's start phase);
//   fixedUpdate, update, lateUpdate   per physics step / per frame while active and enabled;
//   onCollision                        when its body starts touching another (physics);
//   onDisable  when it stops being active and enabled (deactivation, disabling, destruction);
//   onDestroy  once, when its destruction takes effect at the end of the frame (only if it woke).
//
// Waking: a tree that becomes active together (a scene switched to, an object activated, a
// copy made by instantiate, a tree built in code with ObjectBuild) wakes in one batch: every
// awake of the tree first, then every onEnable, parents before children and an object's
// components in the order added. So in onEnable and start every component of the tree has
// woken, whatever order the tree was built in. A component added to an object that is already
// active wakes at once. Deactivating an object disables parents before children and stops the
// sequences its components started.
//
// Updates: each component belongs to one update group (updateGroup()). A frame runs
//   start of new components;
//   update of the groups Input, Controls, Vehicle (so a key or pedal pressed in a frame
//     reaches the wheels in that frame's physics steps);
//   the physics steps: fixedUpdate of every group in group order, then the wheels and bodies;
//   update of the groups Default, Camera, UI (they follow and show what the physics did);
//   lateUpdate of every group in group order;
// and within a group components run in the order they woke.
//
// Destruction (at the end of the frame, in the order asked for): a destroyed component gets
// onDisable then onDestroy; a destroyed object disables its components, then is torn down
// children first: every onDisable from the object down, then the onDestroy of the children
// before the parent's. A stale Ref to any of them reads as empty afterwards.
#include <bit>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace lw {

class SceneObject;
class Transform;
class CloneMap;
class Component;

/// What a component hears when its body starts touching another one.
struct Collision {
  Ref<SceneObject> other;        // the other body's scene object
  Ref<Component> otherCollider;  // the collider that was touched
  std::string otherTag;          // the tag of the touched collider's scene object
  vec3 relativeVelocity{0};      // other's velocity relative to ours, m/s
  vec3 point{0};                 // a contact point, world space
  vec3 normal{0, 1, 0};          // contact normal, pointing from the other towards us
};

/// The update groups, in the order a frame updates them (see above).
enum class UpdateGroup : int {
  Input,     // devices to requests: keys, pads, tilt
  Controls,  // the controls those requests move: pedals, the steering wheel
  Vehicle,   // driving models putting the controls on the wheels
  Default,   // game logic (after the physics steps)
  Camera,    // cameras and rigs following what moved
  UI,        // what shows the frame's state: gauges, labels, panels
};
inline constexpr std::size_t kUpdateGroupCount = 6;

/// The per-frame hooks a component type implements; the world walks, for each hook, only the
/// components whose type implements it, so a scene of many plain renderers costs no frame time.
enum FrameHook : unsigned {
  kFixedUpdateHook = 1u << 0,
  kUpdateHook = 1u << 1,
  kLateUpdateHook = 1u << 2,
  kFocusHook = 1u << 3,
};
inline constexpr std::size_t kFrameHookCount = 4;
constexpr std::size_t hookIndex(FrameHook hook) { return static_cast<std::size_t>(std::countr_zero(unsigned(hook))); }

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  ~Component() override;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  template <class T>
  T* getComponent() const;

  /// Starts a sequence owned by this component: runs it at once up to its first wait.
  SequenceHandle startSequence(Sequence sequence);
  void stopSequence(SequenceHandle& handle);
  void stopAllSequences();

  /// Each component type copies itself (see Behaviour below).
  virtual std::unique_ptr<Component> clone() const = 0;
  /// After a deep copy, for data that is not a Ref (a raw pointer, an index into the tree):
  /// the engine has already pointed every Ref the copy holds into the copied tree at the copies.
  virtual void onCloned(const CloneMap&) {}
  /// The group this component updates in; read once, when it wakes.
  virtual UpdateGroup updateGroup() const { return UpdateGroup::Default; }

  virtual void awake() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onCollision(const Collision&) {}
  virtual void onTrigger(const Collision&) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  /// True when the component's type implements onBecameVisible or onBecameInvisible
  /// (Behaviour answers it from the type): only the renderers of objects with such a listener
  /// are tested for visibility in a frame that draws nothing.
  virtual bool hearsVisibility() const { return false; }
  /// The FrameHook bits of the hooks this component's type implements (Behaviour answers it
  /// from the type); read once, when it wakes.
  virtual unsigned frameHooks() const { return kFixedUpdateHook | kUpdateHook | kLateUpdateHook | kFocusHook; }
  virtual void onApplicationFocus(bool /*focused*/) {}
  /// The window is being closed: true when this component answers (it asks the player), so
  /// the application does not quit yet. The first component that answers ends the round.
  virtual bool onApplicationCloseRequest() { return false; }
  virtual void onDestroy() {}

 private:
  friend class SceneObject;
  friend class World;
  friend class SequenceScheduler;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
  bool destroying_ = false;
  bool retired_ = false;  // left the world's lists
  int runningSequences_ = 0;
  int worldIndex_[kFrameHookCount] = {-1, -1, -1, -1};  // place in each hook's list of its group
  UpdateGroup group_ = UpdateGroup::Default;
};

/// Base for concrete components: implements clone() with the copy constructor.
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  // A hook declared anywhere below Component has a member pointer of another class type.
  bool hearsVisibility() const override {
    using Plain = void (Component::*)();
    return !std::is_same_v<decltype(&Derived::onBecameVisible), Plain> ||
           !std::is_same_v<decltype(&Derived::onBecameInvisible), Plain>;
  }
  unsigned frameHooks() const override {
    using Plain = void (Component::*)();
    using Focus = void (Component::*)(bool);
    return (std::is_same_v<decltype(&Derived::fixedUpdate), Plain> ? 0u : kFixedUpdateHook) |
           (std::is_same_v<decltype(&Derived::update), Plain> ? 0u : kUpdateHook) |
           (std::is_same_v<decltype(&Derived::lateUpdate), Plain> ? 0u : kLateUpdateHook) |
           (std::is_same_v<decltype(&Derived::onApplicationFocus), Focus> ? 0u : kFocusHook);
  }
};

}  // namespace lw

#include "engine/core/scene_object.h"

namespace lw {
template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}
}  // namespace lw
