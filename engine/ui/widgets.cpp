/*
 * Builds UI elements by adding components and filling in their fields. Some builders create a
 * child under a parent; the others dress an element that the caller already has. The larger ones
 * are made of the smaller: a label is a filled child with text, and a button is a box with a
 * label. Apart from sizeInLayout, which reuses its component, a repeated call adds another
 * component or child.
 */
#include "engine/ui/widgets.h"

namespace lw::ui {

SceneObject& canvas(Scene& scene, std::string name, int sortOrder) {
  SceneObject& o = scene.createObject(std::move(name));
  // Children look for a RectTransform on their direct parent, so the root needs one too.
  o.addComponent<RectTransform>();
  o.addComponent<Canvas>().sortOrder = sortOrder;
  return o;
}

SceneObject& fill(SceneObject& parent, std::string name, Padding insets) {
  SceneObject& o = parent.createChild(std::move(name));
  auto& rt = o.addComponent<RectTransform>();
  rt.setAnchors({0, 0}, {1, 1});
  // With stretched anchors the rect is the parent's grown by sizeDelta, about the pivot.
  rt.pivot = {0, 0};
  rt.anchoredPosition = {insets.left, insets.bottom};
  // In a parent 400 wide, insets of 10 left and 30 right give a width of 400 - 40 = 360, starting
  // 10 from the left edge.
  rt.sizeDelta = {-(insets.left + insets.right), -(insets.top + insets.bottom)};
  return o;
}

SceneObject& placed(SceneObject& parent, std::string name, vec2 anchor, vec2 size, vec2 offset) {
  SceneObject& o = parent.createChild(std::move(name));
  auto& rt = o.addComponent<RectTransform>();
  rt.setAnchors(anchor, anchor);
  // Using the anchor as pivot lines up matching points: anchor {1, 1} with offset {-20, -20} puts
  // the top right corner 20 inside the parent's.
  rt.pivot = anchor;
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  return o;
}

SceneObject& item(SceneObject& parent, std::string name, vec2 preferredSize) {
  SceneObject& o = placed(parent, std::move(name), {0, 1}, preferredSize);
  sizeInLayout(o, preferredSize);
  return o;
}

// A second call overwrites both values, so leaving out `flexible` sets the share back to zero.
LayoutElement& sizeInLayout(SceneObject& element, vec2 preferredSize, vec2 flexible) {
  auto* e = element.getComponent<LayoutElement>();
  if (!e) e = &element.addComponent<LayoutElement>();
  e->preferredSize = preferredSize;
  e->flexible = flexible;
  return *e;
}

Image& box(SceneObject& element, Color color, bool raycastTarget) {
  auto& img = element.addComponent<Image>();
  img.sprite = roundedBoxSprite();
  img.type = ImageType::Sliced;
  img.color = color;
  img.raycastTarget = raycastTarget;
  return img;
}

// Use it on an element that fills its canvas, since the scrim covers no more than the element's
// own rect.
UiScreen& modalRoot(SceneObject& element, std::function<void()> back) {
  auto& scrim = element.addComponent<Image>();
  scrim.color = theme().scrim;
  scrim.raycastTarget = true;  // pointers under the panel stop here
  auto& screen = element.addComponent<UiScreen>();
  screen.modal = true;
  // May be set after the screen has joined the stack, because the stack reads `back` only when
  // going back.
  screen.back = std::move(back);
  return screen;
}

namespace {
// The fields are set after the component is added, so they count from the next apply, in late
// update or through applyLayouts.
LayoutGroup& group(SceneObject& element, LayoutKind kind, float spacing, Padding padding, bool fitContent) {
  auto& g = element.addComponent<LayoutGroup>();
  g.kind = kind;
  g.spacing = spacing;
  g.padding = padding;
  g.fitContent = fitContent;
  return g;
}
}  // namespace

LayoutGroup& column(SceneObject& element, float spacing, Padding padding, bool fitContent) {
  return group(element, LayoutKind::Vertical, spacing, padding, fitContent);
}

LayoutGroup& row(SceneObject& element, float spacing, Padding padding, bool fitContent) {
  return group(element, LayoutKind::Horizontal, spacing, padding, fitContent);
}

// Starts without padding and does not fit its content; set those on the returned group if needed.
LayoutGroup& grid(SceneObject& element, int columns, vec2 cellSize, float spacing) {
  auto& g = group(element, LayoutKind::Grid, spacing, {}, false);
  g.columns = columns;
  g.cellSize = cellSize;
  return g;
}

Text& text(SceneObject& element, const std::string& initial, TextRole role, TextAlignment alignment) {
  auto& t = element.addComponent<Text>(initial);
  TextStyle style = theme().textStyle(role);
  t.fontSize = style.size;
  t.bold = style.bold;
  t.color = style.color;
  t.alignment = alignment;
  // Lets pointers through to what lies behind, such as a button's face.
  t.raycastTarget = false;
  return t;
}

Text& label(SceneObject& parent, std::string name, const std::string& initial, TextRole role, TextAlignment alignment) {
  return text(fill(parent, std::move(name)), initial, role, alignment);
}

Button& button(SceneObject& element, const std::string& caption, ButtonKind kind) {
  Image& face = box(element, theme().buttonColors(kind).normal, true);
  auto& b = element.addComponent<Button>();
  b.targetGraphic = &face;
  b.colors = theme().buttonColors(kind);
  // buttonLabel finds the child by this name, so the two must change together.
  label(element, "Label", caption, TextRole::Button);
  return b;
}

// Null when the button has no such child or the child has no Text, so check it for buttons made by
// hand.
Text* buttonLabel(const Button& b) {
  SceneObject* l = b.sceneObject().find("Label");
  return l ? l->getComponent<Text>() : nullptr;
}

// Sets the range and rounding only; the starting value is left to the caller.
Slider& slider(SceneObject& element, float minValue, float maxValue, bool wholeNumbers) {
  auto& s = element.addComponent<Slider>();
  s.minValue = minValue;
  s.maxValue = maxValue;
  s.wholeNumbers = wholeNumbers;
  // The slider draws its own track; this transparent image makes the whole rect a target.
  element.addComponent<Image>().color = {0, 0, 0, 0};
  return s;
}

}  // namespace lw::ui
