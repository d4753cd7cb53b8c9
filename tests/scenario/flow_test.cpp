// The game's flow as a player meets it: start -> loader -> the menu -> the level panel -> a
// run behind the loader -> pause -> home -> back in the menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/app/play.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/quality.h"
#include "engine/ui/graphics.h"
#include "game/gameplay/level_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/garage/player_prefs_manager.h"
#include "engine/platform/advertising.h"
#include "game/audio/sound_manager.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/loading_manager.h"
#include "game/screens/rebirth_panel.h"

namespace laneway {
namespace {

// Plays the game by pressing named buttons and reading labels, then checks the state behind them.
// A test on the fixture begins with start(), which boots the start scene and waits for the menu;
// later scene changes go through LoadingManager and are awaited with reach(). Scenes, manager
// instances, the time scale and the sound mute are shared by the steps of a test, so each press
// and check depends on the ones before it. The settings test uses no fixture: it builds two plays
// in turn over one data folder to stand for a restart.
struct Flow : ::testing::Test {
  lw::Play play;
  Flow() { registerScenes(play.world()); }

  std::string scene() { return play.world().activeScene().name(); }
  // With no LoadingManager yet this reports false, so until one exists the scene name alone
  // decides in reach().
  bool loading() { return LoadingManager::instance && LoadingManager::instance->loading(); }
  /// Runs until `name` is the active scene and its loading screen has gone.
  bool reach(const std::string& name, double maxSeconds = 10) {
    // When the menu is loaded again from the menu, the name already matches at the first poll, and
    // only loading() keeps the wait from ending too early.
    return play.runUntil([&] { return scene() == name && !loading(); }, maxSeconds);
  }
  // Returns void because gtest's ASSERT macros can only be used in a function that does.
  void start() {
    play.boot(kStartScene);
    ASSERT_TRUE(reach(kMenuScene));
  }
};

TEST_F(Flow, AFreshGameGoesFromTheMenuIntoARunAndBackThroughPause) {
  start();
  EXPECT_EQ(play.label("TopBar/Money"), "0 $");
  EXPECT_EQ(play.label("TopBar/Level"), "Level 1");

  // press() returns false when the button cannot be pressed, so a press that later steps build on
  // is asserted and ends the test if it fails.
  ASSERT_TRUE(play.press("MainMenu/Play"));
  ASSERT_TRUE(play.active("LevelPanel"));
  for (const char* mode : {"Checkpoint", "Drift", "Park", "Highway"})
    EXPECT_TRUE(play.active(std::string("LevelPanel/") + mode + "/Play")) << mode;

  ASSERT_TRUE(play.press("LevelPanel/Drift/Play"));
  // Checked before reach() waits for the run: the loading screen must be up and the chosen mode
  // already set on the active level while the run is still loading.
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
  EXPECT_TRUE(SoundManager::instance->sfxSource->mute) << "a paused game is silent";
  ASSERT_TRUE(play.press("PausePanel/Home"));
  ASSERT_TRUE(reach(kMenuScene));
  // Home was pressed with the time scale at 0 and the effects muted. Both must be undone on the
  // way, or the menu would inherit the pause.
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_FALSE(SoundManager::instance->sfxSource->mute);
  EXPECT_EQ(play.label("TopBar/Money"), "0 $");
  // The second menu hears of money through the start-up's kept listeners.
  ASSERT_TRUE(play.press("MainMenu/FreeCash"));
  EXPECT_EQ(play.label("TopBar/Money"), "2,000 $");
}

TEST_F(Flow, EachDialogButtonRunsItsOwnCallbackOnceAndCloses) {
  start();
  // The counters run on through all four dialogs, so the expected values are totals: yes goes to 1
  // at the first dialog and stays there, while no reaches 1 at the third and 2 at the fourth.
  int yes = 0, no = 0;
  DialogPanel& dialog = *DialogPanel::instance;
  dialog.Show("T", "D", "YES", "NO", [&] { ++yes; }, [&] { ++no; });
  ASSERT_TRUE(play.press("Dialog/Yes"));
  EXPECT_FALSE(play.active("Dialog"));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(play.press("Dialog/Yes")) << "a closed dialog cannot be pressed";

  // An empty second label leaves out the No button, which is why a null callback will do. This
  // dialog is never answered; the next Show() replaces it, and yes still being 1 afterwards shows
  // that replacing a dialog runs no callback.
  dialog.Show("", "D", "DONE", "", [&] { ++yes; }, nullptr);
  EXPECT_TRUE(play.active("Dialog/Yes"));
  EXPECT_FALSE(play.active("Dialog/No"));
  EXPECT_EQ(play.label("Dialog/Yes"), "DONE");
  dialog.Show("T", "D", "YES", "NO", [&] { ++yes; }, [&] { ++no; });
  ASSERT_TRUE(play.press("Dialog/No"));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 1);

  // Escape answers no; the menu's own Escape asks the game-closing question.
  dialog.Show("T", "D", "YES", "NO", [&] { ++yes; }, [&] { ++no; });
  play.tapKey(lw::Key::Escape);
  EXPECT_EQ(no, 2);
  play.tapKey(lw::Key::Escape);
  EXPECT_TRUE(play.active("Dialog"));
  EXPECT_EQ(play.label("Dialog/Description"), "Do you want to quit the game?");
}

TEST_F(Flow, LosingFocusPausesARunningRunAndThePauseStaysUntilResume) {
  start();
  // Starts the run directly, without the level panel, through the same loading screen that reach()
  // waits out.
  LevelManager::instance->StartLevelMode(LevelType::FreeRide);
  ASSERT_TRUE(reach(kRunScene));
  play.input([] { lw::Time::setApplicationFocused(false); });
  play.seconds(0.2);
  EXPECT_TRUE(play.active("PausePanel"));
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  play.input([] { lw::Time::setApplicationFocused(true); });
  play.seconds(0.5);
  EXPECT_TRUE(play.active("PausePanel")) << "the pause waits for the player";
  ASSERT_TRUE(play.press("PausePanel/Resume"));
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_TRUE(play.active("HudBar/Pause"));

  // With a panel open, losing focus changes nothing.
  RebirthPanel::instance->Show("REPAIR", [](bool) {});
  // The offer is open for 0.5 + 0.2 = 0.7 seconds when the pause panel is checked, well inside its
  // five-second countdown, so it cannot have closed by itself.
  play.seconds(0.5);
  play.input([] { lw::Time::setApplicationFocused(false); });
  play.seconds(0.2);
  EXPECT_FALSE(play.active("PausePanel"));
  // The focus flag is static in lw::Time, so it is given back before the test ends instead of
  // being left false.
  play.input([] { lw::Time::setApplicationFocused(true); });
  play.frames(1);
}

TEST_F(Flow, ClosingTheWindowAsksFirstAndPausesARunBeforeAsking) {
  start();
  // A close request only raises the question. quitRequested() stays false after the request and
  // after No, and turns true once Yes is pressed. No must also leave the game able to ask again,
  // which the second request relies on.
  play.input([] { lw::Time::requestClose(); });
  play.frames(1);
  EXPECT_FALSE(lw::Time::quitRequested());
  EXPECT_EQ(play.label("Dialog/Description"), "Do you want to quit the game?");
  ASSERT_TRUE(play.press("Dialog/No"));
  EXPECT_FALSE(lw::Time::quitRequested());

  LevelManager::instance->StartLevelMode(LevelType::FreeRide);
  ASSERT_TRUE(reach(kRunScene));
  play.input([] { lw::Time::requestClose(); });
  play.seconds(0.2);
  EXPECT_TRUE(play.active("PausePanel"));
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  // The dialog is up together with the pause panel and has to take the press while the time scale
  // is 0.
  ASSERT_TRUE(play.active("Dialog"));
  ASSERT_TRUE(play.press("Dialog/Yes"));
  EXPECT_TRUE(lw::Time::quitRequested());
}

TEST_F(Flow, TheRebirthOfferCountsDownWhileTimeStandsStillAndAnswersOnce) {
  start();
  LevelManager::instance->StartLevelMode(LevelType::FreeRide);
  ASSERT_TRUE(reach(kRunScene));
  std::vector<bool> outcomes;
  const SoundManager& sounds = *SoundManager::instance;
  std::set<uint64_t> beeps;  // each beep heard, by its one-shot
  // Runs at each poll, so a beep lasting several frames is seen many times; the set keeps its id
  // once. A beep that began during the 0.2 seconds before polling still counts if it is in the
  // list at the first poll.
  auto listen = [&] {
    for (const auto& shot : sounds.interfaceSource->oneShots())
      if (shot.clip == sounds.CountdownBeep) beeps.insert(shot.id);
  };
  RebirthPanel& rebirth = *RebirthPanel::instance;
  rebirth.Show("REPAIR", [&](bool watched) { outcomes.push_back(watched); });
  play.seconds(0.2);
  EXPECT_TRUE(play.active("RebirthPanel"));
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  EXPECT_EQ(play.label("RebirthPanel/Counter"), "5");
  EXPECT_TRUE(sounds.sfxSource->mute) << "the game's effects are silent while the offer shows";
  // This callback would push true, so the lone false expected below proves it was never taken up.
  rebirth.Show("AGAIN", [&](bool) { outcomes.push_back(true); });  // ignored while pending
  // Going from 5 to 2 takes about three seconds, less the 0.2 already run, which fits the limit of
  // 4. The last two seconds fit the next limit in the same way.
  EXPECT_TRUE(play.runUntil([&] { listen(); return play.label("RebirthPanel/Counter") == "2"; }, 4))
      << "counts in real time at time scale 0";
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  EXPECT_TRUE(play.runUntil([&] { listen(); return !outcomes.empty(); }, 4));
  EXPECT_EQ(outcomes, std::vector<bool>{false});
  EXPECT_EQ(beeps.size(), 5u) << "one beep as each of the five seconds begins";
  EXPECT_FALSE(sounds.sfxSource->mute);
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  EXPECT_FALSE(play.active("RebirthPanel"));

  // The scripted service leaves the video pending until finishVideo() is called, which gives the
  // test a moment to look at the game between the request and its outcome.
  lw::ScriptedAdvertising ads;
  lw::AdvertisingService::install(&ads);
  rebirth.Show("REPAIR", [&](bool watched) { outcomes.push_back(watched); });
  play.seconds(0.5);
  ASSERT_TRUE(play.press("RebirthPanel/Continue"));
  play.frames(2);
  EXPECT_FALSE(play.active("RebirthPanel"));
  EXPECT_FALSE(sounds.sfxSource->mute) << "the panel hid for the video";
  EXPECT_EQ(ads.videoRequests, 1);
  // The one outcome is the earlier false. The mute ends when the panel hides, but the time scale
  // stays at 0 until the video is finished.
  EXPECT_EQ(outcomes.size(), 1u) << "no outcome while the video plays";
  EXPECT_EQ(lw::Time::timeScale(), 0.f);
  ASSERT_TRUE(ads.finishVideo(true));
  play.frames(2);
  // ads is a local while play belongs to the fixture and outlives it, so the service must be taken
  // out before the test returns.
  lw::AdvertisingService::uninstall(&ads);
  EXPECT_EQ(outcomes, (std::vector<bool>{false, true}));
  EXPECT_EQ(lw::Time::timeScale(), 1.f);
  // Six seconds is longer than the five-second countdown, so a countdown still running after
  // Continue would have added a third outcome by now.
  play.seconds(6);
  EXPECT_EQ(outcomes.size(), 2u) << "one outcome an offer";
}

TEST_F(Flow, TheMenuPaysACompletedLevelOnceEvenWhenContinueIsPressedTwice) {
  start();
  // Bound once, so the later checks read the level that was completed and not whichever level is
  // active by then.
  const Level& level = *LevelManager::instance->activeLevel;
  // The list type is spelled out so that the four addresses are taken as CompletionRecord
  // pointers, whatever type each record has.
  for (const CompletionRecord* r :
       std::initializer_list<const CompletionRecord*>{&level.checkpoint, &level.drift, &level.park, &level.highway})
    r->completed();
  // Read after the records are marked complete, so the difference measured later is the menu's
  // payment alone.
  const int before = PlayerPrefsManager::money();
  LoadingManager::instance->LoadScene(kMenuScene, true, true);
  ASSERT_TRUE(reach(kMenuScene));
  ASSERT_TRUE(play.runUntil([&] { return play.active("LevelCompletedPanel/Continue"); }, 3));
  EXPECT_EQ(play.label("LevelCompletedPanel/Title"), "Level 1");
  ASSERT_TRUE(play.press("LevelCompletedPanel/Continue"));
  // The result is left unchecked on purpose: the closing panel may take or refuse this press, and
  // in both cases the money may rise by one reward only.
  play.press("LevelCompletedPanel/Continue");
  EXPECT_TRUE(play.runUntil([&] { return !play.active("LevelCompletedPanel"); }, 3));
  EXPECT_EQ(PlayerPrefsManager::money(), before + level.reward);
  EXPECT_EQ(level.status(), LevelStatus::Completed);
  EXPECT_EQ(play.label("TopBar/Money"), lw::formatNumber(before + level.reward, "#,##0") + " $");

  LoadingManager::instance->LoadScene(kMenuScene, true, true);
  ASSERT_TRUE(reach(kMenuScene));
  // No panel is expected, so there is no condition to wait for; a fixed two seconds gives a wrong
  // one time to appear.
  play.seconds(2);
  EXPECT_FALSE(play.active("LevelCompletedPanel"));
  EXPECT_EQ(PlayerPrefsManager::money(), before + level.reward) << "coming back never pays again";
  ASSERT_TRUE(play.press("MainMenu/Play"));
  EXPECT_EQ(play.label("LevelPanel/Title"), "Level 2");
}

/// The game started on a saved-game folder, up to the menu.
void startOn(lw::Play& play) {
  registerScenes(play.world());
  play.boot(kStartScene);
  ASSERT_TRUE(play.runUntil(
      [&] { return play.world().activeScene().name() == kMenuScene && !LoadingManager::instance->loading(); }, 10));
}

// A choice is marked by the alpha of its image, 1 when chosen and 0 when not, so the tests compare
// the colour and not whether the object is active.
float markAlpha(lw::Play& play, const std::string& choice) {
  return play.find("SettingsPanel/" + choice + "/Mark")->getComponent<lw::Image>()->color.a;
}

TEST(Settings, ChoicesApplyAtOnceAndSurviveARestart) {
  // The process id keeps test processes running side by side out of each other's saves. Both plays
  // below use this same folder.
  const std::string folder = ::testing::TempDir() + "laneway-settings-" + std::to_string(::getpid());
  {
    // The inner block destroys the first play before the second opens the folder, so the choices
    // have to come back from what was saved.
    lw::PlaySettings settings;
    settings.dataDir = folder;
    lw::Play play(settings);
    startOn(play);
    EXPECT_EQ(lw::QualityLevel::current(), 2);
    ASSERT_TRUE(play.press("MainMenu/Settings"));
    EXPECT_EQ(markAlpha(play, "Medium"), 1.f) << "a first start runs at medium";
    ASSERT_TRUE(play.press("SettingsPanel/High"));
    EXPECT_EQ(lw::QualityLevel::current(), 3);
    EXPECT_EQ(markAlpha(play, "High"), 1.f);
    EXPECT_EQ(markAlpha(play, "Medium"), 0.f);
    ASSERT_TRUE(play.press("SettingsPanel/Acceleration"));
    EXPECT_EQ(markAlpha(play, "Acceleration"), 1.f);
    ASSERT_TRUE(play.press("SettingsPanel/NextLanguage"));
    EXPECT_EQ(play.label("SettingsPanel/NextLanguage"), "Türkçe");
    EXPECT_EQ(play.label("MainMenu/Play"), "OYNA") << "labels follow the language at once";
  }
  // The level is static and outlives the first play. Setting it to 1, neither the default 2 nor
  // the saved 3, means that a 3 after the restart was applied from the save.
  lw::QualityLevel::set(1);
  {
    lw::PlaySettings settings;
    settings.dataDir = folder;
    lw::Play play(settings);
    startOn(play);
    play.frames(1);
    EXPECT_EQ(lw::QualityLevel::current(), 3) << "the saved quality holds from the start";
    EXPECT_EQ(play.label("MainMenu/Play"), "OYNA");
    ASSERT_TRUE(play.press("MainMenu/Settings"));
    EXPECT_EQ(markAlpha(play, "High"), 1.f);
    EXPECT_EQ(markAlpha(play, "Acceleration"), 1.f);
    EXPECT_EQ(markAlpha(play, "SteeringWheel"), 0.f);
  }
  // Done after both blocks have ended, when no play is using the folder any more.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace laneway
