#pragma once
// How the showroom shows the car: a turntable that turns the shown car slowly about its own
// centre, and a camera that orbits it, turned by a drag on the empty screen (mouse or finger)
// or by the gamepad's right stick.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/events.h"

namespace laneway {

class Turntable : public lw::Behaviour<Turntable> {
 public:
  float degreesPerSecond = 9;  // deg/s, a slow turn that shows every side in 40 s
  lw::Ref<lw::SceneObject> disc;  // the table's top, turned with the car

  void update() override;
};

struct OrbitSettings {
  float yaw = 215;                   // deg, around the car, 0 looking along +Z
  float pitch = 12;                  // deg above the horizon
  float minPitch = 4, maxPitch = 42; // deg: never under the floor, never straight down
  float distance = 9.0f;             // m from the point looked at
  float targetHeight = 0.2f;         // m above the turntable: low, so the car stands high in the view
  float sideShift = 1.9f;            // m: the car sits right of the menu column
  float degreesPerPixel = 0.25f;     // deg per reference pixel of a drag
  float stickDegreesPerSecond = 120; // deg/s at a full stick
  float stickDeadZone = 0.15f;       // share of the stick's travel ignored
  float shiftRate = 4;               // 1/s: the share of the way the view slides to or from the centre
};

class ShowroomCamera : public lw::Behaviour<ShowroomCamera> {
 public:
  OrbitSettings orbit;

  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Camera; }
  void start() override { place(); }
  void update() override;
  /// Turns the orbit by a drag of `delta` reference pixels (right turns the view right).
  void drag(lw::vec2 delta);
  /// With the menus hidden the car moves to the middle of the view (and back when shown).
  void centreCar(bool centred) { centred_ = centred; }
  float yaw() const { return orbit.yaw; }
  float pitch() const { return orbit.pitch; }

 private:
  void place();
  bool centred_ = false;
  float shift_ = -1;  // m, the sideways shift now (below 0: not placed yet)
};

}  // namespace laneway
