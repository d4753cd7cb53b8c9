/*
 * Turns pointer events, focus steps and clicks into values and handler calls. A slider's pointer
 * and step input both end in setValue, which clamps before it compares and so notifies only on a
 * real change. A scroll view stores no position of its own: it reads and writes its content's
 * anchoredPosition, kept between minus the scroll range and zero.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace lw {

void Button::click() {
  if (interactable && isActiveAndEnabled()) onClick.invoke();
}

SelectionState Button::state() const {
  // The order ranks the states: a held button that stops being interactable shows Disabled, and a
  // press hides the hover.
  if (!interactable) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered || focused) return SelectionState::Hover;
  return SelectionState::Normal;
}

void Button::lateUpdate() {
  if (!targetGraphic) return;
  switch (state()) {
    case SelectionState::Normal: targetGraphic->color = colors.normal; break;
    case SelectionState::Hover: targetGraphic->color = colors.hover; break;
    case SelectionState::Pressed: targetGraphic->color = colors.pressed; break;
    case SelectionState::Disabled: targetGraphic->color = colors.disabled; break;
  }
}

void Button::onCloned(const CloneMap& map) { targetGraphic = map.remap(targetGraphic); }

bool Slider::step(int direction) {
  float range = std::abs(maxValue - minValue);
  // A range of 5 gives a step of 0.25, which rounds to 0 and would never move the slider; the
  // minimum of 1 prevents that.
  float stepSize = wholeNumbers ? std::max(1.f, std::round(range / 20)) : range / 20;
  setValue(value_ + stepSize * float(direction) * (maxValue >= minValue ? 1.f : -1.f));
  return true;
}

float Slider::clampValue(float v) const {
  // std::clamp needs the lower bound first, so the two ends are sorted for a slider whose minValue
  // is above its maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  v = clampValue(v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

float Slider::normalizedValue() const { return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue); }

void Slider::setFromPointer(const PointerEvent& e) {
  auto* rt = getComponent<RectTransform>();
  if (!rt || !interactable) return;
  Rect r = rt->localRect();
  float t = clamp01((rt->canvasToLocal(e.position).x - r.min.x) / std::max(1e-6f, r.size().x));
  setValue(minValue + (maxValue - minValue) * t);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.invoke(isOn_);
}

vec2 ScrollView::scrollRange() const {
  auto* viewport = getComponent<RectTransform>();
  if (!viewport || !content) return vec2(0);
  // Content smaller than the viewport gets a range of 0 on that axis, so dragging there clamps it
  // to 0.
  return glm::max(content->size() - viewport->size(), vec2(0));
}

vec2 ScrollView::normalizedPosition() const {
  vec2 range = scrollRange();
  if (!content) return vec2(0);
  vec2 p = -content->anchoredPosition;
  return {range.x > 0 ? p.x / range.x : 0.f, range.y > 0 ? p.y / range.y : 0.f};
}

void ScrollView::setNormalizedPosition(vec2 n) {
  if (!content) return;
  content->anchoredPosition = -glm::clamp(n, vec2(0), vec2(1)) * scrollRange();
}

void ScrollView::onDrag(const PointerEvent& e) {
  if (!content) return;
  vec2 range = scrollRange();
  vec2 p = content->anchoredPosition + vec2(horizontal ? e.delta.x : 0, vertical ? e.delta.y : 0);
  content->anchoredPosition = glm::clamp(p, -range, vec2(0));
}


}  // namespace lw
