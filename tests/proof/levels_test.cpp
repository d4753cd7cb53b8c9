// Every shipped level is winnable: the test driver plays each level's timed modes in the
// gameplay scene with the player's controls and wins each with at least a fifth of its time
// left, touching no traffic on the way; the free rides run a minute each without a wreck. A
// level the driver cannot win with that margin is a fault of the level's content (its time,
// its places, its targets).
//
// The sweep plays every level in the normal build; under the sanitizers (ten times slower)
// only the first level, which runs every mode's code all the same. It plays the modes the
// driver wins on every level today (kModesThatPass); LANEWAY_PROOF_MODES (letters c d p h)
// picks others while working on them, LANEWAY_PROOF_LEVEL (1-based) a single level. Every
// level's drift run and highway run are played on their own below.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/sanitizer.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/traffic/waypoints.h"
#include "tests/proof/run_fixture.h"

namespace laneway::proof {
namespace {

using lw::kAddressSanitized;

constexpr double kLeastTimeLeft = 0.2;  // share of a mode's time the driver must have left
constexpr double kFreeRide = 60;        // s each free ride is driven
constexpr float kCalmPassGap = 3.5f;    // m beside a car passed in a free ride: a lane
constexpr float kCalmHighwaySpeed = 110;  // km/h of a free ride's cruise

const char* name(LevelType mode) {
  switch (mode) {
    case LevelType::Checkpoint: return "checkpoint";
    case LevelType::Drift: return "drift";
    case LevelType::Park: return "park";
    case LevelType::Highway: return "highway";
    default: return "free ride";
  }
}

int timeOf(const Level& l, LevelType mode) {
  switch (mode) {
    case LevelType::Checkpoint: return l.checkpoint.time;
    case LevelType::Drift: return l.drift.time;
    case LevelType::Park: return l.park.time;
    default: return l.highway.time;
  }
}

// The modes every level's run is won in by the driver; the others join as their driving does.
const std::vector<LevelType> kModesThatPass{LevelType::Checkpoint, LevelType::Park};

std::vector<LevelType> modesToRun() {
  const char* only = std::getenv("LANEWAY_PROOF_MODES");
  if (!only) return kModesThatPass;
  std::vector<LevelType> out;
  for (auto [letter, mode] : {std::pair{'c', LevelType::Checkpoint}, {'d', LevelType::Drift}, {'p', LevelType::Park}, {'h', LevelType::Highway}})
    if (std::strchr(only, letter)) out.push_back(mode);
  return out;
}

void expectWon(const RunResult& r, const std::string& what, int time) {
  std::printf("%s: %s with %.0f%% of %d s left after %.1f s\n", what.c_str(), r.completed ? "won" : "not won",
              r.timeLeftShare * 100, time, r.seconds);
  EXPECT_TRUE(r.completed) << what << ": " << r.how;
  EXPECT_GE(r.timeLeftShare, kLeastTimeLeft) << what << " was won too close to its time: " << r.seconds << " s of " << time;
}

// One mode's run on every level, won with a fifth of its time left and with nothing in what
// ended it: a bump greys the drift combo it happens in, so the target must come from clean
// slides; the highway's finish counts only with the level's close overtakes made, and every
// touch with traffic is a bump.
class EveryLevels : public Runs {
 protected:
  void winEach(LevelType mode) {
    startGame();
    const int count = kAddressSanitized ? 1 : LevelManager::instance->levelCount();
    ASSERT_GE(count, 1);
    for (int i = 0; i < count; ++i) {
      const std::string what = "level " + std::to_string(i + 1) + " " + name(mode);
      const int time = timeOf(*LevelManager::instance->levels.at(std::size_t(i)), mode);
      const RunResult r = playMode(i, mode, time + 5);
      expectWon(r, what, time);
      EXPECT_EQ(r.how, "") << what;
    }
  }
};

TEST_F(EveryLevels, DriftRunIsWonFromHandbrakeSlidesWithoutABump) { winEach(LevelType::Drift); }

TEST_F(EveryLevels, HighwayRunIsWonWithItsCloseOvertakesWithoutTouchingTraffic) { winEach(LevelType::Highway); }

TEST_F(Runs, EveryLevelsModesAreWonWithAFifthOfTheirTimeLeftWithoutTouchingTraffic) {
  startGame();
  const int count = kAddressSanitized ? 1 : LevelManager::instance->levelCount();
  ASSERT_GE(count, 1);
  const char* one = std::getenv("LANEWAY_PROOF_LEVEL");
  for (int i = 0; i < count; ++i)
    for (LevelType mode : modesToRun()) {
      if (one && std::atoi(one) != i + 1) continue;
      const int time = timeOf(*LevelManager::instance->levels.at(std::size_t(i)), mode);
      const std::string what = "level " + std::to_string(i + 1) + " " + name(mode);
      const RunResult r = playMode(i, mode, time + 5);
      expectWon(r, what, time);
      for (const std::string& b : r.bumps) ADD_FAILURE() << what << ": " << b;
    }
}

TEST_F(Runs, FreeRidesRunAMinuteWithoutAWreck) {
  startGame();
  // Under the sanitizers the one-way highway's alone: the others run the same code.
  const std::vector<LevelType> rides = kAddressSanitized ? std::vector<LevelType>{LevelType::FreeOneWay}
                                                         : std::vector<LevelType>{LevelType::FreeRide, LevelType::FreeOneWay, LevelType::FreeTwoWay};
  for (LevelType mode : rides) {
    ASSERT_TRUE(startMode(0, mode)) << int(mode);
    // Nothing to win: it keeps a lane's width from the cars it passes, at a cruise.
    autopilot::DriverSettings calm;
    calm.passGap = kCalmPassGap;
    calm.highwaySpeed = kCalmHighwaySpeed;
    autopilot::Autopilot driver(play(), WaypointSystem::instance ? &WaypointSystem::instance->waypoints : nullptr, calm);
    if (mode == LevelType::FreeRide) {
      // A tour of the first level's checkpoints, one after the other, round and round.
      const auto& points = LevelManager::instance->levels.front()->checkpoint.pointList;
      std::size_t next = 0;
      driver.driveTo([&] { return std::optional<lw::vec3>(points[next % points.size()]); },
                     [&] {
                       if (glm::distance(driver.position(), points[next % points.size()]) < 6) ++next;
                       return runEnded();
                     },
                     kFreeRide);
      EXPECT_GE(next, 3u) << "the tour went nowhere";
    } else {
      driver.highway(mode == LevelType::FreeTwoWay ? std::vector<float>{1.75f, 5.25f} : std::vector<float>{-5.25f, -1.75f, 1.75f, 5.25f},
                     [&] { return runEnded(); }, kFreeRide);
      EXPECT_GT(GameManager::instance->highwayMap.Distance(), 1200.f) << name(mode);
    }
    EXPECT_FALSE(runEnded()) << int(mode) << ": the free ride ended by itself";
    for (const std::string& b : driver.bumps()) ADD_FAILURE() << int(mode) << ": " << b;
    for (const std::string& b : driver.touches()) ADD_FAILURE() << int(mode) << ": " << b;
    // Home through the pause panel, as a player leaves a free ride.
    ASSERT_TRUE(play().press("HudBar/Pause"));
    ASSERT_TRUE(play().press("PausePanel/Home"));
    ASSERT_TRUE(reach(kMenuScene));
  }
}

}  // namespace
}  // namespace laneway::proof
