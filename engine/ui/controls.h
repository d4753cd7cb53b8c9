#pragma once
// Interactive UI elements: button, slider, toggle and scroll view. Each takes pointer events
// on its own scene object (see events.h) and calls typed handlers.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/theme.h"

namespace lw {

/// A list of handlers: add (keeping an id to remove one later), remove all, invoke.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  int add(Handler h) {
    handlers_.push_back({nextId_, std::move(h)});
    return nextId_++;
  }
  void remove(int id) { std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; }); }
  void removeAll() { handlers_.clear(); }
  std::size_t count() const { return handlers_.size(); }
  void invoke(Args... args) const {
    auto copy = handlers_;  // a handler may replace the list while it runs
    for (auto& e : copy) e.handler(args...);
  }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int nextId_ = 1;
};

/// What a button, slider or toggle shows: normal, under the mouse or focused, held, or
/// not interactable.
enum class SelectionState { Normal, Hover, Pressed, Disabled };

/// Mixed into the controls that keyboard and gamepad focus can reach (see screen_stack.h).
class Selectable {
 public:
  virtual ~Selectable() = default;
  bool hovered = false;  // the mouse is over it (set by the screen stack)
  bool focused = false;  // keyboard or gamepad focus is on it (set by the screen stack)
  virtual bool canSelect() const = 0;
  /// Enter, Space or the pad's A on the focused control.
  virtual void submit() {}
  /// Left or right on the focused control (-1 or 1); true when the control used it.
  virtual bool step(int /*direction*/) { return false; }
};

class Button : public Behaviour<Button>, public PointerHandler, public Selectable {
 public:
  Event<> onClick;
  bool interactable = true;
  /// The image tinted by the state colours (none: nothing is tinted).
  Ref<Image> targetGraphic;
  ButtonColors colors;
  /// What a click does: the handlers run when the button is active, enabled and interactable.
  void click();
  SelectionState state() const;
  void onPointerClick(const PointerEvent&) override { click(); }
  void onPointerDown(const PointerEvent&) override { pressed_ = true; }
  void onPointerUp(const PointerEvent&) override { pressed_ = false; }
  bool handlesClick() const override { return true; }
  bool handlesPress() const override { return true; }
  bool canSelect() const override { return interactable && isActiveAndEnabled(); }
  void submit() override { click(); }
  void onDisable() override { pressed_ = hovered = focused = false; }
  void lateUpdate() override;
  void onCloned(const CloneMap& map) override;

 private:
  bool pressed_ = false;
};

class Slider : public Behaviour<Slider>, public PointerHandler, public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  bool showHandle = true;  // off for a progress bar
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
  bool canSelect() const override { return interactable && isActiveAndEnabled(); }
  /// A twentieth of the range a step (at least 1 for whole numbers).
  bool step(int direction) override;

 private:
  void setFromPointer(const PointerEvent& e);
  float clampValue(float v) const;
  float value_ = 0;
};

class Toggle : public Behaviour<Toggle>, public PointerHandler, public Selectable {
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
  bool canSelect() const override { return interactable && isActiveAndEnabled(); }
  void submit() override { setIsOn(!isOn_); }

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
