#pragma once
// Sound sources and the listener: plain components that work with no sound device at all.
// The source keeps its own playing position, so play / stop / isPlaying / time behave the
// same headless as with a device; the device (audio_device.h) only mirrors them each frame.
//
// Clock: the playing position follows real time times the pitch, like sound hardware does.
// It advances by the unscaled frame time, so with the time scale at 0 (a paused game, a result
// panel) sounds keep playing; whoever wants silence then mutes or stops them.
//
// A source that is disabled or deactivated stops. play() on a disabled source marks it
// playing, but it neither advances nor sounds until it is enabled.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/core/component.h"

namespace lw {

/// Whether a component sits in a registry; a copy of the component starts unregistered.
struct Registration {
  bool on = false;
  Registration() = default;
  Registration(const Registration&) {}
  Registration& operator=(const Registration&) { return *this; }
  explicit operator bool() const { return on; }
};

class SoundSource : public Behaviour<SoundSource> {
 public:
  /// A clip started with playOneShot: it plays over the source's own clip and ends by itself.
  struct OneShot {
    std::shared_ptr<SoundClip> clip;
    float volumeScale = 1;  // multiplies the source's volume
    double time = 0;        // s, playing position
    uint64_t id = 0;        // unique per one-shot, so the device can tell them apart
  };

  std::shared_ptr<SoundClip> clip;  // the clip play() starts
  bool loop = false;
  float pitch = 1;    // playback speed and pitch factor; <= 0 holds the position
  float volume = 1;   // 0..1
  bool mute = false;  // silent, but the position keeps moving
  bool playOnAwake = false;
  bool spatial = false;      // false: heard the same wherever it is (2D); true: placed in the world
  float minDistance = 1;     // m, a spatial source is at full volume within this distance
  float maxDistance = 500;   // m, it gets no quieter beyond this distance

  /// Plays `clip` from the start (again from the start if it was playing).
  void play();
  /// Stops the clip and every one-shot; the position goes back to 0.
  void stop();
  /// Plays a clip once over whatever plays, at volume × volumeScale.
  void playOneShot(std::shared_ptr<SoundClip> shot, float volumeScale = 1);
  /// True while the clip or a one-shot plays.
  bool isPlaying() const { return playing_.clip || !playing_.oneShots.empty(); }
  /// Playing position of the clip, seconds (0 when stopped).
  float time() const { return static_cast<float>(playing_.time); }
  /// Moves the playing position (wrapped into the clip for a looping source).
  void setTime(float seconds);

  /// Advances the position by `realSeconds` × pitch; ends a non-looping clip at its end.
  /// The frame update calls it with the unscaled frame time.
  void advance(double realSeconds);

  // Read by the device.
  /// The clip that is playing (null when the clip is not playing).
  const std::shared_ptr<SoundClip>& playingClip() const { return playing_.clip; }
  /// Changes at every play(), so the device restarts its voice.
  uint64_t playCount() const { return playing_.playCount; }
  const std::vector<OneShot>& oneShots() const { return playing_.oneShots; }
  /// Gain of the clip (0 when muted).
  float effectiveVolume() const;

  /// Every source that is active and enabled, in the order they were enabled.
  static const std::vector<SoundSource*>& enabledSources();

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  ~SoundSource() override;

 private:
  // What plays now. A copy of the source (instantiating a template) starts silent.
  struct Playback {
    std::shared_ptr<SoundClip> clip;
    double time = 0;
    uint64_t playCount = 0;
    std::vector<OneShot> oneShots;
    Playback() = default;
    Playback(const Playback&) {}
    Playback& operator=(const Playback&) { return *this; }
  };
  void unregister();
  Playback playing_;
  Registration registered_;
};

/// Where the player hears from: put one on the camera. The device uses the first enabled one;
/// without any, it listens from the world origin facing +Z.
class AudioListener : public Behaviour<AudioListener> {
 public:
  static AudioListener* current();
  void onEnable() override;
  void onDisable() override;
  ~AudioListener() override;

 private:
  void unregister();
  Registration registered_;
};

}  // namespace lw
