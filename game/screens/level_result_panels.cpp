/*
 * Builds and runs the panels that end a level. The completed panel's Init is a sequence spread
 * over many frames: it mutes the car, stops game time, shows the panel, counts the reward up,
 * calls the caller's event, and then either offers the buttons or hides the panel and returns to
 * the garage. The failed panel appears in one step. Both leave the time scale at 0, so waits and
 * animation here run on real time. Skip presses reach the sequence through the flag
 * skipRequested_.
 */
#include "game/screens/level_result_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "engine/platform/advertising.h"
#include "game/audio/sound_manager.h"
#include "game/screens/loading_manager.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {

constexpr const char* kRewardPattern = "00000";
constexpr const char* kMenuScene = "Garage";
constexpr const char* kRunScene = "Scene";

// A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundedAmount(float amount) { return static_cast<int>(lw::roundHalfEven(amount)); }

void setActive(const lw::Ref<lw::SceneObject>& o, bool active) {
  if (o) o->setActive(active);
}

/// The icon's row takes room only when there is a picture to show.
void showIconRow(const lw::Ref<lw::Image>& icon) {
  // Switches the icon's parent, the row made by resultIcon(), because hiding the icon alone would
  // leave the row's height empty in the column.
  if (icon && icon->sceneObject().parent()) icon->sceneObject().parent()->setActive(icon->sprite != nullptr);
}

}  // namespace

// A picture that cannot be loaded is logged and gives null, which the panels accept: their icon
// row is then hidden, unless an earlier icon is still set.
lw::SpriteRef loadModeIcon(const std::string& name) {
  lw::ResourceError error;
  auto image = lw::Resources::image(kModeIconFolder + name, &error);
  if (!image) {
    lw::Log::line("Mode icon \"" + name + "\": " + error.message + "; the result panels show no icon for it");
    return nullptr;
  }
  auto sprite = std::make_shared<lw::Sprite>();
  sprite->name = kModeIconFolder + name;
  sprite->image = std::make_shared<const lw::Bitmap>(std::move(*image));
  return sprite;
}

void loadModeIcons(LevelCompleted& panel) {
  panel.checkpointIco = loadModeIcon("checkpoint");
  panel.parkIco = loadModeIcon("park");
  panel.driftIco = loadModeIcon("drift");
  panel.highwayIco = loadModeIcon("highway");
  panel.cityIco = loadModeIcon("city");
}

void mutePlayerCar() {
  if (!CarMovement::playerCar) return;
  CarMovement::playerCar->carSounds.Mute();
  CarMovement::playerCar->SkidmarkAudioMute();
}

void restorePlayerCarSounds() {
  if (!CarMovement::playerCar) return;
  CarSounds& sounds = CarMovement::playerCar->carSounds;
  if (sounds.listener) sounds.ChangeSound(*sounds.listener);
}

void LevelCompleted::writeReward(int amount) {
  // Remembers the amount even when there is no label to write it to.
  shown_ = amount;
  if (reward)
    reward->setText(localisedFormat("REWARD_WITH_VALUE", {lw::formatNumber(amount, kRewardPattern)}));
}

// Real seconds, because game time stands still while the panel shows. Without an animator the wait
// ends at once.
lw::Sequence LevelCompleted::waitAnimation() {
  if (!animator) co_return;
  co_await lw::realtimeSeconds(animator->currentStateLength());
}

// The texts and the icon are taken by value because the sequence goes on after the caller's
// statement has ended, when a reference could point to something already gone.
lw::Sequence LevelCompleted::Init(std::string mode, int rewardAmount, lw::SpriteRef ico, CompletedEvent _event,
                                  bool autoHide) {
  lw::Log::write("Level Completed: ", mode, " Reward: ", rewardAmount);
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayComplete();
  mutePlayerCar();
  setActive(restart, false);
  setActive(home, false);
  // Clears a press left from an earlier showing, which would otherwise skip this count.
  skipRequested_ = false;
  // The time scale is untouched until this wait is over, so the game runs on for a moment with the
  // car muted.
  co_await lw::realtimeSeconds(settings.muteLead);

  lw::Time::setTimeScale(0);
  // The pattern itself serves as the text for zero, "00000". A reward of 0 never enters the loop
  // below and keeps it.
  if (reward) reward->setText(localisedFormat("REWARD_WITH_VALUE", {std::string(kRewardPattern)}));
  shown_ = 0;
  if (title) title->setText(mode);
  lw::Log::line(mode);
  // A null icon leaves the picture of the last showing in place.
  if (ico && icon) icon->sprite = ico;
  showIconRow(icon);
  setActive(skip, true);
  setActive(panel, true);
  co_await waitAnimation();

  // The shown amount closes a share of the gap each frame, so it slows near the end; it
  // stops once the rounded amount reaches the reward, so the last text is exact.
  float amount = 0;
  // With a reward of 100 and a share of 0.1 a frame, the amount goes 10, 19, 27.1 and so on, and
  // the loop ends once it rounds to 100.
  while (roundedAmount(amount) < rewardAmount) {
    // Game time gives a delta of 0 here, so the unscaled one is used. The limit of 1 keeps a long
    // frame from overshooting: rate 5 and 0.5 s would give 2.5.
    float share = std::min(1.f, settings.rateOfCount * lw::Time::unscaledDeltaTime());
    // A skip press jumps to the full reward, so this pass writes the final text and the loop ends.
    amount = skipRequested_ ? float(rewardAmount) : amount + (float(rewardAmount) - amount) * share;
    writeReward(roundedAmount(amount));
    co_await lw::nextFrame();
  }
  // The press that cut the count short is used up here; ending the wait below takes another one.
  skipRequested_ = false;
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayReward();
  if (_event) _event();

  // Without automatic hiding the sequence ends here, with the panel open and time still stopped,
  // and the player chooses between the two buttons.
  if (!autoHide) {
    setActive(skip, false);
    setActive(restart, true);
    setActive(home, true);
    co_return;
  }
  const double until = lw::Time::realtimeSinceStartup() + settings.waitingTime;
  co_await lw::until([this, until] { return skipRequested_ || lw::Time::realtimeSinceStartup() >= until; });
  if (animator) {
    animator->setTrigger("hide");
    // Lets the trigger take effect at once, so that the wait below reads the length of the hide
    // state and not that of the state before it.
    animator->advance(0);
  }
  co_await waitAnimation();
  setActive(panel, false);
  setActive(skip, false);
  // The garage is loaded only from the run scene; elsewhere the panel just closes.
  if (lw::World::current().activeScene().name() == kRunScene && LoadingManager::instance)
    LoadingManager::instance->LoadScene(kMenuScene, true, true);
}

// The callbacks keep `this`, and buildLevelCompletedPanel returns the panel by value. Call this
// only once the object is in its final place, since a later copy or move would leave them pointing
// at the old one.
void LevelCompleted::bindContinue() {
  if (skip)
    if (auto* b = skip->getComponent<lw::Button>()) b->onClick.add([this] { skipAhead(); });
  if (panel)
    if (auto* screen = panel->getComponent<lw::UiScreen>()) screen->back = [this] { skipAhead(); };
}

void LevelFailed::Init(const std::string& failure, const std::string& mode, lw::SpriteRef ico) {
  mutePlayerCar();
  lw::Time::setTimeScale(0);
  if (title) title->setText(mode);
  if (panelTitle) panelTitle->setText(failure);
  if (icon && ico) icon->sprite = std::move(ico);
  showIconRow(icon);
  setActive(panel, true);
  // Asked for last, when the panel is already active behind whatever the advertisement shows.
  lw::AdvertisingService::current().showInterstitial();
}

namespace {

struct ResultLook {
  lw::vec2 panelSize{960, 640};  // reference pixels
  lw::vec2 iconSize{140, 140};
  float titleHeight = 80, lineHeight = 90;
  lw::vec2 buttonSize{340, 96};
};

lw::Animator& resultAnimator(lw::SceneObject& o) {
  constexpr float kShow = 0.25f, kHide = 0.2f;  // s
  auto& a = o.addComponent<lw::Animator>();
  // The panels show while the time scale is 0; on game time the animation would never advance.
  a.unscaledTime = true;
  a.states = {{"Show", kShow}, {"Shown", 1, true}, {"Hide", kHide}};
  // The first entry leads from the opening to the steady state without a trigger; the second lets
  // "hide" start the closing from any state, even during the opening.
  a.transitions = {{"Show", "Shown", "", "", true, true}, {"*", "Hide", "hide"}};
  return a;
}

/// The panel frame shared by both results: a modal scrim, a centred box in a column.
lw::SceneObject& resultFrame(lw::SceneObject& canvas, const std::string& name, std::function<void()> back) {
  // Returns the inner box, which the builders fill; they reach the modal root as its parent, so
  // the box must stay a direct child of it.
  const ResultLook look;
  lw::SceneObject& root = lw::ui::fill(canvas, name);
  lw::ui::modalRoot(root, std::move(back));
  lw::SceneObject& box = lw::ui::placed(root, "Panel", {0.5f, 0.5f}, look.panelSize);
  lw::ui::box(box, lw::theme().panel, true);
  lw::ui::column(box, lw::theme().spacing, lw::Padding::all(lw::theme().panelPadding));
  return box;
}

lw::Image& resultIcon(lw::SceneObject& box) {
  const ResultLook look;
  lw::SceneObject& holder = lw::ui::item(box, "IconRow", {0, look.iconSize.y});
  lw::SceneObject& o = lw::ui::placed(holder, "Icon", {0.5f, 0.5f}, look.iconSize);
  auto& img = o.addComponent<lw::Image>();
  img.preserveAspect = true;
  img.raycastTarget = false;
  return img;
}

lw::SceneObject& buttonRow(lw::SceneObject& box) {
  lw::SceneObject& row = lw::ui::item(box, "Buttons", {0, ResultLook{}.buttonSize.y});
  lw::ui::row(row, lw::theme().spacing * 2).stretchAcross = false;
  return row;
}

}  // namespace

LevelCompleted buildLevelCompletedPanel(lw::SceneObject& canvas, const std::string& name) {
  const ResultLook look;
  LevelCompleted panel;
  // No back action yet: bindContinue() sets it later, when the panel object has its final address.
  lw::SceneObject& box = resultFrame(canvas, name, {});
  lw::SceneObject& root = *box.parent();
  keyLabel(lw::ui::item(box, "Heading", {0, look.titleHeight}), "Caption", "COMPLETED", TextTransform::UpperCase,
           lw::TextRole::Small);
  panel.icon = &resultIcon(box);
  panel.title = &lw::ui::text(lw::ui::item(box, "Title", {0, look.titleHeight}), "", lw::TextRole::Title);
  panel.reward = &lw::ui::text(lw::ui::item(box, "Reward", {0, look.lineHeight}), "", lw::TextRole::Number);
  lw::SceneObject& row = buttonRow(box);
  panel.restart = &lw::ui::item(row, "Restart", look.buttonSize);
  keyButton(*panel.restart, "RESTART", lw::ButtonKind::Secondary);
  panel.home = &lw::ui::item(row, "Home", look.buttonSize);
  keyButton(*panel.home, "GARAGE", lw::ButtonKind::Primary);
  panel.skip = &lw::ui::item(row, "Continue", look.buttonSize);
  keyButton(*panel.skip, "CONTINUE", lw::ButtonKind::Positive);
  panel.animator = &resultAnimator(root);
  panel.panel = &root;
  // Only the continue button shows during the count; Init brings these two back when the panel
  // does not hide by itself.
  panel.restart->setActive(false);
  panel.home->setActive(false);
  root.setActive(false);
  return panel;
}

// Has no animator and no continue button: Restart and Home are there from the moment Init turns
// the root on.
LevelFailed buildLevelFailedPanel(lw::SceneObject& canvas, const std::string& name) {
  const ResultLook look;
  LevelFailed panel;
  lw::SceneObject& box = resultFrame(canvas, name, {});
  lw::SceneObject& root = *box.parent();
  keyLabel(lw::ui::item(box, "Heading", {0, look.titleHeight}), "Caption", "LEVEL_FAILED", TextTransform::UpperCase,
           lw::TextRole::Small);
  panel.icon = &resultIcon(box);
  panel.title = &lw::ui::text(lw::ui::item(box, "Title", {0, look.titleHeight}), "", lw::TextRole::Title);
  panel.panelTitle = &lw::ui::text(lw::ui::item(box, "Reason", {0, look.lineHeight}), "", lw::TextRole::Heading);
  panel.panelTitle->color = lw::theme().negative.normal;
  lw::SceneObject& row = buttonRow(box);
  keyButton(lw::ui::item(row, "Restart", look.buttonSize), "RESTART", lw::ButtonKind::Secondary);
  keyButton(lw::ui::item(row, "Home", look.buttonSize), "GARAGE", lw::ButtonKind::Primary);
  panel.panel = &root;
  root.setActive(false);
  return panel;
}

}  // namespace laneway
