/*
 * Checks the UI layer end to end: rect placement, pointer events, controls, layouts, modal
 * screens, keyboard and pad focus, and the drawing order of canvases. The fixture boots a small
 * scene through Play with one root canvas, and tests hang elements on it with element() or the
 * ui:: helpers. Input mostly goes through Play by object name or canvas point, frames run where
 * the engine has to react, and results are read back from components, handlers or the screen
 * stack. Coordinates have y pointing up from the bottom-left corner, so expected numbers can be
 * worked out by hand from 1920x1080.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"
#include "engine/input/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/widgets.h"

namespace lw {
namespace {

/// A canvas with UI elements placed by anchors, in a 1920x1080 headless screen.
struct UiTest : ::testing::Test {
  Play play;
  // Not owned: the scene holds the object. It is null until the boot step has run, and element()
  // dereferences it whenever no parent is given.
  SceneObject* canvas = nullptr;

  UiTest() {
    // The step stores the canvas in the fixture, so boot must have run it by the time a test body
    // starts.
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
    // Both anchors are the same point, so the rect does not stretch with its parent and sizeDelta
    // is the element's full size.
    rt.setAnchors(anchor, anchor);
    rt.sizeDelta = size;
    // The Image gives the element something for pointers to hit; Cover, below, blocks a button
    // with nothing more than this.
    o.addComponent<Image>();
    return o;
  }
};

TEST_F(UiTest, AnchorsPivotAndParentsPlaceRects) {
  SceneObject& panel = element("Panel", {1, 0}, {400, 200});  // bottom-right corner
  auto& prt = *panel.getComponent<RectTransform>();
  // With the pivot on the same corner as the anchor, the panel grows left and up from (1920, 0)
  // and covers x 1520 to 1920 and y 0 to 200.
  prt.pivot = {1, 0};
  Rect r = prt.canvasRect();
  EXPECT_NEAR(r.max.x, 1920, 1e-3);
  EXPECT_NEAR(r.min.y, 0, 1e-3);
  EXPECT_NEAR(r.size().x, 400, 1e-3);
  SceneObject& child = element("Child", {0.5f, 0.5f}, {100, 50}, &panel);
  child.getComponent<RectTransform>()->anchoredPosition = {10, 0};
  vec2 c = child.getComponent<RectTransform>()->canvasRect().center();
  // The panel's centre is 1920 - 200 = 1720, and the child's offset of 10 moves it to 1730.
  EXPECT_NEAR(c.x, 1920 - 200 + 10, 1e-3);
  EXPECT_NEAR(c.y, 100, 1e-3);
  // A rotated child contains points of its rotated rect only.
  child.getComponent<RectTransform>()->setRotationZ(90);
  vec2 centre = child.getComponent<RectTransform>()->localToCanvas({0, 0});
  // Turned by 90 degrees, the 100x50 child reaches 50 up and down but only 25 to each side. So 45
  // above the centre is inside and 45 to the right is outside; without the rotation both answers
  // would swap.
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
  // The return value is left unchecked here; what matters is that a button that is not
  // interactable does not run its click handler.
  play.press("PlayButton");
  EXPECT_EQ(clicks, 1);
  b.getComponent<Button>()->interactable = true;
  // An element drawn later on top takes the pointer.
  element("Cover", {0.5f, 0.5f}, {600, 600});
  // Cover is a later sibling and its 600x600 rect hides the whole 300x100 button, so the press
  // lands on Cover and reports failure.
  EXPECT_FALSE(play.press("PlayButton"));
  EXPECT_EQ(clicks, 1);
  // With its canvas's input switched off, pointers pass through.
  canvas->getComponent<Canvas>()->receivesInput = false;
  // Button and Cover share this canvas, so neither can be hit now and the press still fails.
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
  // One "b" comes from the press and one from the direct invoke. A handler surviving removeAll
  // would put an "a" in front of each.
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

  // Pointer 2 holds the pedal while the drag below runs as pointer 1. The ids have to differ, or
  // the two gestures would be one pointer's.
  play.touch("Gas", 2);
  play.frames(1);
  EXPECT_TRUE(pedalDown);
  vec2 from = *play.centerOf("Wheel");
  play.drag(from, from + vec2(120, 0), 6, 1);
  EXPECT_TRUE(began);
  EXPECT_TRUE(ended);
  // The deltas must add up to the whole 120 however the path is split into steps, so movement made
  // before the drag is recognised may not be lost.
  EXPECT_NEAR(dragged, 120, 1e-2);
  EXPECT_TRUE(pedalDown);  // the pedal stayed held through the drag
  play.pointerUp(2);
  // The release is checked only after a frame has run, just as the press was.
  play.frames(1);
  EXPECT_FALSE(pedalDown);
}

TEST_F(UiTest, SliderAndToggleNotifyTheirValues) {
  SceneObject& s = element("Volume", {0.5f, 0.5f}, {1000, 40});
  auto& slider = s.addComponent<Slider>();
  slider.maxValue = 100;
  slider.wholeNumbers = true;
  // Starts outside the slider's 0 to 100 range, so a callback that never fires cannot pass for a
  // real value.
  float heard = -1;
  slider.onValueChanged.add([&](float v) { heard = v; });
  vec2 c = *play.centerOf("Volume");
  // The slider is 1000 wide, so the drag goes from its left end to 750 along it: 0.75 of 100 is
  // 75. Whole numbers make the exact comparison possible.
  play.drag(c - vec2(500, 0), c + vec2(250, 0), 5);
  EXPECT_EQ(heard, 75);
  // Setting a value from code is clamped to the range as well: 150 becomes 100.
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
  // With anchor and pivot both at the bottom-left, anchoredPosition is the offset between the
  // bottom-left corners of content and view, and starts at zero.
  crt.pivot = {0, 0};
  scroll.content = &crt;
  scroll.horizontal = false;
  vec2 c = *play.centerOf("List");
  // Moves 50 left as well as 300 down. As horizontal scrolling is off, only the vertical part may
  // reach the content.
  play.drag(c, c - vec2(50, 300), 5);
  EXPECT_NEAR(crt.anchoredPosition.y, -300, 1e-2);
  EXPECT_NEAR(crt.anchoredPosition.x, 0, 1e-3);
  play.drag(c, c - vec2(0, 3000), 5);
  // The content is 1600 high in a view of 400, which leaves 1200 to scroll. At -1200 its top edge
  // sits at 400, level with the top of the view, and that end is normalized position 1.
  EXPECT_NEAR(crt.anchoredPosition.y, -1200, 1e-2);  // no further than the content reaches
  EXPECT_NEAR(scroll.normalizedPosition().y, 1, 1e-4);
}

TEST_F(UiTest, AnimatorFollowsTriggersBoolsAndEnds) {
  auto& o = play.world().createObject("Panel");
  auto& a = o.addComponent<Animator>();
  a.states = {{"Hidden", 0.f}, {"Show", 0.5f}, {"Shown", 1.f, true}, {"Hide", 0.25f}};
  // The three rules are: Hidden goes to Show on the trigger "open"; Show goes to Shown when its
  // time has run out; and from whatever state, "*", Hide follows once the bool "closed" is true.
  // An unset bool counts as false, or the last rule would fire on the first frame.
  a.transitions = {{"Hidden", "Show", "open"}, {"Show", "Shown", "", "", true, true}, {"*", "Hide", "", "closed", true}};
  // Needed for the part below where the time scale is 0; on scaled time Show would never reach its
  // end.
  a.unscaledTime = true;
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Hidden");
  a.setTrigger("open");
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Show");
  EXPECT_FLOAT_EQ(a.currentStateLength(), 0.5f);
  Time::setTimeScale(0);  // plays on while the game is stopped
  // 0.6 seconds is just past Show's length of 0.5, so the end transition has fired.
  play.seconds(0.6);
  EXPECT_EQ(a.currentState(), "Shown");
  a.setBool("closed", true);
  play.frames(1);
  EXPECT_EQ(a.currentState(), "Hide");
}


// --- the panel toolkit -------------------------------------------------------------------------

/// Canvas-space rect of a named object.
Rect rectOf(Play& play, const std::string& path) { return play.find(path)->getComponent<RectTransform>()->canvasRect(); }

TEST_F(UiTest, ColumnsRowsAndGridsPlaceTheirChildrenInsidePaddingWithSpacing) {
  SceneObject& column = ui::placed(*canvas, "Column", {0, 0}, {400, 600});
  ui::column(column, 10, Padding::all(20));
  ui::item(column, "A", {0, 100});
  SceneObject& hidden = ui::item(column, "Hidden", {0, 50});
  hidden.setActive(false);  // inactive children take no room
  SceneObject& flexible = ui::item(column, "B", {0, 100});
  // The padding, A and one gap leave 600 - 40 - 100 - 10 = 450 for B: its own 100 plus the 350
  // left over. Were Hidden counted, its 50 and another gap would be missing.
  ui::sizeInLayout(flexible, {0, 100}, {0, 1});  // takes the free height
  // The rects are read without running a frame, so the layouts have to be applied by hand first,
  // here and after each later group.
  applyLayouts(*canvas);
  Rect a = rectOf(play, "Column/A"), b = rectOf(play, "Column/B");
  EXPECT_NEAR(a.max.y, 600 - 20, 1e-3);
  EXPECT_NEAR(a.min.x, 20, 1e-3);
  EXPECT_NEAR(a.size().x, 360, 1e-3) << "children stretch across the column";
  EXPECT_NEAR(b.max.y, a.min.y - 10, 1e-3);
  EXPECT_NEAR(b.min.y, 20, 1e-3) << "the flexible child fills down to the padding";

  SceneObject& row = ui::placed(*canvas, "Row", {0, 0}, {1000, 100}, {500, 0});
  // The helper returns the layout it adds, so its settings can be changed before the layouts are
  // applied.
  ui::row(row, 20).stretchAcross = false;
  ui::item(row, "L", {200, 50});
  ui::item(row, "R", {200, 50});
  applyLayouts(*canvas);
  // 420 wide together, centred in 1000: starting 290 in.
  EXPECT_NEAR(rectOf(play, "Row/L").min.x, 500 + 290, 1e-3);
  EXPECT_NEAR(rectOf(play, "Row/R").min.x, 500 + 290 + 220, 1e-3);
  EXPECT_NEAR(rectOf(play, "Row/R").center().y, 50, 1e-3);

  SceneObject& grid = ui::placed(*canvas, "Grid", {0, 0}, {430, 430}, {0, 600});
  // Two columns of 200x100 cells with gaps of 30: G1 starts 200 + 30 = 230 to the right of G0, and
  // G2 wraps to the second row, 100 + 30 = 130 lower. The cell size rules, so the items can be
  // created with size zero.
  ui::grid(grid, 2, {200, 100}, 30);
  for (const char* n : {"G0", "G1", "G2"}) ui::item(grid, n, {0, 0});
  applyLayouts(*canvas);
  EXPECT_NEAR(rectOf(play, "Grid/G1").min.x - rectOf(play, "Grid/G0").min.x, 230, 1e-3);
  EXPECT_NEAR(rectOf(play, "Grid/G0").min.y - rectOf(play, "Grid/G2").min.y, 130, 1e-3);
}

TEST_F(UiTest, NamePathsTellApartPanelsWithTheSameChildNames) {
  int yes = 0, ok = 0;
  // The two panels are centred at a quarter and three quarters of the width, so they do not
  // overlap and neither blocks presses on the other.
  SceneObject& dialog = ui::placed(*canvas, "Dialog", {0.25f, 0.5f}, {400, 300});
  ui::button(ui::placed(dialog, "Yes", {0.5f, 0.5f}, {200, 80}), "YES").onClick.add([&] { ++yes; });
  SceneObject& other = ui::placed(*canvas, "Other", {0.75f, 0.5f}, {400, 300});
  ui::button(ui::placed(ui::fill(other, "Inner"), "Yes", {0.5f, 0.5f}, {200, 80}), "OK").onClick.add([&] { ++ok; });
  play.frames(1);
  EXPECT_TRUE(play.press("Other/Yes"));  // "Yes" anywhere below "Other"
  EXPECT_TRUE(play.press("Dialog/Yes"));
  EXPECT_TRUE(play.press("Other/Inner/Yes"));
  EXPECT_EQ(yes, 1);
  // "Other/Yes" and "Other/Inner/Yes" reach the same button, hence two clicks.
  EXPECT_EQ(ok, 2);
  EXPECT_EQ(play.label("Dialog/Yes"), "YES");
  // A path may skip levels but not name one that is absent: Dialog has no Inner, so nothing is
  // found.
  EXPECT_FALSE(play.press("Dialog/Inner/Yes"));
}

TEST_F(UiTest, AModalBlocksWhatLiesUnderItAndEscapeGoesBack) {
  int under = 0, inside = 0, backs = 0;
  ui::button(ui::placed(*canvas, "Under", {0.5f, 0.5f}, {200, 80}), "").onClick.add([&] { ++under; });
  SceneObject& top = play.world().createObject("Top");
  top.addComponent<RectTransform>();
  // A separate canvas with a higher order puts the modal above everything on the fixture's canvas.
  top.addComponent<Canvas>().sortOrder = 10;
  SceneObject& modal = ui::fill(top, "Modal");
  // The callback has to hide the panel itself. Once the panel is inactive it is off the screen
  // stack, and the button beneath can be pressed again.
  ui::modalRoot(modal, [&] {
    ++backs;
    play.find("Modal")->setActive(false);
  });
  ui::button(ui::placed(modal, "Inside", {0.5f, 0.2f}, {200, 80}), "").onClick.add([&] { ++inside; });
  play.frames(1);
  EXPECT_EQ(ScreenStack::instance()->top(), modal.getComponent<UiScreen>());
  EXPECT_FALSE(play.press("Under")) << "the scrim lies on top";
  EXPECT_TRUE(play.press("Inside"));
  play.tapKey(Key::Escape);
  play.frames(1);
  EXPECT_EQ(backs, 1);
  EXPECT_FALSE(play.active("Modal"));
  EXPECT_EQ(ScreenStack::instance()->top(), nullptr);
  EXPECT_TRUE(play.press("Under"));
  EXPECT_EQ(under, 1);
  EXPECT_EQ(inside, 1);
}

TEST_F(UiTest, ArrowsAndThePadMoveFocusToTheNearestButtonAndReturnPressesIt) {
  std::string pressed;
  SceneObject& screen = ui::fill(*canvas, "Screen");
  screen.addComponent<UiScreen>();
  for (auto [name, anchor] : {std::pair{"Left", vec2(0.2f, 0.5f)}, std::pair{"Middle", vec2(0.5f, 0.5f)},
                              std::pair{"Right", vec2(0.8f, 0.5f)}, std::pair{"Below", vec2(0.5f, 0.2f)}}) {
    Button& b = ui::button(ui::placed(screen, name, anchor, {200, 80}), name);
    // The handler keeps its own copy of the name, because the loop variable is gone by the time
    // the button is pressed.
    b.onClick.add([&pressed, n = std::string(name)] { pressed = n; });
  }
  play.find("Right")->getComponent<Button>()->interactable = false;  // never focused
  play.frames(1);
  ScreenStack& stack = *ScreenStack::instance();
  play.tapKey(Key::RightArrow);  // the first press focuses the first control
  EXPECT_EQ(stack.focused(), play.find("Left")->getComponent<Button>());
  play.tapKey(Key::RightArrow);
  EXPECT_EQ(stack.focused(), play.find("Middle")->getComponent<Button>());
  // Focus alone gives the hover look; no pointer is over the button.
  EXPECT_EQ(play.find("Middle")->getComponent<Button>()->state(), SelectionState::Hover);
  play.tapKey(Key::RightArrow);  // nothing focusable further right
  EXPECT_EQ(stack.focused(), play.find("Middle")->getComponent<Button>());
  play.input([] { Input::gamepadConnected(1, "pad"); });
  play.frames(1);
  // Below is straight under Middle, at 0.2 of the height against 0.5, so it is the nearest control
  // in that direction.
  play.input([] { Input::gamepadButton(1, GamepadButton::DpadDown, true); });
  play.frames(1);
  EXPECT_EQ(stack.focused(), play.find("Below")->getComponent<Button>());
  play.tapKey(Key::Return);
  EXPECT_EQ(pressed, "Below");

  // Focus never stays on a control that cannot be used, nor under a screen shown on top.
  play.find("Below")->getComponent<Button>()->interactable = false;
  play.frames(1);
  EXPECT_EQ(stack.focused(), nullptr);
  // With nothing focused, an arrow lands on the first control whatever its direction: Left is
  // chosen here as it was for the right arrow.
  play.tapKey(Key::LeftArrow);
  EXPECT_EQ(stack.focused(), play.find("Left")->getComponent<Button>());
  SceneObject& over = play.world().createObject("Over");
  over.addComponent<RectTransform>();
  over.addComponent<Canvas>().sortOrder = 10;
  // This screen has no controls of its own, so once it is on top, Left loses the focus and nothing
  // takes it over.
  ui::fill(over, "OverScreen").addComponent<UiScreen>();
  play.frames(1);
  EXPECT_EQ(stack.focused(), nullptr);
}

TEST_F(UiTest, APointerHitsTheCanvasDrawnOnTopAndTheFirstOfEqualOnes) {
  element("Base", {0.5f, 0.5f}, {200, 200});
  std::map<std::string, Canvas*> canvases;
  // High and Twin share order 5 and High is created first, which sets up the tie. Low lies below
  // both, but still above the fixture's canvas.
  for (auto [name, order] : {std::pair{"High", 5}, std::pair{"Low", 2}, std::pair{"Twin", 5}}) {
    SceneObject& c = play.world().createObject(name);
    c.addComponent<RectTransform>();
    canvases[name] = &c.addComponent<Canvas>();
    canvases[name]->sortOrder = order;
    element(std::string(name) + "Box", {0.5f, 0.5f}, {200, 200}, &c);
  }
  play.frames(1);
  const vec2 centre = play.find("Base")->getComponent<RectTransform>()->canvasRect().center();
  // Asks the event system directly and runs no frame, so every change below has to take effect at
  // once. All the boxes share Base's size and anchor, so the one point lies in each of them.
  const auto hit = [&] {
    SceneObject* o = EventSystem::hitTest(centre);
    return o ? o->name : std::string("nothing");
  };
  EXPECT_EQ(hit(), "HighBox") << "the higher order wins, and of two equal ones the first";
  canvases["High"]->sceneObject().setActive(false);
  EXPECT_EQ(hit(), "TwinBox");
  canvases["Twin"]->receivesInput = false;
  EXPECT_EQ(hit(), "LowBox");
  canvases["Low"]->setEnabled(false);
  EXPECT_EQ(hit(), "Base");
  // The canvases are a kept list: each change of a canvas shows in the next hit.
  canvases["Low"]->setEnabled(true);
  EXPECT_EQ(hit(), "LowBox");
  canvases["Twin"]->receivesInput = true;
  canvases["High"]->sceneObject().setActive(true);
  EXPECT_EQ(hit(), "HighBox") << "of equal ones the first in the scene, though it was enabled last";
  // The map still holds a pointer to this canvas, which must not be used after this line.
  play.world().destroyImmediate(canvases["High"]->sceneObject());
  EXPECT_EQ(hit(), "TwinBox");
}

}  // namespace
}  // namespace lw
