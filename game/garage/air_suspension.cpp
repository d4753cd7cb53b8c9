/*
 * Moves the front and rear suspension travel of one car while buttons are held, and writes a
 * changed height back to the part it was read from. Each update first checks which part the car
 * wears, then shifts the travel, switches the pump sound and sets the wheels. Each axle has a
 * current and a last saved height. They are compared when its buttons are released, on disabling,
 * and when the car or its part changes.
 */
#include "game/garage/air_suspension.h"

#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/audio/sound_manager.h"
#include "game/garage/car_properties.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

namespace {

/// One held button: the travel moves toward `limit` by at most `step`; answers whether it is
/// still moving (not yet at the limit).
bool pumpToward(float& travel, bool held, float limit, float step) {
  if (!held) return false;
  travel = lw::moveTowards(travel, limit, step);
  // The step that lands on the limit already answers false, so a button held at the limit does not
  // keep the pump running.
  return travel != limit;
}

}  // namespace

void AirSuspensionManager::awake() {
  source = getComponent<lw::SoundSource>();
  if (!source) {
    source = &sceneObject().addComponent<lw::SoundSource>();
    if (!getComponent<AudioSourceVolume>()) sceneObject().addComponent<AudioSourceVolume>();
  }
  if (!source->clip) source->clip = lw::synth::hiss("AirSuspensionPump", settings.pump);
  source->loop = true;
}

void AirSuspensionManager::onEnable() {
  heightsOf_.reset();
  followWornSuspension();
}

void AirSuspensionManager::onDisable() {
  frontIncrease = frontDecrease = rearIncrease = rearDecrease = false;
  saveFront();
  saveRear();
  runPump(false);
}

void AirSuspensionManager::setCar(CarProperties* car) {
  if (car == car_.get()) return;
  saveFront();
  saveRear();
  car_ = car;
  // Dropping the part forces a fresh read even when the new car's part has the same id as the old
  // one's. It must come after the two saves, which write through it.
  heightsOf_.reset();
  followWornSuspension();
}

void AirSuspensionManager::FrontIncrease(bool held) { press(frontIncrease, held); }
void AirSuspensionManager::FrontDecrease(bool held) { press(frontDecrease, held); }
void AirSuspensionManager::RearIncrease(bool held) { press(rearIncrease, held); }
void AirSuspensionManager::RearDecrease(bool held) { press(rearDecrease, held); }

void AirSuspensionManager::press(bool& button, bool held) {
  button = held;
  if (!frontIncrease && !frontDecrease) saveFront();
  if (!rearIncrease && !rearDecrease) saveRear();
}

const Suspension* AirSuspensionManager::followWornSuspension() {
  CarProperties* car = car_.get();
  const Suspension* worn = car ? car->active<Suspension>() : nullptr;
  if (!worn) return nullptr;
  if (!heightsOf_ || heightsOf_->id != worn->id) {
    saveFront();
    saveRear();
    readHeights(*worn);
  }
  return worn;
}

void AirSuspensionManager::readHeights(const Suspension& worn) {
  heightsOf_ = worn;
  frontDistance = savedFront_ = worn.airFrontHeight();
  rearDistance = savedRear_ = worn.airRearHeight();
}

void AirSuspensionManager::saveFront() {
  if (!heightsOf_ || frontDistance == savedFront_) return;
  // The saved value moves on only when the part accepts the height, so a refused write is tried
  // again at the next save.
  if (heightsOf_->setAirFrontHeight(frontDistance)) savedFront_ = frontDistance;
}

void AirSuspensionManager::saveRear() {
  if (!heightsOf_ || rearDistance == savedRear_) return;
  if (heightsOf_->setAirRearHeight(rearDistance)) savedRear_ = rearDistance;
}

void AirSuspensionManager::applyToWheels() const {
  CarMovement* movement = car_ ? car_->getCarMovement() : nullptr;
  if (!movement) return;
  movement->wheels.setFrontSuspensionHeight(frontDistance);
  movement->wheels.setRearSuspensionHeight(rearDistance);
}

void AirSuspensionManager::runPump(bool moving) {
  if (!source) return;
  if (moving && !source->isPlaying()) source->play();
  if (!moving && source->isPlaying()) source->stop();
}

void AirSuspensionManager::update() {
  if (!followWornSuspension()) {
    runPump(false);
    return;
  }
  // Unscaled time keeps the buttons working when the game's time scale is 0. At 0.1 m/s a frame of
  // 0.02 s gives a step of 0.002 m.
  const float step = sensitivity * lw::Time::unscaledDeltaTime();
  bool moving = false;
  // Up before down for each axle, so with both held at the top the travel creeps down a step.
  moving |= pumpToward(frontDistance, frontIncrease, settings.highest, step);
  // The |= always evaluates its right side, so this axle still moves when the flag is already set;
  // a || would skip the call.
  moving |= pumpToward(frontDistance, frontDecrease, settings.lowest, step);
  moving |= pumpToward(rearDistance, rearIncrease, settings.highest, step);
  moving |= pumpToward(rearDistance, rearDecrease, settings.lowest, step);
  runPump(moving);
  applyToWheels();
}

}  // namespace laneway
