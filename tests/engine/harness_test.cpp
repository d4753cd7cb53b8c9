/*
 * Boots a scene with one counting component through Play and checks the driver's input, timing and
 * lookups. The fixture runs one frame after booting so that the component has started before a
 * test reads it. Tests then advance by frames or seconds and compare the counters.
 */
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/input/input.h"

namespace lw {
namespace {

/// Counts what the main loop calls, frame by frame.
struct Probe : Behaviour<Probe> {
  int fixedSteps = 0, keyDowns = 0, heldFrames = 0;
  float lastFixedDelta = 0;
  void fixedUpdate() override {
    ++fixedSteps;
    // Inside a fixed step this reads the fixed length, not the frame's, which a test below relies
    // on.
    lastFixedDelta = Time::deltaTime();
  }
  void update() override {
    if (Input::getKeyDown(Key::Space)) ++keyDowns;
    if (Input::getKey(Key::Space)) ++heldFrames;
  }
};

struct HarnessTest : ::testing::Test {
  Play play;
  // Borrowed from the scene, which owns the component; it is null until the scene's step has run.
  Probe* probe = nullptr;
  HarnessTest() {
    play.boot("probe", [this](SceneBuilder& b) {
      b.step([this](Scene& s) { probe = &s.createObject("probe").addComponent<Probe>(); });
    });
    play.frames(1);  // starts the probe
  }
};

TEST_F(HarnessTest, HeldKeysGoDownOnceAndStayHeld) {
  play.holdKey(Key::Space);
  play.frames(5);
  play.releaseKey(Key::Space);
  play.frames(3);
  EXPECT_EQ(probe->keyDowns, 1);
  EXPECT_EQ(probe->heldFrames, 5);
  play.tapKey(Key::Space);
  play.frames(1);
  EXPECT_EQ(probe->keyDowns, 2);
  // A tap counts as held for one frame, so 5 becomes 6.
  EXPECT_EQ(probe->heldFrames, 6);
}

TEST_F(HarnessTest, PhysicsStepsFollowScaledTime) {
  int before = probe->fixedSteps;
  play.seconds(1.0);
  // One second over 0.02 s gives 50 steps; the margin of one allows for a remainder carried
  // between frames.
  EXPECT_NEAR(probe->fixedSteps - before, 50, 1);  // 0.02 s steps
  EXPECT_FLOAT_EQ(probe->lastFixedDelta, 0.02f);
  Time::setTimeScale(0);
  before = probe->fixedSteps;
  play.seconds(1.0);
  EXPECT_EQ(probe->fixedSteps, before);  // stopped time, stopped physics
  Time::setTimeScale(0.5f);
  play.seconds(1.0);
  EXPECT_NEAR(probe->fixedSteps - before, 25, 1);
}

TEST_F(HarnessTest, TheStoreAndTheLabelsAreReadable) {
  play.store().setInt("k", 3);
  EXPECT_EQ(play.store().getInt("k"), 3);
  // Unknown names give an empty text or false instead of an error.
  EXPECT_EQ(play.label("nothing here"), "");
  EXPECT_TRUE(play.active("probe"));
  EXPECT_FALSE(play.press("nothing here"));
}

}  // namespace
}  // namespace lw
