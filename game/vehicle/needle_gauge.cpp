#include "game/vehicle/needle_gauge.h"

#include <algorithm>

#include "engine/core/math.h"
#include "engine/core/time.h"

namespace laneway {

void NeedleGauge::captureStartAngle(lw::SceneObject* needle) {
  if (needle) startAngle = needle->transform().localEulerAngles().z;
}

void NeedleGauge::step(lw::SceneObject* needle, const NeedleSettings& settings) {
  // Exponential approach: each frame covers a share (factor x frame time, at most all) of
  // the remaining distance, so the value never overshoots a steady target.
  currentValue = lw::lerpClamped(currentValue, targetValue, settings.smoothingPerSecond * lw::Time::deltaTime());
  float angle = maxValue > 0 ? maxAngle * currentValue / static_cast<float>(maxValue) : 0.f;
  if (settings.clampAngle) angle = std::clamp(angle, std::min(0.f, maxAngle), std::max(0.f, maxAngle));
  if (!needle) return;
  lw::Transform& t = needle->transform();
  lw::vec3 euler{0, 0, 0};
  if (settings.keepNeedleTilt) euler = t.localEulerAngles();
  euler.z = startAngle - angle;
  t.setLocalEulerAngles(euler);
}

}  // namespace laneway
