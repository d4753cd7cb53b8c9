// Each mode sets its run up as the level asks: which top bars show, how many traffic cars come
// to life from the pool, and the title the result panels will show.
#include "tests/scenario/run_fixture.h"

#include "game/traffic/traffic_pool.h"

namespace laneway {
namespace {

TEST_F(RunPlay, EachModeShowsItsBarsAndBringsItsTrafficToLife) {
  struct Case {
    LevelType mode;
    bool earning;
    bool time, score, health;
    int pool;
    const char* title;
  } cases[] = {
      {LevelType::FreeRide, false, false, false, false, kCityTrafficPool, "Free Ride (City)"},
      {LevelType::Checkpoint, false, true, true, true, kCityTrafficPool, "Checkpoint"},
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
    EXPECT_EQ(play.active("TopBars/Time/Bar"), c.time);
    EXPECT_EQ(play.active("TopBars/Score/Bar"), c.score);
    EXPECT_EQ(play.active("TopBars/Health/Bar"), c.health);
    EXPECT_EQ(int(gm.aiCarPrefabs.size()), c.pool - wanted) << "each spawned car leaves the pool";
    EXPECT_EQ(gm.levelModeStr, c.title);
    EXPECT_EQ(gm.playerCar.get(), &car().sceneObject());
    play.frames(2);
  }
}

}  // namespace
}  // namespace laneway
