/*
 * Follows each pointer from press to release. A press hit-tests the canvases and picks separate
 * handlers for press, click and drag by walking up from the element hit; later samples go to those
 * same handlers wherever the pointer moves. A release sends the end of a drag, then the up, then a
 * click if one is due.
 */
#include "engine/ui/events.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"

namespace lw {
namespace {

// Depth first in drawing order: what is drawn later lies on top, so the last hit wins.
void hitIn(SceneObject& o, vec2 p, SceneObject*& hit) {
  if (!o.activeInHierarchy()) return;
  if (auto* g = o.getComponent<Graphic>(); g && g->raycastTarget && g->enabled())
    if (auto* rt = o.getComponent<RectTransform>(); rt && rt->containsCanvasPoint(p)) hit = &o;
  // Children are tested even when the parent's rect was missed, so an element that sticks out of
  // its parent can still be hit.
  for (std::size_t i = 0; i < o.childCount(); ++i) hitIn(*o.child(i), p, hit);
}

// Disabled handlers and those the predicate turns down are passed over and the walk goes on
// upward. So a press on a button inside a scroll view gives the click to the button and the drag
// to the scroll view.
template <class Pred>
Component* findHandler(SceneObject* from, Pred pred) {
  for (SceneObject* o = from; o; o = o->parent())
    for (auto& c : o->components())
      if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && c->isActiveAndEnabled() && pred(*h)) return c.get();
  return nullptr;
}

PointerHandler* asHandler(const Ref<Component>& r) { return r ? dynamic_cast<PointerHandler*>(r.get()) : nullptr; }

}  // namespace

SceneObject* EventSystem::hitTest(vec2 p) {
  // The hit on the canvas drawn on top wins: the highest sort order, the first found among
  // equals. The canvases come from their kept list, since the hover test runs every frame.
  SceneObject* best = nullptr;
  int bestOrder = 0;
  for (Canvas* c : Canvas::enabledInSceneOrder()) {
    // bestOrder means nothing until best is set, hence the test of best first: a lone canvas with
    // sortOrder -5 must still be searched.
    if (!c->receivesInput || (best && c->sortOrder <= bestOrder)) continue;
    SceneObject* hit = nullptr;
    hitIn(c->sceneObject(), p, hit);
    if (hit) best = hit, bestOrder = c->sortOrder;
  }
  return best;
}

bool EventSystem::pointerOverUi(int pointerId) const {
  // A press that hit nothing is tracked too, with an empty pressed, so finding the id is not
  // enough.
  return std::any_of(tracked_.begin(), tracked_.end(), [&](const Tracked& t) { return t.id == pointerId && t.pressed; });
}

void EventSystem::process(const std::vector<PointerSample>& pointers) {
  for (const PointerSample& s : pointers) {
    vec2 p = Canvas::screenToCanvas(s.screenPosition);
    auto it = std::find_if(tracked_.begin(), tracked_.end(), [&](auto& t) { return t.id == s.id; });
    if (s.down) {
      if (it != tracked_.end()) tracked_.erase(it);
      Tracked t{s.id};
      SceneObject* hit = hitTest(p);
      t.pressed = hit;
      t.pressHandler = findHandler(hit, [](auto& h) { return h.handlesPress(); });
      t.clickHandler = findHandler(hit, [](auto& h) { return h.handlesClick(); });
      t.dragHandler = findHandler(hit, [](auto& h) { return h.handlesDrag(); });
      t.pressPosition = t.lastPosition = p;
      PointerEvent e{s.id, p, vec2(0), p, s.screenPosition};
      if (auto* h = asHandler(t.pressHandler)) h->onPointerDown(e);
      tracked_.push_back(t);
      it = tracked_.end() - 1;
    }
    if (it == tracked_.end()) continue;
    Tracked& t = *it;
    PointerEvent e{s.id, p, p - t.lastPosition, t.pressPosition, s.screenPosition};
    if (p != t.lastPosition) {
      // The distance is measured from the press, so slow moves add up: with a threshold of 10,
      // straight steps of 4 start the drag on the third. That same event also goes to onDrag, with
      // a delta of 4 rather than 12.
      if (!t.dragging && t.dragHandler && glm::length(p - t.pressPosition) >= Canvas::settings().dragThreshold) {
        t.dragging = true;
        if (auto* h = asHandler(t.dragHandler)) h->onBeginDrag(e);
      }
      if (t.dragging)
        if (auto* h = asHandler(t.dragHandler)) h->onDrag(e);
      t.lastPosition = p;
    }
    if (s.up || !s.held) {
      // The entry is copied and erased before the handlers run: t refers into the vector and must
      // not be read after the erase, and pointerOverUi is already false for this pointer inside
      // the handlers.
      Tracked done = t;
      tracked_.erase(it);
      if (done.dragging)
        if (auto* h = asHandler(done.dragHandler)) h->onEndDrag(e);
      if (auto* h = asHandler(done.pressHandler)) h->onPointerUp(e);
      if (auto* h = asHandler(done.clickHandler); h && !done.dragging) {
        SceneObject* over = hitTest(p);
        SceneObject& target = done.clickHandler->sceneObject();
        // The release may land on the click handler's object or on something below it, such as a
        // button's label; sliding off before lifting gives no click.
        if (over && (over == &target || over->isChildOf(target))) h->onPointerClick(e);
      }
    }
  }
  // A pointer that vanished without a release (a lost touch) ends as if lifted where it was.
  for (std::size_t i = 0; i < tracked_.size();) {
    bool seen = std::any_of(pointers.begin(), pointers.end(), [&](auto& s) { return s.id == tracked_[i].id; });
    if (seen) {
      ++i;
      continue;
    }
    Tracked done = tracked_[i];
    // i stays put, since the erase moves the next entry into this slot.
    tracked_.erase(tracked_.begin() + static_cast<long>(i));
    // There is no sample to read, so the event is rebuilt from the last known position. No click
    // follows, as the user did not lift on purpose.
    PointerEvent e{done.id, done.lastPosition, vec2(0), done.pressPosition, Canvas::canvasToScreen(done.lastPosition)};
    if (done.dragging)
      if (auto* h = asHandler(done.dragHandler)) h->onEndDrag(e);
    if (auto* h = asHandler(done.pressHandler)) h->onPointerUp(e);
  }
}

}  // namespace lw
