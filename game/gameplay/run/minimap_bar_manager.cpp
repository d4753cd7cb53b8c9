/*
 * Moves three fill images toward target values at a fixed rate. Start records the owner that runs
 * the glide; until then SetValue is ignored. After that SetValue stores a target and starts a
 * sequence only if none is running, as a running one reads the target afresh each frame.
 */
#include "game/gameplay/run/minimap_bar_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"

namespace laneway {

void ImageBar::Start(lw::Component& owner) {
  behaviour = &owner;
  // The image's initial fill counts as full: starting at 0.8, a share of 0.5 aims at 0.4.
  maxValue = bar ? bar->fillAmount() : 0;
  target_ = maxValue;
}

void ImageBar::SetActive(bool value) {
  if (bar) bar->sceneObject().setActive(value);
}

void ImageBar::SetValue(float value) {
  if (!behaviour || !bar) return;
  target_ = value;
  if (!enumerator.running()) enumerator = behaviour->startSequence(glide());
}

lw::Sequence ImageBar::glide() {
  // It ends only after a frame at the target with no new value, so a bar given a new value
  // every frame glides on in the same sequence.
  bool idle = false;
  while (bar) {
    const float fill = bar->fillAmount();
    if (fill == target_) {
      if (idle) break;
      idle = true;
    } else {
      idle = false;
      const float step = kGlideRate * lw::Time::deltaTime();
      // Stopping at the target instead of stepping past it lets the exact comparison above succeed
      // for targets between 0 and maxValue.
      const float moved = fill < target_ ? std::min(target_, fill + step) : std::max(target_, fill - step);
      bar->setFillAmount(std::clamp(moved, 0.f, maxValue));
    }
    co_await lw::nextFrame();
  }
  enumerator = {};
}

bool ImageBar::Activated() const {
  lw::Log::line("Activated");
  return bar && bar->sceneObject().activeSelf();
}

float ImageBar::getValue() const { return bar && maxValue > 0 ? bar->fillAmount() / maxValue : 0; }

void MinimapBarManager::awake() {
  // When the claim fails, the bars get no owner, so SetValue does nothing on them.
  if (!lw::claimInstance(instance, *this)) return;
  time.Start(*this);
  score.Start(*this);
  health.Start(*this);
}

void MinimapBarManager::onDestroy() { lw::releaseInstance(instance, *this); }

void MinimapBarManager::onCloned(const lw::CloneMap& map) {
  for (ImageBar* b : {&time, &score, &health}) {
    b->bar = map.remap(b->bar);
    // The copy drops the source's owner and glide handle; its own Start sets a new owner.
    b->behaviour = {};
    b->enumerator = {};
  }
}

void MinimapBarManager::EnableBar(bool timeBar, bool scoreBar, bool healthBar) {
  time.SetActive(timeBar);
  score.SetActive(scoreBar);
  health.SetActive(healthBar);
}

void setScoreShare(float share) {
  if (MinimapBarManager::instance) MinimapBarManager::instance->score.SetShare(share);
}

}  // namespace laneway
