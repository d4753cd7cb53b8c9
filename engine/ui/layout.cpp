#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace lw {
namespace {

bool placedByGroup(const SceneObject& child) {
  if (!child.activeSelf() || !child.getComponent<RectTransform>()) return false;
  const auto* e = child.getComponent<LayoutElement>();
  return !(e && e->ignoreLayout);
}

std::vector<SceneObject*> placedChildren(const SceneObject& group) {
  std::vector<SceneObject*> out;
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (SceneObject* c = group.child(i); placedByGroup(*c)) out.push_back(c);
  return out;
}

/// Gives a child the rect [topLeft, topLeft + size] of the group's local rect, measured from
/// its top-left corner (x right, y down).
void place(RectTransform& child, vec2 topLeft, vec2 size) {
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
  auto children = placedChildren(sceneObject());
  vec2 content(0);
  if (kind == LayoutKind::Grid) {
    int n = static_cast<int>(children.size()), cols = std::max(1, columns);
    int rows = (n + cols - 1) / cols;
    int usedCols = std::min(n, cols);
    content = {cellSize.x * float(usedCols) + spacing * float(std::max(0, usedCols - 1)),
               cellSize.y * float(rows) + spacing * float(std::max(0, rows - 1))};
  } else {
    const int along = kind == LayoutKind::Vertical ? 1 : 0, across = 1 - along;
    for (SceneObject* c : children) {
      vec2 p = preferredSizeOf(*c);
      content[along] += p[along];
      content[across] = std::max(content[across], p[across]);
    }
    content[along] += spacing * float(std::max<std::size_t>(1, children.size()) - 1);
  }
  return content + vec2(padding.left + padding.right, padding.top + padding.bottom);
}

void LayoutGroup::apply() {
  auto* rt = getComponent<RectTransform>();
  if (!rt) return;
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
  auto children = placedChildren(sceneObject());
  std::vector<vec2> sizes;
  float used = spacing * float(std::max<std::size_t>(1, children.size()) - 1), weights = 0;
  for (SceneObject* c : children) {
    sizes.push_back(preferredSizeOf(*c));
    used += sizes.back()[along];
    weights += flexibleOf(*c)[along];
  }
  float free = std::max(0.f, area[along] - used);
  // Leftover space shifts the line by the alignment when no child takes it. Along y the
  // alignment counts from the bottom, while placing counts from the top.
  float align = vertical ? 1 - childAlignment.y : childAlignment.x;
  float cursor = weights > 0 ? 0 : free * align;
  for (std::size_t i = 0; i < children.size(); ++i) {
    vec2 size = sizes[i];
    if (weights > 0) size[along] += free * flexibleOf(*children[i])[along] / weights;
    if (stretchAcross) size[across] = area[across];
    float acrossAlign = vertical ? childAlignment.x : 1 - childAlignment.y;
    float offsetAcross = (area[across] - size[across]) * acrossAlign;
    vec2 topLeft;
    topLeft[along] = cursor;
    topLeft[across] = offsetAcross;
    place(*children[i]->getComponent<RectTransform>(), topLeft + vec2(padding.left, padding.top), size);
    cursor += size[along] + spacing;
  }
}

void LayoutGroup::applyGrid() {
  const vec2 area = getComponent<RectTransform>()->size() -
                    vec2(padding.left + padding.right, padding.top + padding.bottom);
  auto children = placedChildren(sceneObject());
  const int cols = std::max(1, columns);
  vec2 block = preferredSize() - vec2(padding.left + padding.right, padding.top + padding.bottom);
  vec2 origin{(area.x - block.x) * childAlignment.x, (area.y - block.y) * (1 - childAlignment.y)};
  origin = glm::max(origin, vec2(0)) + vec2(padding.left, padding.top);
  for (std::size_t i = 0; i < children.size(); ++i) {
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    vec2 topLeft = origin + vec2(float(col), float(row)) * (cellSize + vec2(spacing));
    place(*children[i]->getComponent<RectTransform>(), topLeft, cellSize);
  }
}

void applyLayouts(SceneObject& root) {
  if (!root.activeInHierarchy()) return;
  if (auto* g = root.getComponent<LayoutGroup>(); g && g->enabled()) g->apply();
  for (std::size_t i = 0; i < root.childCount(); ++i) applyLayouts(*root.child(i));
}

}  // namespace lw
