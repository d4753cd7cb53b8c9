// The game's flow as a player meets it: start -> loader -> the menu -> the level panel -> a
// run behind the loader -> pause -> home -> back in the menu.
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "game/gameplay/level_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace laneway {
namespace {

struct Flow : ::testing::Test {
  lw::Play play;
  Flow() { registerScenes(play.world()); }

  std::string scene() { return play.world().activeScene().name(); }
  bool loading() { return LoadingManager::instance && LoadingManager::instance->loading(); }
  /// Runs until `name` is the active scene and its loading screen has gone.
  bool reach(const std::string& name, double maxSeconds = 10) {
    return play.runUntil([&] { return scene() == name && !loading(); }, maxSeconds);
  }
  void start() {
    play.boot(kStartScene);
    ASSERT_TRUE(reach(kMenuScene));
  }
};

TEST_F(Flow, AFreshGameGoesFromTheMenuIntoARunAndBackThroughPause) {
  start();
  EXPECT_EQ(play.label("TopBar/Money"), "0 $");
  EXPECT_EQ(play.label("TopBar/Level"), "Level 1");

  ASSERT_TRUE(play.press("MainMenu/Play"));
  ASSERT_TRUE(play.active("LevelPanel"));
  for (const char* mode : {"Checkpoint", "Drift", "Park", "Highway"})
    EXPECT_TRUE(play.active(std::string("LevelPanel/") + mode + "/Play")) << mode;

  ASSERT_TRUE(play.press("LevelPanel/Drift/Play"));
  EXPECT_TRUE(play.active("LoadingScreen"));
  EXPECT_EQ(LevelManager::instance->activeLevel->getActiveMode(), LevelType::Drift);
  ASSERT_TRUE(reach(kRunScene));
  EXPECT_FALSE(play.active("LoadingScreen"));
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_NE(play.find("PlayerCar"), nullptr);

  ASSERT_TRUE(play.press("HudBar/Pause"));
  play.seconds(0.2);
  EXPECT_TRUE(play.active("PausePanel"));
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  ASSERT_TRUE(play.press("PausePanel/Home"));
  ASSERT_TRUE(reach(kMenuScene));
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_EQ(play.label("TopBar/Money"), "0 $");
}

}  // namespace
}  // namespace laneway
