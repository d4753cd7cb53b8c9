/*
 * Plays the house advertising service inside a booted scene and checks what the player sees and
 * what the caller hears. A test asks for a video, card or banner, advances frames or seconds,
 * presses controls by name, then reads the collected outcomes. The pause shows in the shared Time
 * values, so several tests also check that the time scale is back at 1. The last test needs no
 * scene, because its scripted service is ended by hand.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/platform/house_advertising.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"

namespace lw {
namespace {

/// A game scene with the house service kept across loads, and the outcomes its callers hear.
struct HouseAds : ::testing::Test {
  Play play;
  HouseAdvertising* ads = nullptr;
  // One entry per answer, in the order they arrive, so the size betrays a callback that ran twice
  // or not at all.
  std::vector<bool> outcomes;

  explicit HouseAds(bool off = false) {
    play.boot("game", [this, off](SceneBuilder& b) {
      b.step([this, off](Scene& s) {
        SceneObject& o = s.createObject("Advertising");
        ads = &o.addComponent<HouseAdvertising>();
        ads->settings.advertisementsOff = off;
        // The card test boots a second scene and goes on using the raw ads pointer, which is good
        // only while this object lives.
        World::current().keepAcrossLoads(o);
      });
    });
    play.frames(1);
  }
  void requestVideo() {
    ads->showRewardedVideo([this](bool watched) { outcomes.push_back(watched); });
  }
};

// TEST_F builds its fixture without arguments, so the switched-off case needs a type of its own to
// pass the flag.
struct HouseAdsOff : HouseAds {
  HouseAdsOff() : HouseAds(true) {}
};

TEST_F(HouseAds, InstallsItselfAsTheGamesService) {
  EXPECT_EQ(&AdvertisingService::current(), ads);
  EXPECT_TRUE(AdvertisingService::current().rewardedVideoReady());
}

TEST_F(HouseAds, AVideoWatchedToTheEndPaysOnceWithTheGamePausedMeanwhile) {
  requestVideo();
  EXPECT_TRUE(outcomes.empty());  // the call returned at once
  EXPECT_TRUE(ads->showing());
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_FALSE(Time::applicationFocused());
  EXPECT_FALSE(ads->rewardedVideoReady());  // one at a time
  play.frames(1);
  EXPECT_EQ(play.label("Countdown"), "5");
  // The count goes on although the time scale is 0, so it cannot depend on scaled time. About 2.5
  // of the 5 s are left here, shown as 3.
  play.seconds(2.5);
  EXPECT_EQ(play.label("Countdown"), "3");
  EXPECT_TRUE(outcomes.empty());
  ASSERT_TRUE(play.runUntil([&] { return !outcomes.empty(); }, 3.0));
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_EQ(Time::timeScale(), 1.f);  // as it was before the card
  EXPECT_TRUE(Time::applicationFocused());
  // A further second gives a repeated payment the chance to show up in the size.
  play.seconds(1);
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(ads->rewardedVideoReady());
}

TEST_F(HouseAds, ClosingTheVideoEarlyIsNotWatched) {
  requestVideo();
  play.seconds(2);
  ASSERT_TRUE(play.press("Close"));
  play.frames(2);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_FALSE(ads->showing());
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(HouseAds, EveryRequestIsAnsweredOnceWhateverHappens) {
  requestVideo();
  requestVideo();  // another video while one is in front: not shown
  play.frames(1);
  // This false belongs to the second request; the first is still waiting for its answer.
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  play.world().destroy(ads->sceneObject());  // the service goes away mid-video
  play.frames(1);
  // Destroying the service answers the waiting video with false.
  EXPECT_EQ(outcomes, (std::vector<bool>{false, false}));
  EXPECT_FALSE(AdvertisingService::present());
  EXPECT_FALSE(AdvertisingService::current().rewardedVideoReady());
  AdvertisingService::current().showRewardedVideo([&](bool w) { outcomes.push_back(w); });
  EXPECT_EQ(outcomes.size(), 3u);  // the absent service answers too
  // Going away mid-video must also lift the pause, or the game would stay frozen.
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(HouseAds, TheCardStaysInFrontAcrossASceneLoadAndBlocksWhatLiesUnder) {
  int pressedUnder = 0;
  play.boot("menu", [&](SceneBuilder& b) {
    b.step([&](Scene& s) {
      SceneObject& canvas = s.createObject("MenuCanvas");
      canvas.addComponent<RectTransform>().setAnchors(vec2{0}, vec2{1});
      canvas.addComponent<Canvas>();
      SceneObject& button = canvas.createChild("Play");
      auto& rt = button.addComponent<RectTransform>();
      // Anchors from 0 to 1 with a zero sizeDelta make the button fill the canvas, so it lies
      // under the card wherever that is.
      rt.setAnchors(vec2{0}, vec2{1});
      rt.sizeDelta = vec2{0};
      button.addComponent<Image>();
      button.addComponent<Button>().onClick.add([&] { ++pressedUnder; });
    });
  });
  ads->showInterstitial();
  play.frames(1);
  EXPECT_TRUE(ads->showing());
  EXPECT_FALSE(play.press("Play"));  // the card lies on top
  EXPECT_EQ(pressedUnder, 0);
  ASSERT_TRUE(play.press("Close"));
  EXPECT_FALSE(ads->showing());
  // The same press now gets through, which shows that the card alone blocked it before.
  EXPECT_TRUE(play.press("Play"));
  EXPECT_EQ(pressedUnder, 1);
}

TEST_F(HouseAds, TheBannerShowsAndHides) {
  ads->showBanner();
  play.frames(1);
  EXPECT_TRUE(play.active("Banner"));
  EXPECT_FALSE(play.label("Line").empty());
  ads->hideBanner();
  play.frames(1);
  EXPECT_FALSE(play.active("Banner"));
}

TEST_F(HouseAdsOff, NothingShowsAndNoVideoIsReady) {
  EXPECT_FALSE(ads->rewardedVideoReady());
  ads->showBanner();
  ads->showInterstitial();
  // Even when switched off, the request is answered, with false, so a caller is not left waiting.
  requestVideo();
  EXPECT_FALSE(ads->showing());
  EXPECT_FALSE(ads->bannerShown());
  play.frames(1);
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST(ScriptedAdvertisingTest, KeepsTheVideoUntilTheTestEndsIt) {
  ScriptedAdvertising ads;
  std::optional<bool> outcome;
  ads.showRewardedVideo([&](bool w) { outcome = w; });
  EXPECT_TRUE(ads.showing());
  // Tests that the optional is still empty, not that it holds false.
  EXPECT_FALSE(outcome);
  EXPECT_TRUE(ads.finishVideo(true));
  EXPECT_EQ(outcome, true);
  // With no video pending, finishVideo reports false.
  EXPECT_FALSE(ads.finishVideo(true));
  ads.videoReady = false;
  ads.showRewardedVideo([&](bool w) { outcome = w; });
  EXPECT_EQ(outcome, false);
  // The refused request counts as well as the shown one.
  EXPECT_EQ(ads.videoRequests, 2);
}

}  // namespace
}  // namespace lw
