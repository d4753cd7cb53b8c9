/*
 * Limits an image's fill to 0..1 and loads sprites; a picture that fails to load is logged and
 * still yields a named sprite, with image left empty.
 */
#include "engine/ui/graphics.h"

#include <algorithm>

#include "engine/core/log.h"

namespace lw {

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.f, 1.f); }

std::shared_ptr<Sprite> Sprite::load(const std::string& resourceName) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = resourceName;
  ResourceError error;
  if (auto img = Resources::image(resourceName, &error))
    sprite->image = std::make_shared<const Bitmap>(std::move(*img));
  else
    Log::line("Sprite: " + error.message + "; a plain placeholder is shown");
  return sprite;
}

}  // namespace lw
