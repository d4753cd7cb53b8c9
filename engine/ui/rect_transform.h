#pragma once
// UI layout. A UI element's rect is given by anchors (fractions of the parent's rect), a
// pivot (fraction of its own rect), an anchored position (pivot offset from the anchors, in
// reference pixels) and a size delta (size beyond the anchors' span). Rotation and scale are
// the scene object's local rotation and scale, about the pivot. Canvas space: origin at the
// bottom left, y up, 1080 reference pixels high (the width follows the screen's aspect).
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace lw {

struct Rect {
  vec2 min{0}, max{0};
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
  bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas;

class RectTransform : public Behaviour<RectTransform> {
 public:
  vec2 anchorMin{0.5f}, anchorMax{0.5f};
  vec2 pivot{0.5f};
  vec2 anchoredPosition{0};
  vec2 sizeDelta{100};

  /// Sets both anchors (stretch when they differ).
  void setAnchors(vec2 min, vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  /// The rect in its parent's space, before rotation and scale.
  Rect rectInParent() const;
  /// The rect's size in reference pixels.
  vec2 size() const { return rectInParent().size(); }
  /// The unrotated rect in canvas space (scales applied, rotation ignored).
  Rect canvasRect() const;
  /// Maps a point of this element's local space (pivot at origin) to canvas space, with the
  /// rotations and scales of this element and its UI ancestors.
  vec2 localToCanvas(vec2 local) const;
  /// The inverse of localToCanvas.
  vec2 canvasToLocal(vec2 canvasPoint) const;
  /// True when a canvas-space point falls inside the (rotated) rect.
  bool containsCanvasPoint(vec2 canvasPoint) const;
  /// Local rect with the pivot at the origin.
  Rect localRect() const;
  /// The canvas that this element is drawn on (nearest up the hierarchy).
  Canvas* canvas() const;
  /// The parent element's rect transform, if any.
  RectTransform* parentRect() const;
  /// Z rotation in degrees (the scene object's local roll).
  float rotationZ() const;
  void setRotationZ(float degrees);
  mat4 localMatrix() const;  // element local space (pivot origin) -> parent local space (pivot origin)
  mat4 canvasMatrix() const;  // element local space -> canvas space
};

}  // namespace lw
