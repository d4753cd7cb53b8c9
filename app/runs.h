#pragma once
// The runs the command line can ask for besides plain play: a scripted run, and the
// recording and replay of a run. A replay and a script play on a throw-away store, so
// neither ever pays into the player's saved game.
#include <string>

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

/// Copies the saved game in `dataDir` (its files as they lie, the game not yet running) to
/// `toDir`; false with the reason logged.
bool copyStore(const std::string& dataDir, const std::string& toDir);
}  // namespace laneway
