/*
 * Offers a rewarded video while the run is frozen and reports the answer through a callback. Show
 * stores the callback in process and starts the countdown; the offer ends when time runs out, when
 * the video answers after Continue, or when the watchdog gives up waiting. An offer is open while
 * process is set, and the ending that comes first takes it out, so the callback runs once. Timed
 * waits use real time because the time scale is 0 from _Show until an ending sets it back to 1.
 */
#include "game/screens/rebirth_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/math.h"
#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "engine/platform/advertising.h"
#include "game/audio/sound_manager.h"
#include "game/screens/level_result_panels.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/constants.h"

namespace laneway {
namespace {
// Rounds to the nearest second, halves to even, so the text changes in mid-second: 4.6 shows 5,
// 4.5 shows 4 and 0.4 shows 0.
std::string wholeSeconds(float timer) { return lw::formatNumber(lw::roundHalfEven(timer), "0"); }
}  // namespace

void RebirthPanel::awake() { lw::claimInstance(instance, *this); }

void RebirthPanel::start() {
  if (panel) animator = panel->getComponent<lw::Animator>();
  if (RebirthButton) {
    lw::Ref<RebirthPanel> self(this);
    RebirthButton->onClick.add([self] {
      if (self) self->onContinue();
    });
    buttonAnimator = RebirthButton->getComponent<lw::Animator>();
    if (buttonAnimator) buttonAnimator->setEnabled(false);
  }
}

void RebirthPanel::onDestroy() {
  // The sound manager outlives the run: an offer cut off by a scene load leaves it audible.
  if (effectsMuted_) setEffectsMuted(false);
  lw::releaseInstance(instance, *this);
}

// The flag remembers that there is a mute to undo, which onDestroy checks.
void RebirthPanel::muteEffects(bool muted) {
  effectsMuted_ = muted;
  setEffectsMuted(muted);
}

void RebirthPanel::onCloned(const lw::CloneMap& map) {
  counterText = map.remap(counterText);
  titleText = map.remap(titleText);
  counter = map.remap(counter);
  RebirthButton = map.remap(RebirthButton);
  panel = map.remap(panel);
}

void RebirthPanel::Show(const std::string& title, ChangeProcess callback) {
  // An offer already open wins: the new callback is dropped without being called.
  if (process) return;
  stopSequence(showNumerator);
  process = std::move(callback);
  showNumerator = startSequence(_Show(title));
}

void RebirthPanel::restoreSounds() { restorePlayerCarSounds(); }

void RebirthPanel::deliver(bool outcome) {
  stopSequence(watchdog_);
  // Taken out before the call so that the callback can open a new offer, which Show refuses while
  // process is set. A moved-from callable is not sure to be empty, hence the reset.
  ChangeProcess callback = std::move(process);
  process = nullptr;
  if (callback) callback(outcome);
}

lw::Sequence RebirthPanel::_Show(std::string title) {
  float timer = Constants::REBIRTH_TIME;
  if (counter) {
    counter->maxValue = timer;
    counter->setValueWithoutNotify(timer);
  }
  if (counterText) counterText->setText(wholeSeconds(timer));
  if (titleText) titleText->setText(title);
  muteEffects(true);
  mutePlayerCar();
  co_await lw::realtimeSeconds(settings.muteLead);

  lw::Time::setTimeScale(0);
  if (panel) panel->setActive(true);
  if (animator) co_await lw::realtimeSeconds(animator->currentStateLength());
  if (buttonAnimator) buttonAnimator->setEnabled(true);
  // A beep as each whole second of the countdown begins (5, 4, 3, 2, 1 left), on the interface
  // source, which the muted effects source does not silence.
  float nextBeep = std::ceil(timer);
  while (timer > 0) {
    if (timer <= nextBeep) {
      if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayCountdownBeep();
      // Worked out from the time left, so a long frame gives one beep and not several: falling
      // from 4.5 to 2.3 beeps once and sets the next beep at 2.
      nextBeep = std::ceil(timer) - 1;
    }
    timer = std::max(0.f, timer - lw::Time::unscaledDeltaTime());
    if (counter) counter->setValueWithoutNotify(timer);
    if (counterText) counterText->setText(wholeSeconds(timer));
    co_await lw::nextFrame();
  }
  if (buttonAnimator) buttonAnimator->setEnabled(false);
  if (animator) {
    animator->setTrigger("Hide");
    animator->advance(0);
    co_await lw::realtimeSeconds(animator->currentStateLength());
  }
  if (panel) panel->setActive(false);
  muteEffects(false);
  restoreSounds();
  lw::Time::setTimeScale(1);
  // Comes last so that the callback finds sound and time restored, and a new freeze it may set is
  // not undone.
  deliver(false);
}

void RebirthPanel::onContinue() {
  if (!process) return;
  lw::AdvertisingService::current().showRewardedVideo(&RebirthPanel::RewardedReward);
  // Without this the countdown would go on behind the video and answer false. process stays set
  // for the video's answer or the watchdog.
  stopSequence(showNumerator);
  startSequence(_Hide());
  watchdog_ = startSequence(videoWatchdog());
}

// Hides the panel without waiting for its animation and brings the sound back, but leaves the time
// scale at 0: the run stays frozen until the video answers or the watchdog ends the offer.
lw::Sequence RebirthPanel::_Hide() {
  if (buttonAnimator) buttonAnimator->setEnabled(false);
  if (animator) animator->setTrigger("Hide");
  if (panel) panel->setActive(false);
  muteEffects(false);
  restoreSounds();
  co_await lw::nextFrame();
}

lw::Sequence RebirthPanel::videoWatchdog() {
  // No answer from the video: the offer ends as refused rather than freezing the run.
  co_await lw::realtimeSeconds(settings.videoTimeout);
  if (!process) co_return;
  lw::Time::setTimeScale(1);
  // deliver is not used here because it would stop watchdog_, the very sequence that is running.
  ChangeProcess callback = std::move(process);
  process = nullptr;
  callback(false);
}

void RebirthPanel::RewardedReward(bool reward) {
  // The callback is a static function, so it finds the offer through instance. An answer that
  // comes after the watchdog has closed the offer finds process empty and is ignored.
  if (instance && instance->process) instance->startSequence(instance->RewardedProcess(reward));
}

// Waits for focus first, so that the run does not move on while the player is in another window.
lw::Sequence RebirthPanel::RewardedProcess(bool reward) {
  while (!lw::Time::applicationFocused()) co_await lw::nextFrame();
  lw::Time::setTimeScale(1);
  deliver(reward);
}

// --- the builder -----------------------------------------------------------------------------

namespace {
struct RebirthLook {
  lw::vec2 panelSize{820, 600};  // reference pixels
  lw::vec2 barSize{0, 30};
  lw::vec2 buttonSize{520, 110};
};
}  // namespace

RebirthPanel& buildRebirthPanel(lw::SceneObject& canvas) {
  const RebirthLook look;
  const lw::Theme& th = lw::theme();
  // The component sits beside the panel, not on it, so hiding the panel leaves the component
  // active. The holder wakes last because start reads panel and RebirthButton.
  lw::SceneObject& holder = canvas.createChild("Rebirth");
  holder.setActive(false);
  lw::SceneObject& root = lw::ui::fill(canvas, "RebirthPanel");
  lw::ui::modalRoot(root);
  auto& a = root.addComponent<lw::Animator>();
  a.unscaledTime = true;
  a.states = {{"Show", 0.25f}, {"Shown", 1, true}, {"Hide", 0.2f}};
  a.transitions = {{"Show", "Shown", "", "", true, true}, {"*", "Hide", "Hide"}};
  lw::SceneObject& box = lw::ui::placed(root, "Panel", {0.5f, 0.5f}, look.panelSize);
  lw::ui::box(box, th.panel, true);
  lw::ui::column(box, th.spacing, lw::Padding::all(th.panelPadding));
  auto& panel = holder.addComponent<RebirthPanel>();
  panel.titleText = &lw::ui::text(lw::ui::item(box, "Title", {0, 90}), "", lw::TextRole::Heading);
  panel.counterText = &lw::ui::text(lw::ui::item(box, "Counter", {0, 140}), "", lw::TextRole::Title);
  panel.counterText->fontSize = th.titleSize * 1.6f;
  panel.counterText->color = th.accent;
  // The range of 0 to 1 is provisional: _Show sets the maximum to the countdown's length.
  panel.counter = &lw::ui::slider(lw::ui::item(box, "Bar", look.barSize), 0, 1, false);
  panel.counter->interactable = false;
  panel.counter->showHandle = false;
  lw::SceneObject& row = lw::ui::item(box, "Buttons", {0, look.buttonSize.y});
  lw::ui::row(row, 0).stretchAcross = false;
  lw::SceneObject& button = lw::ui::item(row, "Continue", look.buttonSize);
  panel.RebirthButton = &keyButton(button, "WATCH_VIDEO", lw::ButtonKind::Positive);
  auto& pulse = button.addComponent<lw::Animator>();
  pulse.unscaledTime = true;
  pulse.states = {{"Pulse", 0.8f, true}};
  root.getComponent<lw::UiScreen>()->firstFocus = panel.RebirthButton;
  panel.panel = &root;
  root.setActive(false);
  holder.setActive(true);
  return panel;
}

}  // namespace laneway
