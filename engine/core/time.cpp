/*
 * Holds the frame clocks in one static state that beginFrame() moves on once per call and the
 * getters read. Scaled time follows the clamped unscaled step times the scale, while real time is
 * taken over as given. Inside a fixed step deltaTime() answers the fixed step instead.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <utility>

namespace lw {
namespace {
struct TimeState {
  TimeSettings settings;
  float delta = 0, unscaledDelta = 0, scale = 1;
  double time = 0, unscaledTime = 0, realtime = 0;
  long long frame = 0;
  int targetFps = -1;
  bool focused = true, quit = false, closeAsked = false, inFixedStep = false;
};
TimeState& S() {
  static TimeState s;
  return s;
}
}  // namespace

float Time::deltaTime() { return S().inFixedStep ? S().settings.fixedDeltaTime : S().delta; }
float Time::unscaledDeltaTime() { return S().unscaledDelta; }
float Time::fixedDeltaTime() { return S().settings.fixedDeltaTime; }
float Time::timeScale() { return S().scale; }
void Time::setTimeScale(float scale) { S().scale = std::max(0.f, scale); }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::realtimeSinceStartup() { return S().realtime; }
long long Time::frameCount() { return S().frame; }
int Time::targetFrameRate() { return S().targetFps; }
void Time::setTargetFrameRate(int fps) { S().targetFps = fps; }
bool Time::applicationFocused() { return S().focused; }
void Time::setApplicationFocused(bool f) { S().focused = f; }
void Time::quit() { S().quit = true; }
bool Time::quitRequested() { return S().quit; }
void Time::requestClose() { S().closeAsked = true; }
// Reads and clears in one go, so several requests made before the call count as one.
bool Time::takeCloseRequest() { return std::exchange(S().closeAsked, false); }
const TimeSettings& Time::settings() { return S().settings; }
void Time::setInFixedStep(bool inStep) { S().inFixedStep = inStep; }

// With the default settings and scale 0.5, a 0.5 s hitch gives an unscaled step of 0.1 and a
// scaled step of 0.05. A negative input counts as 0.
void Time::beginFrame(double unscaledSeconds, double realtimeNow) {
  auto& s = S();
  s.unscaledDelta = static_cast<float>(std::clamp(unscaledSeconds, 0.0, double(s.settings.maximumDeltaTime)));
  s.delta = s.unscaledDelta * s.scale;
  s.unscaledTime += s.unscaledDelta;
  s.time += s.delta;
  s.realtime = realtimeNow;
  ++s.frame;
}

void Time::reset(const TimeSettings& settings) {
  // The fresh state also resets the settings, so the new ones go in after it.
  S() = TimeState{};
  S().settings = settings;
}

}  // namespace lw
