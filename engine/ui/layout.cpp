/*
 * Lays out UI children from the top of the tree down: applyLayouts handles a group before its
 * children, so a nested group works within the rect its parent has just given it. A group asks its
 * children for their preferred sizes, which recurses into nested groups that fit their content,
 * then writes each child's anchors, pivot, position and size. Measuring and placing use the same
 * filter, so spacing is counted for exactly the children that are placed.
 */
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace lw {
namespace {

// A child that is inactive, ignored or without a RectTransform takes up no slot and no spacing, so
// the ones after it close the gap.
bool placedByGroup(const SceneObject& child) {
  if (!child.activeSelf() || !child.getComponent<RectTransform>()) return false;
  const auto* e = child.getComponent<LayoutElement>();
  return !(e && e->ignoreLayout);
}

// Visits the children the group places, in order. A walk rather than a list: groups lay out
// in every late update, and a list a frame would be an allocation a frame.
template <class Visit>
void forEachPlaced(const SceneObject& group, Visit visit) {
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (SceneObject* c = group.child(i); placedByGroup(*c)) visit(*c);
}

std::size_t placedCount(const SceneObject& group) {
  std::size_t n = 0;
  forEachPlaced(group, [&](SceneObject&) { ++n; });
  return n;
}

/// Gives a child the rect [topLeft, topLeft + size] of the group's local rect, measured from
/// its top-left corner (x right, y down).
void place(RectTransform& child, vec2 topLeft, vec2 size) {
  // With both anchors on the same corner, sizeDelta is the child's full size and does not depend
  // on the group's.
  child.setAnchors({0, 1}, {0, 1});
  child.pivot = {0, 1};
  child.anchoredPosition = {topLeft.x, -topLeft.y};
  child.sizeDelta = size;
}

vec2 flexibleOf(const SceneObject& child) {
  const auto* e = child.getComponent<LayoutElement>();
  return e ? e->flexible : vec2(0);
}

}  // namespace

// Later sources override earlier ones: the current rect, then a content-fitting group's own
// measure, then the LayoutElement. A negative axis there means no wish: (200, -1) over a rect of
// 100 by 40 gives 200 by 40.
vec2 preferredSizeOf(const SceneObject& child) {
  vec2 own = child.getComponent<RectTransform>() ? child.getComponent<RectTransform>()->size() : vec2(0);
  if (const auto* g = child.getComponent<LayoutGroup>(); g && g->fitContent) own = g->preferredSize();
  if (const auto* e = child.getComponent<LayoutElement>()) {
    if (e->preferredSize.x >= 0) own.x = e->preferredSize.x;
    if (e->preferredSize.y >= 0) own.y = e->preferredSize.y;
  }
  return own;
}

vec2 LayoutGroup::preferredSize() const {
  const std::size_t count = placedCount(sceneObject());
  vec2 content(0);
  if (kind == LayoutKind::Grid) {
    int n = static_cast<int>(count), cols = std::max(1, columns);
    // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows. With 2 children only 2 columns
    // count towards the width.
    int rows = (n + cols - 1) / cols;
    int usedCols = std::min(n, cols);
    content = {cellSize.x * float(usedCols) + spacing * float(std::max(0, usedCols - 1)),
               cellSize.y * float(rows) + spacing * float(std::max(0, rows - 1))};
  } else {
    // Indexing the vector by axis (0 is x, 1 is y) lets one piece of code serve rows and columns:
    // sizes add up along the line, while the largest one counts across it.
    const int along = kind == LayoutKind::Vertical ? 1 : 0, across = 1 - along;
    forEachPlaced(sceneObject(), [&](SceneObject& c) {
      vec2 p = preferredSizeOf(c);
      content[along] += p[along];
      content[across] = std::max(content[across], p[across]);
    });
    // The count is unsigned, so it is raised to 1 before the subtraction; an empty group would
    // otherwise wrap round to a huge number of gaps.
    content[along] += spacing * float(std::max<std::size_t>(1, count) - 1);
  }
  return content + vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void LayoutGroup::apply() {
  auto* rt = getComponent<RectTransform>();
  if (!rt) return;
  // Must come before placing, since applyLine and applyGrid read the group's size.
  if (fitContent) rt->sizeDelta = preferredSize();
  if (kind == LayoutKind::Grid)
    applyGrid();
  else
    applyLine(kind == LayoutKind::Vertical);
}

void LayoutGroup::applyLine(bool vertical) {
  const vec2 area = getComponent<RectTransform>()->size() -
                    vec2(padding.left + padding.right, padding.top + padding.bottom);
  const int along = vertical ? 1 : 0, across = 1 - along;
  float used = spacing * float(std::max<std::size_t>(1, placedCount(sceneObject())) - 1), weights = 0;
  forEachPlaced(sceneObject(), [&](SceneObject& c) {
    used += preferredSizeOf(c)[along];
    weights += flexibleOf(c)[along];
  });
  // Children are not shrunk when they ask for more than there is: free stays at 0 and the line
  // runs past the end of the area.
  float free = std::max(0.f, area[along] - used);
  // Leftover space shifts the line by the alignment when no child takes it. Along y the
  // alignment counts from the bottom, while placing counts from the top.
  float align = vertical ? 1 - childAlignment.y : childAlignment.x;
  float cursor = weights > 0 ? 0 : free * align;
  forEachPlaced(sceneObject(), [&](SceneObject& c) {
    vec2 size = preferredSizeOf(c);  // placing changes only the child's rect, not what it asks
    // Free space is shared by weight: 90 left over with weights 1 and 2 adds 30 and 60, and a
    // child of weight 0 keeps its size.
    if (weights > 0) size[along] += free * flexibleOf(c)[along] / weights;
    if (stretchAcross) size[across] = area[across];
    float acrossAlign = vertical ? childAlignment.x : 1 - childAlignment.y;
    // Negative for a child larger than the area: at an alignment of 0.5 it sticks out equally on
    // both sides.
    float offsetAcross = (area[across] - size[across]) * acrossAlign;
    vec2 topLeft;
    topLeft[along] = cursor;
    topLeft[across] = offsetAcross;
    place(*c.getComponent<RectTransform>(), topLeft + vec2(padding.left, padding.top), size);
    cursor += size[along] + spacing;
  });
}

void LayoutGroup::applyGrid() {
  const vec2 area = getComponent<RectTransform>()->size() -
                    vec2(padding.left + padding.right, padding.top + padding.bottom);
  const int cols = std::max(1, columns);
  // preferredSize includes the padding, which comes off again to leave the bare block of cells.
  vec2 block = preferredSize() - vec2(padding.left + padding.right, padding.top + padding.bottom);
  vec2 origin{(area.x - block.x) * childAlignment.x, (area.y - block.y) * (1 - childAlignment.y)};
  // A block larger than the area would get a negative origin; it is held at the top-left padding
  // instead.
  origin = glm::max(origin, vec2(0)) + vec2(padding.left, padding.top);
  int i = 0;
  forEachPlaced(sceneObject(), [&](SceneObject& c) {
    // Fills row by row: with 3 columns, i = 4 lands in column 1 of row 1, both counted from 0.
    int col = i % cols, row = i / cols;
    vec2 topLeft = origin + vec2(float(col), float(row)) * (cellSize + vec2(spacing));
    place(*c.getComponent<RectTransform>(), topLeft, cellSize);
    ++i;
  });
}

void applyLayouts(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  // A disabled group places nothing, but the walk still goes on to groups below it.
  if (auto* g = root.getComponent<LayoutGroup>(); g && g->enabled()) g->apply();
  for (std::size_t i = 0; i < root.childCount(); ++i) applyLayouts(*root.child(i));
}

}  // namespace lw
