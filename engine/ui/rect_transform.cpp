/*
 * Works out rects, points and matrices from anchors, and keeps the list of enabled canvases. A
 * rect depends on its parent's rect, which asks its own parent in turn, so a query climbs to a
 * canvas or to an element without a UI parent, and no rect is stored. The matrices climb the same
 * way. The canvas list is shared, and is rebuilt on demand after a canvas, scene or world change.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace lw {
namespace {
// glm indexes by column first, so positive degrees turn counter-clockwise: 90 sends (1, 0) to (0,
// 1).
mat4 rotateZ(float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  mat4 m(1);
  m[0][0] = c;
  m[0][1] = s;
  m[1][0] = -s;
  m[1][1] = c;
  return m;
}
}  // namespace

// Looks at the direct parent alone: a plain object in between ends the chain, and the element is
// then placed on the screen.
RectTransform* RectTransform::parentRect() const {
  SceneObject* p = sceneObject().parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return sceneObject().getComponentInParent<Canvas>(); }

Rect RectTransform::rectInParent() const {
  // A canvas covers the screen; another element sits in its parent's local space (the
  // parent's pivot at the origin), or on the screen when it has no UI parent.
  if (getComponent<Canvas>()) return Rect{{0, 0}, Canvas::size()};
  RectTransform* parent = parentRect();
  Rect pr = parent ? parent->localRect() : Rect{{0, 0}, Canvas::size()};
  vec2 aMin = pr.min + pr.size() * anchorMin;
  vec2 aMax = pr.min + pr.size() * anchorMax;
  // With a parent spanning -200 to 200, anchors 0 and 1, sizeDelta -40, pivot 0 and
  // anchoredPosition 20, the size is 360, the pivot lands at -180 and the rect spans -180 to 180.
  vec2 size = (aMax - aMin) + sizeDelta;
  vec2 pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
  return Rect{pivotPos - size * pivot, pivotPos - size * pivot + size};
}

Rect RectTransform::localRect() const {
  vec2 s = rectInParent().size();
  return Rect{-s * pivot, s - s * pivot};
}

float RectTransform::rotationZ() const { return transform().localEulerAngles().z; }
void RectTransform::setRotationZ(float degrees) {
  vec3 e = transform().localEulerAngles();
  transform().setLocalEulerAngles({e.x, e.y, degrees});
}

mat4 RectTransform::localMatrix() const {
  Rect r = rectInParent();
  vec2 pivotPos = r.min + r.size() * pivot;
  vec3 scale = transform().localScale();
  // Read right to left: scale, turn, then move to the pivot. Moving first would scale and turn the
  // offset as well.
  return glm::translate(mat4(1), vec3(pivotPos, 0)) * rotateZ(rotationZ()) * glm::scale(mat4(1), vec3(scale.x, scale.y, 1));
}

mat4 RectTransform::canvasMatrix() const {
  RectTransform* parent = parentRect();
  if (!parent || getComponent<Canvas>()) return localMatrix();
  return parent->canvasMatrix() * localMatrix();
}

vec2 RectTransform::localToCanvas(vec2 local) const { return vec2(canvasMatrix() * vec4(local, 0, 1)); }

vec2 RectTransform::canvasToLocal(vec2 p) const { return vec2(glm::inverse(canvasMatrix()) * vec4(p, 0, 1)); }

bool RectTransform::containsCanvasPoint(vec2 p) const { return localRect().contains(canvasToLocal(p)); }

Rect RectTransform::canvasRect() const {
  Rect l = localRect();
  vec2 a = localToCanvas(l.min), b = localToCanvas(l.max);
  return Rect{glm::min(a, b), glm::max(a, b)};
}

// --- Canvas ------------------------------------------------------------------------------

namespace {
struct EnabledCanvases {
  std::vector<Canvas*> inSceneOrder;
  bool stale = true;  // a canvas was enabled or disabled since the list was made
  // The scenes walked: a scene loaded or unloaded, or another world, also makes it anew.
  const World* world = nullptr;
  std::vector<Scene*> scenes;
};
EnabledCanvases& enabledCanvases() {
  static EnabledCanvases e;
  return e;
}
}  // namespace

// The list holds raw pointers, so a canvas that goes away must mark it stale before the next read.
Canvas::~Canvas() { enabledCanvases().stale = true; }
void Canvas::onEnable() { enabledCanvases().stale = true; }
void Canvas::onDisable() { enabledCanvases().stale = true; }

// The result refers to the shared list, which a later call may refill.
const std::vector<Canvas*>& Canvas::enabledInSceneOrder() {
  EnabledCanvases& e = enabledCanvases();
  const World* world = World::exists() ? &World::current() : nullptr;
  if (!e.stale && world == e.world && (!world || world->loadedScenes() == e.scenes)) return e.inSceneOrder;
  e.inSceneOrder.clear();
  e.world = world;
  e.scenes.clear();
  if (world) {
    e.scenes = world->loadedScenes();
    world->forEachComponent<Canvas>([&](Canvas& c) {
      if (c.isActiveAndEnabled()) e.inSceneOrder.push_back(&c);
    });
  }
  e.stale = false;
  return e.inSceneOrder;
}

const UiSettings& Canvas::settings() {
  static UiSettings s;
  return s;
}

vec2 Canvas::size() {
  float h = settings().referenceResolution.y;
  return {h * float(Screen::width()) / float(Screen::height()), h};
}

// One factor serves both axes, as the width follows the aspect: with a reference height of 1080, a
// 2560 x 1440 screen scales by 0.75.
vec2 Canvas::screenToCanvas(vec2 screen) { return screen * (settings().referenceResolution.y / float(Screen::height())); }
vec2 Canvas::canvasToScreen(vec2 c) { return c * (float(Screen::height()) / settings().referenceResolution.y); }

}  // namespace lw
