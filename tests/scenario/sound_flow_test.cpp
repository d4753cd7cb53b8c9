// Sound as a player meets it in the menu: buttons click at the effects volume, and the
// settings panel's volume sliders show and save the volumes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/play.h"
#include "engine/ui/controls.h"
#include "game/audio/sound_manager.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"

namespace laneway {
namespace {

// Matches on the clip, so another sound playing on the interface source does not count as a click.
bool clicking(const SoundManager& sounds) {
  const auto& shots = sounds.interfaceSource->oneShots();
  return std::any_of(shots.begin(), shots.end(), [&](const auto& s) { return s.clip == sounds.Click; });
}

TEST(SoundInTheMenu, ButtonsClickAndTheVolumeSlidersSaveWhatTheyShow) {
  lw::Play play;
  registerScenes(play.world());
  play.boot(kStartScene);
  // The scene's name alone is not enough: the loader may still be busy when the menu is already
  // active.
  ASSERT_TRUE(play.runUntil([&] {
    return play.world().activeScene().name() == kMenuScene && !LoadingManager::instance->loading();
  }, 10));
  SoundManager* sounds = SoundManager::instance.get();
  ASSERT_NE(sounds, nullptr);
  // Silence before the press ties the click found after it to the button.
  EXPECT_FALSE(clicking(*sounds));
  ASSERT_TRUE(play.press("MainMenu/Settings"));
  EXPECT_TRUE(clicking(*sounds));
  play.frames(1);  // the panel starts

  EXPECT_EQ(play.label("SettingsPanel/Music/Value"), "100%");
  EXPECT_EQ(play.label("SettingsPanel/Sound/Value"), "100%");
  // No frame runs between setting the sliders and the checks, so labels, store and sources must
  // all update within setValue.
  play.find("SettingsPanel/Music/Slider")->getComponent<lw::Slider>()->setValue(0.1f);
  play.find("SettingsPanel/Sound/Slider")->getComponent<lw::Slider>()->setValue(0.5f);
  // The labels scale differently: 0.1 on Music reads 25%, while 0.5 on Sound reads 50%.
  EXPECT_EQ(play.label("SettingsPanel/Music/Value"), "25%");
  EXPECT_EQ(play.label("SettingsPanel/Sound/Value"), "50%");
  // The store keeps the slider's raw 0.1, not the 25% shown; the default of -1 makes a missing key
  // fail.
  EXPECT_FLOAT_EQ(static_cast<float>(play.store().getFloat("Music", -1)), 0.1f);
  EXPECT_FLOAT_EQ(sounds->sfxSource->volume, 0.5f);
  EXPECT_FLOAT_EQ(sounds->interfaceSource->volume, 0.5f) << "clicks follow the effects volume";
}

}  // namespace
}  // namespace laneway
