#pragma once
// The player car's cameras: a rig (a scene object holding every camera of the car) that
// follows the car smoothly, a button that switches to the next camera with a short glide
// from the old camera's place, and the listener location the car sounds follow. On the
// highway the behind-the-car view is steadied along the road and pulled further back.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "game/vehicle/car_sounds.h"

namespace laneway {

struct CarCamera {
  static constexpr const char* kExteriorName = "Exterior";  // the behind-the-car camera

  std::string camName;
  lw::Ref<lw::Camera> camera;  // its scene object is active only for the active camera
  float rotateDamping = 10;    // 1/s, the rig turns toward its target by this x frame time
  CamLocation camLocation = CamLocation::Interior;
  bool showDashboards = false; // authored; no effect
  lw::vec3 startPos{0};        // local position inside the rig, captured at start
  lw::quat startRotation{1, 0, 0, 0};

  lw::Transform* transform() const;
  void Start();
  void setPosition(lw::vec3 local);
  void setRotation(lw::quat local);
  void setActive(bool active) const;
  bool isExterior() const { return camName == kExteriorName; }
};

struct CarCamerasSettings {
  float glideDoneDistance = 0.001f;     // m, a glide ends this close to the camera's own place
  lw::vec3 highwayScale{2, 2, 2};       // rig scale of the behind view on the highway
  lw::vec3 cityScale{1, 1, 1};
};

class CarCameras : public lw::Behaviour<CarCameras> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Camera; }
  static constexpr const char* kPlayerTag = "Player";

  lw::Ref<lw::SceneObject> cameraGroup;  // the rig
  float camChangeSpeed = 5;              // 1/s, glide and rig-scale speed
  std::vector<CarCamera> cameras;        // in switching order
  int activeIndex = 0;                   // activeCam = cameras[activeIndex]
  lw::SequenceHandle _CameraChange;
  /// The highway section the behind view lines up with; set by the highway map. Without it
  /// the rig's parent (the section, while a highway run lasts) serves.
  lw::Ref<lw::SceneObject> highwaySection;
  CarCamerasSettings settings;

  CarCamera& activeCam() { return cameras.at(static_cast<std::size_t>(activeIndex)); }
  const CarCamera& activeCam() const { return cameras.at(static_cast<std::size_t>(activeIndex)); }
  bool hasCameras() const { return !cameras.empty(); }

  /// The camera button: stops a running glide and starts the switch to the next camera.
  void CamChange();
  /// True while the rig follows the highway rule (a highway mode and the behind camera).
  bool highwayView() const;

  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  lw::Sequence cameraChange();
  void glideStep(float dt);
  void switchSounds() const;
};

}  // namespace laneway
