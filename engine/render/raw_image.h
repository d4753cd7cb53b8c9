#pragma once
// A UI element that shows a render texture (a camera's picture, the minimap) in its rect.
// Plain data: the UI renderer draws it.
#include <memory>

#include "engine/render/material.h"
#include "engine/ui/graphics.h"

namespace lw {

/// Shows a render texture (a camera's picture) in its rect.
class RawImage : public Behaviour<RawImage, Graphic> {
 public:
  std::shared_ptr<RenderTexture> texture;
  vec4 uvRect{0, 0, 1, 1};  // x, y, width, height in the texture
};

}  // namespace lw
