/*
 * Steps a headless engine in frames of 1/50 s and compares where a moving canvas element and a
 * turning object end up with sums done by hand. The fixture puts a coin and its goal on one
 * canvas, and the coin stands still until a test gives it the target. Frames are the clock, so an
 * expected distance is the speed times the frames over 50.
 */
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/ui_motion.h"

namespace laneway {
namespace {

constexpr double kFrame = 1.0 / 50;  // s; whole frames add up to whole seconds exactly

struct MotionWorld : ::testing::Test {
  void frames(int n) { engine.frames(n); }
  // Must stay the first member: the references below are initialised from it, in order of
  // declaration.
  lw::HeadlessEngine engine{{}, kFrame};
  lw::World& world = engine.world();
  lw::SceneObject& canvas = world.createObject("Canvas");
  lw::RectTransform& goal = canvas.createChild("Goal").addComponent<lw::RectTransform>();
  lw::SceneObject& coin = canvas.createChild("Coin");
  lw::RectTransform& coinRect = coin.addComponent<lw::RectTransform>();
  UIMoveAndDestroy& move = coin.addComponent<UIMoveAndDestroy>();
};

TEST_F(MotionWorld, ElementReachesATargetHundredUnitsAwayInTwoSecondsAndDisappears) {
  coinRect.anchoredPosition = {0, 0};
  goal.anchoredPosition = {60, 80};
  move.target = &goal;
  // This is a speed in units per second: 50 frames cover 50 of the 100 units, up to (30, 40).
  move.time = 50;
  lw::Ref<lw::SceneObject> ref(&coin);
  frames(50);
  ASSERT_TRUE(ref);
  EXPECT_NEAR(coinRect.anchoredPosition.x, 30, 1e-3);
  EXPECT_NEAR(coinRect.anchoredPosition.y, 40, 1e-3);
  // After 99 frames the coin is 1 unit short; the next one closes the gap and destroys it, which
  // empties ref.
  frames(49);
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
}

TEST_F(MotionWorld, ATargetRunningAwayFasterIsNeverReached) {
  move.target = &goal;
  move.time = 50;
  goal.anchoredPosition = {10, 0};
  lw::Ref<lw::SceneObject> ref(&coin);
  for (int i = 0; i < 200; ++i) {
    goal.anchoredPosition.x += 2;  // 100 units a second
    frames(1);
  }
  EXPECT_TRUE(ref);
  EXPECT_NEAR(goal.anchoredPosition.x - coinRect.anchoredPosition.x, 10 + 200 * 2 - 200 * 1, 1e-2);
}

TEST_F(MotionWorld, NoTargetOrFrozenTimeHoldsBothStill) {
  auto& spinner = world.createObject("Spinner").addComponent<AutoRotate>();
  coinRect.anchoredPosition = {5, 5};
  frames(10);  // no target: nothing moves
  EXPECT_EQ(coinRect.anchoredPosition, lw::vec2(5, 5));
  // Read after 10 frames of turning, so only movement during the freeze could change it.
  const float yaw = spinner.transform().eulerAngles().y;
  move.target = &goal;
  move.time = 50;
  lw::Time::setTimeScale(0);
  frames(100);
  EXPECT_EQ(coinRect.anchoredPosition, lw::vec2(5, 5));
  EXPECT_NEAR(spinner.transform().eulerAngles().y, yaw, 1e-4);
}

TEST_F(MotionWorld, AutoRotateTurnsTheYawOnlyAtItsSpeedEitherWay) {
  auto& obj = world.createObject("Wheel rim");
  obj.transform().setEulerAngles({20, 10, 30});
  auto& spin = obj.addComponent<AutoRotate>();
  EXPECT_EQ(spin.rotateSpeed, 5.f);
  frames(100);  // 2 s
  lw::vec3 e = obj.transform().eulerAngles();
  EXPECT_NEAR(e.x, 20, 1e-3);
  EXPECT_NEAR(e.y, 20, 1e-3);
  EXPECT_NEAR(e.z, 30, 1e-3);
  spin.rotateSpeed = -5;
  frames(250);  // 5 s the other way: 20 - 25 = -5
  e = obj.transform().eulerAngles();
  // A yaw of -5 reads back as 355.
  EXPECT_NEAR(e.y, 355, 1e-3);
  EXPECT_NEAR(e.x, 20, 1e-3);
}

}  // namespace
}  // namespace laneway
