#pragma once
// Needle gauges. A gauge's value moves smoothly toward its target; the needle's z angle is
// its start angle minus the value's share of full scale times the sweep, so the needle turns
// clockwise as the value grows. CarInteriorRpmMeter and CarInteriorSpeedMeter are the
// needles on the 3D dashboard inside the car, fed every frame by the driving model.
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace laneway {

/// How a kind of gauge moves and writes its needle.
struct NeedleSettings {
  float smoothingPerSecond = 2;  // 1/s; the step toward the target is this x scaled frame time
  bool clampAngle = true;        // keep the angle within [0, maxAngle]
  bool keepNeedleTilt = true;    // keep the needle's x and y angles (3D needles) or write 0s
};

/// The state every needle gauge shares.
struct NeedleGauge {
  int maxValue = 0;        // full scale: rev/min or km/h; authored
  float currentValue = 0;  // what the needle shows now
  float maxAngle = 0;      // deg, sweep from 0 to full scale; authored
  float startAngle = 0;    // deg, the needle's z angle at value 0; captured before the first frame
  float targetValue = 0;   // what the needle moves toward

 protected:
  /// One smoothing step, then the needle's angle. A full scale of 0 or less (broken data)
  /// leaves the needle at its start angle rather than dividing by zero.
  void step(lw::SceneObject* needle, const NeedleSettings& settings);
  void captureStartAngle(lw::SceneObject* needle);
};

struct CarInteriorRpmMeter : NeedleGauge {
  static inline const NeedleSettings kSettings{2, true, true};
  lw::Ref<lw::SceneObject> rpmDashboardLine;

  void Start() { captureStartAngle(rpmDashboardLine.get()); }
  void ValueUpdate() { step(rpmDashboardLine.get(), kSettings); }
  void setRpmValue(float value) {
    targetValue = value;
    ValueUpdate();
  }
  /// The needle's share of full scale (0 when the full scale is not positive).
  float getValue() const { return maxValue > 0 ? currentValue / static_cast<float>(maxValue) : 0.f; }
};

struct CarInteriorSpeedMeter : NeedleGauge {
  static inline const NeedleSettings kSettings{2, true, true};
  lw::Ref<lw::SceneObject> speedDashboardLine;

  void Start() { captureStartAngle(speedDashboardLine.get()); }
  void ValueUpdate() { step(speedDashboardLine.get(), kSettings); }
  void setSpeedValue(float value) {
    targetValue = value;
    ValueUpdate();
  }
};

}  // namespace laneway
