#include <gtest/gtest.h>

#include "tests/support/expect_vec.h"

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
  WorldTest() { Time::reset(); }
  std::vector<std::string> journal;  // outlives the world, whose teardown still reports
  World world;
  Recorder& recorder(SceneObject& o, std::string id) {
    return o.addComponent<Recorder>(&journal, std::move(id));
  }
  void frame() {
    Time::beginFrame(1.0 / 60, Time::realtimeSinceStartup() + 1.0 / 60);
    world.startPending();
    world.update();
    world.resumeSequences();
    world.resumeEndOfFrame();
    world.flushDestroyed();
    world.advanceLoading();
  }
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
  expectNear(child.transform().localPosition(), {2, 0, 0});
  expectNear(parent.transform().inverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

TEST_F(WorldTest, ReparentingKeepsOrResetsWorldPlacement) {
  SceneObject& a = world.createObject("a");
  a.transform().setPosition({5, 0, 0});
  a.transform().setEulerAngles({0, 90, 0});
  SceneObject& b = world.createObject("b");
  b.transform().setPosition({1, 2, 3});
  b.setParent(&a, true);
  expectNear(b.transform().position(), {1, 2, 3});
  EXPECT_NEAR(b.transform().eulerAngles().y, 0.f, 1e-3f);
  SceneObject& c = world.createObject("c");
  c.transform().setLocalPosition({1, 0, 0});
  c.setParent(&a, false);
  expectNear(c.transform().localPosition(), {1, 0, 0});
  expectNear(c.transform().position(), {5, 0, -1});
  c.setParent(nullptr, true);
  expectNear(c.transform().position(), {5, 0, -1});
  EXPECT_EQ(a.childCount(), 1u);
  EXPECT_EQ(world.find("c"), &c);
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
  world.destroy(o, 0.5f);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_TRUE(ref);
  Time::setTimeScale(0);
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_TRUE(ref);  // frozen time: the timer stands still
  Time::setTimeScale(1);
  for (int i = 0; i < 15; ++i) frame();
  EXPECT_FALSE(ref);
}

struct Pointer : Behaviour<Pointer> {
  Ref<SceneObject> target;
  int value = 0;
  void onCloned(const CloneMap& map) override { target = map.remap(target); }
};

TEST_F(WorldTest, InstantiateDeepCopiesChildrenAndComponents) {
  SceneObject& tmpl = world.createObject("car");
  tmpl.setActive(false);
  tmpl.tag = "AICar";
  SceneObject& wheel = tmpl.createChild("wheel");
  wheel.transform().setLocalPosition({1, 0, 2});
  auto& p = tmpl.addComponent<Pointer>();
  p.target = &wheel;
  p.value = 7;
  recorder(wheel, "w");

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
  EXPECT_EQ(journal, (std::vector<std::string>{"w:awake", "w:enable"}));
}

TEST_F(WorldTest, ScenesSwitchAndPersistentObjectsSurvive) {
  world.registerScene("A", [](SceneBuilder& b) { b.step([](Scene& s) { s.createObject("inA"); }); });
  world.registerScene("B", [](SceneBuilder& b) {
    b.step([](Scene& s) { s.createObject("inB1"); });
    b.step([](Scene& s) { s.createObject("inB2"); });
  });
  world.loadSceneNow("A");
  SceneObject& keeper = world.createObject("keeper");
  world.keepAcrossLoads(keeper);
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
  EXPECT_EQ(world.find("keeper"), &keeper);
  EXPECT_EQ(world.activeScene().name(), "B");
}

TEST_F(WorldTest, LoadingAnUnknownSceneSaysSoAndStays) {
  world.createObject("here");
  auto op = world.loadSceneAsync("Nowhere");
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(op->done);
  EXPECT_NE(world.find("here"), nullptr);
}

}  // namespace
}  // namespace lw
