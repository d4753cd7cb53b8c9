#include "engine/core/object.h"

#include <vector>

namespace lw {
namespace {
struct Slot {
  Object* target = nullptr;
  uint32_t generation = 1;
};
struct HandleTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  std::vector<uint32_t> freeSlots;

  Handle acquire(Object* o) {
    uint32_t index;
    if (!freeSlots.empty()) {
      index = freeSlots.back();
      freeSlots.pop_back();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back({});
    }
    slots[index].target = o;
    return {index, slots[index].generation};
  }
  void release(Handle h) {
    Slot& s = slots[h.index];
    s.target = nullptr;
    ++s.generation;
    freeSlots.push_back(h.index);
  }
};
HandleTable& table() {
  static HandleTable t;
  return t;
}
}  // namespace

Object::Object() : handle_(table().acquire(this)) {}
Object::Object(const Object&) : handle_(table().acquire(this)) {}
Object::~Object() { table().release(handle_); }

Object* detail::resolve(Handle h) {
  if (h.index == 0) return nullptr;
  auto& slots = table().slots;
  if (h.index >= slots.size()) return nullptr;
  const Slot& s = slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

}  // namespace lw
