#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/synth.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/audio/game_sounds.h"
#include "game/audio/sound_manager.h"
#include "tests/audio/audio_fixture.h"

namespace laneway {
namespace {

using lw::test::rms;

constexpr float kToneAmplitude = 0.5f;
constexpr double kToneRms = kToneAmplitude / 1.4142135623730951;  // of a sine at that peak

std::shared_ptr<lw::SoundClip> steadyTone(const char* name, float seconds, float frequency = 440) {
  return lw::synth::tone(name, {frequency, seconds, kToneAmplitude, 0.005f});
}

/// The sound manager in a world heard through the loopback device.
struct SoundScene : lw::test::Listening {
  lw::Prefs& store = lw::Prefs::current();
  SoundManager& manager(MusicTracks tracks = {}) {
    lw::SceneObject& o = world.createObject("SoundManager");
    o.addComponent<lw::SoundSource>();
    SoundManager& m = o.addComponent<SoundManager>();
    m.MusicList = std::move(tracks);
    return m;
  }
  /// What one effect sounds like, heard alone.
  double heardRmsOf(SoundManager& m, void (SoundManager::*play)(), double seconds) {
    (m.*play)();
    return rms(listen(seconds));
  }
};

TEST(VolumeText, IsAWholePercentageOfTheSlidersRangeWithHalvesToEven) {
  struct Case {
    float value, maximum;
    const char* shown;
  };
  for (const Case& c : {Case{0.4f, 0.4f, "100%"}, Case{0.2f, 0.4f, "50%"}, Case{0.1f, 0.4f, "25%"},
                        Case{0.125f, 1, "12%"}, Case{0.135f, 1, "14%"}, Case{0, 1, "0%"}})
    EXPECT_EQ(volumePercent(c.value, c.maximum), c.shown) << c.value << " of " << c.maximum;
}

TEST(SoundManagerTest, AFirstStartSavesTheDefaultsAndTheSlidersShowFullVolume) {
  SoundScene s;
  SoundManager& m = s.manager();
  EXPECT_FLOAT_EQ(static_cast<float>(s.store.getFloat("Music", -1)), 0.4f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.store.getFloat("Sound", -1)), 1.f);

  lw::SceneObject& panel = s.world.createObject("Settings");
  auto& sliders = panel.addComponent<SoundsSliderManager>();
  sliders.music = &panel.createChild("MusicSlider").addComponent<lw::Slider>();
  sliders.sound = &panel.createChild("SoundSlider").addComponent<lw::Slider>();
  sliders.musicValueText = &panel.createChild("MusicValue").addComponent<lw::Text>();
  sliders.soundValueText = &panel.createChild("SoundValue").addComponent<lw::Text>();
  s.frame();
  EXPECT_FLOAT_EQ(sliders.music->maxValue, 0.4f);
  EXPECT_EQ(sliders.musicValueText->text(), "100%");
  EXPECT_EQ(sliders.soundValueText->text(), "100%");

  sliders.music->setValue(0.2f);
  sliders.sound->setValue(0.125f);
  EXPECT_EQ(sliders.musicValueText->text(), "50%");
  EXPECT_EQ(sliders.soundValueText->text(), "12%");
  EXPECT_FLOAT_EQ(m.GetMusicVolume(), 0.2f);
  EXPECT_FLOAT_EQ(static_cast<float>(s.store.getFloat("Sound", -1)), 0.125f);
}

TEST(SoundManagerTest, MusicPlaysAtTheSavedVolumeAndFollowsTheSliderAtOnce) {
  SoundScene s;
  s.store.setFloat("Music", 0.2);
  SoundManager& m = s.manager({steadyTone("Track", 30)});
  s.listen(1);  // past the fade-in
  EXPECT_NEAR(rms(s.listen(1)), kToneRms * 0.2, kToneRms * 0.2 * 0.05);
  m.ChangeMusicValue(0.1f);
  EXPECT_NEAR(rms(s.listen(0.5)), kToneRms * 0.1, kToneRms * 0.1 * 0.05);
  EXPECT_FLOAT_EQ(static_cast<float>(s.store.getFloat("Music", -1)), 0.1f);
}

TEST(SoundManagerTest, ATrackFadesOutInItsLastSecondsAndAnotherFollows) {
  SoundScene s;
  SoundManager& m = s.manager({steadyTone("A", 5, 440), steadyTone("B", 5, 660)});
  s.frame();
  float lastPosition = 0, quietest = 1;
  while (m.musicSource->time() >= lastPosition && lastPosition < 5) {
    lastPosition = m.musicSource->time();
    if (lastPosition > 2) quietest = std::min(quietest, m.musicSource->volume);
    s.frame();
  }
  // 3 s before the end the volume falls at 1.5 a second from 0.4; at 0 the next track starts.
  EXPECT_NEAR(lastPosition, 2 + 0.4 / 1.5, 0.05);
  EXPECT_LT(quietest, 0.03f);
  EXPECT_NE(m.currentTrack(), nullptr);
  s.listen(1);
  EXPECT_NEAR(rms(s.listen(0.5)), kToneRms * 0.4, kToneRms * 0.4 * 0.05);
}

// A panel holds time at 0 while the track runs out: the fades stand still, but the music goes on.
TEST(SoundManagerTest, TheMusicNeverStopsWhileTimeStandsStill) {
  SoundScene s;
  SoundManager& m = s.manager({steadyTone("Short", 4)});
  s.listen(0.5);
  lw::Time::setTimeScale(0);
  const double heardLate = rms(s.listen(9));  // more than twice the track's length
  EXPECT_GT(rms(lw::test::tail(s.heard, lw::test::kRate)), kToneRms * 0.4 * 0.9);
  EXPECT_GT(heardLate, 0);
  EXPECT_FLOAT_EQ(m.musicSource->volume, 0.4f);  // no fade ran
  m.musicSource->stop();  // stopped from outside: the next track starts whatever the time scale
  s.listen(0.2);
  EXPECT_NE(m.currentTrack(), nullptr);
  EXPECT_GT(rms(lw::test::tail(s.heard, lw::test::kRate / 10)), 0.01);
  lw::Time::setTimeScale(1);
}

TEST(SoundManagerTest, EffectsSoundAtTheEffectsVolumeSquaredTimesTheirFactor) {
  SoundScene s;
  SoundManager& m = s.manager();
  m.Reward = m.Complete = m.Failed = m.Checkpoint = m.Click = m.CountdownBeep = steadyTone("Effect", 0.5f);
  m.ChangeSoundValue(0.5f);
  struct Case {
    void (SoundManager::*play)();
    float factor;
  };
  for (const Case& c : {Case{&SoundManager::PlayReward, 0.75f}, Case{&SoundManager::PlayComplete, 0.2f},
                        Case{&SoundManager::PlayFailed, 0.2f}, Case{&SoundManager::PlayCheckpoint, 0.2f},
                        Case{&SoundManager::PlayClick, 0.5f}, Case{&SoundManager::PlayCountdownBeep, 0.5f}}) {
    const double expected = kToneRms * 0.5 * 0.5 * c.factor;
    EXPECT_NEAR(s.heardRmsOf(m, c.play, 0.5), expected, expected * 0.06) << "factor " << c.factor;
  }
  // Pause and the continue offer mute the effects source: the game's effects go silent, but
  // a pressed button still clicks and the countdown still beeps.
  setEffectsMuted(true);
  EXPECT_EQ(s.heardRmsOf(m, &SoundManager::PlayFailed, 0.5), 0.0);
  for (auto play : {&SoundManager::PlayClick, &SoundManager::PlayCountdownBeep})
    EXPECT_NEAR(s.heardRmsOf(m, play, 0.5), kToneRms * 0.5 * 0.5 * 0.5, kToneRms * 0.01);
  setEffectsMuted(false);
  EXPECT_GT(s.heardRmsOf(m, &SoundManager::PlayFailed, 0.5), 0.0);
}

TEST(SoundManagerTest, OtherSourcesFollowTheVolumeAndMuteOfTheirKind) {
  SoundScene s;
  SoundManager& m = s.manager();
  m.ChangeSoundValue(0.3f);
  lw::SceneObject& horn = s.world.createObject("Horn");
  auto& source = horn.addComponent<lw::SoundSource>();
  horn.addComponent<AudioSourceVolume>();
  lw::SceneObject& radio = s.world.createObject("Radio");
  auto& radioSource = radio.addComponent<lw::SoundSource>();
  radio.addComponent<AudioSourceVolume>().soundType = SoundType::Music;
  m.sfxSource->mute = true;
  s.frame();
  s.frame();
  EXPECT_FLOAT_EQ(source.volume, 0.3f);
  EXPECT_TRUE(source.mute);
  EXPECT_FLOAT_EQ(radioSource.volume, 0.4f);
  EXPECT_FALSE(radioSource.mute);
}

TEST(SoundManagerTest, AnEmptyTrackListIsSilentAndHarmless) {
  SoundScene s;
  SoundManager& m = s.manager();
  EXPECT_EQ(rms(s.listen(0.5)), 0.0);
  EXPECT_EQ(m.currentTrack(), nullptr);
}

/// The largest step between neighbouring samples, inside the track.
float largestStep(const std::vector<float>& s) {
  float step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

// The game's own manager: its effects at once, its music made in the background, then heard.
TEST(GameMusic, TwoTracksOfAMinuteOrMoreArriveFromTheBackgroundLoopWithoutAClickAndNeverClip) {
  SoundScene s;
  SoundManager& m = createSoundManager(s.world.createObject("SoundManager"));
  EXPECT_TRUE(m.Reward && m.Complete && m.Failed && m.Checkpoint && m.Click && m.CountdownBeep);
  m.musicInTheMaking.wait();
  s.listen(1);
  ASSERT_NE(m.currentTrack(), nullptr);
  EXPECT_GT(rms(s.listen(1)), 0.01);
  const MusicTracks& tracks = m.MusicList;
  ASSERT_GE(tracks.size(), 2u);
  for (const auto& t : tracks) {
    SCOPED_TRACE(t->name());
    EXPECT_GE(t->length(), 60.f);
    const auto& samples = t->samples();
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, kMusicPeak + 1e-6f);
    EXPECT_GT(rms(samples), 0.08);  // music, not a whisper
    // Around the seam the end runs into the start as any two neighbouring samples do.
    constexpr std::size_t kNear = 64;
    std::vector<float> end(samples.end() - kNear, samples.end()), start(samples.begin(), samples.begin() + kNear);
    const float seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, 2 * std::max(largestStep(end), largestStep(start)) + 1e-4f);
  }
  EXPECT_NE(tracks[0]->samples(), tracks[1]->samples());

  // Heard across the seam with time standing still: the track runs into its own start smoothly.
  lw::Time::setTimeScale(0);
  const auto& playing = *m.currentTrack();
  m.musicSource->setTime(playing.length() - 0.5f);
  const std::vector<float> heard = s.listen(1);
  EXPECT_LT(m.musicSource->time(), 1.f);
  EXPECT_LE(largestStep(heard), 1.1f * largestStep(playing.samples()) * m.musicSource->volume);
  lw::Time::setTimeScale(1);
}

TEST(GameMusic, TheMakingStopsWhenAskedAndGivesNoHalfTrack) {
  // A game quitting early asks; the rest is not made (exit waits for the making).
  const std::atomic<bool> stop{true};
  EXPECT_EQ(makeMusicTrack(0, &stop), nullptr);
  EXPECT_TRUE(makeMusicTracks(&stop).empty());
}

TEST(GameSoundsTest, EffectsAreShortAndBelowClipping) {
  const EffectSounds e = makeEffectSounds();
  for (const auto& clip : {e.reward, e.complete, e.failed, e.checkpoint, e.click, e.countdownBeep}) {
    ASSERT_TRUE(clip);
    SCOPED_TRACE(clip->name());
    EXPECT_LE(clip->length(), 2.f);
    float peak = 0;
    for (float v : clip->samples()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.f);
  }
}

}  // namespace
}  // namespace laneway
