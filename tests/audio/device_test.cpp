/*
 * Checks what sound sources really sound like by measuring the samples a loopback device renders.
 * Tests build a Listening, set up a source and play stretches with listen(), which runs the engine
 * and the device in step. The samples are then judged by loudness, zero crossings or the power at
 * one frequency, often only over the tail of a stretch, so that its start does not count. The last
 * two tests construct an AudioDevice directly.
 */
#include <gtest/gtest.h>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/audio/audio_fixture.h"

namespace lw::test {
namespace {

// Two seconds outlast the stretches played without looping: even 0.5 s at pitch 1.5 uses up only
// 0.75 s of the clip.
std::shared_ptr<SoundClip> tone440(float seconds = 2.f) {
  synth::ToneSettings t;
  t.frequency = 440;
  t.seconds = seconds;
  return synth::tone("tone 440", t);
}

struct PitchCase {
  float pitch;
  double expectedHz;
};

class PitchTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchTest, ASourceIsHeardAtItsClipFrequencyTimesItsPitch) {
  Listening l;
  SoundSource& s = l.source("tone");
  s.clip = tone440();
  s.pitch = GetParam().pitch;
  s.play();
  // Keeps the last 12000 samples, a quarter second. One crossing more or less then shifts the
  // result by 4 Hz, inside the 2% tolerance (6.6 Hz at 330).
  const auto heard = tail(l.listen(0.5), kRate / 4);
  const double expected = GetParam().expectedHz;
  EXPECT_NEAR(zeroCrossingFrequency(heard, kRate), expected, expected * 0.02);
  // The energy sits at the pitched frequency, not at the clip's own one.
  if (GetParam().pitch != 1.f) {
    // Left out at pitch 1, where both frequencies are 440 and the ratio could only be 1.
    EXPECT_GT(goertzel(heard, expected, kRate), 50 * goertzel(heard, 440, kRate));
  }
}

INSTANTIATE_TEST_SUITE_P(Pitches, PitchTest,
                         ::testing::Values(PitchCase{1.f, 440}, PitchCase{1.5f, 660}, PitchCase{0.75f, 330}));

TEST(SoundDevice, MutedSourceIsSilentButKeepsItsPlaceAndComesBack) {
  Listening l;
  SoundSource& s = l.source("muted");
  s.clip = tone440();
  s.mute = true;
  s.play();
  EXPECT_LT(rms(tail(l.listen(0.5), kRate / 4)), 1e-4);
  EXPECT_TRUE(s.isPlaying());
  // 30 frames of 1/60 s: the position advances although nothing is heard.
  EXPECT_NEAR(s.time(), 0.5, 0.02);
  s.mute = false;
  EXPECT_GT(rms(tail(l.listen(0.25), kRate / 8)), 0.1);
}

TEST(SoundDevice, OneShotsSoundAtTheSourceVolumeTimesTheirScale) {
  Listening l;
  SoundSource& s = l.source("effects");
  auto shot = tone440(0.5f);
  // Measures the last 0.2 s of a 0.3 s stretch while the 0.5 s shot still sounds. The further 0.4
  // s brings the total to 0.7 s, so one shot cannot leak into the next measurement.
  const auto loudness = [&](float volume, float scale) {
    s.volume = volume;
    s.playOneShot(shot, scale);
    const double r = rms(tail(l.listen(0.3), kRate / 5));
    l.listen(0.4);  // let it end
    return r;
  };
  // Later results are divided by this one, so the tone's own amplitude drops out and only the gain
  // is compared.
  const double full = loudness(1, 1);
  ASSERT_GT(full, 0.1);
  EXPECT_NEAR(loudness(1, 0.5f) / full, 0.5, 0.02);
  EXPECT_NEAR(loudness(0.5f, 0.2f) / full, 0.1, 0.01);  // an effect at volume 0.5 and factor 0.2
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(l.device.voiceCount(), 0u);
}

TEST(SoundDevice, OneShotsOfAMutedSourceAreSilent) {
  Listening l;
  SoundSource& s = l.source("effects");
  s.mute = true;
  s.playOneShot(tone440(0.5f), 1);
  // No clip was started here: a sounding one-shot alone counts as playing, muted or not.
  EXPECT_TRUE(s.isPlaying());
  EXPECT_LT(rms(l.listen(0.3)), 1e-4);
}

TEST(SoundDevice, LoopingClipPlaysPastItsLengthAndAnEndedOneFallsSilent) {
  Listening l;
  SoundSource& looped = l.source("looped");
  looped.clip = tone440(0.25f);
  looped.loop = true;
  looped.play();
  // One second is four passes of the 0.25 s clip, so sound at the end proves that it looped.
  EXPECT_GT(rms(tail(l.listen(1.0), kRate / 10)), 0.1);
  EXPECT_TRUE(looped.isPlaying());
  EXPECT_LT(looped.time(), 0.25f);
  looped.loop = false;  // this pass is the last
  // Longer than a full pass, so the clip ends wherever in the pass it was when looping was
  // switched off.
  l.listen(0.3);
  EXPECT_FALSE(looped.isPlaying());
  EXPECT_EQ(looped.time(), 0.f);
  EXPECT_LT(rms(l.listen(0.2)), 1e-4);
}

TEST(SoundDevice, StoppedDisabledAndDestroyedSourcesFallSilent) {
  Listening l;
  // Each call makes a new source and first proves it audible. Only 0.4 s of the 2 s clip is
  // played, so the silence must come from the action. The source is not touched after silence(s),
  // because one of the actions destroys it.
  const auto silentAfter = [&](const std::function<void(SoundSource&)>& silence) {
    SoundSource& s = l.source("source");
    s.clip = tone440();
    s.play();
    EXPECT_GT(rms(tail(l.listen(0.2), kRate / 10)), 0.1);
    silence(s);
    const double r = rms(tail(l.listen(0.2), kRate / 10));
    EXPECT_EQ(l.device.voiceCount(), 0u);
    return r;
  };
  EXPECT_LT(silentAfter([](SoundSource& s) { s.stop(); }), 1e-4);
  EXPECT_LT(silentAfter([](SoundSource& s) { s.setEnabled(false); }), 1e-4);
  EXPECT_LT(silentAfter([](SoundSource& s) { s.sceneObject().setActive(false); }), 1e-4);
  EXPECT_LT(silentAfter([&](SoundSource& s) { l.world.destroy(s.sceneObject()); }), 1e-4);
}

TEST(SoundDevice, PlayingAgainRestartsTheClip) {
  Listening l;
  SoundSource& s = l.source("source");
  synth::ToneSettings t;
  t.seconds = 0.4f;
  s.clip = synth::tone("short", t);
  s.play();
  l.listen(0.3);
  s.play();
  // Without the restart the clip would end 0.1 s into this stretch.
  EXPECT_GT(rms(tail(l.listen(0.3), kRate / 20)), 0.1);
}

TEST(SoundDevice, SpatialSourceFarFromTheListenerIsQuieter) {
  Listening l;
  l.world.createObject("camera").addComponent<AudioListener>();
  SoundSource& s = l.source("horn");
  s.clip = tone440();
  s.loop = true;
  s.spatial = true;
  // The reference distance equals the first position's distance, so the near measurement is the
  // full-gain one.
  s.minDistance = 1;
  s.play();
  s.transform().setPosition({0, 0, 1});
  const double near = rms(tail(l.listen(0.2), kRate / 10));
  s.transform().setPosition({0, 0, 10});
  const double far = rms(tail(l.listen(0.2), kRate / 10));
  // Inverse distance: 10 times the reference distance is a tenth of the gain.
  EXPECT_NEAR(far / near, 0.1, 0.02);
}

TEST(SoundDevice, SilentDeviceRunsSourcesWithoutOutput) {
  AudioDevice silent({AudioDeviceSettings::Kind::Silent});
  EXPECT_TRUE(silent.silent());
  EXPECT_TRUE(silent.render(100).empty());
  Listening l;
  SoundSource& s = l.source("source");
  s.clip = tone440();
  s.play();
  l.listen(0.05);
  // This device was never handed the world, yet its update() picks up the playing source.
  silent.update();
  EXPECT_EQ(silent.voiceCount(), 1u);
  EXPECT_TRUE(s.isPlaying());
}

TEST(SoundDevice, DefaultDeviceOpensOrSaysItPlaysSilently) {
  // Created before the device, so that a message logged while it opens is captured.
  LogCapture log;
  AudioDevice device;
  // On a machine without a sound card the fallback must be in the log; with one, it opened.
  EXPECT_EQ(device.silent(), log.contains("plays silently"));
  EXPECT_FALSE(device.name().empty());
  device.update();
}

}  // namespace
}  // namespace lw::test
