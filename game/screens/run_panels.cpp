/*
 * Builds the run's panels under one inactive canvas and fills the component's fields before
 * switching it on, since awake binds the completed panel's continue and needs that panel in place.
 */
#include "game/screens/run_panels.h"

#include "engine/core/single_instance.h"
#include "engine/ui/widgets.h"
#include "game/screens/screen_kit.h"

namespace laneway {

void RunPanels::awake() {
  // A copy that fails to claim the instance binds nothing.
  if (lw::claimInstance(instance, *this)) levelCompleted.bindContinue();
}

void RunPanels::onDestroy() { lw::releaseInstance(instance, *this); }

RunPanels& buildRunPanels(lw::Scene& scene) {
  lw::SceneObject& canvas = lw::ui::canvas(scene, "RunPanels", CanvasOrder::kPanels + 1);
  canvas.setActive(false);  // wakes once whole
  auto& panels = canvas.addComponent<RunPanels>();
  panels.levelCompleted = buildLevelCompletedPanel(canvas, "CompletedPanel");
  loadModeIcons(panels.levelCompleted);
  panels.levelFailed = buildLevelFailedPanel(canvas, "FailedPanel");
  buildRebirthPanel(canvas);
  canvas.setActive(true);
  return panels;
}

}  // namespace laneway
