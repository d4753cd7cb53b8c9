#pragma once
// The look every panel shares: text sizes by role, colours, the four button states and the
// 9-slice pictures of panels and buttons (rounded boxes drawn in code, tinted per use).
#include "engine/ui/graphics.h"

namespace lw {

enum class TextRole { Title, Heading, Body, Button, Small, Number };

struct TextStyle {
  float size = 36;  // reference pixels
  bool bold = false;
  Color color{1, 1, 1, 1};
};

/// Colours of a button in each state.
struct ButtonColors {
  Color normal{1, 1, 1, 1};
  Color hover{1, 1, 1, 1};
  Color pressed{1, 1, 1, 1};
  Color disabled{1, 1, 1, 1};
};

enum class ButtonKind { Primary, Secondary, Positive, Negative };

struct Theme {
  // Text sizes by role, reference pixels.
  float titleSize = 64, headingSize = 44, bodySize = 34, buttonSize = 32, smallSize = 26, numberSize = 48;
  Color text{0.96f, 0.97f, 1, 1};
  Color mutedText{0.72f, 0.76f, 0.84f, 1};
  Color accent{1.0f, 0.74f, 0.16f, 1};  // money, rewards, marks
  Color panel{0.09f, 0.11f, 0.16f, 1};
  Color panelInset{0.16f, 0.19f, 0.26f, 1};
  Color scrim{0, 0, 0, 0.55f};  // behind a modal
  Color focusRing{1.0f, 0.85f, 0.3f, 1};
  ButtonColors primary{{0.16f, 0.52f, 0.95f, 1}, {0.3f, 0.63f, 1, 1}, {0.1f, 0.38f, 0.75f, 1}, {0.3f, 0.33f, 0.4f, 0.8f}};
  ButtonColors secondary{{0.24f, 0.28f, 0.36f, 1}, {0.33f, 0.38f, 0.48f, 1}, {0.17f, 0.2f, 0.27f, 1}, {0.22f, 0.24f, 0.3f, 0.7f}};
  ButtonColors positive{{0.15f, 0.66f, 0.36f, 1}, {0.25f, 0.78f, 0.46f, 1}, {0.1f, 0.5f, 0.27f, 1}, {0.3f, 0.36f, 0.33f, 0.8f}};
  ButtonColors negative{{0.82f, 0.25f, 0.24f, 1}, {0.93f, 0.36f, 0.34f, 1}, {0.62f, 0.17f, 0.17f, 1}, {0.38f, 0.3f, 0.3f, 0.8f}};
  float cornerRadius = 18;       // reference pixels of the rounded boxes
  float buttonHeight = 96;       // reference pixels
  float panelPadding = 40;       // reference pixels inside a panel
  float spacing = 24;            // reference pixels between stacked elements
  float focusRingWidth = 5;      // reference pixels

  TextStyle textStyle(TextRole role) const;
  const ButtonColors& buttonColors(ButtonKind kind) const;
};

/// The game's theme (one look for every panel; it never changes while running).
const Theme& theme();

/// A white rounded box with its corners as 9-slice borders; tint it with an image's colour.
SpriteRef roundedBoxSprite();
/// A white rounded outline of the same shape (the focus ring).
SpriteRef roundedOutlineSprite();

}  // namespace lw
