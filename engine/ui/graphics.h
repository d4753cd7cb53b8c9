#pragma once
// What UI elements show: text labels and images. Plain data that works headless; the
// renderer draws them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/resources.h"

namespace lw {

using Color = vec4;  // r, g, b, a in [0, 1]

/// A picture for UI images: a name and, once loaded, its pixels.
struct Sprite {
  std::string name;
  std::shared_ptr<const Bitmap> image;  // empty: drawn as a plain rect of the image's colour
  /// For 9-slice drawing: image pixels at the left, bottom, right and top edges that keep
  /// their size while the middle stretches. Drawn one image pixel to one reference pixel.
  vec4 border{0};
  bool hollow = false;  // the middle between the borders is fully transparent: sliced, it is not drawn
  static std::shared_ptr<Sprite> load(const std::string& resourceName);
};
using SpriteRef = std::shared_ptr<Sprite>;

/// Base of drawn elements: a colour and whether pointers can hit it.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
};

enum class TextAlignment { Left, Center, Right };

class Text : public Behaviour<Text, Graphic> {
 public:
  Text() = default;
  explicit Text(std::string initial) : text_(std::move(initial)) {}
  const std::string& text() const { return text_; }
  void setText(std::string value) { text_ = std::move(value); }
  float fontSize = 36;  // reference pixels
  bool bold = false;
  TextAlignment alignment = TextAlignment::Center;

 private:
  std::string text_;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
/// Simple stretches the picture; Sliced keeps the sprite's borders (9-slice panels and
/// buttons); Filled draws a part of it (bars, radial timers).
enum class ImageType { Simple, Filled, Sliced };

class Image : public Behaviour<Image, Graphic> {
 public:
  SpriteRef sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 fills from the left, 1 from the right. Radial: 0 starts at the bottom,
  /// 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;
  /// Sliced only: false draws the borders alone, as a frame round a picture laid over its middle.
  bool fillCenter = true;
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1;
};

}  // namespace lw
