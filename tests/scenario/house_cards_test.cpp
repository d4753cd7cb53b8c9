// The house advertisements as a player meets them: the cards show the game's own tips and the
// cars for sale, in the language chosen in settings, switching when the language does.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/play.h"
#include "engine/platform/advertising.h"
#include "game/garage/catalogue_data.h"
#include "game/localisation/language_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace laneway {
namespace {

// Boots the start scene with the game's scenes registered, so each test begins where a player does
// and has to wait for the menu itself.
struct HouseCardsTest : ::testing::Test {
  HouseCardsTest() {
    StartOptions start;
    start.platform = lw::PlatformSettings{};  // the desktop's house advertising, as with a window
    registerScenes(play.world(), start);
    play.boot(kStartScene);
  }
  // The scene's name alone is not enough: the loading manager must also exist and have finished.
  // The null check comes first because this is polled from the first frames on.
  bool inMenu() {
    return play.world().activeScene().name() == kMenuScene && LoadingManager::instance &&
           !LoadingManager::instance->loading();
  }
  std::string title() { return play.label("HouseAdvert/Card/Panel/Title"); }
  std::string text() { return play.label("HouseAdvert/Card/Panel/Text"); }
  lw::Play play;
};

TEST_F(HouseCardsTest, CardsShowTheGamesTipsAndCarsForSaleInThePlayersLanguage) {
  ASSERT_TRUE(play.runUntil([&] { return inMenu(); }, 10));
  lw::Advertising& ads = lw::AdvertisingService::current();
  ASSERT_TRUE(ads.rewardedVideoReady());

  bool answered = false;
  ads.showRewardedVideo([&](bool) { answered = true; });
  std::set<std::string> titles, texts;
  // Cards change while the video runs, so each poll adds what is on screen to the sets, where
  // repeats collapse. Labels are read only while an advert shows, and the reward callback ends the
  // wait.
  ASSERT_TRUE(play.runUntil([&] {
    if (ads.showing()) {
      titles.insert(title());
      texts.insert(text());
    }
    return answered;
  }, 8));
  EXPECT_TRUE(titles.count("TIP")) << "a tip card";
  EXPECT_TRUE(texts.count(LanguageManager::instance()->GetKeyValue("AD_TIP_DRIFT", TextTransform::Default)));
  const Catalogue catalogue = loadCatalogue();
  // Points into `catalogue`, which must therefore stay a named local. The first car with a price
  // above 0 is taken; free ones are passed over.
  const CarData* forSale = nullptr;
  for (const CarData& car : catalogue.cars)
    if (car.price > 0 && !forSale) forSale = &car;
  ASSERT_NE(forSale, nullptr);
  EXPECT_TRUE(titles.count(forSale->name)) << "a car of the garage";
  EXPECT_FALSE(titles.count("LANEWAY")) << "not the service's own stand-in card";

  LanguageManager::instance()->setDefaultLanguage("tr");
  ads.showInterstitial();
  play.frames(1);
  EXPECT_EQ(title(), "İPUCU");
  EXPECT_EQ(text(), LanguageManager::instance()->GetKeyValue("AD_TIP_DRIFT", TextTransform::Default));
  // The line above compares two lookups, which would also agree on text left in the former
  // language; this Turkish fragment rules that out.
  EXPECT_NE(text().find("el frenini"), std::string::npos) << text();
  ASSERT_TRUE(play.press("HouseAdvert/Close"));
}

}  // namespace
}  // namespace laneway
