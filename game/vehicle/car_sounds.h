#pragma once
// The engine sound heard from inside and from outside the car. Only one of the two loops is
// audible at a time: the camera set unmutes the one that matches where the player listens.
// Until authored engine clips exist, each car synthesises a short engine loop of its own.
#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/object.h"

namespace laneway {

/// Where the listener is for the car sounds.
enum class CamLocation : int { Interior = 0, Exterior = 1 };

/// The engine loops a car synthesises when it has no authored clips: inside the note is
/// duller (fewer, weaker partials) and quieter than outside.
struct EngineSoundSettings {
  lw::synth::EngineLoopSettings interior{55.f, 0.5f, 4, 0.45f, 0.2f, 0.35f, 7};
  lw::synth::EngineLoopSettings exterior{55.f, 0.5f, 8, 0.6f, 0.25f, 0.5f, 7};
};

struct CarSounds {
  std::shared_ptr<lw::SoundClip> interiorIdle;  // loop heard inside
  lw::Ref<lw::SoundSource> Interior;
  std::shared_ptr<lw::SoundClip> exteriorIdle;  // loop heard outside
  lw::Ref<lw::SoundSource> Exterior;
  EngineSoundSettings synth;
  std::optional<CamLocation> listener;  // set by ChangeSound; none until a camera is chosen

  /// Gives each source its clip (synthesising a loop for a missing clip), loops and plays both.
  void Start();
  /// Volume of both sources := the sound manager's effects volume (full without a manager).
  /// Called every frame by the driving model.
  void UpdateInit();
  /// Interior unmutes the interior source and mutes the exterior one; Exterior the opposite.
  /// The location becomes the listener the pitch follows.
  void ChangeSound(CamLocation location);
  lw::SoundSource* getAudioSource(CamLocation location) const;
  void Mute();
  /// Pitch of the source that matches the location (both when `location` is empty).
  void setPitch(const CamLocation* location, float pitch);
  /// Pitch of the source the listener hears (both before a listener is chosen).
  void setPitch(float pitch) { setPitch(listener ? &*listener : nullptr, pitch); }
};

}  // namespace laneway
