// The checkpoint run played through: the car drives the first level's course along the city's
// streets, passing each checkpoint in order, and the finish pays the reward once; a run whose
// clock runs out offers the extra time once, then fails; the first outcome of a run stands.
#include "engine/platform/advertising.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/screens/rebirth_panel.h"
#include "tests/scenario/run_fixture.h"

namespace laneway {
namespace {

// Passed as the `prepare` step of startRun, so it changes the level before the run scene reads it;
// no other car can then block the key driver or hit it.
void withoutTraffic(Level& l) { l.checkpoint.traffic = 0; }

TEST_F(RunPlay, DrivingThroughEveryCheckpointPaysTheRewardOnceAndReturnsToTheGarage) {
  startRun(LevelType::Checkpoint, withoutTraffic);
  // A reference into the active level, not a copy: the status read after the return to the menu is
  // the one the run left there.
  const CheckPoint& course = level().checkpoint;
  const int moneyBefore = PlayerPrefsManager::money();
  ASSERT_GE(course.pointList.size(), 2u);
  EXPECT_TRUE(play.active("CheckPoint"));
  EXPECT_FALSE(play.active("FinishPoint"));
  EXPECT_TRUE(play.active("TopBars/Time"));
  ImageBar& score = MinimapBarManager::instance->score;
  EXPECT_EQ(score.target(), 0.f);

  // Each checkpoint moves the marker on and the bar by one share; the last shows the finish.
  const int n = static_cast<int>(course.pointList.size());
  std::vector<lw::vec3> markers(course.pointList.begin(), course.pointList.end());
  // Markers that differ from the previous point in both x and z get a corner between them. From
  // (0, 0), standing on a grid line, to a marker at (60, 120), the way goes by (0, 120).
  const auto route = cityRoute(carPosition(), markers);
  std::vector<float> shares;
  const bool done = drive(route, [&] {
    // drive() asks this before each frame and once more at the end, so every new target of the bar
    // is noted once, in order, including one set in the frame that ends the run.
    if (shares.empty() || score.target() != shares.back()) shares.push_back(score.target());
    return GameManager::instance->runOver();
  }, course.time);
  ASSERT_TRUE(done) << "the car stands at " << carPosition().x << ", " << carPosition().z;
  // runOver() is what ends the drive and may hold for a failed run too, so the outcome is checked
  // on its own.
  EXPECT_EQ(GameManager::instance->outcome(), GameManager::RunOutcome::Completed);
  ASSERT_EQ(static_cast<int>(shares.size()), n) << ::testing::PrintToString(shares);
  // With 4 points the bar reads 0, 0.25, 0.5, 0.75. Reaching the finish adds no step to 1, which
  // would make a fifth entry and break the size check above.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(shares[k], float(k) / float(n), 1e-5) << k;

  ASSERT_TRUE(play.runUntil([&] { return play.active("CompletedPanel"); }, 2));
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  EXPECT_EQ(shownIcon("CompletedPanel"), "ModeIcons/checkpoint");
  ASSERT_TRUE(reach(kMenuScene, 15)) << "the completed panel hides itself and goes home";
  EXPECT_EQ(PlayerPrefsManager::money(), moneyBefore + course.reward);
  EXPECT_EQ(course.status(), LevelStatus::Completed);
  play.seconds(1);
  EXPECT_EQ(PlayerPrefsManager::money(), moneyBefore + course.reward) << "paid once";
}

// A course without checkpoints to walk (a damaged level) never dead-ends: what follows the
// checkpoints shows at once, the message names the run, and a finish on the start completes.
TEST_F(RunPlay, ACourseWithNoCheckpointsToWalkShowsWhatFollowsAtOnce) {
  // Opened before startRun, because the message is logged while the run is being set up.
  lw::LogCapture log;
  startRun(LevelType::Checkpoint, [](Level& l) {
    withoutTraffic(l);
    l.checkpoint.pointList = {l.playerStartPoint};
  });
  EXPECT_FALSE(play.active("CheckPoint"));
  EXPECT_TRUE(log.contains("its pointList has 1 points")) << ::testing::PrintToString(log.lines());
  ASSERT_TRUE(play.runUntil([&] { return GameManager::instance->runOver(); }, 1));
  EXPECT_EQ(GameManager::instance->outcome(), GameManager::RunOutcome::Completed) << "the finish stood on the start";
  ASSERT_TRUE(reach(kMenuScene, 15));

  // The game is already in the menu, so this starts a second run without booting again. The same
  // log goes on, but its text differs from the first run's message, which therefore cannot satisfy
  // the check below.
  startRun(LevelType::Park, [](Level& l) {
    l.park.traffic = 0;
    l.park.pointList.clear();
  });
  EXPECT_FALSE(play.active("CheckPoint"));
  EXPECT_TRUE(play.active("PARK_AREA")) << "the parking place shows at once";
  EXPECT_TRUE(log.contains("its pointList is empty"));
}

struct TimeOver : RunPlay {
  lw::ScriptedAdvertising ads;
  TimeOver() { lw::AdvertisingService::install(&ads); }
  // Runs before the member `ads` and the base's `play` are destroyed, so the service is
  // uninstalled while its object still exists.
  ~TimeOver() override { lw::AdvertisingService::uninstall(&ads); }
  void shortClock(int seconds) {
    startRun(LevelType::Checkpoint, [seconds](Level& l) {
      withoutTraffic(l);
      l.checkpoint.time = seconds;
    });
  }
};

TEST_F(TimeOver, AWatchedVideoAddsFiveSecondsOnceThenTheNextTimeOverFails) {
  shortClock(2);
  ASSERT_TRUE(play.runUntil([&] { return play.active("RebirthPanel"); }, 3));
  EXPECT_EQ(play.label("RebirthPanel/Title"), "+5 seconds");
  ASSERT_TRUE(play.press("RebirthPanel/Continue"));
  ASSERT_TRUE(ads.finishVideo(true));
  play.frames(2);
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_TRUE(GameManager::instance->rewardUsed);
  // Together with the two frames above this stays just short of the 5 added seconds; the next wait
  // then allows 2 more, so the failure must come between about 4.5 and 6.5 seconds after the
  // video.
  play.seconds(4.5);
  EXPECT_FALSE(play.active("FailedPanel")) << "five more seconds";
  ASSERT_TRUE(play.runUntil([&] { return play.active("FailedPanel"); }, 2));
  EXPECT_FALSE(play.active("RebirthPanel")) << "one extra time a run";
  EXPECT_EQ(play.label("FailedPanel/Reason"), "TIME IS UP");
  EXPECT_EQ(play.label("FailedPanel/Title"), "Checkpoint");
  EXPECT_EQ(shownIcon("FailedPanel"), "ModeIcons/checkpoint");
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  // The second time over did not even ask for a video.
  EXPECT_EQ(ads.videoRequests, 1);
}

TEST_F(TimeOver, AnOfferLeftToRunOutFailsTheRunAndNoVideoMeansNoOffer) {
  shortClock(1);
  ASSERT_TRUE(play.runUntil([&] { return play.active("RebirthPanel"); }, 2));
  // Nothing is pressed on the offer, so only its own countdown can bring the failed panel.
  ASSERT_TRUE(play.runUntil([&] { return play.active("FailedPanel"); }, 8));
  EXPECT_EQ(play.label("FailedPanel/Reason"), "TIME IS UP");
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  ASSERT_TRUE(play.press("FailedPanel/Restart"));
  ASSERT_TRUE(reach(kRunScene));
  EXPECT_FALSE(GameManager::instance->rewardUsed) << "a restart is a new run";

  // The restarted run still has the 1 second clock, since shortClock changed the level and not the
  // run. The video must be gone before that second is over.
  ads.videoReady = false;
  ASSERT_TRUE(play.runUntil([&] { return lw::Time::timeScale() < 1; }, 2));
  EXPECT_FALSE(play.active("RebirthPanel"));
  ASSERT_TRUE(play.runUntil([&] { return play.active("FailedPanel"); }, 1)) << "eased to a stop, then failed";
}

TEST_F(TimeOver, TheFinishReachedWhileTheGameSlowsAfterTimeOverDoesNotPay) {
  ads.videoReady = false;
  shortClock(1);
  const int moneyBefore = PlayerPrefsManager::money();
  GameManager& gm = *GameManager::instance;
  // A time scale below 1 is the first sign that the clock ran out, and it comes before the failed
  // panel.
  ASSERT_TRUE(play.runUntil([&] { return lw::Time::timeScale() < 1; }, 2));
  // The car is at the finish while time still runs, slower.
  gm.finishPoint->transform().setPosition(carPosition());
  // Shown only after it was moved, so it appears right on the car.
  gm.finishPoint->setActive(true);
  ASSERT_TRUE(play.runUntil([&] { return play.active("FailedPanel"); }, 2));
  // Leaves time for a late completion to show its panel or pay before the checks.
  play.seconds(3);
  EXPECT_FALSE(play.active("CompletedPanel"));
  EXPECT_EQ(gm.outcome(), GameManager::RunOutcome::Failed);
  EXPECT_EQ(PlayerPrefsManager::money(), moneyBefore);
  EXPECT_EQ(level().checkpoint.status(), LevelStatus::InComplete);
}

}  // namespace
}  // namespace laneway
