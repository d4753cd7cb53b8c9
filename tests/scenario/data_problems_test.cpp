// Broken shipped data as a player meets it: the game starts, says on screen which file is
// broken and how, and once the panel is closed plays on with what still works.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/play.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "game/garage/data_reader.h"
#include "game/scenes/data_problem_panel.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace laneway {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped assets with one file changed, as the game's resource folder.
struct BrokenAssets : ::testing::Test {
  BrokenAssets() : previous(lw::Resources::root()) {
    fs::remove_all(dir);
    fs::copy(previous, dir, fs::copy_options::recursive);
    lw::Resources::setRoot(dir.string());
    data::ShippedProblems::clear();
  }
  ~BrokenAssets() override {
    lw::Resources::setRoot(previous);
    data::ShippedProblems::clear();
    fs::remove_all(dir);
  }
  void replaceIn(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(dir / file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    std::ofstream(dir / file, std::ios::trunc) << s.replace(at, from.size(), to);
  }
  bool reachMenu(lw::Play& play) {
    return play.runUntil([&] {
      return play.world().activeScene().name() == kMenuScene && LoadingManager::instance && !LoadingManager::instance->loading();
    }, 10);
  }

  std::string previous;
  fs::path dir = fs::temp_directory_path() / ("lw_broken_assets_" + std::to_string(::getpid()));
};

TEST_F(BrokenAssets, ABrokenCarIsNamedOnScreenAndTheGamePlaysOnWithoutIt) {
  // The second car's stock handling part with a grip that turns the driving model into NaN.
  replaceIn("data/parts.json", "\"roadGrip\": 1.1", "\"roadGrip\": 1e300");
  lw::LogCapture quiet;
  lw::Play play;
  registerScenes(play.world());
  play.boot(kStartScene);
  ASSERT_TRUE(reachMenu(play));
  ASSERT_TRUE(play.active(DataProblemPanel::kPanelName)) << "the player is told, not only the log";
  const std::string shown = play.label("DataProblemsBody");
  EXPECT_NE(shown.find((dir / "data/parts.json").string()), std::string::npos) << shown;
  EXPECT_NE(shown.find("roadGrip"), std::string::npos) << shown;
  EXPECT_NE(shown.find("car \"car-meridian\" ("), std::string::npos) << shown;
  EXPECT_NE(shown.find("is left out of the garage"), std::string::npos) << shown;

  ASSERT_TRUE(play.press(DataProblemPanel::kCloseName));
  EXPECT_FALSE(play.active(DataProblemPanel::kPanelName));
  ASSERT_TRUE(play.press("MainMenu/Play")) << "the menu works once the panel is closed";
  EXPECT_TRUE(play.active("LevelPanel"));
}

TEST_F(BrokenAssets, SoundDataShowsNoPanel) {
  lw::Play play;
  registerScenes(play.world());
  play.boot(kStartScene);
  ASSERT_TRUE(reachMenu(play));
  EXPECT_NE(play.find(DataProblemPanel::kPanelName), nullptr);
  EXPECT_FALSE(play.active(DataProblemPanel::kPanelName));
}

}  // namespace
}  // namespace laneway
