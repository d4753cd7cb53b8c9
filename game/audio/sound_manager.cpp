/*
 * Keeps the music and effects volumes in step between the preference store, the sound sources and
 * the settings sliders, and runs the endless music. Tracks are rendered on a background thread;
 * update polls for them, moves them into the track list and then drives fades and track changes
 * frame by frame. Sliders and following sources reach the manager through its static instance and
 * cope with there being none. Effects use two sources at one volume, so that one can be muted
 * while the other is still heard.
 */
#include "game/audio/sound_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/math.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/audio/game_sounds.h"

namespace laneway {
namespace {

constexpr const char* kMusicKey = "Music";
constexpr const char* kSoundKey = "Sound";

float moveTowards(float current, float target, float maxStep) {
  // Lands exactly on the target instead of stepping past it, which is what lets update compare the
  // faded volume with 0.
  if (std::abs(target - current) <= maxStep) return target;
  return current + (target > current ? maxStep : -maxStep);
}

bool ready(const std::shared_future<MusicTracks>& f) {
  // Waiting on an empty future is undefined, so valid() comes first. The zero timeout only asks,
  // and never holds up the frame.
  return f.valid() && f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace

void SoundManager::awake() {
  if (!lw::claimInstance(instance, *this)) return;
  lw::World::current().keepAcrossLoads(sceneObject());
  lw::Prefs& store = lw::Prefs::current();
  if (!store.hasKey(kSoundKey)) store.setFloat(kSoundKey, kDefaultSoundVolume);
  if (!store.hasKey(kMusicKey)) store.setFloat(kMusicKey, kMaxMusicVolume);
  // The lookup comes before the two other sources are added, as it could otherwise find one of
  // those and make it the music source.
  musicSource = getComponent<lw::SoundSource>();
  if (!musicSource) musicSource = &sceneObject().addComponent<lw::SoundSource>();
  sfxSource = &sceneObject().addComponent<lw::SoundSource>();
  interfaceSource = &sceneObject().addComponent<lw::SoundSource>();
  // The stored volumes are applied after the sources exist, because the setters pass the value on
  // only to sources already assigned.
  ChangeMusicValue(static_cast<float>(store.getFloat(kMusicKey, kMaxMusicVolume)));
  ChangeSoundValue(static_cast<float>(store.getFloat(kSoundKey, kDefaultSoundVolume)));
  musicSource->loop = true;  // a track at its end while time stands still runs on, never stops
  playNextTrack();
}

void SoundManager::onDestroy() { lw::releaseInstance(instance, *this); }

void SoundManager::ChangeMusicValue(float value) {
  lw::Prefs::current().setFloat(kMusicKey, value);
  music = value;
  // Set at once, since update leaves the volume alone between the two fade windows and a slider
  // move would otherwise go unheard there.
  if (musicSource) musicSource->volume = value;
}

void SoundManager::ChangeSoundValue(float value) {
  lw::Prefs::current().setFloat(kSoundKey, value);
  sound = value;
  if (sfxSource) sfxSource->volume = value;
  if (interfaceSource) interfaceSource->volume = value;
}

void SoundManager::playEffect(lw::SoundSource* source, const std::shared_ptr<lw::SoundClip>& clip, float factor) {
  if (source && clip) source->playOneShot(clip, source->volume * factor);
}

void setEffectsMuted(bool muted) {
  if (SoundManager* m = SoundManager::instance.get(); m && m->sfxSource) m->sfxSource->mute = muted;
}

void SoundManager::PlayReward() { playEffect(sfxSource.get(), Reward, factors.reward); }
void SoundManager::PlayComplete() { playEffect(sfxSource.get(), Complete, factors.complete); }
void SoundManager::PlayFailed() { playEffect(sfxSource.get(), Failed, factors.failed); }
void SoundManager::PlayCheckpoint() { playEffect(sfxSource.get(), Checkpoint, factors.checkpoint); }
void SoundManager::PlayClick() { playEffect(interfaceSource.get(), Click, factors.click); }
void SoundManager::PlayCountdownBeep() { playEffect(interfaceSource.get(), CountdownBeep, factors.countdownBeep); }

const std::shared_ptr<lw::SoundClip>& SoundManager::currentTrack() const {
  // The function returns a reference, so the empty case needs an object that outlives the call.
  static const std::shared_ptr<lw::SoundClip> none;
  return musicSource ? musicSource->playingClip() : none;
}

void SoundManager::playNextTrack() {
  if (MusicList.empty() || !musicSource) return;
  // The volume is not touched here: after a fade-out it is 0, and the new track rises from there
  // in update. The draw does not exclude the track just played, so it can come up again.
  musicSource->stop();
  musicSource->clip = MusicList[static_cast<std::size_t>(lw::Random::range(0, static_cast<int>(MusicList.size())))];
  musicSource->play();
}

void SoundManager::update() {
  if (!musicSource) return;
  if (ready(musicInTheMaking)) {
    // Taken in before the check for a playing clip, so the first track can start in the same
    // frame. The shared future hands out a const reference, so the list gets its own pointers to
    // the same clips.
    for (auto& track : musicInTheMaking.get())
      if (track) MusicList.push_back(track);
    // Clearing the future makes this happen once; a ready one left in place would append the
    // tracks again every frame.
    musicInTheMaking = {};
  }
  lw::SoundSource& source = *musicSource;
  if (!source.playingClip()) {  // none yet, or stopped from outside: the music goes on
    playNextTrack();
    return;
  }
  const float step = kMusicFadeRate * lw::Time::deltaTime();
  const float position = source.time();
  // The window is longer than the fade itself: from 0.4 at 1.5 a second the volume reaches 0 in
  // about 0.27 s, and the next track then starts without waiting for the end of this one.
  if (position + kMusicFadeSeconds > source.playingClip()->length()) {
    source.volume = moveTowards(source.volume, 0, step);
    if (source.volume == 0) playNextTrack();
  } else if (position < kMusicFadeSeconds) {
    // Also brings back a half-faded volume when a track has looped into its own start while time
    // stood still.
    source.volume = moveTowards(source.volume, music, step);
  }
}

/// The game's tracks, made once a process on a thread of their own. A game that quits before
/// they are done does not wait seconds for the rest at exit: the making stops at its next bar.
std::shared_future<MusicTracks> gameMusic() {
  // Static, so the address handed to the thread stays good after this function returns.
  static std::atomic<bool> exiting{false};
  static const std::shared_future<MusicTracks> tracks =
      std::async(std::launch::async, [] { return makeMusicTracks(&exiting); }).share();
  // Made after `tracks`, so undone before it at exit, whose end waits for the making.
  static const struct StopAtExit {
    ~StopAtExit() { exiting = true; }
  } stopAtExit;
  return tracks;
}

SoundManager& createSoundManager(lw::SceneObject& object, bool withMusic) {
  // Added before the manager, so that awake finds it and takes it as the music source.
  object.addComponent<lw::SoundSource>();  // the music source
  SoundManager& m = object.addComponent<SoundManager>();
  const EffectSounds effects = makeEffectSounds();
  m.Reward = effects.reward;
  m.Complete = effects.complete;
  m.Failed = effects.failed;
  m.Checkpoint = effects.checkpoint;
  m.Click = effects.click;
  m.CountdownBeep = effects.countdownBeep;
  if (withMusic) m.musicInTheMaking = gameMusic();
  return m;
}

std::string volumePercent(float value, float maximum) {
  // 0.1 of a maximum of 0.4 gives "25%", and 0.125 of 1 is 12.5, which rounds to "12%". A maximum
  // of zero or less gives "0%" instead of a division by zero.
  const double percent = maximum > 0 ? value * 100.0 * (1.0 / maximum) : 0.0;
  return std::to_string(static_cast<long long>(lw::roundHalfEven(percent))) + "%";
}

void SoundsSliderManager::start() {
  SoundManager* manager = SoundManager::instance.get();
  if (music) {
    music->maxValue = kMaxMusicVolume;
    // Set silently and before the listener is added, so opening the screen does not write the
    // volume back to the store.
    music->setValueWithoutNotify(manager ? manager->GetMusicVolume() : kMaxMusicVolume);
    music->onValueChanged.add([this](float) { SetMusicVolume(); });
    if (musicValueText) musicValueText->setText(volumePercent(music->value(), music->maxValue));
  }
  if (sound) {
    sound->setValueWithoutNotify(manager ? manager->GetSoundVolume() : kDefaultSoundVolume);
    sound->onValueChanged.add([this](float) { SetSoundVolume(); });
    if (soundValueText) soundValueText->setText(volumePercent(sound->value(), 1));
  }
}

void SoundsSliderManager::SetMusicVolume() {
  if (!music) return;
  // Without a manager the slider still moves and its label still follows, but nothing is stored.
  if (SoundManager* m = SoundManager::instance.get()) m->ChangeMusicValue(music->value());
  if (musicValueText) musicValueText->setText(volumePercent(music->value(), kMaxMusicVolume));
}

void SoundsSliderManager::SetSoundVolume() {
  if (!sound) return;
  if (SoundManager* m = SoundManager::instance.get()) m->ChangeSoundValue(sound->value());
  if (soundValueText) soundValueText->setText(volumePercent(sound->value(), 1));
}

void SoundsSliderManager::onCloned(const lw::CloneMap& map) {
  // A reference field added to this class needs the same remapping here.
  music = map.remap(music);
  sound = map.remap(sound);
  musicValueText = map.remap(musicValueText);
  soundValueText = map.remap(soundValueText);
}

void AudioSourceVolume::start() { source = getComponent<lw::SoundSource>(); }

void AudioSourceVolume::update() {
  SoundManager* m = SoundManager::instance.get();
  if (!source || !m) return;
  const bool isMusic = soundType == SoundType::Music;
  // Read every frame, so slider changes carry over and a volume set elsewhere on this source is
  // overwritten. Music takes the chosen volume, not the music source's own, and so does not follow
  // its fades.
  source->volume = isMusic ? m->GetMusicVolume() : m->GetSoundVolume();
  const lw::Ref<lw::SoundSource>& follows = isMusic ? m->musicSource : m->sfxSource;
  if (follows) source->mute = follows->mute;
}

}  // namespace laneway
