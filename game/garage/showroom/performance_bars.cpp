/*
 * Carries the garage's performance figures from a car to the screen. `setValues` only sets targets
 * and texts; every frame `update` moves each bar's fills part of the way there, so the number
 * changes at once and the fill follows. Full scales are set once, when the manager wakes.
 */
#include "game/garage/showroom/performance_bars.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "game/garage/car.h"
#include "game/garage/car_properties.h"
#include "game/vehicle/constants.h"

namespace laneway {

void FeatureBar::setTitle(const std::string& text) {
  if (title) title->setText(text);
}

void FeatureBar::setValueText(const std::string& text) {
  if (value) value->setText(text);
}

// The upper limit is never let fall under the lower one, as `std::clamp` needs them in order.
float FeatureBar::glide(float shown, float target, float t) const {
  return std::clamp(shown + (target - shown) * t, minValue, std::max(minValue, maxValue));
}

void FeatureBar::update() {
  // At 60 frames a second t is 10 / 60, a sixth of the gap per frame. The limit of 1 makes a frame
  // longer than 0.1 s land on the target instead of passing it.
  const float t = std::clamp(lw::Time::deltaTime() * kGlideRate, 0.f, 1.f);
  activeShown_ = glide(activeShown_, activeValueLerp, t);
  increaseShown_ = glide(increaseShown_, increaseValueLerp, t);
  showFills();
}

void FeatureBar::showFills() {
  const float range = maxValue - minValue;
  // An empty range shows an empty bar.
  auto share = [&](float v) { return range > 0 ? (v - minValue) / range : 0.f; };
  if (active) active->setFillAmount(share(activeShown_));
  if (increase) increase->setFillAmount(share(increaseShown_));
}

void CarFeaturesManager::awake() {
  if (!lw::claimInstance(instance, *this)) return;
  if (maxSpeedBar) maxSpeedBar->setMaxValue(static_cast<float>(Constants::MAX_SPEED));
  if (handlingBar) handlingBar->setMaxValue(Constants::HANDLING::MAX);
  if (brakeForceBar) brakeForceBar->setMaxValue(static_cast<float>(Constants::BRAKE_FORCE::MAX));
  if (accelerationBar) accelerationBar->setMaxValue(Constants::MAX_ACCELERATION);
}

void CarFeaturesManager::onDestroy() { lw::releaseInstance(instance, *this); }

// A car without an object or CarProperties leaves the bars as they were.
void CarFeaturesManager::setValues(const Car& car) {
  const lw::SceneObject* object = car.car.get();
  if (const CarProperties* p = object ? object->getComponent<CarProperties>() : nullptr) setValues(*p);
}

void CarFeaturesManager::setValues(const CarProperties& p) {
  struct Row {
    FeatureBar* bar;
    float now, best;
    std::string text;
  };
  const Row rows[] = {
      {maxSpeedBar.get(), p.maxSpeed(), p.maxSpeedLast(), speedText(p.maxSpeed())},
      {handlingBar.get(), p.handling(), p.handlingLast(), percentText(p.handling(), Constants::HANDLING::MAX)},
      {brakeForceBar.get(), p.brakeForce(), p.brakeForceLast(),
       percentText(p.brakeForce(), static_cast<float>(Constants::BRAKE_FORCE::MAX))},
      {accelerationBar.get(), p.acceleration(), p.accelerationLast(),
       percentText(p.acceleration(), Constants::MAX_ACCELERATION)},
  };
  for (const Row& row : rows) {
    if (!row.bar) continue;
    row.bar->setActiveValue(row.now);
    row.bar->setIncreaseValue(row.best);
    row.bar->setValueText(row.text);
  }
}

std::string speedText(float kmh) {
  // 249.9 gives "249 KMH". Infinity and NaN become 0 first, since casting them to an integer is
  // undefined.
  const float whole = std::isfinite(kmh) ? std::trunc(kmh) : 0.f;
  return std::to_string(static_cast<long long>(whole)) + " KMH";
}

std::string percentText(float figure, float fullScale) {
  // Single precision, divided first, then times 100, as the figures are kept.
  const float share = fullScale != 0 ? figure / fullScale : 0.f;
  // 12 of 250 is 4.8 percent, shown as "%05"; a full scale of 0 shows "%00".
  const float percent = share * 100.f;
  return "%" + lw::formatNumber(std::isfinite(percent) ? static_cast<double>(percent) : 0.0, "00");
}

}  // namespace laneway
