/*
 * Tracks what each sound source is playing and how far along it is, without touching OpenAL.
 * update() moves the clip and the one-shots forward in unscaled time, and finished ones drop out.
 * The audio device reads this state through enabledSources(), a list of raw pointers that sources
 * join when enabled and leave when disabled or destroyed.
 */
#include "engine/audio/sound_source.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace lw {
namespace {

std::vector<SoundSource*>& sourceRegistry() {
  static std::vector<SoundSource*> sources;
  return sources;
}

std::vector<AudioListener*>& listenerRegistry() {
  static std::vector<AudioListener*> listeners;
  return listeners;
}

uint64_t nextOneShotId() {
  static uint64_t id = 0;
  return ++id;
}

template <class T>
void eraseFrom(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void SoundSource::play() {
  if (!clip || clip->frameCount() == 0) {
    playing_.clip.reset();
    playing_.time = 0;
    return;
  }
  playing_.clip = clip;
  playing_.time = 0;
  // Makes the device restart the sound even when the same clip is already playing.
  ++playing_.playCount;
}

void SoundSource::stop() {
  playing_.clip.reset();
  playing_.time = 0;
  // One-shots end here too, whereas play() leaves them running.
  playing_.oneShots.clear();
}

void SoundSource::playOneShot(std::shared_ptr<SoundClip> shot, float volumeScale) {
  if (!shot || shot->frameCount() == 0) return;
  playing_.oneShots.push_back(OneShot{std::move(shot), volumeScale, 0.0, nextOneShotId()});
}

void SoundSource::setTime(float seconds) {
  const std::shared_ptr<SoundClip>& c = playing_.clip ? playing_.clip : clip;
  if (!c) return;
  const double length = c->length();
  double t = std::max(0.0, static_cast<double>(seconds));
  // On a 2 s clip, 5 becomes 1 when looping and 2 otherwise; a playing clip set to its end is
  // finished by the next advance().
  if (t >= length) t = loop ? std::fmod(t, length) : length;
  playing_.time = t;
}

void SoundSource::advance(double realSeconds) {
  // A negative pitch holds the sound still; it does not play backward.
  const double step = realSeconds * std::max(0.f, pitch);
  if (playing_.clip && playing_.clip != clip) {
    // Giving a playing source another clip stops it; play() starts the new one.
    playing_.clip.reset();
    playing_.time = 0;
  }
  if (playing_.clip) {
    const double length = playing_.clip->length();
    playing_.time += step;
    if (playing_.time >= length) {
      if (loop) {
        // Keeps the overshoot so the loop stays in time: on a 2 s clip, 1.9 + 0.3 = 2.2 wraps to
        // 0.2.
        playing_.time = std::fmod(playing_.time, length);
      } else {
        playing_.clip.reset();
        playing_.time = 0;
      }
    }
  }
  for (OneShot& s : playing_.oneShots) s.time += step;
  // One-shots do not loop and are not stopped by a change of clip.
  std::erase_if(playing_.oneShots, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

float SoundSource::effectiveVolume() const { return mute ? 0.f : std::max(0.f, volume); }

const std::vector<SoundSource*>& SoundSource::enabledSources() { return sourceRegistry(); }

void SoundSource::awake() {
  if (playOnAwake) play();
}

void SoundSource::onEnable() {
  // Without the test a second call would list the source twice.
  if (!registered_) sourceRegistry().push_back(this);
  registered_.on = true;
}

void SoundSource::onDisable() {
  stop();
  unregister();
}

void SoundSource::update() { advance(Time::unscaledDeltaTime()); }

void SoundSource::unregister() {
  if (registered_) eraseFrom(sourceRegistry(), this);
  registered_.on = false;
}

// Covers a source destroyed while still enabled, so the list keeps no dangling pointer.
SoundSource::~SoundSource() { unregister(); }

AudioListener* AudioListener::current() {
  auto& l = listenerRegistry();
  // The listener enabled first wins; when it leaves, the next in the list takes over.
  return l.empty() ? nullptr : l.front();
}

void AudioListener::onEnable() {
  if (!registered_) listenerRegistry().push_back(this);
  registered_.on = true;
}

void AudioListener::onDisable() { unregister(); }

void AudioListener::unregister() {
  if (registered_) eraseFrom(listenerRegistry(), this);
  registered_.on = false;
}

AudioListener::~AudioListener() { unregister(); }

}  // namespace lw
