#pragma once
// Whole runs of the game played by the test driver: from the start scene into the menu, into
// a mode of a level, and through it as a player plays it, reading only what a player sees:
// the marker to drive to, the parking place once it shows, the drift combo and the score bar,
// the time bar, the highway's counters, and the result panels.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/play.h"
#include "game/gameplay/level.h"
#include "game/gameplay/run/game_manager.h"
#include "game/scenes/city_graph.h"
#include "tests/support/autopilot.h"

namespace laneway::proof {

/// How one run went.
struct RunResult {
  bool completed = false;
  bool failed = false;
  double timeLeftShare = 0;  // of the mode's time, read from the time bar when the run ended
  double seconds = 0;        // simulated seconds from the start of the run to its end
  std::string how;           // what the driver saw go wrong (its bumps), for the failure message
  std::vector<std::string> bumps;  // every touch of traffic and every collision the driver felt
};

class Runs : public ::testing::Test {
 protected:
  CityGraph city = loadCityGraph();

  /// A game on an in-memory store, or on the saved game in `dataDir`.
  explicit Runs(std::string dataDir = "");
  lw::Play& play() { return *game_; }
  /// Closes the game and opens it again on the same saved game.
  void reopen();
  std::string scene();
  /// Runs until `name` is the active scene and its loading screen has gone.
  bool reach(const std::string& name, double maxSeconds = 15);
  /// From the end of a run back in the menu, as the player gets there from either panel.
  bool backToMenu();
  /// Boots the game into the menu.
  void startGame();
  /// Starts `mode` of the level at `levelIndex` through the level manager, as the level panel
  /// does for the current level, and waits for the run to be under way.
  bool startMode(int levelIndex, LevelType mode);

  /// Plays the running mode to its end; `levelIndex` names the level (for its parking bay).
  RunResult playMode(int levelIndex, LevelType mode, double maxSeconds);
  /// Plays the mode under way to its end.
  RunResult drive(int levelIndex, LevelType mode, double maxSeconds);
  RunResult playCheckpoint(autopilot::Autopilot& driver, double maxSeconds);
  RunResult playPark(autopilot::Autopilot& driver, int levelIndex, double maxSeconds);
  RunResult playDrift(autopilot::Autopilot& driver, double maxSeconds);
  RunResult playHighway(autopilot::Autopilot& driver, bool twoWay, double maxSeconds);

  /// The bay of the level's parking place and the way into it from the street.
  autopilot::Bay bayOf(int levelIndex) const;
  /// The end of the run as the game has it, with the time bar read at that moment.
  void noteEnd(RunResult& r, const autopilot::Autopilot& driver);
  bool runEnded();
  double timeShare() const;

 private:
  struct Ended {
    GameManager::RunOutcome outcome;
    double timeShare;
  };
  std::optional<Ended> ended_;
  std::string dataDir_;
  std::unique_ptr<lw::Play> game_;
};

}  // namespace laneway::proof
