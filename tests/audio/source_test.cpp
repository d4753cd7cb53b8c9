/*
 * Checks the playback state a source keeps when no sound is output: position, end, looping,
 * one-shots and its place in the list of enabled sources. The fixture steps the engine by fixed
 * frames of 1/60 s, so an expected position is the frame count / 60 times the pitch, less whole
 * loops.
 */
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace lw {
namespace {

constexpr double kFrame = 1.0 / 60;

// No sound device at all: the source keeps its own time.
struct HeadlessSource : ::testing::Test {
  void frames(int n) { engine.frames(n); }
  std::shared_ptr<SoundClip> clip(float seconds) {
    synth::ToneSettings t;
    t.seconds = seconds;
    return synth::tone("clip", t);
  }
  HeadlessEngine engine{{}, kFrame};  // no sound device of its own: a silent one
  // The world and the source are reached through the engine, and members are initialised in
  // declaration order, so the engine has to be declared first.
  World& world = engine.world();
  SoundSource& source = world.createObject("source").addComponent<SoundSource>();
};

TEST_F(HeadlessSource, TimeFollowsRealTimeAndPitchEvenWhenTheGameIsFrozen) {
  source.clip = clip(5);
  source.pitch = 1.5f;
  source.play();
  Time::setTimeScale(0);
  // 60 frames are 1 s of real time, and pitch 1.5 makes that 1.5 s of the clip; a source on scaled
  // time would still be at 0.
  frames(60);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 1.5, 1e-3);
}

TEST_F(HeadlessSource, ANonLoopingClipEndsAndALoopingOneWraps) {
  source.clip = clip(0.5f);
  source.play();
  // 29 frames are 0.483 s and 31 are 0.517 s, so the checks fall on either side of the 0.5 s end
  // and never exactly on it.
  frames(29);
  EXPECT_TRUE(source.isPlaying());
  frames(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.f);

  source.loop = true;
  source.play();
  frames(45);  // 0.75 s into a 0.5 s loop
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25, 1e-3);
  // A position beyond the end wraps as well: 1.1 less two passes of 0.5 s is 0.1.
  source.setTime(1.1f);
  EXPECT_NEAR(source.time(), 0.1, 1e-3);
}

TEST_F(HeadlessSource, OneShotsEndByThemselvesAndStopEndsEverything) {
  source.playOneShot(clip(0.2f), 0.5f);
  source.playOneShot(clip(0.4f), 1.f);
  ASSERT_EQ(source.oneShots().size(), 2u);
  // 0.25 s, after the end of the 0.2 s shot and before that of the 0.4 s one.
  frames(15);
  EXPECT_EQ(source.oneShots().size(), 1u);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.f);  // one-shots leave the clip's position alone
  source.clip = clip(2);
  source.play();
  source.playOneShot(clip(1), 1.f);
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.oneShots().empty());
}

// Covers no clip, a null one-shot and a clip without samples; none of them may leave the source
// playing.
TEST_F(HeadlessSource, NothingToPlayIsNotPlaying) {
  source.play();
  source.playOneShot(nullptr, 1);
  source.clip = std::make_shared<SoundClip>("empty", std::vector<float>{}, 44100);
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(HeadlessSource, AnotherClipStopsThePlayingOneUntilPlayedAgain) {
  source.clip = clip(2);
  source.play();
  frames(10);
  auto next = clip(3);
  source.clip = next;
  // The swap is checked after a frame has run, not straight after the assignment.
  frames(1);
  EXPECT_FALSE(source.isPlaying());
  source.play();
  frames(1);
  EXPECT_EQ(source.playingClip(), next);
}

TEST_F(HeadlessSource, DisablingStopsAndACopyStartsSilent) {
  source.clip = clip(2);
  source.loop = true;
  source.pitch = 0.8f;
  source.play();
  frames(2);
  // Copied while the original plays, which shows that the clip and pitch carry over but the
  // playing state does not.
  SceneObject& copy = world.instantiate(source.sceneObject());
  auto* copied = copy.getComponent<SoundSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->isPlaying());
  EXPECT_EQ(copied->clip, source.clip);
  EXPECT_EQ(copied->pitch, 0.8f);
  // Kept as a reference because the same list is read again after the source is disabled. The
  // count of exactly 1 also rules out a copy registered twice.
  const auto& enabled = SoundSource::enabledSources();
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), copied), 1);

  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), &source), 0);
}

TEST_F(HeadlessSource, PlayOnAwakeStartsAtCreationOfAnInstance) {
  SceneObject& templ = world.createObject("template");
  // Deactivated before the component is added, so the source cannot wake on the template itself.
  templ.setActive(false);
  auto& s = templ.addComponent<SoundSource>();
  s.clip = clip(1);
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying());  // an inactive template does not wake
  SceneObject& live = world.instantiate(templ);
  live.setActive(true);
  EXPECT_TRUE(live.getComponent<SoundSource>()->isPlaying());
}

}  // namespace
}  // namespace lw
