#include "engine/ui/theme.h"

#include <algorithm>
#include <cmath>

namespace lw {
namespace {

/// A rounded box of radius r in a (2r + 2) square picture: the corners are the 9-slice
/// borders and the two middle rows and columns stretch. `ring` > 0 keeps only an outline
/// that many pixels wide. Edges are anti-aliased over one pixel.
SpriteRef makeRoundedBox(int radius, float ring, const char* name) {
  const int size = radius * 2 + 2;
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = bitmap->height = size;
  bitmap->rgba.assign(std::size_t(size) * size * 4, 255);
  const float r = float(radius);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance outside the rounded rect whose straight edges are the picture's edges.
      vec2 p{float(x) + 0.5f, float(y) + 0.5f};
      vec2 nearest = glm::clamp(p, vec2(r), vec2(float(size) - r));
      float inside = r - glm::length(p - nearest);  // > 0 inside, px
      float alpha = std::clamp(inside + 0.5f, 0.f, 1.f);
      if (ring > 0) alpha *= std::clamp(ring - inside + 0.5f, 0.f, 1.f);
      bitmap->rgba[(std::size_t(y) * size + x) * 4 + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
  auto sprite = std::make_shared<Sprite>();
  sprite->name = name;
  sprite->image = std::move(bitmap);
  sprite->border = vec4(r);
  sprite->hollow = ring > 0 && ring + 0.5f <= r;  // a ring narrower than the corners leaves the middle clear
  return sprite;
}

}  // namespace

TextStyle Theme::textStyle(TextRole role) const {
  switch (role) {
    case TextRole::Title: return {titleSize, true, text};
    case TextRole::Heading: return {headingSize, true, text};
    case TextRole::Body: return {bodySize, false, text};
    case TextRole::Button: return {buttonSize, true, text};
    case TextRole::Small: return {smallSize, false, mutedText};
    case TextRole::Number: return {numberSize, true, accent};
  }
  return {};
}

const ButtonColors& Theme::buttonColors(ButtonKind kind) const {
  switch (kind) {
    case ButtonKind::Primary: return primary;
    case ButtonKind::Secondary: return secondary;
    case ButtonKind::Positive: return positive;
    case ButtonKind::Negative: return negative;
  }
  return primary;
}

const Theme& theme() {
  static const Theme t;
  return t;
}

SpriteRef roundedBoxSprite() {
  static const SpriteRef s = makeRoundedBox(int(theme().cornerRadius), 0, "rounded-box");
  return s;
}

SpriteRef roundedOutlineSprite() {
  static const SpriteRef s = makeRoundedBox(int(theme().cornerRadius), theme().focusRingWidth, "rounded-outline");
  return s;
}

}  // namespace lw
