/*
 * Records a run's frames while it is played and later plays them back on a copy of the saved game,
 * by swapping the engine's platform for a recording or a replaying one. The run scene drives it:
 * runLoading starts a recording, or the replay that replay() has asked for, and runLeaving or
 * runAbandoned ends it. State::mode says which of these is under way, and each step checks it.
 * Platform swaps are callbacks handed to the engine, so they hold shared pointers to what they
 * need instead of relying on this component.
 */
#include "game/gameplay/last_run.h"

#include <filesystem>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/single_instance.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/level_manager.h"

namespace laneway {
namespace fs = std::filesystem;
namespace {

constexpr const char* kMoneyName = "money";  // end states name the money plainly
constexpr const char* kRunScene = LevelManager::kGameplayScene;
// What the run was started with, in the recording's start values.
constexpr const char* kLevelKey = "level";  // 1-based, in the level manager's list
constexpr const char* kModeKey = "mode";    // LevelType's number
constexpr const char* kDensityKey = "trafficDensity";
constexpr const char* kEarningKey = "earningMoney";

// Takes the text only if std::stoi used all of it: "12" gives 12, while "12x" stops after two of
// three characters and gives nothing. Text without a number, or a number too large for int, throws
// and also ends as nothing.
std::optional<int> wholeNumber(const std::map<std::string, std::string>& values, const char* key) {
  const auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  try {
    std::size_t used = 0;
    const int n = std::stoi(it->second, &used);
    if (used == it->second.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Accepts 1 to 7, so Null (0) is refused. The test relies on LevelType's numbers having no gaps
// between FreeOneWay and Highway.
bool isRunMode(int mode) { return mode >= int(LevelType::FreeOneWay) && mode <= int(LevelType::Highway); }

}  // namespace

// Both the recorded and the replayed run are read through here, so their entries carry the same
// names when finishReplay compares them.
std::map<std::string, std::string> endState(lw::Engine& engine) {
  auto state = lw::bodyPositions(engine.world());
  state[kMoneyName] = std::to_string(PlayerPrefsManager::money());
  return state;
}

std::string LastRun::recordingPath() const { return (fs::path(state_->folder) / kFileName).string(); }

std::string LastRun::storeCopyPath() const { return lw::storePath(lw::recordedStoreDir(recordingPath())); }

void LastRun::awake() {
  // A component that does not get the instance stops here, before it resolves a folder or reads a
  // recording.
  if (!lw::claimInstance(instance, *this)) return;
  lw::World::current().keepAcrossLoads(sceneObject());
  State& s = *state_;
  s.folder = folder;
  if (s.folder.empty() && lw::Engine::current()) s.folder = lw::Engine::current()->settings().dataDir;
  if (s.folder.empty()) {
    s.folder = lw::throwAwayDataDir();
    s.ownsFolder = true;
  }
  readKept();
}

// Sets `kept` once the recording, its saved game and its random state have all passed; until then
// available() stays false. No recording at all is the normal first start and is not logged.
void LastRun::readKept() {
  if (!fs::exists(recordingPath())) return;
  std::string error;
  auto read = lw::readRecording(recordingPath(), &error);
  if (!read) {
    lw::Log::line("The last run cannot be watched again: " + error);
    return;
  }
  if (!fs::exists(storeCopyPath())) {
    lw::Log::line("The last run cannot be watched again: its saved game " + storeCopyPath() + " is missing");
    return;
  }
  // The recorded state is tested by loading it into the live generator, so the present state is
  // saved here and put back once the test has passed.
  const std::string random = lw::Random::state();
  if (!lw::Random::restore(read->randomState)) {
    lw::Log::line("The last run cannot be watched again: " + recordingPath() + " has no sound random state");
    return;
  }
  lw::Random::restore(random);
  state_->kept = std::make_shared<const lw::Recording>(std::move(*read));
}

void LastRun::onDestroy() {
  State& s = *state_;
  // The store goes back before the folder is deleted, and the instance is released last because
  // this test depends on it.
  if (instance.get() == this) {
    restoreStore();
    if (s.ownsFolder) {
      std::error_code ec;
      fs::remove_all(s.folder, ec);
    }
  }
  lw::releaseInstance(instance, *this);
}

void LastRun::update() {
  State& s = *state_;
  // The pointer is set when the replay platform goes in and cleared by stopReplayer, so both
  // endings below run once. After the frames run out the mode stays Replaying, which lets
  // runLeaving still compare the result.
  if (!s.replayer) return;
  // Back pressed while watching: the menu, as soon as the loader can take the player there.
  if (s.replayer->stopAsked() && !s.stopped && LevelManager::instance && LevelManager::instance->sceneLoader) {
    // Set before the menu loads, so that finishReplay skips the comparison for a run cut short.
    s.stopped = true;
    stopReplayer();
    LevelManager::instance->sceneLoader(menuScene, true, true);
    return;
  }
  // The replayed frames have all been played: the player's own input again, on the throw-away
  // store until the run is left.
  if (s.replayer->finished()) stopReplayer();
}

bool LastRun::replay() {
  State& s = *state_;
  LevelManager* levels = LevelManager::instance.get();
  if (!s.kept || !levels || s.mode != Mode::Idle) return false;
  const auto level = wholeNumber(s.kept->start, kLevelKey);
  const auto mode = wholeNumber(s.kept->start, kModeKey);
  // Checked before anything is changed. The number is 1-based, so level 3 becomes index 2 below; a
  // 0, which findLevelNo gives for a level outside the list, is refused here, as getLevel would
  // throw on it.
  if (!level || *level < 1 || *level > levels->levelCount() || !mode || !isRunMode(*mode)) {
    lw::Log::line("The last run cannot be watched again: " + recordingPath() + " names no level and mode of this game");
    return false;
  }
  if (s.kept->width != lw::Screen::width() || s.kept->height != lw::Screen::height())
    lw::Log::line("The last run was played on a screen of another size; its touches may land elsewhere");
  s.throwAwayDir = lw::throwAwayDataDir();
  std::error_code ec;
  fs::copy_file(storeCopyPath(), lw::storePath(s.throwAwayDir), fs::copy_options::overwrite_existing, ec);
  if (ec) {
    lw::Log::line("The last run cannot be watched again: its saved game " + storeCopyPath() + " could not be copied: " + ec.message());
    // Nothing but the temporary folder has been made so far, so removing it leaves the player's
    // level and the Idle mode as they were.
    fs::remove_all(s.throwAwayDir, ec);
    return false;
  }
  const std::shared_ptr<Level> replayed = levels->getLevel(*level - 1);
  // Must be taken before the next lines overwrite the level's settings. The active level and the
  // replayed one are kept apart because they may differ.
  s.before = State::LevelChoice{levels->activeLevel, replayed, replayed->freeRideTrafficDensity, replayed->freeRideEarningMoney};
  levels->activeLevel = replayed;
  // A recording without a density keeps the level's own; one without an earning entry counts as 0,
  // which means no earning.
  levels->activeLevel->freeRideTrafficDensity = wholeNumber(s.kept->start, kDensityKey).value_or(levels->activeLevel->freeRideTrafficDensity);
  levels->activeLevel->freeRideEarningMoney = wholeNumber(s.kept->start, kEarningKey).value_or(0) != 0;
  // Set before the scene is asked for, because runLoading reads it to choose replaying over
  // recording.
  s.mode = Mode::ReplayAsked;
  levels->StartLevelMode(LevelType(*mode));
  return true;
}

void LastRun::runLoading() {
  if (!lw::Engine::current() || !LevelManager::instance) return;
  if (state_->mode == Mode::ReplayAsked) return startReplay();
  if (state_->mode == Mode::Recording) runAbandoned();  // a run loading over one never left
  startRecording();
}

void LastRun::startRecording() {
  State& s = *state_;
  // The old run goes first: a run that never ends (the game closed) leaves nothing to replay
  // rather than a recording beside another run's saved game.
  s.kept.reset();
  std::error_code ec;
  fs::remove(recordingPath(), ec);
  fs::create_directories(lw::recordedStoreDir(recordingPath()), ec);
  std::string error;
  // Copied before the run can change the store. On failure the mode stays Idle and the run is
  // played without being recorded.
  if (!lw::Prefs::current().copyTo(storeCopyPath(), &error)) {
    lw::Log::line("This run cannot be watched again: " + error);
    return;
  }
  auto recording = std::make_shared<lw::Recording>();
  recording->randomState = lw::Random::state();  // every random choice of the run comes from it
  if (lw::PhysicsWorld::exists()) recording->physicsCarry = lw::PhysicsWorld::current().carriedTime();
  recording->scene = kRunScene;
  recording->width = lw::Screen::width();
  recording->height = lw::Screen::height();
  const LevelManager& levels = *LevelManager::instance;
  const Level& level = *levels.activeLevel;
  // Everything is stored as text for wholeNumber to read back: a Drift run on the third level
  // gives level "3" and mode "5".
  recording->start = {{kLevelKey, std::to_string(levels.findLevelNo(level))},
                      {kModeKey, std::to_string(int(level.getActiveMode()))},
                      {kDensityKey, std::to_string(level.freeRideTrafficDensity)},
                      {kEarningKey, level.freeRideEarningMoney ? "1" : "0"}};
  s.recording = recording;
  s.mode = Mode::Recording;
  // The recorder is handed the recording by reference, so the recording has to outlive it. State
  // holds it during the run, then passes it to the callback that takes the recorder out.
  lw::Engine::current()->changePlatform([recording](std::unique_ptr<lw::Platform> live) -> std::unique_ptr<lw::Platform> {
    return std::make_unique<lw::RecordingPlatform>(std::move(live), *recording);
  });
}

void LastRun::runLeaving(const std::map<std::string, std::string>& result) {
  // finishRecording sets the mode to Idle, so the second test cannot act on the same run.
  if (state_->mode == Mode::Recording) finishRecording(result);
  if (state_->mode == Mode::Replaying) finishReplay(result);
}

void LastRun::runAbandoned() {
  State& s = *state_;
  if (s.mode == Mode::Recording && lw::Engine::current()) {
    std::shared_ptr<lw::Recording> recording = std::exchange(s.recording, nullptr);
    // The callback captures the recording just to keep it alive until the recorder is out. Nothing
    // is written, and startRecording has already removed the older file. A platform that is not a
    // recorder is passed through unchanged.
    lw::Engine::current()->changePlatform([recording](std::unique_ptr<lw::Platform> p) -> std::unique_ptr<lw::Platform> {
      auto* recorder = dynamic_cast<lw::RecordingPlatform*>(p.get());
      return recorder ? recorder->release() : std::move(p);
    });
  }
  if (s.mode == Mode::Replaying) {
    stopReplayer();
    restoreStore();
  }
  s.mode = Mode::Idle;
}

void LastRun::finishRecording(const std::map<std::string, std::string>& result) {
  State& s = *state_;
  s.mode = Mode::Idle;
  std::shared_ptr<lw::Recording> recording = std::exchange(s.recording, nullptr);
  if (!recording || !lw::Engine::current()) return;
  recording->endState = endState(*lw::Engine::current());
  // insert keeps entries that exist, so a name in `result` that matches a body or the money does
  // not replace the measured value.
  recording->endState.insert(result.begin(), result.end());
  // The frame this is called in is still recorded; the recorder comes out when it has ended,
  // and the run is written then.
  const std::string path = recordingPath();
  // The component may be gone when the callback runs; the file is still written then, and just the
  // update of `kept` is left out.
  lw::Ref<LastRun> self(this);
  lw::Engine::current()->changePlatform([recording, path, self](std::unique_ptr<lw::Platform> p) -> std::unique_ptr<lw::Platform> {
    auto* recorder = dynamic_cast<lw::RecordingPlatform*>(p.get());
    if (!recorder) return p;
    std::unique_ptr<lw::Platform> live = recorder->release();
    std::string error;
    if (!lw::writeRecording(path, *recording, &error)) {
      lw::Log::line("This run cannot be watched again: " + error);
      return live;
    }
    if (self) self->state_->kept = recording;
    return live;
  });
}

void LastRun::startReplay() {
  State& s = *state_;
  // State owns this store while Prefs is given a bare pointer to it, so restoreStore has to switch
  // Prefs back before letting it go.
  s.throwAway = std::make_shared<lw::Prefs>(lw::storePath(s.throwAwayDir));
  lw::Prefs::setCurrent(s.throwAway.get());
  lw::Random::restore(s.kept->randomState);
  if (lw::PhysicsWorld::exists()) lw::PhysicsWorld::current().setCarriedTime(s.kept->physicsCarry);
  s.mode = Mode::Replaying;
  s.differences.clear();
  s.stopped = false;
  std::shared_ptr<const lw::Recording> kept = s.kept;
  std::shared_ptr<State> state = state_;
  lw::Engine::current()->changePlatform([kept, state](std::unique_ptr<lw::Platform> live) -> std::unique_ptr<lw::Platform> {
    auto replayer = std::make_unique<lw::ReplayPlatform>(*kept, std::move(live), false);
    // The engine owns the replayer and State merely points at it. Capturing State itself keeps
    // this write valid even if the component has been destroyed.
    state->replayer = replayer.get();
    return replayer;
  });
  lw::Log::line("Replaying the last run (" + std::to_string(lw::frameCount(*kept)) + " frames) on a copy of its saved game");
}

void LastRun::stopReplayer() {
  State& s = *state_;
  if (!s.replayer || !lw::Engine::current()) return;
  // Cleared ahead of the swap so that update() no longer uses a platform about to be removed; a
  // second call finds null and does nothing.
  s.replayer = nullptr;
  lw::Engine::current()->changePlatform([](std::unique_ptr<lw::Platform> p) -> std::unique_ptr<lw::Platform> {
    auto* replayer = dynamic_cast<lw::ReplayPlatform*>(p.get());
    return replayer ? replayer->release() : std::move(p);
  });
}

void LastRun::finishReplay(const std::map<std::string, std::string>& result) {
  State& s = *state_;
  if (s.stopped) {
    lw::Log::line("The replay was stopped by its player");
  } else {
    // Read before restoreStore, while the replay's copy is still the current store; afterwards the
    // money would be the player's own. `result` is merged as in finishRecording, so like is
    // compared with like.
    auto reached = endState(*lw::Engine::current());
    reached.insert(result.begin(), result.end());
    s.differences = lw::compareEndStates(s.kept->endState, reached, kTolerance);
    ++s.compared;
    for (const std::string& d : s.differences) lw::Log::line("Replay differs: " + d);
    lw::Log::line(s.differences.empty() ? "The replay reached the run's end" : "The replay did not reach the run's end");
  }
  stopReplayer();
  restoreStore();
  s.mode = Mode::Idle;
}

void LastRun::restoreStore() {
  State& s = *state_;
  // Does nothing unless startReplay has opened a store, so onDestroy can call it at any time. The
  // order below matters: Prefs leaves the copy, the copy is closed, then its folder is deleted.
  if (!s.throwAway) return;
  if (lw::Engine::current()) lw::Prefs::setCurrent(&lw::Engine::current()->prefs());
  s.throwAway.reset();
  std::error_code ec;
  fs::remove_all(s.throwAwayDir, ec);
  s.throwAwayDir.clear();
  PlayerPrefsManager::tellMoneyChanged();  // the menu shows the player's own money again
  restoreLevelChoice();
}

void LastRun::restoreLevelChoice() {
  State& s = *state_;
  if (!s.before) return;
  // If the player had level 2 active and watched level 1, level 1 gets its density and earning
  // setting back and level 2 becomes active again. Clearing `before` makes a repeated call
  // harmless.
  s.before->replayed->freeRideTrafficDensity = s.before->trafficDensity;
  s.before->replayed->freeRideEarningMoney = s.before->earningMoney;
  if (LevelManager::instance) LevelManager::instance->activeLevel = s.before->active;
  s.before.reset();
}

}  // namespace laneway
