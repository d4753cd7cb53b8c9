#pragma once
// The play harness: boots scenes headless and plays them as a player would: advance frames
// or seconds, press a button found by its scene object's name, drag a pointer, read labels,
// active flags, the time scale and the store. Every scenario test uses it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/engine.h"
#include "engine/app/platform.h"
#include "engine/input/input.h"

namespace lw {

class Text;
class Button;
struct Recording;

struct PlaySettings {
  double frameTime = 1.0 / 60.0;  // s
  uint64_t seed = 1;
  int width = 1920, height = 1080;
  std::string dataDir;  // empty: an in-memory store
  std::optional<std::string> deviceLanguage;  // ISO 639 code the device reports; none: no language
  Recording* record = nullptr;  // when set, every frame the run is handed is written down here
};

class Play {
 public:
  explicit Play(PlaySettings settings = {});
  ~Play();

  Engine& engine() { return *engine_; }
  World& world() const { return engine_->world(); }
  HeadlessPlatform& platform() { return *platform_; }
  Prefs& store() { return engine_->prefs(); }

  /// Registers a scene and switches to it at once.
  void boot(const std::string& name, SceneDefinition definition);
  void boot(const std::string& name);

  void frames(int n = 1);
  /// Advances whole frames until `s` unscaled seconds have passed.
  void seconds(double s);
  /// Advances frames until the condition holds; false if it did not within maxSeconds.
  bool runUntil(const std::function<bool()>& condition, double maxSeconds);

  /// Objects are named by path: "Dialog/Yes" is an object "Yes" anywhere below an object
  /// "Dialog", so two panels may each have a "Title". Active objects are preferred.
  ///
  /// Clicks the centre of the active object at that path with a pointer, as a player would,
  /// and runs one frame. False when there is no such object or something else lies on top.
  bool press(const std::string& objectName);
  /// Puts a finger down on the named object's centre; returns its pointer id (-1: not found).
  int touch(const std::string& objectName, int pointerId = 1);
  void pointerDown(int pointerId, vec2 canvasPosition);
  void pointerMove(int pointerId, vec2 canvasPosition);
  void pointerUp(int pointerId);
  /// Drags a pointer from one canvas point to another over `frameCount` frames, then lifts it.
  void drag(vec2 fromCanvas, vec2 toCanvas, int frameCount = 10, int pointerId = 1);

  /// Keys as a player holds them: a held key goes down in the next frame and stays down.
  void holdKey(Key key);
  void releaseKey(Key key);
  /// Down in the next frame, up in the one after.
  void tapKey(Key key);
  /// Any other input change for the next frame (a gamepad's stick, the device's tilt).
  void input(std::function<void()> change) { platform_->script(std::move(change)); }

  SceneObject* find(const std::string& path, bool includeInactive = true) const;
  /// The text of the Text component on the named object ("" when absent).
  std::string label(const std::string& objectName) const;
  bool active(const std::string& objectName) const;
  /// Centre of the named UI object in canvas space.
  std::optional<vec2> centerOf(const std::string& objectName) const;

 private:
  std::unique_ptr<Engine> engine_;
  HeadlessPlatform* platform_;
};

}  // namespace lw
