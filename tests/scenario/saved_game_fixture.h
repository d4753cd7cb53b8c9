#pragma once
// The whole game on a saved-game folder of the test's own, so a test can start the game again
// on the same save and read what the store kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/play.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace laneway {

class SavedGamePlay : public ::testing::Test {
 protected:
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      ("laneway-save-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<lw::Play> play;

  void TearDown() override {
    play.reset();
    std::filesystem::remove_all(folder);
  }
  /// Starts the game (again) on the test's saved game, up to the menu.
  void start() {
    play.reset();
    lw::PlaySettings settings;
    settings.dataDir = folder.string();
    play = std::make_unique<lw::Play>(settings);
    registerScenes(play->world());
    play->boot(kStartScene);
    ASSERT_TRUE(reach(kMenuScene));
  }
  /// Runs until `scene` is the active scene and the loader has finished.
  bool reach(const std::string& scene, double maxSeconds = 20) {
    return play->runUntil(
        [&] { return play->world().activeScene().name() == scene && !LoadingManager::instance->loading(); },
        maxSeconds);
  }
};

}  // namespace laneway
