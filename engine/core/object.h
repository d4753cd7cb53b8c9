#pragma once
// Objects of the scene graph (scene objects and components) and the non-owning Ref<T>.
// A Ref is a slot index plus a generation: once its target is destroyed the slot's
// generation moves on and every Ref to it reads as empty, instead of pointing at freed memory.
#include <cstdint>

namespace lw {

struct Handle {
  uint32_t index = 0;       // 0 is the empty handle
  uint32_t generation = 0;
  bool operator==(const Handle&) const = default;
};

class Object {
 public:
  Object();
  /// A copy is a new object with a handle of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

namespace detail {
Object* resolve(Handle h);
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}  // NOLINT: implicit by design
  Ref(T& target) : handle_(target.handle()) {}                        // NOLINT
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast

  /// The target, or nullptr once it is destroyed (or for an empty Ref).
  T* get() const { return static_cast<T*>(detail::resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { handle_ = {}; }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace lw
