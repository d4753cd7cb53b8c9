/*
 * Runs the inside and outside engine loops side by side and switches between them by mute alone,
 * so a change of camera never restarts a loop. Volume, mute and pitch are set separately, which
 * lets the per-frame volume update leave a mute in place. Either source may be absent.
 */
#include "game/vehicle/car_sounds.h"

#include "engine/core/world.h"
#include "game/audio/sound_manager.h"
#include "game/vehicle/constants.h"

namespace laneway {

static_assert(kMaxMusicVolume == Constants::MAX_MUSIC_VOLUME, "the music slider tops out at the largest music volume");

namespace {
void startLoop(lw::SoundSource* source, const std::shared_ptr<lw::SoundClip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->loop = true;
  source->play();
}
}  // namespace

void CarSounds::Start() {
  // A clip that is already set is kept, so synthesis only fills the gaps.
  if (!interiorIdle) interiorIdle = lw::synth::engineLoop("EngineInterior", synth.interior);
  if (!exteriorIdle) exteriorIdle = lw::synth::engineLoop("EngineExterior", synth.exterior);
  startLoop(Interior.get(), interiorIdle);
  startLoop(Exterior.get(), exteriorIdle);
}

void CarSounds::UpdateInit() {
  const SoundManager* manager = SoundManager::instance.get();
  const float v = manager ? manager->GetSoundVolume() : 1.f;
  if (Interior) Interior->volume = v;
  if (Exterior) Exterior->volume = v;
}

void CarSounds::ChangeSound(CamLocation location) {
  // A value outside the two enumerators leaves both the mutes and the listener as they were.
  if (location != CamLocation::Interior && location != CamLocation::Exterior) return;
  listener = location;
  const bool inside = location == CamLocation::Interior;
  if (Interior) Interior->mute = !inside;
  if (Exterior) Exterior->mute = inside;
}

lw::SoundSource* CarSounds::getAudioSource(CamLocation location) const {
  if (location == CamLocation::Exterior) return Exterior.get();
  if (location == CamLocation::Interior) return Interior.get();
  return nullptr;
}

// The listener is kept, so pitch still follows the same source; a later ChangeSound makes one
// audible again.
void CarSounds::Mute() {
  if (Interior) Interior->mute = true;
  if (Exterior) Exterior->mute = true;
}

void CarSounds::setPitch(const CamLocation* location, float pitch) {
  // A null location means both sources, which keeps their pitch equal until a listener is chosen.
  if (!location) {
    if (Interior) Interior->pitch = pitch;
    if (Exterior) Exterior->pitch = pitch;
    return;
  }
  if (lw::SoundSource* s = getAudioSource(*location)) s->pitch = pitch;
}

}  // namespace laneway
