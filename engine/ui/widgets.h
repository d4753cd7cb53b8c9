#pragma once
// Builders for panels made in code: each makes one named element with its rect and visuals in
// the theme's look and returns it, so a panel reads as a short tree of calls.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/theme.h"

namespace lw::ui {

/// A canvas root object covering the screen; higher sort orders draw (and take input) on top.
SceneObject& canvas(Scene& scene, std::string name, int sortOrder = 0);
/// A child element stretched over its parent, inside `insets`.
SceneObject& fill(SceneObject& parent, std::string name, Padding insets = {});
/// A child element of a fixed size whose pivot sits at `anchor` of the parent (0..1 each
/// axis), moved by `offset` reference pixels.
SceneObject& placed(SceneObject& parent, std::string name, vec2 anchor, vec2 size, vec2 offset = vec2(0));
/// A child element sized by the layout group it sits in.
SceneObject& item(SceneObject& parent, std::string name, vec2 preferredSize);
/// Gives an element the layout size it asks for, and a share of the free space.
LayoutElement& sizeInLayout(SceneObject& element, vec2 preferredSize, vec2 flexible = vec2(0));

/// A tinted rounded box (9-slice) on the element; not a pointer target unless asked.
Image& box(SceneObject& element, Color color, bool raycastTarget = false);
/// A full-screen modal root: a dim scrim that takes every pointer under the panel, and a
/// UiScreen that the stack puts on top while it is shown.
UiScreen& modalRoot(SceneObject& element, std::function<void()> back = {});

LayoutGroup& column(SceneObject& element, float spacing, Padding padding = {}, bool fitContent = false);
LayoutGroup& row(SceneObject& element, float spacing, Padding padding = {}, bool fitContent = false);
LayoutGroup& grid(SceneObject& element, int columns, vec2 cellSize, float spacing);

/// A text label in the element's rect.
Text& text(SceneObject& element, const std::string& initial, TextRole role,
           TextAlignment alignment = TextAlignment::Center);
/// A child element with a label filling it.
Text& label(SceneObject& parent, std::string name, const std::string& initial, TextRole role,
            TextAlignment alignment = TextAlignment::Center);
/// A themed button on the element: a rounded box tinted by state, with a child "Label".
Button& button(SceneObject& element, const std::string& caption, ButtonKind kind = ButtonKind::Primary);
/// The label of a button made by `button`.
Text* buttonLabel(const Button& b);
Slider& slider(SceneObject& element, float minValue, float maxValue, bool wholeNumbers);

}  // namespace lw::ui
