#pragma once
// The game's two global volumes (music and effects), kept in the store under "Music" and
// "Sound"; the background music, a random track after another with fades; and the interface
// effects on the effects source. One manager for the whole run, kept across scene loads.
//
// Fades follow scaled time, so they stand still while the game is stopped, but the music
// itself never stops for good: the music source loops its track, so a track that reaches its
// end while time stands still runs on into its own start, and a track stopped from outside is
// followed by the next one whatever the time scale.
#include <future>
#include <memory>
#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/audio/sound_source.h"
#include "engine/core/component.h"

namespace lw {
class SceneObject;
class Slider;
class Text;
}  // namespace lw

namespace laneway {

enum class SoundType { Sfx = 0, Music = 1 };

/// How loud each effect plays: a factor on the effects source's own volume, so an effect
/// sounds at the effects volume squared times its factor.
struct EffectFactors {
  float reward = 0.75f, complete = 0.2f, failed = 0.2f, checkpoint = 0.2f;
  float click = 0.5f;          // a button press
  float countdownBeep = 0.5f;  // each second of the rebirth countdown
};

inline constexpr float kDefaultSoundVolume = 1.f;
inline constexpr float kMaxMusicVolume = 0.4f;  // the music slider's top, also the first music volume
inline constexpr float kMusicFadeRate = 1.5f;     // volume units per scaled second
inline constexpr float kMusicFadeSeconds = 3.f;   // s at each end of a track that fade

using MusicTracks = std::vector<std::shared_ptr<lw::SoundClip>>;

class SoundManager : public lw::Behaviour<SoundManager> {
 public:
  static inline lw::Ref<SoundManager> instance;

  MusicTracks MusicList;
  /// Tracks still being made off the main thread; taken into MusicList when ready.
  std::shared_future<MusicTracks> musicInTheMaking;
  float music = 0, sound = 0;
  std::shared_ptr<lw::SoundClip> Reward, Complete, Failed, Checkpoint, Click, CountdownBeep;
  EffectFactors factors;
  lw::Ref<lw::SoundSource> musicSource, sfxSource;
  /// Button clicks and the continue offer's countdown beep: at the effects volume, but not
  /// silenced with `sfxSource`, which pause and the continue offer mute while the buttons
  /// still answer and the countdown is heard.
  lw::Ref<lw::SoundSource> interfaceSource;

  void ChangeMusicValue(float value);
  void ChangeSoundValue(float value);
  float GetMusicVolume() const { return music; }
  float GetSoundVolume() const { return sound; }
  void PlayReward();
  void PlayComplete();
  void PlayFailed();
  void PlayCheckpoint();
  void PlayClick();
  void PlayCountdownBeep();

  /// The track that plays now (null before any).
  const std::shared_ptr<lw::SoundClip>& currentTrack() const;

  void awake() override;
  void update() override;
  void onDestroy() override;

 private:
  void playEffect(lw::SoundSource* source, const std::shared_ptr<lw::SoundClip>& clip, float factor);
  void playNextTrack();
};

/// Mutes or unmutes the sound manager's effects source (pause and the continue offer), when
/// there is a sound manager.
void setEffectsMuted(bool muted);

/// The sound manager as the game sets it up: on `object` (which it keeps across scene loads),
/// with the game's effects and, when `withMusic`, its music tracks made in the background
/// (once a process; runs that nobody hears, such as headless ones, can leave them out).
SoundManager& createSoundManager(lw::SceneObject& object, bool withMusic = true);

/// The settings screen's two volume sliders and their percentages. The music slider runs to
/// the largest music volume and shows a percentage of it; the sound slider runs 0..1.
class SoundsSliderManager : public lw::Behaviour<SoundsSliderManager> {
 public:
  lw::Ref<lw::Slider> music, sound;
  lw::Ref<lw::Text> musicValueText, soundValueText;

  void start() override;
  void SetMusicVolume();
  void SetSoundVolume();
  void onCloned(const lw::CloneMap& map) override;
};

/// Makes its object's sound source follow the global volume and mute state of its kind.
class AudioSourceVolume : public lw::Behaviour<AudioSourceVolume> {
 public:
  SoundType soundType = SoundType::Sfx;
  lw::Ref<lw::SoundSource> source;

  void start() override;
  void update() override;
};

/// "50%": `value` as a whole percentage of `maximum`, halves to the even neighbour.
std::string volumePercent(float value, float maximum);

}  // namespace laneway
