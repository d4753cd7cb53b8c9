#include <gtest/gtest.h>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace lw {
namespace {

/// A canvas with UI elements placed by anchors, in a 1920x1080 headless screen.
struct UiTest : ::testing::Test {
  Play play;
  SceneObject* canvas = nullptr;

  UiTest() {
    play.boot("ui", [this](SceneBuilder& b) {
      b.step([this](Scene& s) {
        canvas = &s.createObject("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<Canvas>();
      });
    });
  }
  SceneObject& element(const std::string& name, vec2 anchor, vec2 size, SceneObject* parent = nullptr) {
    SceneObject& o = (parent ? parent : canvas)->createChild(name);
    auto& rt = o.addComponent<RectTransform>();
    rt.setAnchors(anchor, anchor);
    rt.sizeDelta = size;
    o.addComponent<Image>();
    return o;
  }
};

TEST_F(UiTest, AnchorsPivotAndParentsPlaceRects) {
  SceneObject& panel = element("Panel", {1, 0}, {400, 200});  // bottom-right corner
  auto& prt = *panel.getComponent<RectTransform>();
  prt.pivot = {1, 0};
  Rect r = prt.canvasRect();
  EXPECT_NEAR(r.max.x, 1920, 1e-3);
  EXPECT_NEAR(r.min.y, 0, 1e-3);
  EXPECT_NEAR(r.size().x, 400, 1e-3);
  SceneObject& child = element("Child", {0.5f, 0.5f}, {100, 50}, &panel);
  child.getComponent<RectTransform>()->anchoredPosition = {10, 0};
  vec2 c = child.getComponent<RectTransform>()->canvasRect().center();
  EXPECT_NEAR(c.x, 1920 - 200 + 10, 1e-3);
  EXPECT_NEAR(c.y, 100, 1e-3);
  // A rotated child contains points of its rotated rect only.
  child.getComponent<RectTransform>()->setRotationZ(90);
  vec2 centre = child.getComponent<RectTransform>()->localToCanvas({0, 0});
  EXPECT_TRUE(child.getComponent<RectTransform>()->containsCanvasPoint(centre + vec2(0, 45)));
  EXPECT_FALSE(child.getComponent<RectTransform>()->containsCanvasPoint(centre + vec2(45, 0)));
}

TEST_F(UiTest, PressingAButtonByNameClicksIt) {
  SceneObject& b = element("PlayButton", {0.5f, 0.5f}, {300, 100});
  int clicks = 0;
  b.addComponent<Button>().onClick.add([&] { ++clicks; });
  EXPECT_TRUE(play.press("PlayButton"));
  EXPECT_EQ(clicks, 1);
  b.getComponent<Button>()->interactable = false;
  play.press("PlayButton");
  EXPECT_EQ(clicks, 1);
  b.getComponent<Button>()->interactable = true;
  // An element drawn later on top takes the pointer.
  element("Cover", {0.5f, 0.5f}, {600, 600});
  EXPECT_FALSE(play.press("PlayButton"));
  EXPECT_EQ(clicks, 1);
  // With its canvas's input switched off, pointers pass through.
  canvas->getComponent<Canvas>()->receivesInput = false;
  EXPECT_FALSE(play.press("PlayButton"));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, HandlersCanBeReplacedAndRemoved) {
  SceneObject& b = element("B", {0.5f, 0.5f}, {100, 100});
  auto& button = b.addComponent<Button>();
  std::string heard;
  button.onClick.add([&] { heard += "a"; });
  button.onClick.removeAll();
  button.onClick.add([&] { heard += "b"; });
  play.press("B");
  button.onClick.invoke();
  EXPECT_EQ(heard, "bb");
}

TEST_F(UiTest, TwoFingersDragAndHoldAtOnce) {
  SceneObject& wheel = element("Wheel", {0.2f, 0.3f}, {300, 300});
  SceneObject& pedal = element("Gas", {0.9f, 0.3f}, {200, 300});
  auto& drag = wheel.addComponent<PointerEvents>();
  auto& press = pedal.addComponent<PointerEvents>();
  float dragged = 0;
  bool began = false, ended = false, pedalDown = false;
  drag.beginDrag = [&](const PointerEvent&) { began = true; };
  drag.drag = [&](const PointerEvent& e) { dragged += e.delta.x; };
  drag.endDrag = [&](const PointerEvent&) { ended = true; };
  press.down = [&](const PointerEvent&) { pedalDown = true; };
  press.up = [&](const PointerEvent&) { pedalDown = false; };

  play.touch("Gas", 2);
  play.frames(1);
  EXPECT_TRUE(pedalDown);
  vec2 from = *play.centerOf("Wheel");
  play.drag(from, from + vec2(120, 0), 6, 1);
  EXPECT_TRUE(began);
  EXPECT_TRUE(ended);
  EXPECT_NEAR(dragged, 120, 1e-2);
  EXPECT_TRUE(pedalDown);  // the pedal stayed held through the drag
  play.pointerUp(2);
  play.frames(1);
  EXPECT_FALSE(pedalDown);
}

TEST_F(UiTest, SliderAndToggleNotifyTheirValues) {
  SceneObject& s = element("Volume", {0.5f, 0.5f}, {1000, 40});
  auto& slider = s.addComponent<Slider>();
  slider.maxValue = 100;
  slider.wholeNumbers = true;
  float heard = -1;
  slider.onValueChanged.add([&](float v) { heard = v; });
  vec2 c = *play.centerOf("Volume");
  play.drag(c - vec2(500, 0), c + vec2(250, 0), 5);
  EXPECT_EQ(heard, 75);
  slider.setValue(150);
  EXPECT_EQ(slider.value(), 100);

  SceneObject& t = element("Music", {0.5f, 0.8f}, {80, 80});
  auto& toggle = t.addComponent<Toggle>();
  bool on = false;
  toggle.onValueChanged.add([&](bool v) { on = v; });
  play.press("Music");
  EXPECT_TRUE(on);
  EXPECT_TRUE(toggle.isOn());
}

TEST_F(UiTest, ScrollViewDragsItsContentWithinBounds) {
  SceneObject& view = element("List", {0.5f, 0.5f}, {400, 400});
  auto& scroll = view.addComponent<ScrollView>();
  SceneObject& content = element("Content", {0, 0}, {400, 1600}, &view);
  auto& crt = *content.getComponent<RectTransform>();
  crt.pivot = {0, 0};
  scroll.content = &crt;
  scroll.horizontal = false;
  vec2 c = *play.centerOf("List");
  play.drag(c, c - vec2(50, 300), 5);
  EXPECT_NEAR(crt.anchoredPosition.y, -300, 1e-2);
  EXPECT_NEAR(crt.anchoredPosition.x, 0, 1e-3);
  play.drag(c, c - vec2(0, 3000), 5);
  EXPECT_NEAR(crt.anchoredPosition.y, -1200, 1e-2);  // no further than the content reaches
  EXPECT_NEAR(scroll.normalizedPosition().y, 1, 1e-4);
}

TEST_F(UiTest, AnimatorFollowsTriggersBoolsAndEnds) {
  auto& o = play.world().createObject("Panel");
  auto& a = o.addComponent<Animator>();
  a.states = {{"Hidden", 0.f}, {"Show", 0.5f}, {"Shown", 1.f, true}, {"Hide", 0.25f}};
  a.transitions = {{"Hidden", "Show", "open"}, {"Show", "Shown", "", "", true, true}, {"*", "Hide", "", "closed", true}};
  a.unscaledTime = true;
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Hidden");
  a.setTrigger("open");
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Show");
  EXPECT_FLOAT_EQ(a.currentStateLength(), 0.5f);
  Time::setTimeScale(0);  // plays on while the game is stopped
  play.seconds(0.6);
  EXPECT_EQ(a.currentState(), "Shown");
  a.setBool("closed", true);
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Hide");
}

}  // namespace
}  // namespace lw
