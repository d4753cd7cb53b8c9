/*
 * Builds the store, the world and the systems in dependency order, runs them through the phases of
 * a frame, and tears them down in a safe order for component callbacks. Systems added later run
 * later within each phase, after the physics and audio added by the constructor. A frame passes
 * platform events and time into the world, alternates world updates with system phases, and leaves
 * destruction and scene loading until drawing is done. The headless wrapper drives the same frame
 * with a chosen time step.
 */
#include "engine/app/engine.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/app/systems.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace lw {
namespace {
Engine* gEngine = nullptr;

using Clock = std::chrono::steady_clock;
// Returns the time since mark and moves mark to now, so successive calls measure adjoining laps
// with no gap between them.
double msSince(Clock::time_point& mark) {
  auto now = Clock::now();
  double ms = std::chrono::duration<double, std::milli>(now - mark).count();
  mark = now;
  return ms;
}
}  // namespace

std::string storePath(const std::string& dataDir) { return dataDir + "/prefs.sqlite"; }

Engine::Engine(EngineSettings settings, std::unique_ptr<Platform> platform)
    : settings_(std::move(settings)), platform_(std::move(platform)) {
  Time::reset();
  if (settings_.seeded) Random::seed(settings_.seed);
  Screen::setSize(settings_.width, settings_.height);
  std::string storeFile;
  if (!settings_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(settings_.dataDir, ec);
    if (ec) Log::line("Data folder " + settings_.dataDir + " cannot be created: " + ec.message());
    Log::openFile(settings_.dataDir + "/laneway.log", settings_.logLimits);
    storeFile = storePath(settings_.dataDir);
  }
  prefs_ = std::make_unique<Prefs>(storeFile);
  // The store becomes current before the world exists, so code run by the world can already reach
  // it.
  Prefs::setCurrent(prefs_.get());
  world_ = std::make_unique<World>();
  world_->addSceneSwitchListener([this](Scene&) { prefs_->checkpoint(); });  // a calm moment for the store
  Input::reset();
  gEngine = this;
  if (settings_.physics) addSystem(std::make_unique<PhysicsSystem>(*world_));
  AudioDeviceSettings audio;
  audio.kind = settings_.audio == AudioKind::Default    ? AudioDeviceSettings::Kind::Default
               : settings_.audio == AudioKind::Loopback ? AudioDeviceSettings::Kind::Loopback
                                                        : AudioDeviceSettings::Kind::Silent;
  audio.outputName = settings_.audioOutput;
  audio.sampleRate = settings_.loopbackRate;
  audio.channels = settings_.loopbackChannels;
  addSystem(std::make_unique<AudioSystem>(audio));
}

Engine::~Engine() {
  world_.reset();  // components' onDestroy may still use the systems and the store
  systems_.clear();
  Prefs::setCurrent(nullptr);
  prefs_.reset();
  if (!settings_.dataDir.empty()) Log::openFile("");
  // Cleared only if it still points here, so destroying an older engine does not unset a newer
  // one.
  if (gEngine == this) gEngine = nullptr;
}

Engine* Engine::current() { return gEngine; }

EngineSystem& Engine::addSystem(std::unique_ptr<EngineSystem> system) {
  systems_.push_back(std::move(system));
  return *systems_.back();
}

void Engine::frame() {
  auto start = Clock::now(), mark = start;
  // The list is emptied before the changes run, so a change that asks for another has it applied
  // in the next frame. Each change receives the platform returned by the one before.
  for (PlatformChange& change : std::exchange(platformChanges_, {})) platform_ = change(std::move(platform_));
  platform_->pollEvents();
  // A close request becomes a quit only when the world does not take it up, which lets the game
  // answer it instead.
  if (Time::takeCloseRequest() && !world_->notifyCloseRequest()) Time::quit();
  Time::beginFrame(platform_->frameSeconds(), platform_->now());
  if (Time::applicationFocused() != focused_) {
    focused_ = Time::applicationFocused();
    if (!focused_) prefs_->checkpoint();  // a calm moment to fold the write-ahead log
    world_->notifyFocus(focused_);
  }
  profile_.input = msSince(mark);
  world_->startPending();
  profile_.start = msSince(mark);
  events_.process(platform_->pointers());
  world_->updateBeforePhysics();
  // The updates before physics are timed apart and added to those after it: 1 ms before, 4 ms of
  // physics and 2 ms after give update = 3 and physics = 4.
  double controls = msSince(mark);
  for (auto& s : systems_) s->simulate(Time::deltaTime());
  profile_.physics = msSince(mark);
  world_->updateAfterPhysics();
  world_->lateUpdate();
  profile_.update = controls + msSince(mark);
  world_->resumeSequences();
  profile_.sequences = msSince(mark);
  for (auto& s : systems_) s->draw();
  world_->resumeEndOfFrame();
  for (auto& s : systems_) s->endFrame();
  profile_.draw = msSince(mark);
  // Objects destroyed during the frame go before loading advances, and after every system has
  // finished drawing and its end-of-frame work.
  world_->flushDestroyed();
  world_->advanceLoading();
  platform_->present();
  profile_.cleanup = msSince(mark);
  profile_.total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Engine::run(long long maxFrames) {
  // A limit of zero or less means no limit. Quit is tested between frames, so the frame that asks
  // for it still completes.
  for (long long n = 0; !Time::quitRequested() && (maxFrames <= 0 || n < maxFrames); ++n) frame();
}

HeadlessEngine::HeadlessEngine(EngineSettings settings, double frameTime) {
  auto platform = std::make_unique<HeadlessPlatform>(frameTime);
  // The plain pointer is taken before ownership moves to the engine; it is used later to set the
  // frame time.
  platform_ = platform.get();
  engine_ = std::make_unique<Engine>(std::move(settings), std::move(platform));
}

void HeadlessEngine::frame(double seconds) {
  const double usual = platform_->frameTime();
  // The override lasts for one frame: with a usual 1/60 s, frame(0.5) runs one frame of 0.5 s and
  // the next is 1/60 s again.
  if (seconds > 0) platform_->setFrameTime(seconds);
  engine_->frame();
  platform_->setFrameTime(usual);
}

void HeadlessEngine::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->frame();
}

}  // namespace lw
