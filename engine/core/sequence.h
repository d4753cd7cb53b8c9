#pragma once
// Sequences: C++20 coroutines started on a component, resumed by the engine once a frame
// after the updates, in the order they were started. Starting one runs it at once up to
// its first wait. Each wait names its clock:
//   co_await nextFrame();            the next frame
//   co_await seconds(s);             scaled time (stands still at time scale 0)
//   co_await unscaledSeconds(s);     unscaled frame time
//   co_await realtimeSeconds(s);     the platform clock
//   co_await endOfFrame();           after drawing, this frame (screen captures)
//   co_await until(condition);       the first frame the condition holds
//   co_await other();                another sequence, run to its end (its first step at once)
// A sequence lives in its owner's runner: stopping it, or its owner's destruction or
// deactivation, destroys the coroutine; it never resumes again.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace lw {

struct Wait {
  enum class Kind { None, NextFrame, Scaled, Unscaled, Realtime, EndOfFrame, Until };
  Kind kind = Kind::None;
  double target = 0;       // seconds on the wait's clock
  long long frame = 0;     // frame at which a NextFrame wait was made
  std::function<bool()> condition;
};

class Sequence {
 public:
  struct promise_type {
    Wait wait;
    std::coroutine_handle<promise_type> child;  // a nested sequence being awaited
    std::exception_ptr error;
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    ~promise_type() {
      if (child) child.destroy();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }
  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

  // Awaiting a sequence runs it as a child: its first step at once, the parent waits for its end.
  bool await_ready() const noexcept { return !h_; }
  bool await_suspend(Handle parent);
  void await_resume() {}

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

/// The awaitable of every wait.
struct WaitAwaitable {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() {}
};

WaitAwaitable nextFrame();
WaitAwaitable seconds(double s);
WaitAwaitable unscaledSeconds(double s);
WaitAwaitable realtimeSeconds(double s);
WaitAwaitable endOfFrame();
WaitAwaitable until(std::function<bool()> condition);

/// Names a started sequence, so that it can be stopped.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(uint64_t id) : id_(id) {}
  bool running() const;
  /// Stops the sequence (if still running); it never resumes.
  void stop();
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  uint64_t id_ = 0;
};

}  // namespace lw
