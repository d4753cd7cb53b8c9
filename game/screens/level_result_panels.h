#pragma once
// The two result panels of a run. The completed panel freezes the game, shows the mode or
// level name and icon, counts the reward up from zero, runs the caller's completion callback
// once (which records the completion and pays), then hides itself (and, in a run, returns to
// "Garage") or stays open with its restart and home buttons. Its Continue button skips the
// count-up or the wait; the callback still runs once. The failed panel freezes the game,
// silences the car, shows why the run failed and asks for an interstitial advertisement.
// Both are plain records held by the component that shows them.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

struct ResultPanelSettings {
  float rateOfCount = 10;      // 1/s: the shown amount closes this share of the gap a second
  float muteLead = 0.05f;      // s of real time between silencing the car and freezing time
  float waitingTime = 1.5f;    // s the finished panel stays before hiding itself
};

struct LevelCompleted {
  using CompletedEvent = std::function<void()>;

  lw::Ref<lw::SceneObject> panel;
  lw::Ref<lw::SceneObject> restart;  // may be empty
  lw::Ref<lw::SceneObject> home;     // may be empty
  lw::Ref<lw::SceneObject> skip;     // the Continue button (may be empty)
  lw::SpriteRef driftIco, parkIco, highwayIco, checkpointIco, cityIco;
  lw::Ref<lw::Animator> animator;  // trigger "hide"
  lw::Ref<lw::Text> reward;
  lw::Ref<lw::Text> title;
  lw::Ref<lw::Image> icon;
  ResultPanelSettings settings;

  /// The completion sequence; the caller starts it on one of its components.
  lw::Sequence Init(std::string mode, int rewardAmount, lw::SpriteRef ico, CompletedEvent _event, bool autoHide);
  /// The Continue button: ends the count-up or the wait at once.
  void skipAhead() { skipRequested_ = true; }
  /// Connects the Continue button and Escape to skipAhead; call once the record sits where
  /// it stays (its owner's field).
  void bindContinue();
  /// The amount shown last (for tests and the gallery).
  int shownAmount() const { return shown_; }

 private:
  void writeReward(int amount);
  lw::Sequence waitAnimation();
  bool skipRequested_ = false;
  int shown_ = 0;
};

struct LevelFailed {
  lw::Ref<lw::SceneObject> panel;
  lw::Ref<lw::Animator> animator;  // not used by the code
  lw::Ref<lw::Text> title;         // the mode name
  lw::Ref<lw::Text> panelTitle;    // the failure text
  lw::Ref<lw::Image> icon;

  void Init(const std::string& failure, const std::string& mode, lw::SpriteRef ico);
};

/// The mode icons' pictures, "ModeIcons/<name>" under the assets (drawn by tools/make_mode_icons).
inline constexpr const char* kModeIconFolder = "ModeIcons/";
inline constexpr const char* kModeIconNames[] = {"checkpoint", "park", "drift", "highway", "city"};
/// The mode icon named `name` (one of kModeIconNames); none, with the missing file logged, when
/// its picture cannot be read, so the icon row hides instead of showing a blank square.
lw::SpriteRef loadModeIcon(const std::string& name);
/// Fills the panel's five mode icons (the run's completed panel; the menu's shows none).
void loadModeIcons(LevelCompleted& panel);

/// Silences the player car's engine and skid sounds, if a player car exists.
void mutePlayerCar();
/// Lets the player car be heard again from where its active camera listens.
void restorePlayerCarSounds();

/// Builds the completed panel under `canvas` (hidden); its buttons are "Restart", "Home" and
/// "Continue" below an object named `name`.
LevelCompleted buildLevelCompletedPanel(lw::SceneObject& canvas, const std::string& name);
/// Builds the failed panel under `canvas` (hidden), with "Restart" and "Home" buttons.
LevelFailed buildLevelFailedPanel(lw::SceneObject& canvas, const std::string& name);

}  // namespace laneway
