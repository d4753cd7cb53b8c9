#include "game/vehicle/car_sounds.h"

// The engine's sound sources are not in the tree yet: these operations do nothing until
// they are wired to them.
namespace laneway {

void CarSounds::Start() {}
void CarSounds::UpdateInit() {}
void CarSounds::ChangeSound(CamLocation) {}
lw::SoundSource* CarSounds::getAudioSource(CamLocation) const { return nullptr; }
void CarSounds::Mute() {}
void CarSounds::setPitch(const CamLocation*, float) {}
void CarSounds::remap(const lw::CloneMap&) {}

}  // namespace laneway
