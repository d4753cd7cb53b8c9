#pragma once
// A canvas: the root of a UI tree, drawn over the 3D picture in sort order. Its rect covers
// the screen at the reference height of 1080 pixels. `receivesInput` is its input-receiver
// switch: when off, pointers pass through it.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace lw {

struct UiSettings {
  vec2 referenceResolution{1920, 1080};  // reference pixels; the height is matched
  float dragThreshold = 10;              // reference pixels a pointer moves before a drag starts
};

class Canvas : public Behaviour<Canvas> {
 public:
  int sortOrder = 0;
  bool receivesInput = true;
  /// Canvas size in reference pixels: 1080 high, as wide as the screen's aspect allows.
  static vec2 size();
  /// Reference pixels per screen pixel is 1080 / screen height.
  static vec2 screenToCanvas(vec2 screenPixels);
  static vec2 canvasToScreen(vec2 canvasPoint);
  static const UiSettings& settings();

  /// The active and enabled canvases of the current world in the order a walk of the loaded
  /// scenes meets them. Drawing and the pointer's hit test ask for it every frame, so it is
  /// kept and made again only after some canvas has been enabled or disabled (a screen shown
  /// or hidden), not by walking every object of the scene each time.
  static const std::vector<Canvas*>& enabledInSceneOrder();

  ~Canvas() override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace lw
