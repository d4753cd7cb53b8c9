#pragma once
// The result and continue panels of a run, built into the gameplay scene: the completed and
// failed panels (records held here until the game manager takes them) and the rebirth panel.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/screens/level_result_panels.h"
#include "game/screens/rebirth_panel.h"

namespace laneway {

class RunPanels : public lw::Behaviour<RunPanels> {
 public:
  static inline lw::Ref<RunPanels> instance;
  LevelCompleted levelCompleted;
  LevelFailed levelFailed;

  void awake() override;
  void onDestroy() override;
};

/// A canvas "RunPanels" with the hidden "CompletedPanel", "FailedPanel" and "RebirthPanel".
RunPanels& buildRunPanels(lw::Scene& scene);

}  // namespace laneway
