#pragma once
// The single-instance rule of managers: the first component created becomes `instance`; a
// later one, while the first lives, destroys its own scene object. `instance` is a Ref, so it
// reads empty once its component is destroyed.
#include "engine/core/world.h"

namespace lw {

/// Returns true when `self` is (now) the instance.
template <class T>
bool claimInstance(Ref<T>& instance, T& self) {
  if (!instance) {
    instance = &self;
    return true;
  }
  if (instance.get() == &self) return true;
  World::current().destroy(self.sceneObject());
  return false;
}

/// For onDestroy: the instance reads empty at once, not only when the object is freed.
template <class T>
void releaseInstance(Ref<T>& instance, T& self) {
  if (instance.get() == &self) instance.reset();
}

}  // namespace lw
