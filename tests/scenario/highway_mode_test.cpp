// The highway runs of the first level, played from the menu in the gameplay scene: the timed
// run's finish completes it with enough close overtakes and fails it with one fewer; a free
// ride that pays nothing shows neither counter, no clock and no finish, yet keeps the
// distance up to date.
#include <string>

#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "tests/scenario/run_fixture.h"

namespace laneway {
namespace {

constexpr int kCloseOvertakesNeeded = 2;
constexpr float kOuterLane = 5.25f;  // m right of the road's middle, where the run starts and its finish stands

void shortHighway(Level& l) {
  l.highway.traffic = 0;  // a clear road to the finish
  l.highway.distance = 120;
  l.highway.time = 60;
  l.highway.closeTransition = kCloseOvertakesNeeded;
}

/// The whole metres the distance counter shows ("DISTANCE: 0042 M" -> 42).
int shownMetres(const std::string& label) {
  const auto digits = label.find_first_of("0123456789");
  return digits == std::string::npos ? -1 : std::stoi(label.substr(digits));
}

struct HighwayMode : RunPlay {
  int moneyAtStart = 0;
  /// Starts the timed run with `overtakes` close overtakes made, drives past the finish in the
  /// lane `across` m right of it and answers whether the run ended there.
  bool driveToTheFinish(int overtakes, float across = 0) {
    startRun(LevelType::Highway, shortHighway);
    moneyAtStart = PlayerPrefsManager::money();
    GameManager& gm = *GameManager::instance;
    gm.highwayMap.setCloseOvertakes(overtakes);
    driver.cruise = 80;
    int lastShown = -1;
    const double until = lw::Time::unscaledTime() + 30;
    while (!gm.runOver() && lw::Time::unscaledTime() < until) {
      steerToward(gm.finishPoint->transform().position() + lw::vec3(across, 0, 0));
      const int shown = shownMetres(play.label("DistanceCounter/Value"));
      EXPECT_NEAR(shown, gm.highwayMap.Distance(), 1.f);
      EXPECT_GE(shown, lastShown) << "the counter only counts up on the way";
      lastShown = shown;
    }
    releaseAll();
    EXPECT_GE(lastShown, level().highway.distance);
    return gm.runOver();
  }
};

TEST_F(HighwayMode, TheTimedRunShowsItsCountersClockAndFinishOnTheSectionAhead) {
  startRun(LevelType::Highway, shortHighway);
  GameManager& gm = *GameManager::instance;
  EXPECT_TRUE(play.active("DistanceCounter/Value"));
  EXPECT_EQ(play.label("DistanceCounter/Value"), "DISTANCE: 0000 M");
  EXPECT_TRUE(play.active("OvertakeCounter/Value"));
  EXPECT_EQ(play.label("OvertakeCounter/Value"), "CLOSE OVERTAKES: 00");
  const MinimapBarManager& bars = *MinimapBarManager::instance;
  EXPECT_TRUE(bars.time.Activated());
  EXPECT_FALSE(bars.score.Activated());
  EXPECT_TRUE(bars.health.Activated());
  EXPECT_FALSE(gm.checkPoint->activeSelf());
  ASSERT_TRUE(gm.finishPoint->activeSelf());
  EXPECT_EQ(gm.finishPoint->parent(), gm.highwayMap.partGroup()) << "the finish moves with the section";
  const lw::vec3 ahead = gm.finishPoint->transform().position() - carPosition();
  EXPECT_NEAR(ahead.z, float(level().highway.distance) + 20, 0.5f);
  EXPECT_NEAR(ahead.x, 0, 0.5f);
  EXPECT_EQ(car().sceneObject().parent(), gm.highwayMap.partGroup());
  EXPECT_NEAR(gm.highwayMap.Distance(), 0, 0.1f);
}

// The finish is a line across the road: the outer lane passes it too far aside to touch the
// marker, and it counts all the same.
TEST_F(HighwayMode, TheFinishWithExactlyTheCloseOvertakesNeededCompletesInAnyLaneAndPaysOnce) {
  ASSERT_TRUE(driveToTheFinish(kCloseOvertakesNeeded, kOuterLane));
  EXPECT_EQ(GameManager::instance->outcome(), GameManager::RunOutcome::Completed);
  const Highway& course = level().highway;
  ASSERT_TRUE(play.runUntil([&] { return play.active("CompletedPanel"); }, 2));
  EXPECT_EQ(shownIcon("CompletedPanel"), "ModeIcons/highway");
  ASSERT_TRUE(reach(kMenuScene, 15)) << "the completed panel hides itself and goes home";
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAtStart + course.reward);
  EXPECT_EQ(course.status(), LevelStatus::Completed);
  play.seconds(1);
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAtStart + course.reward) << "paid once";
}

TEST_F(HighwayMode, TheFinishWithOneCloseOvertakeTooFewFailsWithoutPaying) {
  ASSERT_TRUE(driveToTheFinish(kCloseOvertakesNeeded - 1));
  EXPECT_EQ(GameManager::instance->outcome(), GameManager::RunOutcome::Failed);
  ASSERT_TRUE(play.runUntil([&] { return play.active("FailedPanel"); }, 2)) << "after the slowdown";
  EXPECT_EQ(play.label("FailedPanel/Reason"), "Not enough close overtakes!");
  EXPECT_EQ(play.label("FailedPanel/Title"), "Highway");
  EXPECT_EQ(shownIcon("FailedPanel"), "ModeIcons/highway");
  play.seconds(2);
  EXPECT_FALSE(play.active("CompletedPanel"));
  EXPECT_EQ(PlayerPrefsManager::money(), moneyAtStart);
  EXPECT_EQ(level().highway.status(), LevelStatus::InComplete);
}

TEST_F(HighwayMode, AFreeRideThatPaysNothingHidesTheCountersHasNoClockNorFinishButKeepsTheDistance) {
  startRun(LevelType::FreeOneWay, [](Level& l) {
    l.freeRideEarningMoney = false;
    l.freeRideTrafficDensity = 0;
  });
  GameManager& gm = *GameManager::instance;
  EXPECT_FALSE(play.active("DistanceCounter/Value"));
  EXPECT_FALSE(play.active("OvertakeCounter/Value"));
  EXPECT_FALSE(MinimapBarManager::instance->time.Activated());
  EXPECT_FALSE(MinimapBarManager::instance->health.Activated());
  EXPECT_FALSE(gm.finishPoint->activeSelf());
  driver.cruise = 60;
  const lw::vec3 start = carPosition();
  for (int f = 0; f < 6 * 60; ++f) steerToward(start + lw::vec3(0, 0, 500));
  releaseAll();
  EXPECT_GT(gm.highwayMap.Distance(), 40.f);
  EXPECT_NEAR(shownMetres(play.label("DistanceCounter/Value")), gm.highwayMap.Distance(), 1.f);
  play.seconds(3);
  EXPECT_FALSE(gm.runOver()) << "a free ride ends only when the player leaves";
  EXPECT_FALSE(play.active("CompletedPanel"));
  EXPECT_FALSE(play.active("FailedPanel"));
}

}  // namespace
}  // namespace laneway
