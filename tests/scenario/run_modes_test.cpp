// Each mode sets its run up as the level asks: which top bars show (closed up, the highway
// counters right below them), how many traffic cars come to life from the pool, and the title
// the result panels will show.
#include "tests/scenario/run_fixture.h"

#include <cmath>
#include <optional>
#include <vector>

#include "game/traffic/traffic_pool.h"

namespace laneway {
namespace {

struct RunModes : RunPlay {
  std::optional<float> topRow, rowStep;          // canvas y of the first bar's centre; one row down
  std::optional<float> counterBelowTheLastBar;  // canvas y from the last bar's centre to the counter's

  /// The bars shown stand in the top rows, one under the other, however many the mode shows,
  /// and the highway counters follow right below the last of them.
  void expectBarsCloseUp() {
    std::vector<float> shown;
    for (const char* bar : {"TopBars/Time", "TopBars/Score", "TopBars/Health"})
      if (play.active(bar)) shown.push_back(play.centerOf(bar)->y);
    if (shown.size() == 3) {
      topRow = shown[0];
      rowStep = shown[1] - shown[0];
    }
    ASSERT_TRUE(shown.empty() || (topRow && rowStep)) << "the mode showing every bar comes first in the table";
    for (std::size_t i = 0; i < shown.size(); ++i)
      EXPECT_NEAR(shown[i], *topRow + float(i) * *rowStep, 0.5f) << "bar " << i << " of those shown";
    if (shown.empty() || !play.active("DistanceCounter")) return;
    const float below = play.centerOf("DistanceCounter")->y - shown.back();
    if (!counterBelowTheLastBar) counterBelowTheLastBar = below;
    EXPECT_NEAR(below, *counterBelowTheLastBar, 0.5f) << "the distance counter right below the last bar";
    EXPECT_GT(std::abs(below), std::abs(*rowStep) * 0.5f) << "and not on it";
  }
};

TEST_F(RunModes, EachModeShowsItsBarsAndBringsItsTrafficToLife) {
  struct Case {
    LevelType mode;
    bool earning;
    bool time, score, health;
    int pool;
    const char* title;
  } cases[] = {
      {LevelType::Checkpoint, false, true, true, true, kCityTrafficPool, "Checkpoint"},
      {LevelType::FreeRide, false, false, false, false, kCityTrafficPool, "Free Ride (City)"},
      {LevelType::Highway, false, true, false, true, kHighwayTrafficPool, "Highway"},
      {LevelType::FreeTwoWay, false, false, false, false, kHighwayTrafficPool, "Free Ride (Highway)"},
      {LevelType::FreeOneWay, true, false, false, true, kHighwayTrafficPool, "Free Ride (Highway)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(levelTypeName(c.mode));
    int wanted = 0;
    startRun(c.mode, [&](Level& l) {
      l.freeRideTrafficDensity = 15;
      l.freeRideEarningMoney = c.earning;
      const bool free = c.mode == LevelType::FreeRide || c.mode == LevelType::FreeOneWay || c.mode == LevelType::FreeTwoWay;
      wanted = free ? 15 : c.mode == LevelType::Highway ? l.highway.traffic : l.checkpoint.traffic;
    });
    GameManager& gm = *GameManager::instance;
    EXPECT_EQ(play.active("TopBars/Time"), c.time);
    EXPECT_EQ(play.active("TopBars/Score"), c.score);
    EXPECT_EQ(play.active("TopBars/Health"), c.health);
    play.frames(1);  // laid out
    expectBarsCloseUp();
    EXPECT_EQ(int(gm.aiCarPrefabs.size()), c.pool - wanted) << "each spawned car leaves the pool";
    EXPECT_EQ(gm.levelModeStr, c.title);
    EXPECT_EQ(gm.playerCar.get(), &car().sceneObject());
    play.frames(2);
  }
}

}  // namespace
}  // namespace laneway
