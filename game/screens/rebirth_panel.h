#pragma once
// The continue offer: when a run is about to fail (a wreck, the timer out) the panel counts
// down in real time with one button; pressing it plays a rewarded video, and a video watched
// to its end continues the run. The caller's callback hears the outcome exactly once: true
// for a watched video, false when the countdown ran out, the video was closed early, or no
// video answered within `videoTimeout` (so the game never stays frozen).
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

struct RebirthSettings {
  float muteLead = 0.05f;     // s of real time between silencing and freezing
  float videoTimeout = 30;    // s of real time without an answer from the video before false
};

class RebirthPanel : public lw::Behaviour<RebirthPanel> {
 public:
  using ChangeProcess = std::function<void(bool watched)>;
  static inline lw::Ref<RebirthPanel> instance;

  lw::Ref<lw::Text> counterText;
  lw::Ref<lw::Text> titleText;
  lw::Ref<lw::Slider> counter;
  lw::Ref<lw::Button> RebirthButton;
  lw::Ref<lw::SceneObject> panel;
  RebirthSettings settings;

  void awake() override;
  void start() override;
  void onDestroy() override;
  void onCloned(const lw::CloneMap& map) override;

  /// Opens the offer; ignored while an earlier offer's outcome is pending.
  void Show(const std::string& title, ChangeProcess process);
  /// The advertising service's answer for the video started by the button.
  static void RewardedReward(bool reward);
  bool pending() const { return bool(process); }

 private:
  lw::Sequence _Show(std::string title);
  lw::Sequence _Hide();
  lw::Sequence RewardedProcess(bool reward);
  lw::Sequence videoWatchdog();
  void onContinue();
  void restoreSounds();
  void muteEffects(bool muted);
  void deliver(bool outcome);
  ChangeProcess process;
  lw::Ref<lw::Animator> animator;
  lw::Ref<lw::Animator> buttonAnimator;
  lw::SequenceHandle showNumerator, watchdog_;
  bool effectsMuted_ = false;  // by this panel's offer
};

/// Builds the rebirth panel (hidden) under a canvas, with its "Continue" button.
RebirthPanel& buildRebirthPanel(lw::SceneObject& canvas);

}  // namespace laneway
