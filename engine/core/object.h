#pragma once
// Objects of the scene graph (scene objects and components) and the non-owning Ref<T>.
// A Ref is a slot index plus a generation: once its target is destroyed the slot's
// generation moves on and every Ref to it reads as empty, instead of pointing at freed memory.
#include <cstdint>
#include <vector>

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

/// Collects the address of every Ref constructed while it is open (and drops those destroyed
/// meanwhile), so that copying a component finds every Ref the copy holds, in plain members,
/// containers or nested records alike, without the component listing them. instantiate opens
/// one around each component's clone() and repoints the Refs that aim into the copied tree.
class RefRecorder {
 public:
  RefRecorder();
  ~RefRecorder();
  RefRecorder(const RefRecorder&) = delete;
  RefRecorder& operator=(const RefRecorder&) = delete;
  /// The recorded Refs' handles, in construction order, for the recorder's owner to rewrite.
  const std::vector<Handle*>& refs() const { return refs_; }

  void note(Handle* h) { refs_.push_back(h); }
  void forget(Handle* h);
  /// The recorder open on this thread, or nullptr (the usual case: then a Ref costs one test).
  static RefRecorder* open();

 private:
  RefRecorder* outer_;
  std::vector<Handle*> refs_;
};
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() noexcept { note(); }
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) { note(); }  // NOLINT: implicit by design
  Ref(T& target) : handle_(target.handle()) { note(); }                        // NOLINT
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT: upcast
  Ref(const Ref& other) noexcept : handle_(other.handle_) { note(); }
  Ref(Ref&& other) noexcept : handle_(other.handle_) { note(); }
  Ref& operator=(const Ref& other) = default;
  Ref& operator=(Ref&& other) = default;
  ~Ref() {
    if (auto* r = detail::RefRecorder::open()) r->forget(&handle_);
  }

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
  void note() {
    if (auto* r = detail::RefRecorder::open()) r->note(&handle_);
  }
  Handle handle_;
};

}  // namespace lw
