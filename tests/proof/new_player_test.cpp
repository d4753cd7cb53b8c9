// The way a new player goes, end to end through the panels: a fresh saved game, free money,
// a second car bought and used, an engine part fitted, a mode played and won (its reward
// stored once), the rest of the first level won, the level's reward paid and level 2 current;
// then the same saved game opened again shows all of it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/format.h"
#include "engine/core/sanitizer.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/player_prefs_manager.h"
#include "game/gameplay/level_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/traffic/waypoints.h"
#include "tests/proof/run_fixture.h"

namespace laneway::proof {
namespace {

constexpr int kFreeCash = 2000;  // what the menu's free-cash button gives
constexpr double kRunSeconds = 200;  // s a mode may take at most (each is timed shorter)

class NewPlayer : public Runs {
 protected:
  static std::string freshDir() {
    return (std::filesystem::temp_directory_path() / ("laneway-new-player-" + std::to_string(::getpid()))).string();
  }
  NewPlayer() : Runs(freshDir()) {}
  ~NewPlayer() override { std::filesystem::remove_all(freshDir()); }
  std::string moneyLine(int money) { return lw::formatNumber(money, "#,##0") + " $"; }
  /// Plays a mode of the current level from the level panel's button to its end and back in
  /// the menu, where the store must keep the mode completed.
  void win(const char* mode, LevelType type, const CompletionRecord& record) {
    ASSERT_TRUE(play().press("MainMenu/Play"));
    ASSERT_TRUE(play().press(std::string("LevelPanel/") + mode + "/Play")) << mode;
    const RunResult r = drive(0, type, kRunSeconds);
    ASSERT_TRUE(reach(kMenuScene, 30)) << mode << ": the run did not end in the menu; " << r.how;
    ASSERT_EQ(record.status(), LevelStatus::Completed) << mode << " was not won: " << r.how;
  }
};

TEST_F(NewPlayer, FreshGameToLevelTwoWithACarBoughtAndAnEngineFittedAndAllOfItKept) {
  // Its four runs of the first level are played under the sanitizers by the level sweep; the
  // whole way takes minutes there.
  if (lw::kAddressSanitized) GTEST_SKIP() << "the normal build plays the new player's way";
  startGame();
  const Catalogue catalogue = loadCatalogue();
  const CarData& second = catalogue.cars.at(1);
  const int enginePrice = second.parts.engineList.at(1).price;
  EXPECT_EQ(play().label("TopBar/Money"), "0 $");

  // Money, a car, an engine for it.
  for (int cash = 0; cash < second.price + enginePrice; cash += kFreeCash) ASSERT_TRUE(play().press("MainMenu/FreeCash"));
  const int afterCash = PlayerPrefsManager::money();
  ASSERT_TRUE(play().press("MainMenu/Garage"));
  ASSERT_TRUE(play().press("CarChange/NextCar"));
  ASSERT_EQ(play().label("CarChange/CarName"), second.name);
  ASSERT_TRUE(play().press("CarChange/BuyCar"));
  ASSERT_TRUE(play().press("Dialog/Yes"));
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), second.carId);
  ASSERT_TRUE(play().press("CarChange/Modify"));
  ASSERT_TRUE(play().press("Modification/Engine"));
  ASSERT_TRUE(play().press("PartList/Item2"));
  ASSERT_TRUE(play().press("PartList/BuyPart"));
  EXPECT_TRUE(play().active("PartList/Item2/Correct")) << "the bought engine is fitted";
  int money = afterCash - second.price - enginePrice;
  EXPECT_EQ(PlayerPrefsManager::money(), money);
  while (!play().active("MainMenu/Play")) ASSERT_TRUE(play().press("Bottom/Back"));

  // One mode won: its reward is stored once, also when the menu opens again.
  const Level& level = *LevelManager::instance->levels.front();
  ASSERT_NO_FATAL_FAILURE(win("Checkpoint", LevelType::Checkpoint, level.checkpoint));
  money += level.checkpoint.reward;
  EXPECT_EQ(PlayerPrefsManager::money(), money);
  play().seconds(1);
  EXPECT_EQ(PlayerPrefsManager::money(), money) << "a won mode pays once";
  EXPECT_EQ(play().label("TopBar/Money"), moneyLine(money));

  // The other three, then the level's own reward in the menu, and level 2 is current.
  using Mode = std::tuple<const char*, LevelType, const CompletionRecord*>;
  for (auto [mode, type, record] : {Mode{"Drift", LevelType::Drift, &level.drift}, Mode{"Park", LevelType::Park, &level.park},
                                    Mode{"Highway", LevelType::Highway, &level.highway}}) {
    ASSERT_NO_FATAL_FAILURE(win(mode, type, *record));
    money += record->reward;
    // After the last one the menu's level-completed panel pays the level at once (below).
    if (record != &level.highway) {
      EXPECT_EQ(PlayerPrefsManager::money(), money) << mode << " paid its reward once";
    }
  }
  ASSERT_TRUE(play().runUntil([&] { return play().active("LevelCompletedPanel/Continue"); }, 5));
  ASSERT_TRUE(play().press("LevelCompletedPanel/Continue"));
  ASSERT_TRUE(play().runUntil([&] { return !play().active("LevelCompletedPanel"); }, 5));
  money += level.reward;
  EXPECT_EQ(PlayerPrefsManager::money(), money);
  play().seconds(1);
  EXPECT_EQ(PlayerPrefsManager::money(), money) << "the level pays once";
  EXPECT_EQ(play().label("TopBar/Money"), moneyLine(money));
  // The level panel moves on to level 2 when it opens, and the top bar with it.
  ASSERT_TRUE(play().press("MainMenu/Play"));
  EXPECT_EQ(play().label("LevelPanel/Title"), "Level 2");
  EXPECT_EQ(play().label("TopBar/Level"), "Level 2");
  EXPECT_FALSE(play().active("LevelPanel/Checkpoint/Mark/Badge")) << "level 2's modes are still to be won";

  // The same saved game, opened again.
  reopen();
  startGame();
  const Level& again = *LevelManager::instance->levels.front();
  EXPECT_EQ(PlayerPrefsManager::money(), money);
  EXPECT_EQ(play().label("TopBar/Money"), moneyLine(money));
  EXPECT_EQ(play().label("TopBar/Level"), "Level 2");
  EXPECT_EQ(PlayerPrefsManager::ActiveCarId(), second.carId);
  ASSERT_TRUE(play().press("MainMenu/Garage"));
  EXPECT_EQ(play().label("CarChange/CarState"), "IN USE");
  ASSERT_TRUE(play().press("CarChange/Modify"));
  ASSERT_TRUE(play().press("Modification/Engine"));
  EXPECT_TRUE(play().active("PartList/Item2/Correct")) << "the engine is still fitted";
  for (const CompletionRecord* r : std::initializer_list<const CompletionRecord*>{&again.checkpoint, &again.drift, &again.park, &again.highway})
    EXPECT_EQ(r->status(), LevelStatus::Completed);
  EXPECT_EQ(again.status(), LevelStatus::Completed);
}

}  // namespace
}  // namespace laneway::proof
