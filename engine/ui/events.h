#pragma once
// Pointer events: a pointer (mouse or finger) goes down on the topmost element under it
// whose graphic is a raycast target, on a canvas that receives input. The event goes to the
// nearest handler up from that element. Moving past the drag threshold begins a drag; lifting
// ends it, and lifting over the pressed element clicks it. Each pointer is followed on its
// own, so a pedal and the wheel can be held together.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace lw {

struct PointerEvent {
  int pointerId = 0;
  vec2 position{0};       // canvas space (reference pixels, origin bottom left)
  vec2 delta{0};          // since the previous event of this pointer, canvas space
  vec2 pressPosition{0};  // where it went down
  vec2 screenPosition{0}; // screen pixels
};

/// Mix into a component to hear pointer events on its scene object.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  /// Whether this handler takes that kind of event (drags go to the nearest drag handler).
  virtual bool handlesDrag() const { return false; }
  virtual bool handlesClick() const { return false; }
  virtual bool handlesPress() const { return false; }
};

/// A component with replaceable callbacks for every pointer event.
class PointerEvents : public Behaviour<PointerEvents>, public PointerHandler {
 public:
  using Callback = std::function<void(const PointerEvent&)>;
  Callback down, up, click, beginDrag, drag, endDrag;
  void onPointerDown(const PointerEvent& e) override { if (down) down(e); }
  void onPointerUp(const PointerEvent& e) override { if (up) up(e); }
  void onPointerClick(const PointerEvent& e) override { if (click) click(e); }
  void onBeginDrag(const PointerEvent& e) override { if (beginDrag) beginDrag(e); }
  void onDrag(const PointerEvent& e) override { if (drag) drag(e); }
  void onEndDrag(const PointerEvent& e) override { if (endDrag) endDrag(e); }
  bool handlesDrag() const override { return beginDrag || drag || endDrag; }
  bool handlesClick() const override { return bool(click); }
  bool handlesPress() const override { return down || up; }
};

/// One pointer's state this frame, as the platform reports it (screen pixels, origin bottom left).
struct PointerSample {
  int id = 0;
  vec2 screenPosition{0};
  bool down = false;  // went down this frame
  bool held = false;  // is down
  bool up = false;    // was lifted this frame
};

/// Routes pointer samples to UI handlers; the main loop feeds it once a frame.
class EventSystem {
 public:
  void process(const std::vector<PointerSample>& pointers);
  /// The topmost raycast-target element under a canvas point, or nullptr.
  static SceneObject* hitTest(vec2 canvasPoint);
  /// True while some pointer is pressing a UI element (the game ignores such touches).
  bool pointerOverUi(int pointerId) const;

 private:
  struct Tracked {
    int id;
    Ref<SceneObject> pressed;     // the element hit on down
    Ref<Component> pressHandler;  // handler that took down/up
    Ref<Component> clickHandler;
    Ref<Component> dragHandler;
    vec2 pressPosition{0}, lastPosition{0};
    bool dragging = false;
  };
  std::vector<Tracked> tracked_;
};

}  // namespace lw
