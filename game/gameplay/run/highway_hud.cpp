/*
 * Builds the highway labels on the HUD bar and stores pointers to them in the controller. The
 * overtake label also carries the pop component, whose timer restarts on each enabling. Switching
 * that label off and on therefore replays the pop.
 */
#include "game/gameplay/run/highway_hud.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/screens/screen_kit.h"

namespace laneway {

void CounterPop::onEnable() { left_ = seconds; }

void CounterPop::update() {
  if (left_ <= 0) return;
  // Unscaled time keeps the pop's length independent of the game's time scale; the clamp at 0
  // makes the last step land exactly on scale 1.
  left_ = std::max(0.f, left_ - lw::Time::unscaledDeltaTime());
  // With the defaults, 0.15 s left gives 1 + 0.35 * 0.5 = 1.175.
  const float grown = 1 + (popScale - 1) * (seconds > 0 ? left_ / seconds : 0);
  transform().setLocalScale(lw::vec3(grown, grown, 1));
}

namespace {

lw::Text& counter(lw::SceneObject& hudBar, const char* name, lw::vec2 offset, const HighwayHudLook& look) {
  lw::SceneObject& panel = lw::ui::placed(hudBar, name, {0.5f, 1}, look.counterSize, offset);
  lw::Color tint = lw::theme().panel;
  tint.a = look.panelAlpha;
  lw::ui::box(panel, tint);
  lw::Text& text = lw::ui::label(panel, "Text", "", lw::TextRole::Heading);
  text.bold = true;
  return text;
}

}  // namespace

void buildHighwayHud(lw::SceneObject& hudBar, GamePlayUIController& controller, const HighwayHudLook& look) {
  controller.distanceText = &counter(hudBar, "DistanceCounter", look.distanceOffset, look);
  // Offsets grow upward, so the second panel's is lower: -36 - (76 + 14) = -126 with the defaults.
  const lw::vec2 below = look.distanceOffset - lw::vec2(0, look.counterSize.y + look.counterGap);
  lw::Text& overtakes = counter(hudBar, "OvertakeCounter", below, look);
  overtakes.sceneObject().addComponent<CounterPop>();
  controller.closeOvertakesText = &overtakes;
  // The label itself is re-shown at each overtake, so a hidden panel stays hidden.
  controller.CloseOvertakeCounterUI = &overtakes.sceneObject();

  lw::SceneObject& warning = lw::ui::placed(hudBar, "WrongWay", {0.5f, 0.5f}, look.wrongWaySize, look.wrongWayOffset);
  lw::Text& wrongWay = keyText(warning, "WRONG_WAY", TextTransform::UpperCase, lw::TextRole::Title);
  wrongWay.bold = true;
  wrongWay.color = look.wrongWayColour;
  controller.wrongWayText = &wrongWay;
  warning.setActive(false);
}

}  // namespace laneway
