/*
 * Changes scenes behind a loading screen. LoadScene starts two sequences side by side:
 * LoadSceneAsync carries the load from showing the screen to hiding it, and RotateShape turns the
 * shape meanwhile. They are tied together by loadsRunning_, which the first raises and lowers and
 * the second watches to know when to stop. The waits count real time or frames, so a load begun
 * while the time scale is 0 still finishes. buildLoader wakes the objects last because awake reads
 * the references it fills in.
 */
#include "game/screens/loading_manager.h"

#include <cmath>

#include "engine/core/format.h"
#include "engine/core/math.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "engine/platform/advertising.h"
#include "game/screens/screen_kit.h"

namespace laneway {

// Rounds a half to the even neighbour: 0.125 gives 12.5 and "12%", while 0.375 gives 37.5 and
// "38%".
std::string progressPercent(float progress) {
  return lw::formatNumber(static_cast<int64_t>(lw::roundHalfEven(double(progress) * 100)), "") + "%";
}

void LoadingManager::awake() {
  if (loadingCanvas) raycaster = loadingCanvas->getComponent<lw::Canvas>();
  lw::Time::setTargetFrameRate(settings.targetFrameRate);
  // Read before claimInstance fills the reference; afterwards the first loader could not be told
  // from a later one, and only the first is kept across loads.
  const bool first = !instance;
  if (lw::claimInstance(instance, *this) && first) lw::World::current().keepAcrossLoads(sceneObject());
  if (progressBar) {
    progressBar->minValue = 0;
    progressBar->maxValue = 1;
  }
  if (loadingCanvas) {
    loadingCanvas->setActive(false);
    loadingCanvasAnimator = loadingCanvas->getComponent<lw::Animator>();
  }
}

void LoadingManager::start() {
  // The launch's own load waits for neither animation: the screen comes up over an empty
  // window, and the menu can be played as soon as it has loaded (and minLoadTime has passed).
  if (!StartScene.empty()) LoadScene(StartScene, false, false);
}

void LoadingManager::onDestroy() { lw::releaseInstance(instance, *this); }

void LoadingManager::onCloned(const lw::CloneMap& map) {
  loadingCanvas = map.remap(loadingCanvas);
  progressText = map.remap(progressText);
  progressBar = map.remap(progressBar);
  valueShape = map.remap(valueShape);
}

// The shape's sequence starts first, when loadsRunning_ may still be 0; its opening one-frame wait
// gives LoadSceneAsync time to raise the count.
void LoadingManager::LoadScene(const std::string& name, bool playStartAnimation, bool playFinishAnimation) {
  startSequence(RotateShape());
  startSequence(LoadSceneAsync(name, playStartAnimation, playFinishAnimation));
}

void LoadingManager::setTexts(float progress) {
  if (progressText) progressText->setText(progressPercent(progress));
  if (progressBar) progressBar->setValueWithoutNotify(progress);
}

// Without an animator it ends at once and the load goes on with no wait. With the animator built
// below, the wait is the 0.15 s fade plus the 0.2 s pad, 0.35 s in all.
lw::Sequence LoadingManager::playAnimation(const char* trigger) {
  if (!loadingCanvasAnimator) co_return;
  loadingCanvasAnimator->setTrigger(trigger);
  loadingCanvasAnimator->advance(0);  // take the transition now: the wait is the new state's length
  co_await lw::realtimeSeconds(loadingCanvasAnimator->currentStateLength() + settings.animationPad);
}

// The name is taken by value because the sequence outlives the call: a reference to the caller's
// string could dangle after the first wait.
lw::Sequence LoadingManager::LoadSceneAsync(std::string name, bool playStartAnimation, bool playFinishAnimation) {
  ++loadsRunning_;
  setTexts(0);
  if (loadingCanvas) loadingCanvas->setActive(true);
  if (playStartAnimation) co_await playAnimation("Show");
  lw::AdvertisingService::current().showBanner();
  auto operation = lw::World::current().loadSceneAsync(name);
  setTexts(operation->progress);
  while (!operation->done) {
    setTexts(operation->progress);
    co_await lw::nextFrame();
  }
  // Added after the load, not counted from its start: with the default of 1 s, a 3 s load takes 4
  // s before the hide animation.
  co_await lw::realtimeSeconds(minLoadTime);
  // The loop can end on done before the last progress was written, so it is written once more.
  setTexts(operation->progress);
  // The load may have been asked for from a frozen run; without this the new scene would stay
  // frozen.
  lw::Time::setTimeScale(1);
  lw::AdvertisingService::current().hideBanner();
  if (playFinishAnimation) co_await playAnimation("Hide");
  if (loadingCanvas) loadingCanvas->setActive(false);
  --loadsRunning_;
}

lw::Sequence LoadingManager::RotateShape() {
  // Ends with the loading screen: deactivating it stops this sequence's turns from showing,
  // and the sequence itself stops once no load is shown.
  co_await lw::nextFrame();
  while (loadsRunning_ > 0) {
    // Unscaled time keeps the shape turning in a frozen game; at -50 degrees a second a full turn
    // takes 7.2 s.
    if (valueShape) valueShape->setRotationZ(valueShape->rotationZ() + settings.shapeDegreesPerSecond * lw::Time::unscaledDeltaTime());
    co_await lw::nextFrame();
  }
}

namespace {

struct LoaderLook {
  lw::vec2 barSize{900, 28};       // reference pixels
  lw::vec2 shapeSize{120, 120};    // reference pixels
  float shapeFill = 0.7f;          // of a full turn
  float barFromBottom = 200;       // reference pixels
  lw::Color background{0.05f, 0.06f, 0.09f, 1};
};

lw::Animator& loaderAnimator(lw::SceneObject& o) {
  constexpr float kFade = 0.15f;  // s
  auto& a = o.addComponent<lw::Animator>();
  a.unscaledTime = true;
  a.states = {{"Hidden", 0, true}, {"Show", kFade}, {"Shown", 1, true}, {"Hide", kFade}};
  a.transitions = {{"*", "Show", "Show"}, {"Show", "Shown", "", "", true, true}, {"*", "Hide", "Hide"}};
  return a;
}

}  // namespace

LoadingManager& buildLoader(lw::Scene& scene, const std::string& startScene) {
  const LoaderLook look;
  lw::SceneObject& root = scene.createObject("Loader");
  root.setActive(false);  // wakes once whole
  lw::SceneObject& canvas = lw::ui::canvas(scene, "LoadingScreen", CanvasOrder::kLoader);
  // As a child of the root, the screen sleeps with it during building and goes with it across
  // loads.
  canvas.setParent(&root);
  lw::ui::modalRoot(canvas).back = [] {};  // nothing goes back during a load
  canvas.getComponent<lw::Image>()->color = look.background;
  loaderAnimator(canvas);
  keyLabel(canvas, "Title", "LOADING", TextTransform::UpperCase, lw::TextRole::Title);

  lw::SceneObject& shape = lw::ui::placed(canvas, "Shape", {0.5f, 0.5f}, look.shapeSize, {0, 160});
  auto& ring = shape.addComponent<lw::Image>();
  ring.sprite = lw::roundedOutlineSprite();
  ring.type = lw::ImageType::Filled;
  ring.fillMethod = lw::FillMethod::Radial360;
  ring.setFillAmount(look.shapeFill);
  ring.color = lw::theme().accent;
  ring.raycastTarget = false;

  lw::SceneObject& bar = lw::ui::placed(canvas, "Progress", {0.5f, 0}, look.barSize, {0, look.barFromBottom});
  auto& slider = lw::ui::slider(bar, 0, 1, false);
  slider.interactable = false;
  slider.showHandle = false;
  lw::SceneObject& percent = lw::ui::placed(canvas, "Percent", {0.5f, 0}, {300, 60}, {0, look.barFromBottom + 60});
  auto& percentText = lw::ui::text(percent, "0%", lw::TextRole::Heading);

  auto& loader = root.addComponent<LoadingManager>();
  loader.loadingCanvas = &canvas;
  loader.progressText = &percentText;
  loader.progressBar = &slider;
  loader.valueShape = shape.getComponent<lw::RectTransform>();
  loader.StartScene = startScene;
  root.setActive(true);
  return loader;
}

}  // namespace laneway
