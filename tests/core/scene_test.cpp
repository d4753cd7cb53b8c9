/*
 * Tests the object world through a headless engine: transforms, activation, destruction, copying,
 * scene loading and update order. The fixture owns a journal, and small components defined here
 * write their lifecycle calls into it, so a test can compare the exact order of calls. Work that
 * the world puts off, such as start, updates, destruction and scene building, happens when a test
 * runs a frame. Tests therefore check state both before and after frame() and clear the journal
 * when earlier calls would blur the result.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/expect_vec.h"

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace lw {
namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-4f) { test::expectNear(a, b, eps); }

/// Records its lifecycle calls into a shared journal.
struct Recorder : Behaviour<Recorder> {
  Recorder(std::vector<std::string>* j, std::string name) : journal(j), id(std::move(name)) {}
  std::vector<std::string>* journal = nullptr;
  std::string id;
  // Counted apart from the journal, so running frames adds no update entries to the lists being
  // compared.
  int updates = 0;
  void note(const char* what) {
    if (journal) journal->push_back(id + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { ++updates; }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

struct WorldTest : ::testing::Test {
  std::vector<std::string> journal;  // outlives the world, whose teardown still reports
  HeadlessEngine engine;
  // Bound to the engine's world, so the engine must be declared, and thus constructed, before it.
  World& world = engine.world();
  Recorder& recorder(SceneObject& o, std::string id) {
    return o.addComponent<Recorder>(&journal, std::move(id));
  }
  void frame() { engine.frame(); }
};

TEST_F(WorldTest, LocalAndWorldTransformsUnderParenting) {
  SceneObject& parent = world.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  parent.transform().setEulerAngles({0, 90, 0});
  parent.transform().setLocalScale(vec3(2));
  SceneObject& child = parent.createChild("child");
  child.transform().setLocalPosition({0, 0, 1});
  // Local forward 1 under yaw 90 and scale 2 lands 2 m to the right of the parent.
  expectNear(child.transform().position(), {12, 0, 0});
  expectNear(child.transform().forward(), kRight);
  child.transform().setPosition({10, 0, -4});
  // The world offset (0, 0, -4) is undone by the parent's yaw into +x and halved by its scale of
  // 2, giving a local x of 2.
  expectNear(child.transform().localPosition(), {2, 0, 0});
  expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(WorldTest, ReparentingKeepsOrResetsWorldPlacement) {
  SceneObject& a = world.createObject("a");
  a.transform().setPosition({5, 0, 0});
  a.transform().setEulerAngles({0, 90, 0});
  SceneObject& b = world.createObject("b");
  b.transform().setPosition({1, 2, 3});
  // With true the world placement is kept and the local one recomputed; with false, as for c
  // below, the local values stay and the object jumps along with its new parent.
  b.setParent(&a, true);
  expectNear(b.transform().position(), {1, 2, 3});
  EXPECT_NEAR(b.transform().eulerAngles().y, 0.f, 1e-3f);
  SceneObject& c = world.createObject("c");
  c.transform().setLocalPosition({1, 0, 0});
  c.setParent(&a, false);
  expectNear(c.transform().localPosition(), {1, 0, 0});
  // Yaw 90 turns the local +x into -z, so the offset (1, 0, 0) from a parent at x 5 lands at (5,
  // 0, -1).
  expectNear(c.transform().position(), {5, 0, -1});
  c.setParent(nullptr, true);
  expectNear(c.transform().position(), {5, 0, -1});
  EXPECT_EQ(a.childCount(), 1u);
  EXPECT_EQ(world.find("c"), &c);
}

TEST_F(WorldTest, ACachedWorldPlacementFollowsEveryChangeAbove) {
  SceneObject& root = world.createObject("root");
  SceneObject& mid = root.createChild("mid");
  SceneObject& leaf = mid.createChild("leaf");
  mid.transform().setLocalPosition({0, 0, 1});
  leaf.transform().setLocalPosition({0, 0, 1});
  expectNear(leaf.transform().position(), {0, 0, 2});  // read: the chain is cached now
  const uint64_t version = leaf.transform().worldVersion();
  EXPECT_EQ(leaf.transform().worldVersion(), version) << "nothing moved";
  struct Change {
    const char* what;
    std::function<void()> apply;
    vec3 leafAt;
  };
  SceneObject& other = world.createObject("other");
  other.transform().setPosition({0, 10, 0});
  // The changes build on one another, so their order matters. After the root's turn the middle is
  // at x 6; growing to 3 puts the leaf 3 m further at x 9, and turning back by 90 swings it to (6,
  // 0, 3). Under the other parent the middle sits at (0, 10, 1) with its own yaw of -90, so the
  // leaf lies 3 m towards -x.
  const Change changes[] = {
      {"the root moves", [&] { root.transform().setPosition({5, 0, 0}); }, {5, 0, 2}},
      {"the root turns", [&] { root.transform().setEulerAngles({0, 90, 0}); }, {7, 0, 0}},
      {"the middle grows", [&] { mid.transform().setLocalScale(vec3(3)); }, {9, 0, 0}},
      {"the middle turns on itself", [&] { mid.transform().rotate({0, -90, 0}); }, {6, 0, 3}},
      {"the middle moves to another parent", [&] { mid.setParent(&other, false); }, {-3, 10, 1}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    expectNear(leaf.transform().position(), c.leafAt);
    // Compared with the version read before the first change, so a version that returned to that
    // number would be caught.
    EXPECT_NE(leaf.transform().worldVersion(), version);
  }
}

TEST_F(WorldTest, ActivationInTheHierarchyCallsEnableAndDisable) {
  SceneObject& parent = world.createObject("parent");
  SceneObject& child = parent.createChild("child");
  child.setActive(false);
  recorder(parent, "p");
  Recorder& c = recorder(child, "c");
  EXPECT_EQ(journal, (std::vector<std::string>{"p:awake", "p:enable"}));  // the inactive child sleeps
  child.setActive(true);
  parent.setActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  parent.setActive(true);
  // Awake comes once, at the child's first activation, and later toggles bring just enable and
  // disable. The parent's calls come before the child's in both directions.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:awake", "p:enable", "c:awake", "c:enable", "p:disable", "c:disable",
                                               "p:enable", "c:enable"}));
  journal.clear();
  c.setEnabled(false);
  c.setEnabled(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:disable", "c:enable"}));
  frame();
  frame();
  EXPECT_EQ(c.updates, 2);
  child.setActive(false);
  frame();
  // The count stays at 2 although a third frame ran.
  EXPECT_EQ(c.updates, 2);  // inactive objects get no updates
}

TEST_F(WorldTest, StartRunsOnceBeforeTheFirstUpdate) {
  SceneObject& o = world.createObject("o");
  Recorder& r = recorder(o, "r");
  EXPECT_EQ(r.updates, 0);
  frame();
  frame();
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "r:start"), 1);
  EXPECT_EQ(r.updates, 2);
}

TEST_F(WorldTest, DestructionTakesEffectAtTheEndOfTheFrameAndEmptiesRefs) {
  SceneObject& o = world.createObject("doomed");
  SceneObject& child = o.createChild("child");
  Ref<SceneObject> ref(o);
  // A Ref does not keep its target alive; it turns empty once the target is destroyed, here also
  // for a component on a child of the destroyed object.
  Ref<Recorder> childRec(recorder(child, "c"));
  world.destroy(o);
  EXPECT_TRUE(ref);  // still there during the frame
  frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRec);
  EXPECT_EQ(world.find("doomed"), nullptr);
  EXPECT_EQ(journal.back(), "c:destroy");
}

TEST_F(WorldTest, DestroyAfterADelayCountsScaledTime) {
  SceneObject& o = world.createObject("later");
  Ref<SceneObject> ref(o);
  // The frame counts leave a margin on both sides: at 60 frames a second, 20 frames make 0.33 s
  // and 35 make 0.58 s. The 60 frozen frames between them would pass the half second if they
  // counted.
  world.destroy(o, 0.5f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(ref);
  Time::setTimeScale(0);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(ref);  // frozen time: the timer stands still
  // The scale is set through a static call, so putting it back to 1 also keeps the freeze from
  // outlasting this test.
  Time::setTimeScale(1);
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_FALSE(ref);
}

struct Pointer : Behaviour<Pointer> {
  Ref<SceneObject> target;  // no clone hook: the engine repoints it
  int value = 0;
};

TEST_F(WorldTest, InstantiateDeepCopiesChildrenAndComponents) {
  SceneObject& tmpl = world.createObject("car");
  // Switched off before anything is added, so the recorder on the wheel does not wake and the
  // journal stays empty until the copy is activated.
  tmpl.setActive(false);
  tmpl.tag = "AICar";
  SceneObject& wheel = tmpl.createChild("wheel");
  wheel.transform().setLocalPosition({1, 0, 2});
  auto& p = tmpl.addComponent<Pointer>();
  p.target = &wheel;
  p.value = 7;
  recorder(wheel, "w");

  // The rotation is the identity, with w given first, so the copied wheel ends at its local (1, 0,
  // 2) plus (0, 0, 10).
  SceneObject& copy = world.instantiate(tmpl, vec3(0, 0, 10), quat(1, 0, 0, 0));
  EXPECT_FALSE(copy.activeSelf());  // a template copy is inactive like its template
  EXPECT_TRUE(journal.empty());
  copy.setActive(true);
  EXPECT_EQ(copy.tag, "AICar");
  ASSERT_EQ(copy.childCount(), 1u);
  SceneObject* copiedWheel = copy.child(0);
  EXPECT_NE(copiedWheel, &wheel);
  expectNear(copiedWheel->transform().position(), {1, 0, 12});
  auto* cp = copy.getComponent<Pointer>();
  ASSERT_NE(cp, nullptr);
  EXPECT_EQ(cp->value, 7);
  EXPECT_EQ(cp->target.get(), copiedWheel);  // Refs into the copied tree point at the copies
  EXPECT_NE(copiedWheel->getComponent<Recorder>(), nullptr);
  // The copied recorder carries the same journal pointer and id, so its calls land in this
  // journal; the sleeping template adds none.
  EXPECT_EQ(journal, (std::vector<std::string>{"w:awake", "w:enable"}));
}

TEST_F(WorldTest, ScenesSwitchAndPersistentObjectsSurvive) {
  world.registerScene("A", [](SceneBuilder& b) { b.step([](Scene& s) { s.createObject("inA"); }); });
  // Two steps, so that the load spans two frames and its halfway state can be checked.
  world.registerScene("B", [](SceneBuilder& b) {
    b.step([](Scene& s) { s.createObject("inB1"); });
    b.step([](Scene& s) { s.createObject("inB2"); });
  });
  world.loadSceneNow("A");
  SceneObject& keeper = world.createObject("keeper");
  world.keepAcrossLoads(keeper);
  // Held as a Ref because the object goes away at the switch; the Ref can then be tested where a
  // plain pointer would dangle.
  Ref<SceneObject> inA(world.find("inA"));
  ASSERT_TRUE(inA);
  auto op = world.loadSceneAsync("B");
  frame();
  EXPECT_FALSE(op->done);
  EXPECT_GT(op->progress, 0.f);
  EXPECT_TRUE(inA);  // the old scene stays while the new one builds
  EXPECT_EQ(world.find("inB1"), nullptr);  // not live until the switch
  frame();
  EXPECT_TRUE(op->done);
  EXPECT_FLOAT_EQ(op->progress, 1.f);
  EXPECT_FALSE(inA);
  EXPECT_NE(world.find("inB2"), nullptr);
  // The same object at the same address, not a copy made for the new scene.
  EXPECT_EQ(world.find("keeper"), &keeper);
  EXPECT_EQ(world.activeScene().name(), "B");
}

TEST_F(WorldTest, LoadingAnUnknownSceneSaysSoAndStays) {
  world.createObject("here");
  auto op = world.loadSceneAsync("Nowhere");
  for (int i = 0; i < 3; ++i) frame();
  // The operation never reports done for an unregistered name, so code that waits on it needs a
  // way out of its own.
  EXPECT_FALSE(op->done);
  EXPECT_NE(world.find("here"), nullptr);
}


/// Notes in its awake what of its tree already exists.
struct WholeTreeProbe : Behaviour<WholeTreeProbe> {
  std::size_t childrenAtAwake = 0;
  bool childRecorderAtAwake = false;
  void awake() override {
    childrenAtAwake = sceneObject().childCount();
    // The count is tested first so that child(0) is not asked for on an object without children.
    childRecorderAtAwake = childrenAtAwake > 0 && sceneObject().child(0)->getComponent<Recorder>();
  }
};

TEST_F(WorldTest, ATreeBuiltInCodeWakesOnceWholeLiveOrWhileLoading) {
  // The probe is added before the child it needs, in a running scene and in one being loaded.
  auto build = [&](Scene& scene) -> WholeTreeProbe& {
    // The builder holds back the wake calls of what is added under its root until wake() is
    // called; without it, a component added to an active object wakes at once.
    ObjectBuild b(scene, "car");
    auto& probe = b.root().addComponent<WholeTreeProbe>();
    recorder(b.root(), "root");
    recorder(b.root().createChild("wheel"), "wheel");
    EXPECT_TRUE(journal.empty()) << "nothing wakes before the tree is whole";
    b.wake();
    return probe;
  };
  // The whole tree awakes before any of it is enabled, so an enable hook can count on its children
  // being awake. Activating a sleeping child by hand gives awake and enable in one go.
  const std::vector<std::string> batch{"root:awake", "wheel:awake", "root:enable", "wheel:enable"};
  WholeTreeProbe& live = build(world.activeScene());
  EXPECT_EQ(journal, batch);
  EXPECT_EQ(live.childrenAtAwake, 1u);
  EXPECT_TRUE(live.childRecorderAtAwake);

  world.destroyImmediate(live.sceneObject());
  // Cleared after the destruction, because the recorders note their own teardown as well.
  journal.clear();
  WholeTreeProbe* loaded = nullptr;
  // The step captures build and loaded by reference and runs inside loadSceneNow, while both are
  // still in scope.
  world.registerScene("Loaded", [&](SceneBuilder& b) { b.step([&](Scene& s) { loaded = &build(s); }); });
  world.loadSceneNow("Loaded");
  EXPECT_EQ(journal, batch);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->childrenAtAwake, 1u);
  EXPECT_TRUE(loaded->childRecorderAtAwake);
}

/// Moves its object to the top of the scene from inside an activation walk.
struct Wanderer : Behaviour<Wanderer> {
  bool onAwake = true;
  void awake() override {
    if (onAwake) sceneObject().setParent(nullptr);
  }
  void onDisable() override {
    if (!onAwake) sceneObject().setParent(nullptr);
  }
};

TEST_F(WorldTest, AChildLeavingDuringTheWalkMakesNoSiblingMissIt) {
  for (bool onAwake : {true, false}) {
    journal.clear();
    SceneObject& parent = world.createObject("parent");
    // Under an inactive parent the new components stay asleep, so their awake runs inside the
    // setActive call below.
    if (onAwake) parent.setActive(false);
    parent.createChild("leaver").addComponent<Wanderer>().onAwake = onAwake;
    recorder(parent.createChild("next"), "next");
    recorder(parent.createChild("last"), "last");
    // Drops what the recorders noted while the tree was being built, so the counts cover just the
    // walk.
    journal.clear();
    parent.setActive(onAwake);
    const char* what = onAwake ? "awake" : "disable";
    // Exactly one call: a walk by index over a shrinking child list would skip the sibling that
    // slid into the freed place, and a careless restart would call one twice.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("next:") + what), 1) << what;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), std::string("last:") + what), 1) << what;
    EXPECT_EQ(parent.childCount(), 2u);
    world.destroyImmediate(parent);
  }
}

// A plain struct, not a component, so its Ref sits one level deeper inside the component that
// holds it.
struct Seat {
  Ref<SceneObject> occupant;
  float height = 0;
};

/// Refs in every kind of place a component keeps them, and no clone hook.
struct RefKeeper : Behaviour<RefKeeper> {
  Ref<SceneObject> self;
  Ref<RefKeeper> sibling;
  std::vector<Ref<SceneObject>> children;
  Seat seat;
  Ref<SceneObject> outside;
};

/// A clone hook that sets a Ref back to the original: the copy would steer the original.
struct BackPointer : Behaviour<BackPointer> {
  Ref<SceneObject> target;
  void onCloned(const CloneMap&) override { target = original; }
  // Static because the hook runs inside instantiate and gets nothing from the test; it must be set
  // before the copy is made.
  static inline SceneObject* original = nullptr;
};

TEST_F(WorldTest, ACopyRepointsEveryRefIntoItselfWithoutAHook) {
  SceneObject& outside = world.createObject("road");
  SceneObject& tmpl = world.createObject("car");
  tmpl.setActive(false);
  SceneObject& wheel = tmpl.createChild("wheel");
  SceneObject& seat = tmpl.createChild("seat");
  auto& k = tmpl.addComponent<RefKeeper>();
  auto& other = wheel.addComponent<RefKeeper>();
  k.self = &tmpl;
  k.sibling = &other;
  k.children = {&wheel, &seat};
  k.seat = {&seat, 0.4f};
  k.outside = &outside;

  LogCapture log;
  SceneObject& copy = world.instantiate(tmpl);
  auto* c = copy.getComponent<RefKeeper>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->self.get(), &copy);
  // Children are copied in order, so child 0 of the copy stands for the wheel and child 1 for the
  // seat.
  EXPECT_EQ(c->sibling.get(), copy.child(0)->getComponent<RefKeeper>());
  ASSERT_EQ(c->children.size(), 2u);
  EXPECT_EQ(c->children[0].get(), copy.child(0));
  EXPECT_EQ(c->children[1].get(), copy.child(1));
  EXPECT_EQ(c->seat.occupant.get(), copy.child(1));
  EXPECT_FLOAT_EQ(c->seat.height, 0.4f);
  EXPECT_EQ(c->outside.get(), &outside) << "a Ref out of the copied tree stays";
  EXPECT_EQ(k.children[0].get(), &wheel) << "the original keeps its own";
  // Checked before the faulty hook is added: a proper copy logs nothing, not even for the Ref that
  // leads outside the tree.
  EXPECT_TRUE(log.lines().empty());

  // The target has to lie inside the template, since a Ref to an object outside it may rightly
  // stay as it is.
  BackPointer::original = &wheel;
  tmpl.addComponent<BackPointer>();
  world.instantiate(tmpl);
  EXPECT_TRUE(log.contains("still points into the original"));
}

/// Writes its group's name into the journal on each update (and on fixed updates, if asked).
struct Grouped : Behaviour<Grouped> {
  // The group comes in through the constructor, so updateGroup() already answers correctly when
  // the component is added.
  Grouped(std::vector<std::string>* j, UpdateGroup g, std::string n, bool fixed = false)
      : journal(j), group(g), name(std::move(n)), logsFixed(fixed) {}
  std::vector<std::string>* journal;
  UpdateGroup group;
  std::string name;
  bool logsFixed;
  UpdateGroup updateGroup() const override { return group; }
  void update() override { journal->push_back(name); }
  void fixedUpdate() override {
    // A fixed text instead of the name, so the physics step stands apart in the journal from the
    // same component's update.
    if (logsFixed) journal->push_back("physics step");
  }
};

TEST_F(WorldTest, UpdateGroupsRunInOrderAroundThePhysicsStepsWhateverTheWakeOrder) {
  SceneObject& o = world.createObject("all");
  // Added in a scrambled order, with the UI first, so that the order of adding cannot produce the
  // expected list by luck.
  o.addComponent<Grouped>(&journal, UpdateGroup::UI, "ui");
  o.addComponent<Grouped>(&journal, UpdateGroup::Vehicle, "vehicle", true);
  o.addComponent<Grouped>(&journal, UpdateGroup::Camera, "camera");
  o.addComponent<Grouped>(&journal, UpdateGroup::Default, "logic");
  o.addComponent<Grouped>(&journal, UpdateGroup::Controls, "controls");
  o.addComponent<Grouped>(&journal, UpdateGroup::Input, "input");
  engine.frame(Time::fixedDeltaTime());  // exactly one physics step
  // Input, controls and vehicles update before the step, so the physics works with this frame's
  // input; logic, camera and UI come after it and see the result.
  EXPECT_EQ(journal, (std::vector<std::string>{"input", "controls", "vehicle", "physics step", "logic", "camera", "ui"}));
}

struct CountingUpdater : Behaviour<CountingUpdater> {
  int updates = 0;
  void update() override { ++updates; }
};
// Declares no update of its own, so the hook has to be found through the base class named as the
// second parameter.
struct InheritsItsUpdate : Behaviour<InheritsItsUpdate, CountingUpdater> {};
struct Inert : Behaviour<Inert> {};

TEST_F(WorldTest, AHookInheritedFromABaseRunsAndAnInertComponentCostsNoWalk) {
  SceneObject& o = world.createObject("o");
  auto& inherited = o.addComponent<InheritsItsUpdate>();
  // frameHooks() is a set of bits, so one hook is tested with a mask, while the inert component
  // must have none set at all.
  EXPECT_TRUE(inherited.frameHooks() & kUpdateHook);
  EXPECT_EQ(o.addComponent<Inert>().frameHooks(), 0u);
  frame();
  frame();
  EXPECT_EQ(inherited.updates, 2);
}

}  // namespace
}  // namespace lw
