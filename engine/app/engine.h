#pragma once
// The engine: the world, the platform, the store, and the main loop. One frame, in order
// (Engine::frame, the one frame function: the window's loop, the play harness, tests and
// benchmarks all run it):
//   1. platform events become input state;
//   2. time: unscaled frame time (clamped), scaled frame time;
//   3. start of components that have not started;
//   4. UI pointer events, then the updates of the input, controls and vehicle groups, so a key
//      or pedal pressed in this frame acts on the wheels in this frame's physics steps;
//   5. fixed physics steps for the scaled time accumulated, collision events;
//   6. the updates of the other groups (game logic, camera, UI), then late updates;
//   7. sequences;
//   8. drawing: 3D, then the UI canvases;
//   9. end-of-frame waits;
//  10. destructions, then a pending scene switch or a step of an asynchronous load.
// The update groups and the lifecycle are written down in engine/core/component.h.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/platform.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/events.h"

namespace lw {

/// A subsystem with work in the frame's phases (physics, drawing, sound).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void simulate(float /*scaledSeconds*/) {}  // phase 3
  virtual void draw() {}                             // phase 7
  virtual void endFrame() {}                         // after the end-of-frame waits (sound sync)
};

enum class AudioKind { Silent, Default, Loopback };

struct EngineSettings {
  std::string dataDir;        // the store and the log live here; empty: an in-memory store, no log file
  bool seeded = false;
  uint64_t seed = 0;
  int width = 1280, height = 720;  // screen size in pixels (headless: the picture size)
  bool physics = true;             // a physics world stepped in the physics phase
  AudioKind audio = AudioKind::Silent;  // the sound device (Default: the system's output)
  std::string audioOutput;              // Default: this output device by name (empty: the system's)
  LogFileLimits logLimits;              // the game keeps a few runs' logs, each bounded
  int loopbackRate = 44100;             // Hz, samples a loopback device renders
  int loopbackChannels = 2;             // 1 or 2, the loopback's output layout
};

/// The store file the engine keeps in a data folder.
std::string storePath(const std::string& dataDir);

/// Time spent in each phase of the last frame, milliseconds (the frame-rate overlay shows it).
struct FrameProfile {
  double input = 0, physics = 0, start = 0, update = 0, sequences = 0, draw = 0, cleanup = 0, total = 0;
};

class Engine {
 public:
  Engine(EngineSettings settings, std::unique_ptr<Platform> platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  World& world() { return *world_; }
  Platform& platform() { return *platform_; }
  Prefs& prefs() { return *prefs_; }
  EventSystem& events() { return events_; }
  const EngineSettings& settings() const { return settings_; }
  const FrameProfile& profile() const { return profile_; }

  /// What a platform change does: it is handed the platform the loop uses and returns the one
  /// it will use (a recorder or a replayer wrapped round it, or the inner one taken back out).
  using PlatformChange = std::function<std::unique_ptr<Platform>(std::unique_ptr<Platform>)>;
  /// Changes the platform when the next frame begins (a frame begins and ends on one platform);
  /// changes asked in one frame apply in the order asked.
  void changePlatform(PlatformChange change) { platformChanges_.push_back(std::move(change)); }

  /// Adds a subsystem; systems run in the order added.
  EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
  template <class T>
  T* system() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  /// One frame of the main loop.
  void frame();
  /// Frames until quit is asked (or maxFrames, when positive).
  void run(long long maxFrames = -1);

 private:
  EngineSettings settings_;
  std::unique_ptr<Platform> platform_;
  std::vector<PlatformChange> platformChanges_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<World> world_;
  EventSystem events_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  FrameProfile profile_;
  bool focused_ = true;
};

/// The engine on a headless platform: what tests and benchmarks drive frame by frame. Each
/// frame is the main loop's own (Engine::frame), so fixed updates, late updates, pointer
/// events, sequences and destruction all run as in the game.
class HeadlessEngine {
 public:
  explicit HeadlessEngine(EngineSettings settings = {}, double frameTime = 1.0 / 60.0);
  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  HeadlessPlatform& platform() { return *platform_; }
  /// One whole frame of `seconds` of unscaled time (0: the platform's frame time).
  void frame(double seconds = 0);
  void frames(int n);

 private:
  HeadlessPlatform* platform_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace lw
