#pragma once
// The world: the loaded scenes, the persistent scene of objects kept across loads, the
// components' frame calls, the sequence runner, destruction and scene switching. The main
// loop (engine/app) calls the phases in the frame's order.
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

/// Maps originals to copies during instantiate, so components can repoint their Refs.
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

 private:
  std::unordered_map<const Object*, Object*> copies_;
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
  /// Every loaded scene, the persistent one last.
  std::vector<Scene*> loadedScenes() const;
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
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> findComponents(bool includeInactive = false) const;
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

  // Frame phases, called by the main loop in this order.
  void fixedUpdate();
  void startPending();
  void update();
  void lateUpdate();
  void resumeSequences() { sequences_.resume(SequenceScheduler::Phase::Frame); }
  void resumeEndOfFrame() { sequences_.resume(SequenceScheduler::Phase::EndOfFrame); }
  void flushDestroyed();
  void advanceLoading();
  void notifyFocus(bool focused);

  std::size_t componentCount() const { return components_.size(); }

 private:
  friend class SceneObject;
  friend class Component;
  friend class Scene;
  static std::unique_ptr<SceneObject> copyTree(const SceneObject& from, CloneMap& map, std::vector<Component*>& copies);
  void wake(Component& c);
  void retire(Component& c);
  void teardown(SceneObject& object);
  void switchTo(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> buildNow(const std::string& name);
  template <class Fn>
  void forEachLive(Fn&& fn);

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
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> persistentOwner_;
  Scene* persistent_ = nullptr;
  std::map<std::string, SceneDefinition> definitions_;
  std::unique_ptr<Pending> pendingLoad_;
  std::string pendingSwitch_;
  std::vector<Component*> components_;  // every woken component; nullptr once retired
  std::vector<Ref<Component>> notStarted_;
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

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
  std::vector<T*> out;
  for (Scene* s : loadedScenes())
    for (auto& root : s->roots()) {
      auto part = root->getComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
  return out;
}

}  // namespace lw
