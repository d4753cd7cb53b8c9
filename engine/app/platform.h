#pragma once
// What the main loop asks of the machine it runs on: events, the clock, pointers, and the
// end of a frame. The desktop form is a window (engine/render/window.h); the headless form
// runs at a fixed frame time with scripted pointers, for tests, scenario runs and benchmarks.
#include <functional>
#include <map>
#include <vector>

#include "engine/ui/events.h"

namespace lw {

class Platform {
 public:
  virtual ~Platform() = default;
  /// Phase 1: turn the machine's events into input state; report focus and quit to Time.
  virtual void pollEvents() = 0;
  /// Unscaled seconds since the previous frame.
  virtual double frameSeconds() = 0;
  /// The platform clock, seconds since start.
  virtual double now() = 0;
  /// The pointers of this frame (mouse and fingers), screen pixels with origin bottom left.
  virtual std::vector<PointerSample> pointers() = 0;
  /// End of frame: show the picture, keep to the frame-rate target.
  virtual void present() = 0;
  virtual bool headless() const = 0;
};

/// Fixed frame time, a clock that advances one frame time a frame, and pointers set by tests.
class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {}
  /// Starts the frame's input state, then applies the input scripted since the last frame.
  void pollEvents() override;
  double frameSeconds() override { return frameTime_; }
  double now() override { return clock_; }
  std::vector<PointerSample> pointers() override;
  void present() override { clock_ += frameTime_; }
  bool headless() const override { return true; }
  double frameTime() const { return frameTime_; }
  void setFrameTime(double seconds) { frameTime_ = seconds; }

  /// Input for the next frame (a key held, a pad's stick moved): runs after the frame's
  /// input state is started, so edges such as "went down this frame" are seen.
  void script(std::function<void()> inputChange) { scriptedInput_.push_back(std::move(inputChange)); }

  // Scripted pointers: they take effect in the next frame.
  void pointerDown(int id, vec2 screenPosition);
  void pointerMove(int id, vec2 screenPosition);
  void pointerUp(int id);

 private:
  struct Scripted {
    vec2 position{0};
    bool held = false, wentDown = false, wentUp = false;
  };
  double frameTime_;
  double clock_ = 0;
  std::map<int, Scripted> scripted_;
  std::vector<std::function<void()>> scriptedInput_;
};

}  // namespace lw
