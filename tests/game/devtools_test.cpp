/*
 * Boots one small scene per test and taps F3 or F4 to check that the frame rate counter and the
 * free camera start switched off and come on by key. Each scene step hands its component out
 * through a captured pointer, which stays null until that step has run.
 */
#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/render/components.h"
#include "game/devtools/frame_rate_overlay.h"
#include "game/devtools/free_camera.h"

namespace laneway {
namespace {

TEST(DeveloperAids, FrameRateCounterTogglesAndReadsTheFrameRate) {
  lw::Play play;  // 60 frames a second
  FrameRateOverlay* overlay = nullptr;
  play.boot("aids", [&](lw::SceneBuilder& b) {
    b.step([&](lw::Scene& s) { overlay = &s.createObject("aids").addComponent<FrameRateOverlay>(); });
  });
  play.seconds(1.0);
  EXPECT_FALSE(overlay->visible());
  // Searching back from position 0 can match only at the very start, so any text after the rate is
  // left unchecked. The reading is already filled in while the counter is hidden.
  EXPECT_EQ(overlay->reading().rfind("60 FPS", 0), 0u) << overlay->reading();
  play.tapKey(lw::Key::F3);
  EXPECT_TRUE(overlay->visible());
  EXPECT_TRUE(play.active("FrameRateText"));
  play.tapKey(lw::Key::F3);
  EXPECT_FALSE(overlay->visible());
}

TEST(DeveloperAids, FreeCameraFliesFromTheGameCameraWhenToggled) {
  lw::Play play;
  FreeCamera* free = nullptr;
  play.boot("aids", [&](lw::SceneBuilder& b) {
    b.step([&](lw::Scene& s) {
      auto& game = s.createObject("GameCamera");
      game.addComponent<lw::Camera>();
      game.transform().setPosition({0, 2, -5});
      free = &s.createObject("FreeCamera").addComponent<FreeCamera>();
    });
  });
  play.frames(1);
  EXPECT_FALSE(free->flying());
  play.tapKey(lw::Key::F4);
  EXPECT_TRUE(free->flying());
  // Checked before W is held, so any offset here comes from the switch-over and not from flying.
  EXPECT_NEAR(glm::distance(free->transform().position(), lw::vec3(0, 2, -5)), 0.f, 1e-3);
  play.holdKey(lw::Key::W);
  play.seconds(1.0);
  play.releaseKey(lw::Key::W);
  play.frames(1);
  // The flight starts at z = -5, so a speed of 10, say, should end near z = 5, give or take 1.
  EXPECT_NEAR(free->transform().position().z, -5 + free->settings.speed, 1.0);  // one second ahead
  EXPECT_NE(lw::Camera::main(), free->getComponent<lw::Camera>());  // the game camera stays the main one
}

}  // namespace
}  // namespace laneway
