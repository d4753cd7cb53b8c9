#pragma once
// The level panel: the current level's four timed modes with their goals and completion
// marks, each started from its own button while not completed, and the free rides (one-way
// and two-way highway, city) with the earning switch and the traffic density slider.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/gameplay/level.h"

namespace laneway {

class LevelPanel : public lw::Behaviour<LevelPanel> {
 public:
  static constexpr int kDensityMin = 30, kDensityMax = 100;  // percent on the slider

  lw::Ref<lw::Image> driftCorrect, parkCorrect, checkpointCorrect, highwayCorrect;
  lw::Ref<lw::Image> earningMoneyOpen, earningMoneyClose;
  lw::Ref<lw::Text> driftReward, driftTime, driftTraffic, driftScore;
  lw::Ref<lw::Text> checkpointReward, checkpointTime, checkpointTraffic;
  lw::Ref<lw::Text> parkReward, parkTime, parkTraffic;
  lw::Ref<lw::Text> highwayReward, highwayTime, highwayTraffic, highwayDistance, highwayDirection, highwayOvertake;
  lw::Ref<lw::Slider> trafficDensity;
  lw::Ref<lw::Text> trafficDensityText;
  lw::Ref<lw::Text> levelTitle;
  lw::Ref<lw::SceneObject> replayLastRun;  // shown while there is a last run to watch again

  void start() override;
  void onEnable() override;

  void DriftEvent();
  void ParkEvent();
  void CheckpointEvent();
  void HighwayEvent();
  void FreeOneWayEvent();
  void FreeTwoWayEvent();
  void FreeRideEvent();
  void FreeRideEarningMoney(bool value);
  void FreeRideTrafficDensity();
  /// Watches the last run again, on a throw-away copy of the saved game it started from.
  void ReplayLastRunEvent();

 private:
  Level* level() const;
  void startTimed(LevelType mode, const CompletionRecord& record);
  void startMode(LevelType mode);
  void showEarning(bool on);
  void refresh();
};

/// Builds the level panel (hidden) under the menu canvas; `close` hides it again.
LevelPanel& buildLevelPanel(lw::SceneObject& canvas);

}  // namespace laneway
