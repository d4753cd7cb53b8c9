#pragma once
// The world: the loaded scenes, the persistent scene of objects kept across loads, the
// components' frame calls, the sequence runner, destruction and scene switching. The main
// loop (engine/app) calls the phases in the frame's order.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"

namespace lw {

class World;

class Scene {
 public:
  Scene(World& world, std::string name);
  ~Scene();
  const std::string& name() const { return name_; }
  /// A new root object of this scene (active).
  SceneObject& createObject(std::string objectName);
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  /// A scene being loaded is not live: its objects wake when it becomes live.
  bool live() const { return live_; }
  World& world() const { return *world_; }

 private:
  friend class World;
  friend class SceneObject;
  World* world_;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

/// Maps originals to copies during instantiate. The engine itself repoints every Ref a copied
/// component holds (see detail::RefRecorder); a clone hook uses the map only for data that is
/// not a Ref (a raw pointer or an index into the tree).
class CloneMap {
 public:
  template <class T>
  Ref<T> remap(const Ref<T>& original) const {
    T* o = original.get();
    if (!o) return original;
    auto it = copies_.find(o);
    return it == copies_.end() ? original : Ref<T>(static_cast<T*>(it->second));
  }
  void add(const Object* original, Object* copy) { copies_[original] = copy; }
  /// The copy's handle for a handle into the copied tree; any other handle as it is.
  Handle remap(Handle original) const;
  /// True for a live object of the original tree (one that has a copy).
  bool isOriginal(Handle h) const;

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

/// Builds a tree in code that wakes once it is whole. The root is created held: it and all
/// that is added under it stay asleep, as in a scene still being loaded, so no awake or
/// onEnable ever sees a half-built tree, whatever order components and children are added
/// in. wake() (or the end of the build's scope) wakes the whole tree in one batch: every
/// awake, then every onEnable. Built into a scene that is still loading, the tree wakes with
/// the scene instead, the same way. Every builder of objects in code uses one:
///   lw::ObjectBuild build(scene, "Car");
///   build.root().addComponent<...>();  ...
///   build.wake();
class ObjectBuild {
 public:
  ObjectBuild(Scene& scene, std::string rootName);
  ~ObjectBuild() { wake(); }
  ObjectBuild(const ObjectBuild&) = delete;
  ObjectBuild& operator=(const ObjectBuild&) = delete;
  SceneObject& root() const { return *root_; }
  /// Wakes the tree (once; later calls do nothing) and returns its root.
  SceneObject& wake();

 private:
  SceneObject* root_;
};

/// A scene definition builds its objects in steps, so that loading can spread over frames.
class SceneBuilder {
 public:
  explicit SceneBuilder(Scene& scene) : scene_(scene) {}
  Scene& scene() { return scene_; }
  void step(std::function<void(Scene&)> buildStep) { steps_.push_back(std::move(buildStep)); }

 private:
  friend class World;
  Scene& scene_;
  std::vector<std::function<void(Scene&)>> steps_;
};
using SceneDefinition = std::function<void(SceneBuilder&)>;

/// Progress of an asynchronous scene load.
struct LoadOperation {
  std::string sceneName;
  float progress = 0;  // 0 to 1
  bool done = false;
};

class SequenceScheduler {
 public:
  enum class Phase { Frame, EndOfFrame };
  SequenceHandle start(Component& owner, Sequence sequence);
  bool running(uint64_t id) const;
  void stop(uint64_t id);
  void stopOwnedBy(const Component& owner);
  void resume(Phase phase);
  std::size_t count() const;
  void clear();

 private:
  struct Entry {
    uint64_t id;
    Handle owner;
    Sequence::Handle coroutine;
    bool alive;
  };
  bool advance(Sequence::Handle h, Phase phase);
  void finish(Entry& e);
  void compact();
  std::vector<Entry> entries_;
  std::unordered_map<uint64_t, std::size_t> index_;  // id -> position in entries_
  uint64_t nextId_ = 1;
  int depth_ = 0;  // > 0 while resuming: finished entries are compacted afterwards
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  /// The world of the running engine (the latest one created).
  static World& current();
  static bool exists();

  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Every loaded scene, the persistent one last (a kept list: finds run every frame).
  const std::vector<Scene*>& loadedScenes() const { return loaded_; }
  /// A new active root object in the active scene.
  SceneObject& createObject(std::string name) { return active_->createObject(std::move(name)); }
  /// Moves the root above this object (with all its children) to the persistent scene.
  void keepAcrossLoads(SceneObject& root);
  /// Deep copy of an object with its children and components, as a root of the active scene
  /// or a child of `parent`. The copy has the original's active flags.
  SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
  SceneObject& instantiate(const SceneObject& original, vec3 position, quat rotation, SceneObject* parent = nullptr);
  /// Destruction takes effect at the end of the frame, or after `delaySeconds` of scaled time.
  void destroy(SceneObject& object, float delaySeconds = 0);
  void destroy(Component& component, float delaySeconds = 0);
  /// Destroys at once (for teardown and tools; game code uses destroy()).
  void destroyImmediate(SceneObject& object);

  /// First object with this name in the loaded scenes, depth first.
  SceneObject* find(std::string_view name, bool includeInactive = false) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  /// Calls `visit(SceneObject&)` for each object findAllWithTag would list, without the list.
  template <class Visit>
  void forEachWithTag(std::string_view tag, Visit&& visit) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const;
  /// Calls `visit(T&)` for each component findComponents would list, without the list.
  template <class T, class Visit>
  void forEachComponent(Visit&& visit, bool includeInactive = false) const;
  /// Visits every object of the loaded scenes, inactive ones too.
  void forEachObject(const std::function<void(SceneObject&)>& visit) const;

  void registerScene(const std::string& name, SceneDefinition definition);
  bool hasScene(const std::string& name) const;
  /// Switches to the scene at the end of this frame.
  void loadScene(const std::string& name);
  /// Builds the scene over the coming frames, one step a frame, then switches to it.
  std::shared_ptr<LoadOperation> loadSceneAsync(const std::string& name);
  /// Builds and switches at once (tests, start-up).
  void loadSceneNow(const std::string& name);

  SequenceScheduler& sequences() { return sequences_; }
  /// Listeners called after every switch to a new scene, in the order added (the engine
  /// checkpoints the store there; the language manager refreshes the new labels).
  int addSceneSwitchListener(std::function<void(Scene&)> listener);
  void removeSceneSwitchListener(int id);

  // Frame phases, called by the main loop (engine/app/engine.h) in this order:
  // startPending, updateBeforePhysics, [the physics steps, each calling fixedUpdate],
  // updateAfterPhysics, lateUpdate, resumeSequences, resumeEndOfFrame, flushDestroyed,
  // advanceLoading. Each walks the update groups in order (see component.h).
  void startPending();
  /// update() of the groups the frame's physics steps act on: input, controls, vehicle.
  void updateBeforePhysics();
  void fixedUpdate();
  /// update() of the groups that show the frame's result: game logic, camera, UI.
  void updateAfterPhysics();
  void lateUpdate();
  void resumeSequences() { sequences_.resume(SequenceScheduler::Phase::Frame); }
  void resumeEndOfFrame() { sequences_.resume(SequenceScheduler::Phase::EndOfFrame); }
  void flushDestroyed();
  void advanceLoading();
  void notifyFocus(bool focused);
  /// True when a component took the request to close the window.
  bool notifyCloseRequest();

  std::size_t componentCount() const { return wokenCount_; }
  /// Every woken component that hears visibility events (Component::hearsVisibility), in wake
  /// order; nullptr once retired.
  const std::vector<Component*>& visibilityListeners() const { return visibilityListeners_; }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scene;
  struct CopiedComponent {
    Component* copy;
    std::vector<Handle*> refs;  // every Ref the copy holds
  };
  static std::unique_ptr<SceneObject> copyTree(const SceneObject& from, CloneMap& map,
                                               std::vector<CopiedComponent>& copies);
  static void checkCopyOwnsItself(const std::vector<CopiedComponent>& copies, const CloneMap& map);
  /// awake then onEnable of one component, as it is attached to an active object.
  void wake(Component& c);
  /// Wakes components that became active together: every awake first, then every onEnable,
  /// in the order given (parents before children, components in the order added).
  void wakeAll(const std::vector<Ref<Component>>& becameActive);
  void awaken(Component& c);
  void enable(Component& c);
  void retire(Component& c);
  void teardown(SceneObject& object);
  void switchTo(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> buildNow(const std::string& name);
  /// Calls `call` on every started, active and enabled component of the groups [first, last],
  /// group by group in wake order; components woken during the walk wait for the next one.
  template <class Call>
  void forEachUpdating(FrameHook hook, UpdateGroup first, UpdateGroup last, Call call);

  struct Pending {
    std::shared_ptr<LoadOperation> operation;
    std::unique_ptr<Scene> scene;
    std::vector<std::function<void(Scene&)>> steps;
    std::size_t next = 0;
  };
  struct Delayed {
    Ref<SceneObject> object;
    Ref<Component> component;
    double when;
  };

  std::vector<std::unique_ptr<Scene>> scenes_;  // the active scene first
  std::vector<Scene*> loaded_;                   // scenes_ then the persistent scene
  void listLoadedScenes();
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> persistentOwner_;
  Scene* persistent_ = nullptr;
  std::map<std::string, SceneDefinition> definitions_;
  std::unique_ptr<Pending> pendingLoad_;
  std::string pendingSwitch_;
  // For each frame hook and update group, the woken components whose type implements the
  // hook, in wake order; nullptr once retired.
  std::array<std::array<std::vector<Component*>, kUpdateGroupCount>, kFrameHookCount> hookLists_;
  std::size_t wokenCount_ = 0;
  std::vector<Component*> visibilityListeners_;
  std::vector<Ref<Component>> notStarted_;
  std::vector<Ref<Component>> starting_;  // startPending's kept buffer: components waiting on
                                          // an inactive object cost no allocation a frame
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Delayed> delayed_;
  SequenceScheduler sequences_;
  bool tearingDown_ = false;
  std::map<int, std::function<void(Scene&)>> sceneSwitchListeners_;
  int nextListenerId_ = 1;
};

template <class T>
T* World::findComponent(bool includeInactive) const {
  for (Scene* s : loadedScenes())
    for (auto& root : s->roots())
      if (auto* t = root->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class Visit>
void World::forEachWithTag(std::string_view tag, Visit&& visit) const {
  // Two references: small enough for std::function to hold without an allocation.
  forEachObject([&tag, &visit](SceneObject& o) {
    if (o.tag == tag && o.activeInHierarchy()) visit(o);
  });
}

template <class T, class Visit>
void World::forEachComponent(Visit&& visit, bool includeInactive) const {
  for (Scene* s : loadedScenes())
    for (auto& root : s->roots()) root->forEachComponentInChildren<T>(visit, includeInactive);
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
  std::vector<T*> out;
  forEachComponent<T>([&](T& t) { out.push_back(&t); }, includeInactive);
  return out;
}

}  // namespace lw
