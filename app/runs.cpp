/*
 * Plays a script of steps through to an exit code, and copies the files of a saved game between
 * folders. A script run checks its script, picks a store, copies it if a recording is wanted, and
 * only then builds a Play, so a replay can begin from the store as it was before the first step.
 */
#include "app/runs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/app/desktop_platform.h"
#include "engine/app/play.h"
#include "engine/app/recording.h"
#include "engine/app/script.h"
#include "engine/core/log.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/last_run.h"
#include "game/scenes/scenes.h"

namespace laneway {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStoreFile = "prefs.sqlite";  // and its -wal and -shm beside it
constexpr const char* kMoneyName = "money";         // scripts and end states read the money by this name

// Scripts name the money plainly; every other key reads as stored.
std::optional<std::string> scriptStoreValue(lw::Prefs& store, const std::string& key) {
  if (key == kMoneyName) return std::to_string(PlayerPrefsManager::money());
  return lw::plainStoreValue(store, key);
}

}  // namespace

bool copyStore(const std::string& dataDir, const std::string& toDir) {
  std::error_code ec;
  fs::create_directories(toDir, ec);
  // The -wal file may hold committed changes that SQLite has not yet moved into the main file, so
  // copying prefs.sqlite alone could lose the latest ones.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path from = fs::path(dataDir) / (std::string(kStoreFile) + suffix);
    // A missing file is no failure: a folder with no saved game copies nothing and the result is
    // still true.
    if (!fs::exists(from, ec)) continue;
    fs::copy_file(from, fs::path(toDir) / from.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) {
      lw::Log::line("The saved game " + from.string() + " could not be copied to " + toDir + ": " + ec.message());
      return false;
    }
  }
  return true;
}

int runScriptFile(const ScriptRun& run) {
  std::string error;
  auto script = lw::readScript(run.path, &error);
  if (!script) {
    lw::Log::line("Script not played: " + error);
    return 2;
  }
  const auto& steps = script->steps;
  const bool bootsFirst = !steps.empty() && steps.front().kind == lw::ScriptStep::Kind::Boot;
  const auto boots = std::count_if(steps.begin(), steps.end(), [](const lw::ScriptStep& s) { return s.kind == lw::ScriptStep::Kind::Boot; });
  // Boot, other, Boot gives 2 > 1 and is refused; other, Boot gives 1 > 0 and is refused; Boot,
  // other gives 1 > 1, which is false, and goes on.
  if (!run.recordPath.empty() && boots > (bootsFirst ? 1 : 0)) {
    // A replay gives the game only what the player did; a scene booted mid-run is not that.
    lw::Log::line("Script " + run.path + " boots a scene after its first step, so it cannot be recorded for a replay");
    return 2;
  }
  lw::PlaySettings settings;
  settings.seed = run.seed;
  settings.dataDir = run.dataDir.empty() ? lw::throwAwayDataDir() : run.dataDir;
  // Declared before play and so destroyed after it, which keeps the folder in place while the game
  // still uses it. A folder the caller gave leaves dir empty and is kept.
  struct RemoveAfter {  // a throw-away store goes when the run ends
    std::string dir;
    ~RemoveAfter() {
      std::error_code ec;
      if (!dir.empty()) fs::remove_all(dir, ec);
    }
  } cleanup{run.dataDir.empty() ? settings.dataDir : ""};
  lw::Recording recording;
  if (!run.recordPath.empty()) {
    std::error_code ec;  // an old recording's store goes; a missing one is no problem
    fs::remove_all(lw::recordedStoreDir(run.recordPath), ec);
    if (!copyStore(settings.dataDir, lw::recordedStoreDir(run.recordPath))) return 2;
    settings.record = &recording;
  }
  // Both are declared before play so that they outlive it: its RenderSystem is given a plain
  // pointer to the renderer, and the renderer one to the window.
  std::unique_ptr<lw::Window> window;
  std::unique_ptr<lw::Renderer> renderer;
  if (!run.screenshot.empty()) {  // the same run, drawn offscreen at the window's size
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    window = std::make_unique<lw::Window>();
    if (!window->ok()) {
      lw::Log::line("Script " + run.path + ": nothing can be drawn here, so no screenshot");
      return 2;
    }
    settings.width = window->width();
    settings.height = window->height();
  }
  lw::Play play(settings);
  if (window) {
    renderer = std::make_unique<lw::Renderer>(window.get());
    play.engine().addSystem(std::make_unique<lw::RenderSystem>(renderer.get()));
  }
  registerScenes(play.world());
  const std::string scene = bootsFirst ? steps.front().name : run.firstScene;
  // When the script opens with a Boot, runScript carries that step out, so nothing is booted here.
  if (!bootsFirst) play.boot(scene);
  std::string failure;
  // A failed step returns before the picture and the recording, so neither is written.
  if (!lw::runScript(play, *script, scriptStoreValue, &failure)) {
    lw::Log::line("Script " + run.path + " failed at " + failure);
    return 1;
  }
  lw::Log::line("Script " + run.path + ": all " + std::to_string(steps.size()) + " steps passed");
  if (renderer && !renderer->writePng(run.screenshot, &error)) {
    lw::Log::line("Screenshot " + run.screenshot + " not written: " + error);
    return 2;
  }
  if (run.recordPath.empty()) return 0;
  recording.scene = scene;
  recording.endState = endState(play.engine());
  if (!lw::writeRecording(run.recordPath, recording, &error)) {
    lw::Log::line("Recording not written: " + error);
    return 2;
  }
  return 0;
}

}  // namespace laneway
