#include "engine/core/object.h"

#include <iterator>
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

namespace lw::detail {

namespace {
// Function-local and read only here: a thread_local class member read from inline code in
// other files goes through a wrapper the undefined-behaviour sanitizer misreads as null.
RefRecorder*& openSlot() {
  thread_local RefRecorder* open = nullptr;
  return open;
}
}  // namespace

RefRecorder* RefRecorder::open() { return openSlot(); }
RefRecorder::RefRecorder() : outer_(openSlot()) { openSlot() = this; }
RefRecorder::~RefRecorder() { openSlot() = outer_; }

void RefRecorder::forget(Handle* h) {
  // Temporaries die soon after they are made: search from the newest.
  for (auto it = refs_.rbegin(); it != refs_.rend(); ++it)
    if (*it == h) {
      refs_.erase(std::next(it).base());
      return;
    }
}

}  // namespace lw::detail
