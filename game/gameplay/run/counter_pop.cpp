/*
 * Scales the element from a countdown that onEnable refills and update drains.
 */
#include "game/gameplay/run/counter_pop.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace laneway {

void CounterPop::onEnable() { left_ = seconds; }

void CounterPop::update() {
  if (left_ <= 0) return;
  left_ = std::max(0.f, left_ - lw::Time::unscaledDeltaTime());
  // With the defaults, 0.15 s left gives 1 + 0.25 * 0.5 = 1.125.
  const float grown = 1 + (popScale - 1) * (seconds > 0 ? left_ / seconds : 0);
  transform().setLocalScale(lw::vec3(grown, grown, 1));
}

}  // namespace laneway
