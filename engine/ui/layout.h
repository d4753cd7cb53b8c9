#pragma once
// Layout containers: a LayoutGroup places its active children in a column, a row or a grid,
// inside its padding and with spacing between them; each child keeps its preferred size (a
// LayoutElement's, else a nested group's content, else its own rect) and may take a share of
// the free space. Layout runs top down: a group sets its children's rects, then nested groups
// place their own children. Groups lay themselves out when enabled and in every late update
// (parents wake, and so update, before children); `applyLayouts` does it at once for a tree.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace lw {

class RectTransform;

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;  // reference pixels
  static Padding all(float p) { return {p, p, p, p}; }
  static Padding symmetric(float horizontal, float vertical) { return {horizontal, horizontal, vertical, vertical}; }
};

/// What a child asks of the group that places it.
class LayoutElement : public Behaviour<LayoutElement> {
 public:
  vec2 preferredSize{-1};  // reference pixels; a negative axis takes the child's own rect size
  vec2 flexible{0};        // share of the free space along each axis (0: none)
  bool ignoreLayout = false;  // placed by hand, not by the group
};

enum class LayoutKind { Vertical, Horizontal, Grid };

class LayoutGroup : public Behaviour<LayoutGroup> {
 public:
  LayoutKind kind = LayoutKind::Vertical;
  Padding padding;
  float spacing = 0;          // reference pixels between children (grid: both axes)
  vec2 childAlignment{0.5f};  // where the children sit in leftover space: 0 left/bottom, 1 right/top
  bool stretchAcross = true;  // a column's children take its width; a row's, its height
  bool fitContent = false;    // the group's own size follows its content (anchors unstretched)
  // Grid only.
  vec2 cellSize{200, 100};    // reference pixels
  int columns = 2;

  /// Places the active children now (nested groups are left to their own turn).
  void apply();
  /// The size the content needs, padding included.
  vec2 preferredSize() const;

  void onEnable() override { apply(); }
  void lateUpdate() override { apply(); }

 private:
  void applyLine(bool vertical);
  void applyGrid();
};

/// The size a child asks for in a group (see LayoutElement).
vec2 preferredSizeOf(const SceneObject& child);
/// Runs every active group of the tree now, parents first (tests, builders, hit tests).
void applyLayouts(SceneObject& root);

}  // namespace lw
