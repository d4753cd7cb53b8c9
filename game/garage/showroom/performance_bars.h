#pragma once
// The garage's four performance bars for the shown car: top speed, handling, brake force and
// acceleration. Each bar has two fills: the figure of the parts the car wears (or previews)
// and, behind it, the figure the car reaches with the best part of every list.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/graphics.h"

namespace laneway {

class CarProperties;
struct Car;

/// One bar: both fills glide toward their targets and never leave [minValue, maxValue].
class FeatureBar : public lw::Behaviour<FeatureBar> {
 public:
  static constexpr float kGlideRate = 10;  // 1/s: the share of the gap a fill closes per second

  float startValue = 0;  // carried, not read
  float minValue = 0;
  float maxValue = 1;
  lw::Ref<lw::Image> active;    // fill of the current figure
  lw::Ref<lw::Image> increase;  // fill of the best reachable figure
  lw::Ref<lw::Text> title;
  lw::Ref<lw::Text> value;      // the number beside the bar
  float activeValueLerp = 0;    // target of the active fill
  float increaseValueLerp = 0;  // target of the increase fill

  void setMaxValue(float v) { maxValue = v; }
  void setMinValue(float v) { minValue = v; }
  void setActiveValue(float v) { activeValueLerp = v; }
  void setIncreaseValue(float v) { increaseValueLerp = v; }
  void setTitle(const std::string& text);
  void setValueText(const std::string& text);
  /// Where the fills stand now, in the bar's units.
  float activeShown() const { return activeShown_; }
  float increaseShown() const { return increaseShown_; }

  void update() override;

 private:
  float glide(float shown, float target, float t) const;
  void showFills();
  float activeShown_ = 0, increaseShown_ = 0;
};

/// The four bars of the garage, filled from a car's CarProperties.
class CarFeaturesManager : public lw::Behaviour<CarFeaturesManager> {
 public:
  static inline lw::Ref<CarFeaturesManager> instance;

  lw::Ref<FeatureBar> maxSpeedBar, handlingBar, brakeForceBar, accelerationBar;

  void awake() override;
  void onDestroy() override;
  void setValues(const Car& car);
  void setValues(const CarProperties& properties);
};

/// "250 KMH": the top speed cut to a whole number (toward zero).
std::string speedText(float kmh);
/// "%48": the figure as a share of the bar's full scale, at least two digits, halves to even.
std::string percentText(float figure, float fullScale);

}  // namespace laneway
