/*
 * Feeds key, mouse, touch, gamepad and SDL events into the global input state and checks what game
 * code would read back. Down and up edges last until Input::beginFrame, which the tests call by
 * hand, so events between two calls belong to one frame. The tilt test steps a virtual
 * accelerometer driven by keys. The SDL tests check the conversion of scancodes and sensor
 * readings, then send whole events through InputSdl.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_sdl.h"

namespace lw {
namespace {

// The state is static, so it is reset on both sides of a test to keep held keys and touches from
// leaking into the next.
struct InputTest : ::testing::Test {
  InputTest() {
    Input::reset();
    Time::reset();
  }
  ~InputTest() override { Input::reset(); }
};

TEST_F(InputTest, KeyGoesDownIsHeldAndGoesUpOverFrames) {
  Input::keyDown(Key::Space);
  EXPECT_TRUE(Input::getKeyDown(Key::Space));
  EXPECT_TRUE(Input::getKey(Key::Space));
  Input::beginFrame();
  Input::keyDown(Key::Space);  // a key repeat is no new press
  EXPECT_FALSE(Input::getKeyDown(Key::Space));
  EXPECT_TRUE(Input::getKey(Key::Space));
  EXPECT_TRUE(Input::anyKey());
  Input::beginFrame();
  Input::keyUp(Key::Space);
  // In the frame of the release the up edge shows while the key already reads as not held.
  EXPECT_TRUE(Input::getKeyUp(Key::Space));
  EXPECT_FALSE(Input::getKey(Key::Space));
  Input::beginFrame();
  EXPECT_FALSE(Input::getKeyUp(Key::Space));
  EXPECT_FALSE(Input::anyKey());
}

// Both edges are recorded even though the key never reads as held afterwards, so a fast tap is not
// lost to code that looks once a frame.
TEST_F(InputTest, APressAndReleaseInOneFrameShowsBothEdges) {
  Input::keyDown(Key::LeftShift);
  Input::keyUp(Key::LeftShift);
  EXPECT_TRUE(Input::getKeyDown(Key::LeftShift));
  EXPECT_TRUE(Input::getKeyUp(Key::LeftShift));
  EXPECT_FALSE(Input::getKey(Key::LeftShift));
  EXPECT_FALSE(Input::getKeyDown(Key::LeftControl));
}

TEST_F(InputTest, LosingFocusReleasesHeldKeysAndButtons) {
  Input::keyDown(Key::W);
  Input::mouseButtonDown(MouseButton::Left);
  // Clears the down edges first, so what follows comes from the release alone.
  Input::beginFrame();
  // Ends held input through ordinary up edges, so code waiting for a release still sees one.
  Input::releaseAll();
  EXPECT_FALSE(Input::getKey(Key::W));
  EXPECT_TRUE(Input::getKeyUp(Key::W));
  EXPECT_TRUE(Input::getMouseButtonUp(MouseButton::Left));
  EXPECT_FALSE(Input::getMouseButton(MouseButton::Left));
}

TEST_F(InputTest, TwoTouchesAtOnceKeepTheirOwnIdsAndPhases) {
  // The platform's finger number is mapped to a small id, here 1001 to 0 and 1002 to 1, and the
  // call returns that id.
  EXPECT_EQ(Input::touchDown(1001, {100, 200}), 0);
  EXPECT_EQ(Input::touchDown(1002, {900, 300}), 1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Began);

  Input::beginFrame();
  Input::touchMove(1002, {910, 290});
  // No event came for this finger, so the new frame alone turned Began into Stationary.
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Moved);
  // The delta is the new position less the old: 910 - 900 = 10 and 290 - 300 = -10.
  EXPECT_EQ(Input::touch(1).deltaPosition, vec2(10, -10));

  Input::beginFrame();
  Input::touchUp(1001, {100, 200});
  // A lifted touch stays listed for this frame so its end can be seen; the next beginFrame removes
  // it.
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::touch(1).deltaPosition, vec2(0));

  Input::beginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Index and id part ways here: removing the first touch moves the second to index 0, but it
  // keeps id 1.
  EXPECT_EQ(Input::touch(0).fingerId, 1);
  // A new finger takes the lowest free id.
  EXPECT_EQ(Input::touchDown(1003, {5, 5}), 0);
  EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(InputTest, AQuickTapBeginsThisFrameAndEndsTheNext) {
  Input::touchDown(7, {50, 60});
  Input::touchMove(7, {52, 60});
  Input::touchUp(7, {55, 60});
  ASSERT_EQ(Input::touchCount(), 1);
  // The lift is held back: the touch still reads Began, though its position is already the last
  // one reported. Ended follows in the next frame, so both phases can be seen.
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::touch(0).position, vec2(55, 60));
  // The same platform finger may come down again before the tap is over.
  Input::touchDown(7, {300, 300});
  // The tap awaiting its end keeps its own entry, so the reused platform number must lead to a
  // second touch and not overwrite the first.
  EXPECT_EQ(Input::touchCount(), 2);
  Input::beginFrame();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Stationary);
  Input::beginFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).position, vec2(300, 300));
}

TEST_F(InputTest, VirtualTiltLeansWhileAKeyIsHeldAndLevelsOutAfter) {
  VirtualTilt tilt;
  // Gravity is a vector of length one, so a full lean by this angle gives its sine as the x part.
  const float maxX = std::sin(tilt.settings().maxTiltDegrees * kDeg2Rad);
  Input::keyDown(Key::E);
  vec3 a{0};
  for (int i = 0; i < 60; ++i) a = tilt.step(1.f / 60);
  EXPECT_NEAR(a.x, maxX, 1e-4);
  EXPECT_NEAR(glm::length(a), 1.f, 1e-4);  // still one g, only leaning
  // Opposite keys cancel out, and the tilt returns to level gradually over the steps, as it does
  // when no key is held.
  Input::keyDown(Key::Q);  // both keys: back to flat
  for (int i = 0; i < 60; ++i) a = tilt.step(1.f / 60);
  EXPECT_NEAR(a.x, 0, 1e-4);
  Input::keyUp(Key::E);
  // With E up, only Q counts. Starting from level, 15 degrees in 0.1 s means a rate of 150 degrees
  // per second.
  a = tilt.step(0.1f);  // 15 degrees to the left after 0.1 s
  EXPECT_NEAR(a.x, -std::sin(15 * kDeg2Rad), 1e-3);
  Input::keyUp(Key::Q);
  for (int i = 0; i < 60; ++i) a = tilt.step(1.f / 60);
  EXPECT_NEAR(a.x, 0, 1e-5);
  EXPECT_NEAR(a.z, -1, 1e-5);
}

TEST_F(InputTest, GamepadsComeAndGoWithButtonEdgesAndClampedAxes) {
  EXPECT_EQ(Input::gamepad(), nullptr);
  EXPECT_FALSE(Input::getGamepadButton(GamepadButton::A));
  Input::gamepadConnected(4, "Pad");
  Input::gamepadButton(4, GamepadButton::RightShoulder, true);
  // Sticks are clamped to -1 at the low end but triggers to 0, so -0.5 reads as 0 and the -1.5
  // below as -1.
  Input::gamepadAxisMoved(4, GamepadAxis::RightTrigger, -0.5f);  // triggers never go negative
  Input::gamepadAxisMoved(4, GamepadAxis::LeftX, -1.5f);
  Input::gamepadButton(9, GamepadButton::A, true);  // an unknown pad is ignored
  EXPECT_TRUE(Input::getGamepadButtonDown(GamepadButton::RightShoulder));
  EXPECT_EQ(Input::gamepadAxis(GamepadAxis::RightTrigger), 0.f);
  EXPECT_EQ(Input::gamepadAxis(GamepadAxis::LeftX), -1.f);
  Input::beginFrame();
  EXPECT_FALSE(Input::getGamepadButtonDown(GamepadButton::RightShoulder));
  EXPECT_TRUE(Input::getGamepadButton(GamepadButton::RightShoulder));
  // The pad leaves the list although its shoulder button is still held.
  Input::gamepadDisconnected(4);
  EXPECT_EQ(Input::gamepadCount(), 0);
}

TEST(InputSdlMapping, ScancodesBecomeKeys) {
  // SDL places the digit 0 after 9, so 0, 1 and 9 are each checked. F13 stands for a scancode
  // without a key, which must give None.
  const std::pair<int, Key> cases[] = {
      {SDL_SCANCODE_A, Key::A},           {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_0, Key::Alpha0},
      {SDL_SCANCODE_1, Key::Alpha1},      {SDL_SCANCODE_9, Key::Alpha9},      {SDL_SCANCODE_F1, Key::F1},
      {SDL_SCANCODE_F12, Key::F12},       {SDL_SCANCODE_UP, Key::UpArrow},    {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_LCTRL, Key::LeftControl},
      {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_F13, Key::None},
  };
  for (auto [code, key] : cases) EXPECT_EQ(keyFromScancode(code), key) << "scancode " << code;
}

// A sensor at rest reports the push against gravity, in m/s². The result is scaled to g, negated
// and turned to the screen: (g, 0, 0) in portrait becomes (-1, 0, 0). Orientation changes only x
// and y, so the flat reading gives the same z in both orientations tried.
TEST(InputSdlMapping, SensorReadingsBecomeScreenAcceleration) {
  const float g = SDL_STANDARD_GRAVITY;
  const float flat[3] = {0, 0, g};           // lying face up
  const float rightEdgeUp[3] = {g, 0, 0};    // the device's right edge towards the sky
  struct Case {
    const float* reading;
    int orientation;
    vec3 expected;
  } cases[] = {
      {flat, SDL_ORIENTATION_PORTRAIT, {0, 0, -1}},
      {flat, SDL_ORIENTATION_LANDSCAPE, {0, 0, -1}},
      // Held upright in landscape with the right edge up: gravity points down the screen.
      {rightEdgeUp, SDL_ORIENTATION_LANDSCAPE, {0, -1, 0}},
      {rightEdgeUp, SDL_ORIENTATION_LANDSCAPE_FLIPPED, {0, 1, 0}},
      {rightEdgeUp, SDL_ORIENTATION_PORTRAIT, {-1, 0, 0}},
      {rightEdgeUp, SDL_ORIENTATION_PORTRAIT_FLIPPED, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const vec3 a = accelerationFromSensor(c.reading, c.orientation);
    EXPECT_NEAR(glm::distance(a, c.expected), 0.f, 1e-5) << "orientation " << c.orientation;
  }
}

TEST_F(InputTest, SdlEventsFeedTheState) {
  // Finger positions arrive as fractions of the window, so the size must be known before the touch
  // event.
  Screen::setSize(1000, 800);
  InputSdl sdl;
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_LCTRL;
  sdl.handleEvent(e);
  EXPECT_TRUE(Input::getKeyDown(Key::LeftControl));

  // SDL_Event is a union, so it is cleared before reuse to keep bytes of the previous event out of
  // the new one.
  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.25f;  // a quarter down from the top
  sdl.handleEvent(e);
  ASSERT_EQ(Input::touchCount(), 1);
  // x is 0.25 * 1000 = 250. SDL counts y from the top and the engine from the bottom, so y is (1 -
  // 0.25) * 800 = 600.
  EXPECT_EQ(Input::touch(0).position, vec2(250, 600));

  e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  sdl.handleEvent(e);
  EXPECT_FALSE(Input::getKey(Key::LeftControl));

  // Without an accelerometer the keys tilt the virtual device, a frame later.
  if (!sdl.hasSensor()) {
    Input::keyDown(Key::Q);
    // The clock has to move first, since tilt grows with elapsed time. In the tilt test 0.1 s gave
    // 15 degrees, an x of about -0.26, which lies beyond the limit checked below.
    Time::beginFrame(0.1, 0.1);
    sdl.beginFrame();
    EXPECT_LT(Input::acceleration().x, -0.2f);
    EXPECT_FALSE(Input::hasAccelerometer());
  }
}

}  // namespace
}  // namespace lw
