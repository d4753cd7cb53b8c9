#pragma once
// Interactive UI elements: button, slider, toggle and scroll view. Each takes pointer events
// on its own scene object (see events.h) and calls typed handlers.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace lw {

/// A list of handlers: add, remove all, invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  void add(Handler h) { handlers_.push_back(std::move(h)); }
  void removeAll() { handlers_.clear(); }
  std::size_t count() const { return handlers_.size(); }
  void invoke(Args... args) const {
    auto copy = handlers_;  // a handler may replace the list while it runs
    for (auto& h : copy) h(args...);
  }

 private:
  std::vector<Handler> handlers_;
};

class Button : public Behaviour<Button>, public PointerHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  /// What a click does: the handlers run when the button is active, enabled and interactable.
  void click();
  void onPointerClick(const PointerEvent&) override { click(); }
  bool handlesClick() const override { return true; }
};

class Slider : public Behaviour<Slider>, public PointerHandler {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Event<float> onValueChanged;
  float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); notifies when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void onPointerDown(const PointerEvent& e) override { setFromPointer(e); }
  void onDrag(const PointerEvent& e) override { setFromPointer(e); }
  bool handlesPress() const override { return true; }
  bool handlesDrag() const override { return true; }

 private:
  void setFromPointer(const PointerEvent& e);
  float clampValue(float v) const;
  float value_ = 0;
};

class Toggle : public Behaviour<Toggle>, public PointerHandler {
 public:
  Event<bool> onValueChanged;
  bool interactable = true;
  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn_ = on; }
  void onPointerClick(const PointerEvent&) override {
    if (interactable && isActiveAndEnabled()) setIsOn(!isOn_);
  }
  bool handlesClick() const override { return true; }

 private:
  bool isOn_ = false;
};

/// A viewport (this element's rect) over a content element that drags within it. Drawing
/// clips the content to the viewport.
class ScrollView : public Behaviour<ScrollView>, public PointerHandler {
 public:
  Ref<RectTransform> content;
  bool horizontal = true, vertical = true;
  /// 0..1 along each axis: (0, 0) shows the content's bottom-left corner.
  vec2 normalizedPosition() const;
  void setNormalizedPosition(vec2 p);
  void onDrag(const PointerEvent& e) override;
  bool handlesDrag() const override { return true; }

 private:
  vec2 scrollRange() const;  // how far the content can move on each axis
};

}  // namespace lw
