/*
 * Drives the life of scenes, objects and components: waking, frame hooks, cloning, destruction and
 * scene switches. A batch wakes in two passes, awake before onEnable, and awaken() files each
 * component in one list per frame hook and update group, which the frame phases walk. destroy()
 * queues and flushDestroyed() carries out, also closing the gaps retire() leaves in those lists. A
 * new scene is built before it is live; switchTo() frees the old one, then wakes the new. Hooks
 * may call back into this code, so walks often use Refs, snapshots or indices, and flags are set
 * before the hook they guard.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace lw {
namespace {
World* gCurrent = nullptr;
constexpr float kAsyncLoadShare = 0.9f;  // progress reached when all build steps have run
}  // namespace

// --- Scene -------------------------------------------------------------------------------

Scene::Scene(World& world, std::string name) : world_(&world), name_(std::move(name)) {}
Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string objectName) {
  auto o = std::make_unique<SceneObject>(std::move(objectName));
  SceneObject& ref = *o;
  // The scene has to be set before activation is worked out, since an object is active only when
  // its scene is.
  ref.scene_ = this;
  roots_.push_back(std::move(o));
  ref.refreshActivation();
  return ref;
}

// --- World -------------------------------------------------------------------------------

World::World() {
  // The persistent scene is held apart from scenes_, so the clearing in switchTo() never touches
  // it.
  persistentOwner_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
  persistent_ = persistentOwner_.get();
  persistent_->live_ = true;
  scenes_.push_back(std::make_unique<Scene>(*this, "Untitled"));
  active_ = scenes_.front().get();
  active_->live_ = true;
  listLoadedScenes();
  gCurrent = this;
}

// Each destroyImmediate() takes the last root out of its list, so the loop ends when the scene is
// empty. gCurrent is dropped last, and only if no later World has taken its place, so hooks run
// during the teardown can still reach a world.
World::~World() {
  tearingDown_ = true;
  auto freeScene = [this](Scene& s) {
    while (!s.roots_.empty()) destroyImmediate(*s.roots_.back());
  };
  if (pendingLoad_) freeScene(*pendingLoad_->scene);
  for (auto& s : scenes_) freeScene(*s);
  freeScene(*persistent_);
  sequences_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

// Needs a living World; code that may run without one asks exists() first, as SequenceHandle does.
World& World::current() { return *gCurrent; }
bool World::exists() { return gCurrent != nullptr; }

void World::listLoadedScenes() {
  loaded_.clear();
  for (auto& s : scenes_) loaded_.push_back(s.get());
  // Listed last, so find() prefers a match in the loaded scene to one in the persistent scene.
  loaded_.push_back(persistent_);
}

void World::keepAcrossLoads(SceneObject& root) {
  // Only whole trees change scene: given a wheel deep inside a car, this moves the car's root and
  // everything below it.
  SceneObject* top = &root;
  while (top->parent()) top = top->parent();
  if (top->scene_ == persistent_) return;
  std::unique_ptr<SceneObject> owned = top->detach();
  persistent_->roots_.push_back(std::move(owned));
  top->setSceneRecursive(persistent_);
  top->refreshActivation();
}

void World::awaken(Component& c) {
  if (c.awoken_) return;
  // Set before anything else, so a nested wake from within awake() returns at once and the
  // component is not listed twice.
  c.awoken_ = true;
  ++wokenCount_;
  // The group is stored because retire() needs the same value later to find the component's slot.
  c.group_ = c.updateGroup();
  const unsigned hooks = c.frameHooks();
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    // Bit h of the mask asks for hook h: a mask of 5 files the component under hooks 0 and 2. The
    // index kept in worldIndex_ lets retire() reach the slot without a search.
    if (!(hooks & (1u << h))) continue;
    auto& list = hookLists_[h][static_cast<std::size_t>(c.group_)];
    c.worldIndex_[h] = static_cast<int>(list.size());
    list.push_back(&c);
  }
  if (c.hearsVisibility()) visibilityListeners_.push_back(&c);
  notStarted_.emplace_back(&c);
  c.awake();
}

void World::enable(Component& c) {
  if (c.awoken_ && c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy() && !c.destroying_) {
    // Set before the hook, so an activation change inside onEnable() does not call it again.
    c.enabledCalled_ = true;
    c.onEnable();
  }
}

void World::wake(Component& c) {
  awaken(c);
  enable(c);
}

// Two passes let an onEnable() rely on the awake() of the other components in its batch. A
// component skipped in the first pass has not awoken, so enable() leaves it alone in the second.
// Refs are used because a hook may free a component still to come.
void World::wakeAll(const std::vector<Ref<Component>>& becameActive) {
  // An awake may deactivate part of the tree: what is no longer active wakes when it is again.
  for (const Ref<Component>& r : becameActive)
    if (Component* c = r.get(); c && c->owner_->activeInHierarchy()) awaken(*c);
  for (const Ref<Component>& r : becameActive)
    if (Component* c = r.get()) enable(*c);
}

// --- building in code --------------------------------------------------------------------

ObjectBuild::ObjectBuild(Scene& scene, std::string rootName) : root_(&scene.createObject(std::move(rootName))) {
  root_->held_ = true;
  root_->refreshActivation();  // nothing is on it yet: no hook runs
}

// What was added while the root was held wakes here together, so an awake() can find parts that
// were added after its own component. A second call just returns the root.
SceneObject& ObjectBuild::wake() {
  if (root_->held_) {
    root_->held_ = false;
    root_->refreshActivation();
  }
  return *root_;
}

// Slots are set to null, not erased, because a frame walk may be going through the same list by
// index; flushDestroyed() closes the gaps. Calling this twice does no harm: retired_ guards the
// count and an index of -1 skips the lists.
void World::retire(Component& c) {
  if (c.awoken_ && !c.retired_) {
    c.retired_ = true;
    --wokenCount_;
  }
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    if (c.worldIndex_[h] >= 0)
      hookLists_[h][static_cast<std::size_t>(c.group_)][static_cast<std::size_t>(c.worldIndex_[h])] = nullptr;
    c.worldIndex_[h] = -1;
  }
  if (c.hearsVisibility()) std::replace(visibilityListeners_.begin(), visibilityListeners_.end(), &c, static_cast<Component*>(nullptr));
  c.stopAllSequences();
}

// --- instantiate -------------------------------------------------------------------------

Handle CloneMap::remap(Handle original) const {
  // A handle to something inside the copied tree turns into the handle of its copy. One that
  // points outside the tree, or no longer resolves, comes back unchanged.
  Object* o = detail::resolve(original);
  if (!o) return original;
  auto it = copies_.find(o);
  return it == copies_.end() ? original : it->second->handle();
}

bool CloneMap::isOriginal(Handle h) const {
  Object* o = detail::resolve(h);
  return o && copies_.count(o) > 0;
}

// Copies the object, then its components, then its children, entering each pair in the map.
// Nothing wakes, as the tree has no scene until instantiate() gives it one.
std::unique_ptr<SceneObject> World::copyTree(const SceneObject& from, CloneMap& map,
                                             std::vector<CopiedComponent>& copies) {
  auto to = std::make_unique<SceneObject>(from.name);
  map.add(&from, to.get());
  to->tag = from.tag;
  to->transform().setLocalPosition(from.transform().localPosition());
  to->transform().setLocalRotation(from.transform().localRotation());
  to->transform().setLocalScale(from.transform().localScale());
  if (!from.activeSelf()) to->setActive(false);  // not yet in a scene: no hooks run
  for (auto& c : from.components()) {
    // A component marked for destruction is left out and gets no map entry, so remap() returns a
    // handle to it unchanged.
    if (c->destroying_) continue;
    std::unique_ptr<Component> copy;
    CopiedComponent record;
    {
      detail::RefRecorder recorder;  // every Ref the copy constructor makes lands here
      copy = c->clone();
      // These are the addresses of the handles inside the new component, which instantiate() later
      // rewrites in place.
      record.refs = recorder.refs();
    }
    record.copy = copy.get();
    map.add(c.get(), copy.get());
    copies.push_back(std::move(record));
    to->attach(std::move(copy));  // not in a scene yet: nothing wakes
  }
  for (auto& ch : from.children()) {
    auto childCopy = copyTree(*ch, map, copies);
    childCopy->parent_ = to.get();
    to->children_.push_back(std::move(childCopy));
  }
  return to;
}

/// A copy that still aims into its original would drive, paint or destroy the original: say
/// which component holds such a Ref (a clone hook that set one back). Cheap next to the copy
/// itself, so it runs in every build, and a test can see it.
void World::checkCopyOwnsItself(const std::vector<CopiedComponent>& copies, const CloneMap& map) {
  for (const auto& c : copies)
    for (const Handle* h : c.refs)
      if (map.isOriginal(*h)) {
        Log::line("instantiate: a Ref held by a component of the copy \"" + c.copy->name() +
                  "\" still points into the original");
      }
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
  return instantiate(original, original.transform().localPosition(), original.transform().localRotation(), parent);
}

SceneObject& World::instantiate(const SceneObject& original, vec3 position, quat rotation, SceneObject* parent) {
  CloneMap map;
  std::vector<CopiedComponent> copies;
  std::unique_ptr<SceneObject> copy = copyTree(original, map, copies);
  copy->name = original.name + "(Clone)";
  SceneObject& ref = *copy;
  Scene* scene = parent ? parent->scene_ : active_;
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(std::move(copy));
  } else {
    scene->roots_.push_back(std::move(copy));
  }
  // The copy joins its parent and scene before it is placed, because setPosition() and
  // setRotation() take world values and the local ones depend on the parent.
  ref.setSceneRecursive(scene);
  ref.transform().setPosition(position);
  ref.transform().setRotation(rotation);
  // Done only once the whole tree is copied: a Ref in the first component may point to a child
  // that was copied last.
  for (const CopiedComponent& c : copies)
    for (Handle* h : c.refs) *h = map.remap(*h);
  // The hooks run after the remapping, so they see Refs that already aim into the copy. The check
  // comes next because a hook can set one back, and waking comes last so that awake() meets the
  // finished object.
  for (const CopiedComponent& c : copies) c.copy->onCloned(map);
  checkCopyOwnsItself(copies, map);
  ref.refreshActivation();
  return ref;
}

// --- destruction -------------------------------------------------------------------------

void World::destroy(SceneObject& object, float delaySeconds) {
  if (object.destroying_) return;
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<SceneObject>(object), {}, Time::time() + delaySeconds});
    return;
  }
  object.destroying_ = true;
  destroyObjects_.emplace_back(object);
}

void World::destroy(Component& component, float delaySeconds) {
  if (component.destroying_) return;
  if (delaySeconds > 0) {
    delayed_.push_back({{}, Ref<Component>(component), Time::time() + delaySeconds});
    return;
  }
  component.destroying_ = true;
  destroyComponents_.emplace_back(component);
}

// onDisable runs from the top down and onDestroy from the bottom up, so a parent's onDestroy()
// comes after those of its children. A component that never awoke gets no onDestroy().
void World::teardown(SceneObject& o) {
  o.destroying_ = true;
  for (auto& c : o.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    c->stopAllSequences();
  }
  o.activeInHierarchy_ = false;
  // Walked by index, as a hook below may add to the list and invalidate iterators.
  for (std::size_t i = 0; i < o.children_.size(); ++i) teardown(*o.children_[i]);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // Marked one at a time: during onDestroy(), getComponent() still finds the siblings later in
    // the list but not those already torn down.
    c.destroying_ = true;
    if (c.awoken_) c.onDestroy();
    retire(c);
  }
}

void World::destroyImmediate(SceneObject& object) {
  teardown(object);
  // detach() takes the object out of its owner's list and hands over ownership, so the reset below
  // frees the whole subtree.
  std::unique_ptr<SceneObject> owned = object.detach();
  owned.reset();
}

void World::flushDestroyed() {
  double now = Time::time();
  for (std::size_t i = 0; i < delayed_.size();) {
    if (delayed_[i].when > now) {
      ++i;
      continue;
    }
    // Copied out before the erase, which would leave a reference pointing at the next entry. The
    // index stays put, since that next entry has moved into this place.
    Delayed d = delayed_[i];
    delayed_.erase(delayed_.begin() + static_cast<long>(i));
    if (auto* o = d.object.get()) destroy(*o);
    if (auto* c = d.component.get()) destroy(*c);
  }
  // onDestroy hooks may ask for more destruction: loop until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // The queue is moved to a local because hooks may add to it during the walk; what they add is
    // handled in the next round.
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : components) {
      Component* c = r.get();
      if (!c) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
      if (c->awoken_) c->onDestroy();
      retire(*c);
      auto& list = c->owner_->components_;
      // Searched for only now, since the hooks above may have changed the list. The erase frees
      // the component.
      list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    // An object whose ancestor was freed earlier in this batch has gone with it, and its Ref reads
    // empty.
    for (auto& r : objects)
      if (SceneObject* o = r.get()) destroyImmediate(*o);
  }
  std::erase(visibilityListeners_, nullptr);
  for (std::size_t h = 0; h < kFrameHookCount; ++h)
    for (auto& list : hookLists_[h]) {
      auto removed = std::remove(list.begin(), list.end(), nullptr);
      if (removed == list.end()) continue;
      list.erase(removed, list.end());
      // Closing gaps moves components, so their stored indices must follow: in [A, null, C], C
      // goes from 2 to 1. With a stale index, retire() would blank another component's slot.
      for (std::size_t i = 0; i < list.size(); ++i) list[i]->worldIndex_[h] = static_cast<int>(i);
    }
}

// --- finding -----------------------------------------------------------------------------

namespace {
SceneObject* findIn(SceneObject& o, std::string_view name, bool includeInactive) {
  // An inactive object ends the search of its whole branch, because nothing below it can be
  // active.
  if (!includeInactive && !o.activeInHierarchy()) return nullptr;
  if (o.name == name) return &o;
  for (auto& c : o.children())
    if (auto* f = findIn(*c, name, includeInactive)) return f;
  return nullptr;
}
void visitAll(SceneObject& o, const std::function<void(SceneObject&)>& visit) {
  visit(o);
  // The count is read again at each step, so children added by the visit are visited too.
  for (std::size_t i = 0; i < o.childCount(); ++i) visitAll(*o.child(i), visit);
}
}  // namespace

SceneObject* World::find(std::string_view name, bool includeInactive) const {
  for (Scene* s : loadedScenes())
    for (auto& root : s->roots())
      if (auto* f = findIn(*root, name, includeInactive)) return f;
  return nullptr;
}

void World::forEachObject(const std::function<void(SceneObject&)>& visit) const {
  for (Scene* s : loadedScenes())
    for (std::size_t i = 0; i < s->roots().size(); ++i) visitAll(*s->roots()[i], visit);
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  forEachWithTag(tag, [&](SceneObject& o) { out.push_back(&o); });
  return out;
}

// --- frame phases ------------------------------------------------------------------------

template <class Call>
void World::forEachUpdating(FrameHook hook, UpdateGroup first, UpdateGroup last, Call call) {
  // Runs the groups in enum order. The walk goes by index because awaken() may grow the list
  // during a call, and null slots belong to components retired since the last flush.
  for (auto g = static_cast<std::size_t>(first); g <= static_cast<std::size_t>(last); ++g) {
    const std::vector<Component*>& group = hookLists_[hookIndex(hook)][g];
    const std::size_t n = group.size();  // components woken during the walk update next time
    for (std::size_t i = 0; i < n; ++i)
      if (Component* c = group[i]; c && c->started_ && c->isActiveAndEnabled()) call(*c);
  }
}

void World::fixedUpdate() {
  forEachUpdating(kFixedUpdateHook, UpdateGroup::Input, UpdateGroup::UI, [](Component& c) { c.fixedUpdate(); });
}

void World::startPending() {
  starting_.swap(notStarted_);  // components woken by a start() wait for the next frame
  for (auto& r : starting_) {
    Component* c = r.get();
    if (!c || c->started_ || c->destroying_) continue;
    if (c->isActiveAndEnabled()) {
      // Set before the call, so start() runs once per component. One that is inactive goes back in
      // the queue and is tried again at the next call; one being destroyed is dropped.
      c->started_ = true;
      c->start();
    } else {
      notStarted_.push_back(r);
    }
  }
  starting_.clear();
}

void World::updateBeforePhysics() {
  forEachUpdating(kUpdateHook, UpdateGroup::Input, UpdateGroup::Vehicle, [](Component& c) { c.update(); });
}

void World::updateAfterPhysics() {
  forEachUpdating(kUpdateHook, UpdateGroup::Default, UpdateGroup::UI, [](Component& c) { c.update(); });
}

void World::lateUpdate() {
  forEachUpdating(kLateUpdateHook, UpdateGroup::Input, UpdateGroup::UI, [](Component& c) { c.lateUpdate(); });
}

bool World::notifyCloseRequest() {
  // Rare (a window close), so a walk over every object is cheap enough.
  bool taken = false;
  forEachObject([&](SceneObject& o) {
    // The walk itself cannot be cut short, so after the first taker the remaining objects are
    // passed over without being asked.
    if (taken || !o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (c->isActiveAndEnabled() && c->onApplicationCloseRequest()) {
        taken = true;
        return;
      }
  });
  return taken;
}

void World::notifyFocus(bool focused) {
  for (auto& group : hookLists_[hookIndex(kFocusHook)]) {
    const std::size_t n = group.size();
    for (std::size_t i = 0; i < n; ++i)
      if (Component* c = group[i]; c && c->isActiveAndEnabled()) c->onApplicationFocus(focused);
  }
}

// --- scenes ------------------------------------------------------------------------------

int World::addSceneSwitchListener(std::function<void(Scene&)> listener) {
  sceneSwitchListeners_[nextListenerId_] = std::move(listener);
  return nextListenerId_++;
}

void World::removeSceneSwitchListener(int id) { sceneSwitchListeners_.erase(id); }

void World::registerScene(const std::string& name, SceneDefinition definition) {
  definitions_[name] = std::move(definition);
}

bool World::hasScene(const std::string& name) const { return definitions_.count(name) > 0; }

// Just notes the name; advanceLoading() makes the switch, so the calling object is not freed in
// the middle of its own hook. Of several calls before that, the last wins.
void World::loadScene(const std::string& name) { pendingSwitch_ = name; }

void World::loadSceneNow(const std::string& name) {
  if (auto scene = buildNow(name)) switchTo(std::move(scene));
}

std::unique_ptr<Scene> World::buildNow(const std::string& name) {
  auto it = definitions_.find(name);
  if (it == definitions_.end()) {
    Log::line("Scene \"" + name + "\" is not registered; staying in \"" + active_->name() + "\"");
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(*this, name);
  SceneBuilder builder(*scene);
  it->second(builder);
  // The scene is not live yet, so what the steps build stays asleep until switchTo() wakes it.
  for (auto& step : builder.steps_) step(*scene);
  return scene;
}

std::shared_ptr<LoadOperation> World::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<LoadOperation>();
  op->sceneName = name;
  auto it = definitions_.find(name);
  if (it == definitions_.end()) {
    Log::line("Scene \"" + name + "\" is not registered; it cannot be loaded");
    return op;  // never done: the caller keeps waiting on its loading screen, and the log says why
  }
  if (pendingLoad_) {
    // A load already under way is dropped, and its half-built roots are torn down while their
    // Scene still exists.
    Scene& old = *pendingLoad_->scene;
    while (!old.roots_.empty()) destroyImmediate(*old.roots_.back());
  }
  pendingLoad_ = std::make_unique<Pending>();
  pendingLoad_->operation = op;
  pendingLoad_->scene = std::make_unique<Scene>(*this, name);
  SceneBuilder builder(*pendingLoad_->scene);
  it->second(builder);
  pendingLoad_->steps = std::move(builder.steps_);
  return op;
}

void World::advanceLoading() {
  if (!pendingSwitch_.empty()) {
    std::string name = std::exchange(pendingSwitch_, {});
    loadSceneNow(name);
  }
  if (!pendingLoad_) return;
  Pending& p = *pendingLoad_;
  if (p.next < p.steps.size()) p.steps[p.next++](*p.scene);
  // With 4 steps, progress reads 0.225 after the first and 0.9 after the last, then 1 once the
  // switch is done. With no steps, the max avoids a division by zero and the switch follows in the
  // same call.
  p.operation->progress = kAsyncLoadShare * float(p.next) / float(std::max<std::size_t>(1, p.steps.size()));
  if (p.next < p.steps.size()) return;
  // Moved out before the switch, so a hook that starts another load during it finds no pending one
  // to tear down.
  std::unique_ptr<Pending> done = std::move(pendingLoad_);
  switchTo(std::move(done->scene));
  done->operation->progress = 1;
  done->operation->done = true;
}

void World::switchTo(std::unique_ptr<Scene> scene) {
  for (auto& s : scenes_)
    while (!s->roots_.empty()) destroyImmediate(*s->roots_.back());
  scenes_.clear();
  Scene& ref = *scene;
  scenes_.push_back(std::move(scene));
  listLoadedScenes();
  active_ = &ref;
  // Set after the old scenes are gone and before the walk below, which finds objects active only
  // in a live scene.
  ref.live_ = true;
  // Waking may move a root to the persistent scene (kept across loads), which shifts the later
  // roots: walk a snapshot so none is skipped; roots created meanwhile wake by themselves.
  // The whole scene wakes as one batch: every awake, then every onEnable.
  std::vector<Ref<SceneObject>> roots;
  for (auto& root : ref.roots_) roots.emplace_back(root.get());
  std::vector<Ref<Component>> becameActive;
  for (const Ref<SceneObject>& root : roots)
    if (root) root->propagateActivation(becameActive);
  wakeAll(becameActive);
  auto listeners = sceneSwitchListeners_;  // a listener may add or remove listeners
  // Listeners run once the scene is fully awake. As this goes through a copy, one removed by an
  // earlier listener is still called this time.
  for (auto& [id, listener] : listeners) listener(ref);
}

}  // namespace lw
