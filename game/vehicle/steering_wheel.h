#pragma once
// The on-screen steering wheel: an image turned by dragging a finger around its centre. It
// centres itself whenever nothing holds it. The desktop keys and a gamepad stick turn it
// through the same operations (turn, setAngle, hold).
#include "engine/core/component.h"
#include "engine/ui/events.h"

namespace laneway {

/// Unsigned angle in degrees (0..180) between straight up and the pointer seen from the centre.
float pointerAngleFromUp(lw::vec2 pointer, lw::vec2 center);

class WheelSteering : public lw::Behaviour<WheelSteering>, public lw::PointerHandler {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Controls; }
  static inline lw::Ref<WheelSteering> instance;

  float MaxAngle = 0;          // deg, largest rotation of the wheel; authored
  float rotationSpeed = 360;   // deg/s, self-centring speed
  lw::Ref<lw::SceneObject> trans;  // the wheel image (this object), taken at start
  bool onTouch = false;        // a drag is in progress
  float currentAngle = 0;      // deg, within +-MaxAngle
  float prevAngle = 0;         // pointer angle at the previous drag event
  float newAngle = 0;          // pointer angle at this drag event
  lw::vec2 centerPosition{0};  // canvas position of the wheel's centre, taken at start

  /// -1..1: the wheel's share of full lock (0 when MaxAngle is not authored).
  float getValue() const;

  void OnBeginDrag(lw::vec2 pointer);
  void OnDrag(lw::vec2 pointer);
  void OnEndDrag();
  void OnTouch() {}

  /// Turns the wheel by a signed amount, clamped to full lock (keys, as a drag would).
  void turn(float deltaDegrees);
  /// Puts the wheel at an angle, clamped to full lock (an analogue stick).
  void setAngle(float degrees);
  /// While held by a non-pointer control the wheel does not centre itself.
  void hold(bool held) { heldByControl_ = held; }

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  // Pointer events of the wheel image.
  // The drag starts once the finger has moved a little: that first stretch turns it too.
  void onBeginDrag(const lw::PointerEvent& e) override {
    OnBeginDrag(e.pressPosition);
    OnDrag(e.position);
  }
  void onDrag(const lw::PointerEvent& e) override { OnDrag(e.position); }
  void onEndDrag(const lw::PointerEvent&) override { OnEndDrag(); }
  void onPointerDown(const lw::PointerEvent&) override { OnTouch(); }
  bool handlesDrag() const override { return true; }
  bool handlesPress() const override { return true; }

 private:
  void applyRotation();
  bool heldByControl_ = false;
};

}  // namespace laneway
