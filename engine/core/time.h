#pragma once
// Frame time. Scaled frame time = unscaled frame time x time scale; physics steps at a
// fixed 0.02 s of scaled time, so at time scale 0 physics and scaled waits stand still
// while unscaled and real-time waits go on.

namespace lw {

struct TimeSettings {
  float fixedDeltaTime = 0.02f;    // s, one physics step of scaled time
  float maximumDeltaTime = 0.1f;   // s, an unscaled frame is clamped to this (a hitch)
};

class Time {
 public:
  static float deltaTime();          // scaled seconds of this frame
  static float unscaledDeltaTime();  // unscaled seconds of this frame
  static float fixedDeltaTime();
  static float timeScale();
  static void setTimeScale(float scale);  // clamped to >= 0
  static double time();                // scaled seconds since start
  static double unscaledTime();        // unscaled seconds since start
  static double realtimeSinceStartup();  // the platform clock (headless: frames x frame time)
  static long long frameCount();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);  // <= 0: unlimited
  static bool applicationFocused();
  static void setApplicationFocused(bool focused);
  static void quit();  // asks the main loop to end after this frame
  static bool quitRequested();
  /// The window was closed: the frame asks the components (onApplicationCloseRequest) and
  /// quits when none of them takes the request.
  static void requestClose();
  /// Engine side: true once for each request.
  static bool takeCloseRequest();

  /// Engine side: start a new frame with the unscaled seconds since the previous one and the
  /// platform clock now.
  static void beginFrame(double unscaledSeconds, double realtimeNow);
  /// Engine side: back to the state of a fresh start (a new engine, a new test).
  static void reset(const TimeSettings& settings = {});
  static const TimeSettings& settings();
  /// Engine side, inside a fixed step: deltaTime() answers the fixed step while it runs.
  static void setInFixedStep(bool inStep);
};

}  // namespace lw
