/*
 * Drives coroutine sequences through a headless engine and reads their progress from a shared
 * string log. Each test starts sequences on one host component, advances frames of 0.1 s, and
 * compares the log with the expected order of steps. Starting a sequence runs its body up to the
 * first wait before the call returns, so entries can appear before any frame. The returned handle,
 * where a test keeps it, tells whether the sequence is still running.
 */
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace lw {
namespace {

struct Host : Behaviour<Host> {};

// Declaration order matters: each reference is taken from the member above it, and the log is
// declared before the engine so that it outlives it.
struct SequenceTest : ::testing::Test {
  std::vector<std::string> log;
  HeadlessEngine engine;
  World& world = engine.world();
  SceneObject& object = world.createObject("host");
  Host& host = object.addComponent<Host>();

  void frame(double dt = 0.1) { engine.frame(dt); }

  Sequence steps() {
    log.push_back("first");
    co_await nextFrame();
    log.push_back("second");
    co_await nextFrame();
    log.push_back("third");
  }
  // Both parameters are taken by value so they live in the coroutine frame; a reference to the
  // caller's temporary would dangle after the first suspension.
  Sequence waitOn(WaitAwaitable w, std::string name) {
    co_await std::move(w);
    log.push_back(name);
  }
};

TEST_F(SequenceTest, FirstStepRunsAtOnceThenOneStepAFrame) {
  auto h = host.startSequence(steps());
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(h.running());
  frame();
  EXPECT_EQ(log.back(), "second");
  frame();
  EXPECT_EQ(log.back(), "third");
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, AtTimeScaleZeroOnlyUnscaledAndRealtimeWaitsAdvance) {
  host.startSequence(waitOn(seconds(0.25), "scaled"));
  host.startSequence(waitOn(unscaledSeconds(0.25), "unscaled"));
  host.startSequence(waitOn(realtimeSeconds(0.25), "realtime"));
  Time::setTimeScale(0);
  // Five frames pass 0.5 s of unscaled time, beyond the 0.25 s waits, while the scaled wait gains
  // nothing.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(log, (std::vector<std::string>{"unscaled", "realtime"}));
  Time::setTimeScale(1);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(log.back(), "scaled");
}

TEST_F(SequenceTest, ScaledWaitFollowsTheTimeScale) {
  host.startSequence(waitOn(seconds(1.0), "done"));
  Time::setTimeScale(0.5f);
  for (int i = 0; i < 19; ++i) frame();  // 0.95 s of scaled time
  EXPECT_TRUE(log.empty());
  // The twentieth frame brings scaled time to 20 * 0.1 * 0.5 = 1.0 s, and the wait must end on
  // reaching its length, not a frame later.
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}

TEST_F(SequenceTest, AStoppedSequenceNeverResumes) {
  auto h = host.startSequence(steps());
  h.stop();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_FALSE(h.running());
}

TEST_F(SequenceTest, ASequenceEndsWithItsOwnerDestroyedOrDeactivated) {
  auto a = host.startSequence(steps());
  // Deactivation ends the sequence for good; it does not pause it until the object is active
  // again.
  object.setActive(false);
  frame();
  EXPECT_FALSE(a.running());
  object.setActive(true);
  log.clear();
  auto b = host.startSequence(steps());
  world.destroy(object);  // takes effect at the end of this frame: one more step runs
  frame();
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(b.running());
}

TEST_F(SequenceTest, UntilAndNestedSequences) {
  bool go = false;
  // The closure is kept in a local because the coroutine reaches its captures through it on every
  // resume.
  auto outer = [&]() -> Sequence {
    co_await until([&] { return go; });
    log.push_back("released");
    co_await steps();  // runs its first step at once, then the parent waits for its end
    log.push_back("after child");
  };
  host.startSequence(outer());
  frame();
  EXPECT_TRUE(log.empty());
  go = true;
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"released", "first"}));
  frame();
  // The child's last step and the parent's next one share this frame: no extra frame is lost on
  // return.
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"released", "first", "second", "third", "after child"}));
}

TEST_F(SequenceTest, SequencesResumeInTheOrderTheyWereStarted) {
  // The lambda captures nothing and receives its data as parameters, since the closure is a
  // temporary that dies before the first resume.
  for (int i = 0; i < 3; ++i)
    host.startSequence([](std::vector<std::string>& out, int n) -> Sequence {
      co_await nextFrame();
      out.push_back(std::to_string(n));
    }(log, i));
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(SequenceTest, AnErrorEndsOnlyThatSequence) {
  auto failing = []() -> Sequence {
    co_await nextFrame();
    throw std::runtime_error("boom");
  };
  auto f = host.startSequence(failing());
  auto s = host.startSequence(steps());
  // The exception must not escape the frame, and the sequence started later still gets its turn in
  // it.
  frame();
  EXPECT_FALSE(f.running());
  EXPECT_TRUE(s.running());
  EXPECT_EQ(log.back(), "second");
}

TEST_F(SequenceTest, EndOfFrameWaitResumesAfterTheFrameSequences) {
  auto seq = [&]() -> Sequence {
    co_await endOfFrame();
    log.push_back("end of frame");
  };
  // Started first on purpose, so the log can only come out right if the wait's phase outranks
  // start order.
  host.startSequence(seq());
  host.startSequence(waitOn(nextFrame(), "next frame"));
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"next frame", "end of frame"}));
}

}  // namespace
}  // namespace lw
