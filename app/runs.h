#pragma once
// The runs the command line can ask for besides plain play: a scripted run, and the
// recording and replay of a run. A replay and a script play on a throw-away store, so
// neither ever pays into the player's saved game.
#include <map>
#include <string>

namespace lw {
class Engine;
}

namespace laneway {

struct ScriptRun {
  std::string path;        // the script
  std::string dataDir;     // its store; empty: a fresh throw-away one
  uint64_t seed = 1;
  std::string firstScene;  // booted first unless the script's first step boots
  std::string recordPath;  // when set, the run is recorded here for --replay
  std::string screenshot;  // when set, the run is drawn offscreen and its last frame written here
};

/// Plays a JSON script (headless, or drawn offscreen for a screenshot); returns the process exit code (0: every step passed;
/// 1: a step failed, named in the log; 2: the script or its recording could not be used).
int runScriptFile(const ScriptRun& run);

/// Where a recording keeps the store it started from: "<recording>.store/".
std::string recordedStoreDir(const std::string& recordingPath);
/// Copies the saved game in `dataDir` (its files as they lie, the game not yet running) to
/// `toDir`; false with the reason logged.
bool copyStore(const std::string& dataDir, const std::string& toDir);
/// A fresh folder in the system's temporary folder for a throw-away store.
std::string throwAwayDataDir();

/// What a run's end is compared by: every body's position and the money.
std::map<std::string, std::string> endState(lw::Engine& engine);

}  // namespace laneway
