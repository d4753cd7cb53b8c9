/*
 * Runs the pause, resume, restart and leave actions of a drive and keeps panels, sound, banner and
 * time scale in step with them. PauseEvent() changes the screen at once and stops time a little
 * later through a sequence; ResumeEvent() reverses those changes. Restarting and going home both
 * pass through leaveRun() first, so nothing of the pause carries on into what follows.
 */
#include "game/hud/gameplay_ui_controller.h"

#include "engine/core/single_instance.h"
#include "engine/core/time.h"
#include "engine/ui/screen_stack.h"
#include "game/gameplay/level_manager.h"
#include "game/hud/car_camera.h"
#include "engine/platform/advertising.h"
#include "game/audio/sound_manager.h"
#include "game/screens/dialog_panel.h"
#include "game/screens/loading_manager.h"
#include "game/screens/menu_ui.h"
#include "game/screens/screen_kit.h"
#include "game/vehicle/car_movement.h"

namespace laneway {
namespace {
constexpr const char* kMenuScene = "Garage";

CarCameras* playerCameras() {
  return CarMovement::playerCar ? CarMovement::playerCar->getComponent<CarCameras>() : nullptr;
}

// Hides the object around the label, not just its text; a label that is unset or has no parent is
// skipped.
void hideParent(const lw::Ref<lw::Text>& label) {
  if (label && label->sceneObject().parent()) label->sceneObject().parent()->setActive(false);
}
}  // namespace

void GamePlayUIController::awake() {
  // An instance that fails to claim the slot stops here and leaves the labels alone.
  if (!lw::claimInstance(controller, *this)) return;
  hideParent(distanceText);
  hideParent(closeOvertakesText);
}

void GamePlayUIController::onDestroy() { lw::releaseInstance(controller, *this); }

void GamePlayUIController::onCloned(const lw::CloneMap& map) {
  // Points the copy's references at its own cloned objects, so it does not drive the panels of the
  // original.
  wrongWayText = map.remap(wrongWayText);
  distanceText = map.remap(distanceText);
  closeOvertakesText = map.remap(closeOvertakesText);
  pausePanel = map.remap(pausePanel);
  gamePlayPanel = map.remap(gamePlayPanel);
  CloseOvertakeCounterUI = map.remap(CloseOvertakeCounterUI);
}

void GamePlayUIController::onApplicationFocus(bool focused) {
  // Only a running game pauses: with a panel open (or time already stopped) nothing changes.
  if (focused || paused() || lw::Time::timeScale() != 1) return;
  lw::ScreenStack* stack = lw::ScreenStack::instance();
  lw::UiScreen* top = stack ? stack->top() : nullptr;
  // A modal screen on top counts as an open panel even while time still runs.
  if (top && top->modal) return;
  PauseEvent();
}

bool GamePlayUIController::onApplicationCloseRequest() {
  // Skipped when already paused, since a second call would queue another PauseInvoke(). The
  // question is asked either way.
  if (!paused()) PauseEvent();
  askToQuit();
  return true;
}

void GamePlayUIController::PauseEvent() {
  setEffectsMuted(true);
  if (CarMovement::playerCar) CarMovement::playerCar->carSounds.Mute();
  if (pausePanel) pausePanel->setActive(true);
  if (gamePlayPanel) gamePlayPanel->setActive(false);
  lw::AdvertisingService::current().showBanner();
  startSequence(PauseInvoke());
}

lw::Sequence GamePlayUIController::PauseInvoke() {
  // The panels have already switched when this wait begins; only the stop of time is delayed.
  co_await lw::seconds(kPauseDelay);
  lw::Time::setTimeScale(0);
}

void GamePlayUIController::ResumeEvent() {
  lw::AdvertisingService::current().hideBanner();
  setEffectsMuted(false);
  // Selects the sound for the active camera again after the mute in PauseEvent(). Cameras are
  // found only through playerCar, so it is set whenever this condition holds.
  if (CarCameras* cameras = playerCameras(); cameras && cameras->hasCameras())
    CarMovement::playerCar->carSounds.ChangeSound(cameras->activeCam().camLocation);
  lw::Time::setTimeScale(1);
  if (gamePlayPanel) gamePlayPanel->setActive(true);
  if (pausePanel) pausePanel->setActive(false);
}

void GamePlayUIController::leaveRun() {
  lw::AdvertisingService::current().hideBanner();
  setEffectsMuted(false);
  stopAllSequences();  // a pending pause must not stop time once the run is left
}

void GamePlayUIController::RestartEvent() {
  leaveRun();
  if (LevelManager::instance) LevelManager::instance->RestartLevel();
}

void GamePlayUIController::HomeEvent() {
  leaveRun();
  if (LoadingManager::instance) LoadingManager::instance->LoadScene(kMenuScene, true, true);
}

void GamePlayUIController::MenuEvent() {
  if (!DialogPanel::instance) return;
  // The dialog may outlast this controller, so the callback holds a Ref and tests it before going
  // home. Answering no runs an empty callback and leaves the game as it was.
  lw::Ref<GamePlayUIController> self(this);
  DialogPanel::instance->Show("", localised("OPEN_GARAGE_QUESTION"), localised("YES", TextTransform::UpperCase),
                              localised("NO", TextTransform::UpperCase),
                              [self] {
                                if (self) self->HomeEvent();
                              },
                              [] {});
}

void GamePlayUIController::CarCameraChange() {
  if (CarCameras* cameras = playerCameras()) cameras->CamChange();
}

}  // namespace laneway
