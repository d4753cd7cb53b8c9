#pragma once
// The two screen gauges of CarDashboards (RpmDashboardConfig, SpeedDashboardConfig); the
// needle every gauge shares and the car's own interior needles live with the car.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/vehicle/needle_gauge.h"

namespace laneway {

struct RpmDashboardConfig : NeedleGauge {
  static inline const NeedleSettings kSettings{2, false, false};
  lw::Ref<lw::SceneObject> rpmDashboardLine;  // a screen element

  void Start() { captureStartAngle(rpmDashboardLine.get()); }
  void ValueUpdate() { step(rpmDashboardLine.get(), kSettings); }
};

struct SpeedDashboardConfig : NeedleGauge {
  static inline const NeedleSettings kSettings{5, false, false};
  lw::Ref<lw::SceneObject> speedDashboardLine;  // a screen element

  void Start() { captureStartAngle(speedDashboardLine.get()); }
  void ValueUpdate() { step(speedDashboardLine.get(), kSettings); }
};

/// The two screen gauges. One instance; a later copy destroys its own scene object.
class CarDashboards : public lw::Behaviour<CarDashboards> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  static inline lw::Ref<CarDashboards> instance;
  RpmDashboardConfig rpmDashboard;
  SpeedDashboardConfig speedDashboard;

  /// Targets are clamped to [0, maxValue], so a screen needle never passes full scale.
  void setRpmValue(float rpm);
  void setSpeedValue(float Speed);

  void awake() override;
  void start() override;
  void update() override;
};

}  // namespace laneway
