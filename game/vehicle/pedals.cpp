/*
 * Moves the pedal and engine-sound values toward their targets at a constant rate; setters change
 * the targets and update does the moving.
 */
#include "game/vehicle/pedals.h"

#include "engine/core/time.h"

namespace laneway {

float pedalStep(float current, float target, float rate, float dt) {
  return lw::moveTowards(current, target, rate * dt);
}

void Pedals::SetValue(float value) {
  targetValue = value;
  // From 0.8, a request of -1 starts at 0 and takes 1 s at the default rate, not 1.8 s.
  if ((value > 0 && currentValue < 0) || (currentValue > 0 && value < 0)) currentValue = 0;
}

void Pedals::awake() { lw::claimInstance(instance, *this); }

void Pedals::update() {
  const float dt = lw::Time::deltaTime();
  currentValue = pedalStep(currentValue, targetValue, settings.travelPerSecond, dt);
  audioValue = pedalStep(audioValue, targetAudioValue, settings.travelPerSecond, dt);
}

void Pedals::onDestroy() { lw::releaseInstance(instance, *this); }

}  // namespace laneway
