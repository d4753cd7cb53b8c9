// Watching the last run again from the level panel: the first level's checkpoint run is won
// by the test driver in traffic, then replayed from the panel's button. The replay shows the
// same run (the car where it was when the completed panel came, every body within 1 cm at the
// end, the same result), pays nothing into the player's saved game, and ends in the menu; back
// stops a replay. The last run is kept across a restart; a damaged one is named in the log and
// not offered.
#include <fstream>
#include <optional>

#include "engine/app/recording.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/last_run.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/traffic/waypoints.h"
#include "game/vehicle/car_movement.h"
#include "tests/scenario/saved_game_fixture.h"
#include "tests/support/autopilot.h"

namespace laneway {
namespace {

constexpr double kRunSeconds = 60;  // the first level's checkpoint run takes the driver about 25

class ReplayLastRun : public SavedGamePlay {
 protected:
  std::string recordingFile() const { return (folder / LastRun::kFileName).string(); }
  bool inRun() { return reach(kRunScene) && GameManager::instance && CarMovement::playerCar; }
  /// Where the player car is when the completed panel comes up, and the panel's reward line.
  struct Finish {
    lw::vec3 car{0};
    std::string reward;
  };
  bool winCheckpointRun() {
    autopilot::Autopilot driver(*play, &WaypointSystem::instance->waypoints);
    GameManager& gm = *GameManager::instance;
    auto marker = [&]() -> std::optional<lw::vec3> {
      for (const auto& m : {gm.checkPoint, gm.finishPoint})
        if (m && m->activeInHierarchy()) return m->transform().position();
      return std::nullopt;
    };
    return driver.driveTo(marker, [&] { return gm.runOver(); }, kRunSeconds) &&
           gm.outcome() == GameManager::RunOutcome::Completed;
  }
  std::optional<Finish> untilCompletedPanel(double maxSeconds) {
    if (!play->runUntil([&] { return play->active("CompletedPanel"); }, maxSeconds)) return std::nullopt;
    return Finish{CarMovement::playerCar->transform().position(), play->label("CompletedPanel/Reward")};
  }
};

TEST_F(ReplayLastRun, AWonRunReplaysToTheSameEndOnACopyOfTheSaveAndPaysNothing) {
  start();
  ASSERT_TRUE(play->press("MainMenu/Play"));
  EXPECT_FALSE(play->active("LevelPanel/Replay")) << "a new game has no last run";
  const int moneyBefore = PlayerPrefsManager::money();
  const CheckPoint& course = LevelManager::instance->levels.front()->checkpoint;
  ASSERT_GT(course.traffic, 0) << "the run has traffic to replay";

  // The run, won by the driver with the pad and keys a player has.
  ASSERT_TRUE(play->press("LevelPanel/Checkpoint/Play"));
  ASSERT_TRUE(inRun());
  ASSERT_TRUE(winCheckpointRun());
  const std::optional<Finish> played = untilCompletedPanel(5);
  ASSERT_TRUE(played);
  ASSERT_TRUE(reach(kMenuScene, 30));
  const int moneyAfterRun = moneyBefore + course.reward;
  ASSERT_EQ(PlayerPrefsManager::money(), moneyAfterRun);

  // What was kept: the run's end, and the saved game from before it paid.
  std::string error;
  const auto kept = lw::readRecording(recordingFile(), &error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(kept->endState.at("result"), "completed");
  EXPECT_EQ(kept->endState.at("money"), std::to_string(moneyAfterRun));
  EXPECT_TRUE(kept->endState.count("position: PlayerCar"));

  // The replay, from the level panel: the same run on a throw-away copy, back to the menu.
  ASSERT_TRUE(play->press("MainMenu/Play"));
  ASSERT_TRUE(play->active("LevelPanel/Replay"));
  EXPECT_EQ(play->label("LevelPanel/Replay/Label"), "REPLAY");
  ASSERT_TRUE(play->press("LevelPanel/Replay"));
  ASSERT_TRUE(inRun());
  EXPECT_EQ(PlayerPrefsManager::money(), moneyBefore) << "the replay plays on the save from before the run";
  const std::optional<Finish> replayed = untilCompletedPanel(kRunSeconds);
  ASSERT_TRUE(replayed) << "the replayed run did not end as the run did";
  EXPECT_LT(glm::distance(replayed->car, played->car), 0.01f);
  EXPECT_EQ(replayed->reward, played->reward);
  ASSERT_TRUE(reach(kMenuScene, 30));
  EXPECT_EQ(LastRun::instance->replaysCompared(), 1);
  EXPECT_TRUE(LastRun::instance->differences().empty()) << ::testing::PrintToString(LastRun::instance->differences());
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAfterRun) << "a replay never pays";
  EXPECT_EQ(play->label("TopBar/Money"), lw::formatNumber(moneyAfterRun, "#,##0") + " $");
  play->seconds(1);
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAfterRun);

  // Watched again and stopped with back: the menu, nothing paid, the player's store in use,
  // and the free-ride density the player set since the run is still theirs.
  Level& current = *LevelManager::instance->activeLevel;
  current.freeRideTrafficDensity += 5;
  const int density = current.freeRideTrafficDensity;
  ASSERT_TRUE(play->press("MainMenu/Play"));
  ASSERT_TRUE(play->press("LevelPanel/Replay"));
  ASSERT_TRUE(inRun());
  play->seconds(2);
  play->tapKey(lw::Key::Escape);
  ASSERT_TRUE(reach(kMenuScene, 15)) << "back stops a replay";
  EXPECT_TRUE(LastRun::instance->replayStopped());
  EXPECT_EQ(LastRun::instance->replaysCompared(), 1);
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAfterRun);
  EXPECT_EQ(&lw::Prefs::current(), &play->store());
  EXPECT_EQ(LevelManager::instance->activeLevel.get(), &current);
  EXPECT_EQ(current.freeRideTrafficDensity, density);

  // Kept across a restart, with the player's money as it was; a damaged one is not offered.
  start();
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAfterRun);
  ASSERT_TRUE(play->press("MainMenu/Play"));
  EXPECT_TRUE(play->active("LevelPanel/Replay"));
  play.reset();
  std::ofstream(recordingFile(), std::ios::trunc) << "{\"version\": 1, \"seed\": ";
  lw::LogCapture log;
  start();
  EXPECT_TRUE(log.contains("The last run cannot be watched again: " + recordingFile() + ": is not a recording"))
      << ::testing::PrintToString(log.lines());
  ASSERT_TRUE(play->press("MainMenu/Play"));
  EXPECT_FALSE(play->active("LevelPanel/Replay"));
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAfterRun);
}

}  // namespace
}  // namespace laneway
