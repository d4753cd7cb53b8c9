#pragma once
// The component behind the run's HUD buttons: pause and resume, restart, return to the garage
// (at once or after a question), the camera switch and the handbrake button. It also pauses
// the run when the window loses focus while the game runs with no panel open.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace laneway {

class GamePlayUIController : public lw::Behaviour<GamePlayUIController> {
 public:
  static inline lw::Ref<GamePlayUIController> controller;
  static constexpr float kPauseDelay = 0.05f;  // s of scaled time before time stops

  lw::Ref<lw::Text> wrongWayText, distanceText, closeOvertakesText;
  lw::Ref<lw::SceneObject> pausePanel;
  lw::Ref<lw::SceneObject> gamePlayPanel;
  lw::Ref<lw::SceneObject> CloseOvertakeCounterUI;
  bool handbrake = false;

  void awake() override;
  void onDestroy() override;
  void onApplicationFocus(bool focused) override;
  /// Closing the window pauses the run first, then asks the game-closing question.
  bool onApplicationCloseRequest() override;
  void onCloned(const lw::CloneMap& map) override;

  void PauseEvent();
  void ResumeEvent();
  void RestartEvent();
  void HomeEvent();
  /// Asks "OPEN_GARAGE_QUESTION"; yes goes home, no changes nothing.
  void MenuEvent();
  void CarCameraChange();
  void HandBrake(bool brake) { handbrake = brake; }
  bool paused() const { return pausePanel && pausePanel->activeSelf(); }

 private:
  lw::Sequence PauseInvoke();
  void leaveRun();
};

}  // namespace laneway
