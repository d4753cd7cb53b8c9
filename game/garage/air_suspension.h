#pragma once
// The garage's air-suspension control behind four buttons: front up, front down, rear up and
// rear down. While a button is held, the front or rear travel of the shown car moves toward
// its limit, the pump hisses while anything moves and the car's wheels follow at once. The
// heights are kept in the car's worn suspension part, and saved only when a button is let go
// and its axle's height changed: saving both heights every frame wrote the store sixty times
// a second, some writes taking milliseconds. A car fitted with the part later (the next run,
// after a restart) rides on the saved heights.
//
// Use: put it on the scene object of the four buttons, hand it the shown car with setCar
// (again whenever the shown car changes) and bind each button's press to its handler with
// true and its release with false.
#include <optional>

#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/garage/parts.h"
#include "game/vehicle/constants.h"

namespace laneway {

class CarProperties;

struct AirSuspensionSettings {
  float lowest = Constants::SUSPENSION_HEIGHT::MIN;   // m of travel
  float highest = Constants::SUSPENSION_HEIGHT::MAX;  // m of travel
  // The pump: a hiss of air that swells and fades twice a second while it loops.
  lw::synth::HissSettings pump{0.5f, 0.35f, 0.55f, 0.06f, 0.18f, 29};
};

class AirSuspensionManager : public lw::Behaviour<AirSuspensionManager> {
 public:
  lw::Ref<lw::SoundSource> source;  // the pump; made at creation if the object has none
  float frontDistance = 0;          // m, front travel now
  float rearDistance = 0;           // m, rear travel now
  bool frontIncrease = false, frontDecrease = false, rearIncrease = false, rearDecrease = false;
  float sensitivity = 0.1f;  // m per second of real time
  AirSuspensionSettings settings;

  // The buttons: true while pressed, false on release. Letting go of the last button of an
  // axle saves that axle's height when it changed.
  void FrontIncrease(bool held);
  void FrontDecrease(bool held);
  void RearIncrease(bool held);
  void RearDecrease(bool held);

  /// The car the buttons move (the garage's shown car), none for no car. Its worn
  /// suspension's heights become the current ones.
  void setCar(CarProperties* car);
  CarProperties* car() const { return car_.get(); }
  /// The pump runs (something is moving).
  bool pumping() const { return source && source->isPlaying(); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  /// Follows the car's worn suspension: when it is another part than the heights belong
  /// to (the panel fitted or previewed one), unsaved heights go to their own part first and
  /// the new part's heights are read.
  const Suspension* followWornSuspension();
  /// A button pressed or let go; an axle with no button held saves its height if it changed.
  void press(bool& button, bool held);
  void readHeights(const Suspension& worn);
  void saveFront();
  void saveRear();
  void applyToWheels() const;
  void runPump(bool moving);

  lw::Ref<CarProperties> car_;
  std::optional<Suspension> heightsOf_;  // the part whose heights these are
  float savedFront_ = 0, savedRear_ = 0; // m, what the store holds for it
};

}  // namespace laneway
