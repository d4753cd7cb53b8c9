#pragma once
// The accelerator and brake pedals, smoothed into one signed pedal value (positive pulls,
// negative brakes), plus a second smoothed value that pitches the engine sound. The
// on-screen pedals and the desktop keys call SetValue; the driving model reads getValue.
#include "engine/core/component.h"
#include "engine/core/single_instance.h"

namespace laneway {

struct PedalSettings {
  float travelPerSecond = 1.f;  // 1/s, the value moves at most this far per scaled second
};

/// One smoothing step: `current` moves toward `target` by at most rate * dt.
float pedalStep(float current, float target, float rate, float dt);

class Pedals : public lw::Behaviour<Pedals> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Controls; }
  static inline lw::Ref<Pedals> instance;

  PedalSettings settings;
  float targetValue = 0;       // -1..1, asked by the pedals (negative = brake)
  float currentValue = 0;      // smoothed value the driving model reads
  float audioValue = 0;        // smoothed value for the engine pitch
  float targetAudioValue = 0;  // asked by the driving model

  float getValue() const { return currentValue; }
  float getAudioValue() const { return audioValue; }
  /// A value of the opposite sign to the current one drops the current value to 0 at once,
  /// so pressing the brake stops pulling immediately.
  void SetValue(float value);
  void setAudioValue(float value) { targetAudioValue = value; }

  void awake() override;
  void update() override;
  void onDestroy() override;
};

}  // namespace laneway
