#pragma once
// The run's HUD bar (pause, and the camera switch) and its pause panel (resume, restart,
// home), built for the gameplay scene; the HUD controller binds their buttons.
#include "engine/core/world.h"
#include "engine/ui/controls.h"

namespace laneway {

struct RunHud {
  lw::SceneObject* canvas = nullptr;
  lw::SceneObject* gamePlayPanel = nullptr;  // the driving controls' bar
  lw::SceneObject* pausePanel = nullptr;
  lw::Button* pause = nullptr;
  lw::Button* resume = nullptr;
  lw::Button* restart = nullptr;
  lw::Button* home = nullptr;
};

/// A canvas "RunHud" with a "HudBar" (its "Pause" button) and the hidden "PausePanel".
RunHud buildRunHud(lw::Scene& scene);

}  // namespace laneway
