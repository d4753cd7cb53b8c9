/*
 * Drives a whole engine without a window: calls queue input or look up scene objects, and the
 * engine's own frames then carry that input through. An object is searched for depth first by
 * path, laid out, and reduced to a canvas point, which becomes a screen pointer on the headless
 * platform. Queued input does nothing until a frame runs, so calls that do not advance frames
 * themselves rely on the caller to do it.
 */
#include "engine/app/play.h"

#include <cmath>

#include "engine/app/desktop_platform.h"
#include "engine/app/recording.h"

#include "engine/core/time.h"
#include "engine/platform/device_language.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace lw {
namespace {

std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    // Empty parts are dropped, so "/Dialog//Yes" gives "Dialog" and "Yes". A path of slashes alone
    // gives no parts, and findPath() then finds nothing.
    if (slash != 0) parts.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return parts;
}

/// The first descendant of `from` (depth first) that matches the rest of the path, each part
/// a descendant of the one before.
SceneObject* resolveBelow(SceneObject& from, const std::vector<std::string_view>& parts, std::size_t next,
                          bool activeOnly) {
  if (next == parts.size()) return &from;
  for (std::size_t i = 0; i < from.childCount(); ++i) {
    SceneObject& c = *from.child(i);
    if (activeOnly && !c.activeInHierarchy()) continue;
    // A name match is only a try: if the rest of the path is not below this child, the search goes
    // on for the same part deeper down and then among the siblings. Two panels called "Dialog"
    // therefore both get searched for "Yes".
    if (c.name == parts[next])
      if (SceneObject* hit = resolveBelow(c, parts, next + 1, activeOnly)) return hit;
    if (SceneObject* hit = resolveBelow(c, parts, next, activeOnly)) return hit;
  }
  return nullptr;
}

SceneObject* findPath(const World& world, std::string_view path, bool activeOnly) {
  auto parts = splitPath(path);
  if (parts.empty()) return nullptr;
  for (Scene* s : world.loadedScenes())
    for (auto& root : s->roots()) {
      if (activeOnly && !root->activeInHierarchy()) continue;
      if (root->name == parts[0])
        if (SceneObject* hit = resolveBelow(*root, parts, 1, activeOnly)) return hit;
      // Starting again at part 0 lets the first part name an object below the root, not just the
      // root itself.
      if (SceneObject* hit = resolveBelow(*root, parts, 0, activeOnly)) return hit;
    }
  return nullptr;
}

/// Layout groups place their children in the late update; a press right after a panel was
/// shown must find its buttons where they will be drawn.
void layOutAll(const World& world) {
  for (Scene* s : world.loadedScenes())
    for (auto& root : s->roots()) applyLayouts(*root);
}

}  // namespace

Play::Play(PlaySettings settings) {
  auto platform = std::make_unique<HeadlessPlatform>(settings.frameTime);
  // The raw pointer is taken before ownership moves into the engine, so it is valid only while
  // engine_ lives.
  platform_ = platform.get();
  EngineSettings es;
  es.dataDir = settings.dataDir;
  es.seeded = true;
  es.seed = settings.seed;
  es.width = settings.width;
  es.height = settings.height;
  if (settings.record) {
    *settings.record = {settings.seed, "", settings.width, settings.height, {}, {}};
    // The recorder wraps the headless platform, and platform_ still points at the inner one, so
    // scripted input enters below the recorder and is written down. The recorder keeps a
    // reference, so the caller's Recording must outlive the engine.
    engine_ = std::make_unique<Engine>(es, std::make_unique<RecordingPlatform>(std::move(platform), *settings.record));
  } else {
    engine_ = std::make_unique<Engine>(es, std::move(platform));
  }
  engine_->addSystem(std::make_unique<RenderSystem>(nullptr));  // visibility events without drawing
  DeviceLanguage::setOverride(settings.deviceLanguage);  // a run never depends on the machine's locale
}

Play::~Play() {
  // The engine goes first, so its teardown still runs under the language override.
  engine_.reset();
  DeviceLanguage::clearOverride();
}

void Play::boot(const std::string& name, SceneDefinition definition) {
  world().registerScene(name, std::move(definition));
  boot(name);
}

void Play::boot(const std::string& name) { world().loadSceneNow(name); }

void Play::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->frame();
}

void Play::seconds(double s) {
  // Rounds up to whole frames: at 0.25 s a frame, 1 s is 4 frames and 1.1 s is 5. The small
  // subtraction keeps a quotient a hair above 4 from costing a fifth frame.
  int n = static_cast<int>(std::ceil(s / platform_->frameTime() - 1e-9));
  frames(std::max(n, 0));
}

bool Play::runUntil(const std::function<bool()>& condition, double maxSeconds) {
  double end = Time::unscaledTime() + maxSeconds;
  // The condition is tested before the time limit, so one that already holds runs no frame, and
  // one met by the last frame still counts.
  while (!condition()) {
    if (Time::unscaledTime() >= end) return false;
    engine_->frame();
  }
  return true;
}

SceneObject* Play::find(const std::string& path, bool includeInactive) const {
  if (SceneObject* active = findPath(world(), path, true)) return active;
  return includeInactive ? findPath(world(), path, false) : nullptr;
}

std::string Play::label(const std::string& objectName) const {
  SceneObject* o = find(objectName);
  if (!o) return "";
  Text* t = o->getComponent<Text>();
  if (!t) t = o->getComponentInChildren<Text>(true);
  return t ? t->text() : "";
}

bool Play::active(const std::string& objectName) const {
  SceneObject* o = find(objectName);
  return o && o->activeInHierarchy();
}

std::optional<vec2> Play::centerOf(const std::string& objectName) const {
  layOutAll(world());
  SceneObject* o = find(objectName, false);
  if (!o) return std::nullopt;
  auto* rt = o->getComponent<RectTransform>();
  if (!rt) return std::nullopt;
  Rect l = rt->localRect();
  return rt->localToCanvas(l.center());
}

void Play::holdKey(Key key) {
  platform_->script([key] { Input::keyDown(key); });
}

void Play::releaseKey(Key key) {
  platform_->script([key] { Input::keyUp(key); });
}

void Play::tapKey(Key key) {
  holdKey(key);
  frames(1);
  // Only queued here: the key stays down until the caller runs another frame.
  releaseKey(key);
}

void Play::pointerDown(int id, vec2 c) { platform_->pointerDown(id, Canvas::canvasToScreen(c)); }
void Play::pointerMove(int id, vec2 c) { platform_->pointerMove(id, Canvas::canvasToScreen(c)); }
void Play::pointerUp(int id) { platform_->pointerUp(id); }

bool Play::press(const std::string& objectName) {
  auto c = centerOf(objectName);
  if (!c) return false;
  SceneObject* target = find(objectName, false);
  // The hit test comes before the frame, since the click may close or move what it hits. A hit on
  // a child of the target (a button's label) or on a parent of it counts as reaching it. The click
  // is sent even when something else is on top.
  SceneObject* top = EventSystem::hitTest(*c);
  bool reaches = top && (top == target || top->isChildOf(*target) || target->isChildOf(*top));
  constexpr int kPressPointer = 99;
  pointerDown(kPressPointer, *c);
  pointerUp(kPressPointer);
  frames(1);
  return reaches;
}

int Play::touch(const std::string& objectName, int pointerId) {
  auto c = centerOf(objectName);
  if (!c) return -1;
  pointerDown(pointerId, *c);
  return pointerId;
}

void Play::drag(vec2 from, vec2 to, int frameCount, int pointerId) {
  pointerDown(pointerId, from);
  frames(1);
  for (int i = 1; i <= frameCount; ++i) {
    // Even steps that end exactly on `to`: with 4 frames the pointer is at 1/4, 1/2, 3/4 and the
    // end. Press and lift add a frame each, so the drag takes frameCount + 2.
    pointerMove(pointerId, from + (to - from) * (float(i) / float(frameCount)));
    frames(1);
  }
  pointerUp(pointerId);
  frames(1);
}

}  // namespace lw
