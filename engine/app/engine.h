#pragma once
// The engine: the world, the platform, the store, and the main loop. One frame, in order:
//   1. platform events become input state;
//   2. time: unscaled frame time (clamped), scaled frame time;
//   3. fixed physics steps for the scaled time accumulated, collision events;
//   4. start of components that have not started;
//   5. UI pointer events, then updates and late updates;
//   6. sequences;
//   7. drawing: 3D, then the UI canvases;
//   8. end-of-frame waits;
//   9. destructions, then a pending scene switch or a step of an asynchronous load.
#include <chrono>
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
};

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
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<World> world_;
  EventSystem events_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  FrameProfile profile_;
  bool focused_ = true;
};

}  // namespace lw
