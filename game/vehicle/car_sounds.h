#pragma once
// The engine sound heard from inside and from outside the car. Only one of the two loops is
// audible at a time: the camera set unmutes the one that matches where the player listens.
// Until authored engine clips exist, each car synthesises a short engine loop of its own.
#include <functional>
#include <memory>

#include "engine/core/object.h"
#include "game/hud/car_camera.h"

namespace lw {
class CloneMap;
class SoundSource;
class SoundClip;
}  // namespace lw

namespace laneway {

struct EngineLoopSettings {
  float baseFrequency = 55.f;   // Hz, firing frequency of the loop at pitch 1
  float seconds = 0.5f;         // s, length of the loop
  float interiorGain = 0.6f;    // 0..1, the muffled loop heard inside
  float exteriorGain = 0.8f;    // 0..1
};

struct CarSounds {
  std::shared_ptr<lw::SoundClip> interiorIdle;  // loop heard inside
  lw::Ref<lw::SoundSource> Interior;
  std::shared_ptr<lw::SoundClip> exteriorIdle;  // loop heard outside
  lw::Ref<lw::SoundSource> Exterior;
  EngineLoopSettings synth;

  /// The effects volume every frame; empty means full volume (the sound manager sets it).
  static inline std::function<float()> effectsVolume;

  /// Gives each source its clip (synthesising a loop for a missing clip), loops and plays both.
  void Start();
  /// Volume of both sources := the effects volume. Called every frame by the driving model.
  void UpdateInit();
  /// Interior unmutes the interior source and mutes the exterior one; Exterior the opposite.
  void ChangeSound(CamLocation location);
  lw::SoundSource* getAudioSource(CamLocation location) const;
  void Mute();
  /// Pitch of the source that matches the location (both when `location` is empty).
  void setPitch(const CamLocation* location, float pitch);
  /// After a deep copy of the car: the sources of the copy.
  void remap(const lw::CloneMap& map);
};

}  // namespace laneway
