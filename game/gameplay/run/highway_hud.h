#pragma once
// The highway runs' part of the run's HUD: the distance counter and the close-overtake
// counter at the top of the screen, each on a panel of its own (hidden until the highway
// sequence shows them), and the wrong-way warning in the middle (hidden until the highway map
// shows it). The overtake count pops each time it is shown again.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace laneway {

class GamePlayUIController;

struct HighwayHudLook {
  lw::vec2 counterSize{460, 76};     // reference pixels, each counter's panel
  lw::vec2 distanceOffset{0, -36};   // from the top centre
  float counterGap = 14;             // between the two panels
  lw::vec2 wrongWaySize{760, 120};
  lw::vec2 wrongWayOffset{0, 150};   // above the screen's centre
  lw::vec4 wrongWayColour{0.95f, 0.22f, 0.16f, 1};
  float panelAlpha = 0.78f;
};

/// Grows the element on each enabling and eases it back to its size: the counter's pop.
class CounterPop : public lw::Behaviour<CounterPop> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::UI; }
  float popScale = 1.35f;  // size at the pop's start, times the element's own
  float seconds = 0.3f;    // s of unscaled time back to its own size

  void onEnable() override;
  void update() override;

 private:
  float left_ = 0;  // s of the pop still to run
};

/// Builds the counters and the warning on `hudBar` and hands their labels to `controller`
/// (before it wakes, which hides the counters' panels).
void buildHighwayHud(lw::SceneObject& hudBar, GamePlayUIController& controller, const HighwayHudLook& look = {});

}  // namespace laneway
