/*
 * Implements a component's enable switch and its sequence calls, taking identity from the owner
 * and handing sequences to the current World's scheduler.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace lw {

// Only the enabled flag is carried over; owner, wake state and list places keep their defaults, so
// the copy wakes on its own.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name; }
const std::string& Component::tag() const { return owner_->tag; }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awoken_ || !owner_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    // Set before the callback, so a setEnabled(false) made inside onEnable still gets its
    // onDisable.
    enabledCalled_ = true;
    onEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

SequenceHandle Component::startSequence(Sequence sequence) {
  if (!owner_->activeInHierarchy() || destroying_) {
    // A sequence cannot run on an inactive owner; it is dropped, as the owner would stop it.
    return {};
  }
  return World::current().sequences().start(*this, std::move(sequence));
}

void Component::stopSequence(SequenceHandle& handle) { handle.stop(); }

void Component::stopAllSequences() {
  if (runningSequences_ > 0 && World::exists()) World::current().sequences().stopOwnedBy(*this);
}

}  // namespace lw
