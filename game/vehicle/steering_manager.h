#pragma once
// Chooses between the on-screen wheel and tilt steering and delivers one steering value.
// The kind is stored under "SteeringType" as "SteeringWheel" or "Acceleration".
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace laneway {

enum class SteeringType : int { SteeringWheel = 0, Acceleration = 1 };

/// The stored name of a steering kind.
const char* steeringTypeName(SteeringType type);

struct TiltSettings {
  float gain = 2.25f;      // steering value per unit of sideways acceleration (full tilt: 2.25)
  float response = 4.f;    // 1/s, filter factor per scaled second
};

/// One step of the tilt filter: flattens the device acceleration onto the ground plane,
/// caps it at unit length and eases the last value toward x * gain.
float tiltStep(float last, lw::vec3 acceleration, float dt, const TiltSettings& settings = {});

class CarSteeringManager : public lw::Behaviour<CarSteeringManager> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Controls; }
  static inline lw::Ref<CarSteeringManager> instance;
  static constexpr const char* kSteeringTypeKey = "SteeringType";

  lw::Ref<lw::SceneObject> steeringWheelType;  // group holding the on-screen wheel; scene
  lw::Ref<lw::SceneObject> accelerationType;   // group shown in tilt mode; scene
  SteeringType steeringType = SteeringType::SteeringWheel;
  float lastAccelerationValue = 0;
  TiltSettings tilt;
  /// The device acceleration (g units); empty reads the engine's input.
  std::function<lw::vec3()> acceleration;

  /// Each call in tilt mode advances the filter by one step.
  float getSteeringValue();
  /// Shows the matching control group and releases the pedals.
  void SetSteeringType(SteeringType type);

  void awake() override;
  void start() override;
  void onDestroy() override;
};

}  // namespace laneway
