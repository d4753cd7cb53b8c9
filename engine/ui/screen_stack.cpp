/*
 * Keeps the shown screens in order and steers focus, hover and key presses for the top one.
 * Screens add and remove themselves as they are enabled and disabled. Each update first drops a
 * focus that no longer fits, then refreshes the hover, then reads the keys, which may go back,
 * move the focus or act on the focused control. The flags on the controls mirror the stack's own
 * refs, so both must change together.
 */
#include "engine/ui/screen_stack.h"

#include <algorithm>
#include <limits>

#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/events.h"

namespace lw {
namespace {

// Lists an object before its children, so the result is in tree order, which Tab and the default
// first focus follow. An inactive object cuts off its whole subtree.
void collectSelectables(SceneObject& o, std::vector<Component*>& out) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.components())
    if (Selectable* s = asSelectable(c.get()); s && s->canSelect()) out.push_back(c.get());
  for (std::size_t i = 0; i < o.childCount(); ++i) collectSelectables(*o.child(i), out);
}

vec2 centreOf(const Component& c) {
  const auto* rt = c.getComponent<RectTransform>();
  return rt ? rt->canvasRect().center() : vec2(0);
}

// The hit object may be a part of a control, such as a button's label, so the search climbs. A
// control that cannot be selected is passed over, and the climb goes on.
Component* selectableUp(SceneObject* o) {
  for (; o; o = o->parent())
    for (auto& c : o->components())
      if (Selectable* s = asSelectable(c.get()); s && s->canSelect()) return c.get();
  return nullptr;
}

}  // namespace

Selectable* asSelectable(Component* c) { return c ? dynamic_cast<Selectable*>(c) : nullptr; }

// --- UiScreen ------------------------------------------------------------------------------

void UiScreen::onEnable() {
  if (ScreenStack* s = ScreenStack::instance()) s->push(*this);
}

void UiScreen::onDisable() {
  // Reads instance_ directly, as instance() would create a stack just to remove a screen from it.
  if (World::exists())
    if (ScreenStack* s = ScreenStack::instance_.get()) s->remove(*this);
}

void UiScreen::onCloned(const CloneMap& map) { firstFocus = map.remap(firstFocus); }

// --- ScreenStack ---------------------------------------------------------------------------

ScreenStack* ScreenStack::instance() {
  if (instance_) return instance_.get();
  if (!World::exists()) return nullptr;
  SceneObject& o = World::current().createObject("ScreenStack");
  World::current().keepAcrossLoads(o);
  return &o.addComponent<ScreenStack>();
}

void ScreenStack::awake() { claimInstance(instance_, *this); }

void ScreenStack::onDestroy() { releaseInstance(instance_, *this); }

void ScreenStack::push(UiScreen& screen) {
  // Removing first keeps a screen listed once and moves it to the top: pushing A onto [A, B] gives
  // [B, A].
  remove(screen);
  screens_.emplace_back(&screen);
}

void ScreenStack::remove(UiScreen& screen) {
  std::erase_if(screens_, [&](const Ref<UiScreen>& s) { return !s || s.get() == &screen; });
}

UiScreen* ScreenStack::top() const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (*it && (*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

std::vector<Component*> ScreenStack::focusables() const {
  std::vector<Component*> out;
  if (UiScreen* t = top(); t && t->navigable) collectSelectables(t->sceneObject(), out);
  return out;
}

// Must keep the same conditions as collectSelectables, or update would drop a focus that moveFocus
// had just given.
bool ScreenStack::focusable(const Component& control) const {
  // What focusables() would list, asked of one control without making the list (every frame).
  const UiScreen* t = top();
  const SceneObject& o = control.sceneObject();
  const auto* s = dynamic_cast<const Selectable*>(&control);
  return t && t->navigable && s && s->canSelect() && o.activeInHierarchy() &&
         (&o == &t->sceneObject() || o.isChildOf(t->sceneObject()));
}

void ScreenStack::setFocus(Component* control) {
  // The old flag is cleared before the new one is set, so focusing the same control again leaves
  // it marked. Null just clears the focus.
  if (Selectable* old = asSelectable(focused_.get())) old->focused = false;
  focused_ = control;
  if (Selectable* now = asSelectable(control)) now->focused = true;
}

// The direction must not be zero, since it is normalized.
bool ScreenStack::moveFocus(vec2 direction) {
  auto all = focusables();
  if (all.empty()) return false;
  Component* from = focused_.get();
  // With no usable focus, the first press only places it, whatever the direction.
  if (!from || std::find(all.begin(), all.end(), from) == all.end()) {
    UiScreen* t = top();
    Component* first = t && t->firstFocus && asSelectable(t->firstFocus.get()) ? t->firstFocus.get() : all.front();
    setFocus(first);
    return true;
  }
  const vec2 start = centreOf(*from), dir = glm::normalize(direction);
  Component* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Component* c : all) {
    if (c == from) continue;
    vec2 d = centreOf(*c) - start;
    float ahead = glm::dot(d, dir);
    if (ahead <= 1) continue;  // reference pixels: not in that direction
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Lowest score wins. Going down with weight 2, a control 100 straight below scores 100, while
    // one 60 below and 30 aside scores 60 + 2 * 30 = 120. On a tie the earlier in tree order
    // stays.
    float score = ahead + settings.acrossWeight * across;
    if (score < bestScore) bestScore = score, best = c;
  }
  if (!best) return false;
  setFocus(best);
  return true;
}

bool ScreenStack::goBack() {
  UiScreen* t = top();
  if (!t || !t->back) return false;
  auto action = t->back;  // the action may hide the screen, and so remove it
  action();
  return true;
}

void ScreenStack::update() {
  // Focus never stays on a control that left the top screen or cannot be used.
  if (focused_ && !focusable(*focused_)) setFocus(nullptr);
  updateHover();
  readNavigation();
}

void ScreenStack::updateHover() {
  Component* now = nullptr;
  // With no canvas the hit test is skipped and `now` stays null, which clears the old hover below.
  if (!Canvas::enabledInSceneOrder().empty())
    now = selectableUp(EventSystem::hitTest(Canvas::screenToCanvas(Input::mousePosition())));
  if (now == hovered_.get()) return;
  if (Selectable* old = asSelectable(hovered_.get())) old->hovered = false;
  hovered_ = now;
  if (Selectable* s = asSelectable(now)) s->hovered = true;
}

void ScreenStack::readNavigation() {
  if (Input::getKeyDown(Key::Escape) || Input::getGamepadButtonDown(GamepadButton::B)) {
    goBack();
    // Nothing else is read this frame, so a key pressed together with Escape cannot act on the
    // screen that going back reveals.
    return;
  }
  vec2 dir(0);
  // Later checks overwrite earlier ones, so the direction lies along one axis: Up with Left gives
  // left.
  if (Input::getKeyDown(Key::UpArrow) || Input::getGamepadButtonDown(GamepadButton::DpadUp)) dir = {0, 1};
  if (Input::getKeyDown(Key::DownArrow) || Input::getGamepadButtonDown(GamepadButton::DpadDown)) dir = {0, -1};
  if (Input::getKeyDown(Key::LeftArrow) || Input::getGamepadButtonDown(GamepadButton::DpadLeft)) dir = {-1, 0};
  if (Input::getKeyDown(Key::RightArrow) || Input::getGamepadButtonDown(GamepadButton::DpadRight)) dir = {1, 0};
  vec2 stick{Input::gamepadAxis(GamepadAxis::LeftX), Input::gamepadAxis(GamepadAxis::LeftY)};
  // A held stick moves at once and then after each stickRepeat. Letting go does not shorten the
  // wait.
  if (glm::length(stick) >= settings.stickThreshold && Time::realtimeSinceStartup() >= stickReadyAt_) {
    // The larger axis decides: (0.5, -0.7) becomes down.
    dir = std::abs(stick.x) > std::abs(stick.y) ? vec2(stick.x > 0 ? 1 : -1, 0) : vec2(0, stick.y > 0 ? 1 : -1);
    stickReadyAt_ = Time::realtimeSinceStartup() + settings.stickRepeat;
  }
  if (Input::getKeyDown(Key::Tab)) {
    auto all = focusables();
    if (!all.empty()) {
      auto it = std::find(all.begin(), all.end(), focused_.get());
      // Wraps from the last control to the first, and starts at the first when the focus is not in
      // the list.
      setFocus(it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1));
    }
  }
  if (dir != vec2(0)) {
    // A focused slider takes left and right for its value.
    Selectable* s = asSelectable(focused_.get());
    if (!(dir.y == 0 && s && s->step(int(dir.x)))) moveFocus(dir);
  }
  bool submit = Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) ||
                Input::getGamepadButtonDown(GamepadButton::A);
  // Needs no check of `navigable`: update has already cleared a focus outside a navigable top
  // screen. A move in the same frame comes first, so the newly focused control is pressed.
  if (submit)
    if (Selectable* s = asSelectable(focused_.get())) s->submit();
}

}  // namespace lw
