/*
 * Builds the in-run bar with its pause button and, on the same canvas, the pause panel, which
 * starts hidden. No click is handled here: the function only hands back plain pointers to the
 * canvas, panels and buttons. The scene holds those objects, so the pointers are good only while
 * they exist.
 */
#include "game/screens/pause_panel.h"

#include "engine/ui/widgets.h"
#include "game/screens/screen_kit.h"

namespace laneway {
namespace {
struct PauseLook {
  lw::vec2 pauseSize{150, 90};    // reference pixels
  lw::vec2 barSize{12, 40};
  float barGap = 12;              // from the centre to each bar
  lw::vec2 hudOffset{40, -40};    // from the top-left corner
  lw::vec2 panelSize{640, 560};
  float buttonHeight = 96;
};
}  // namespace

RunHud buildRunHud(lw::Scene& scene) {
  const PauseLook look;
  const lw::Theme& th = lw::theme();
  RunHud hud;
  hud.canvas = &lw::ui::canvas(scene, "RunHud", CanvasOrder::kPanels);
  hud.gamePlayPanel = &lw::ui::fill(*hud.canvas, "HudBar");
  auto& hudScreen = hud.gamePlayPanel->addComponent<lw::UiScreen>();
  hudScreen.navigable = false;  // the arrows and Space drive the car
  lw::SceneObject& pause = lw::ui::placed(*hud.gamePlayPanel, "Pause", {0, 1}, look.pauseSize, look.hudOffset);
  hud.pause = &lw::ui::button(pause, "", lw::ButtonKind::Secondary);
  for (float side : {-1.f, 1.f}) {  // the pause sign: two upright bars
    // Each bar is 12 wide and centred 12 from the middle, so the two cover -18 to -6 and 6 to 18,
    // with a gap as wide as a bar.
    lw::SceneObject& bar = lw::ui::placed(pause, "Bar", {0.5f, 0.5f}, look.barSize, {side * look.barGap, 0});
    auto& img = bar.addComponent<lw::Image>();
    img.color = th.text;
    // Lets a press on a bar reach the button beneath it.
    img.raycastTarget = false;
  }

  hud.pausePanel = &lw::ui::fill(*hud.canvas, "PausePanel");
  lw::ui::modalRoot(*hud.pausePanel);
  lw::SceneObject& box = lw::ui::placed(*hud.pausePanel, "Panel", {0.5f, 0.5f}, look.panelSize);
  lw::ui::box(box, th.panel, true);
  lw::ui::column(box, th.spacing, lw::Padding::all(th.panelPadding));
  keyText(lw::ui::item(box, "Title", {0, 90}), "PAUSED", TextTransform::UpperCase, lw::TextRole::Title);
  hud.resume = &keyButton(lw::ui::item(box, "Resume", {0, look.buttonHeight}), "RESUME", lw::ButtonKind::Positive);
  hud.restart = &keyButton(lw::ui::item(box, "Restart", {0, look.buttonHeight}), "RESTART", lw::ButtonKind::Secondary);
  hud.home = &keyButton(lw::ui::item(box, "Home", {0, look.buttonHeight}), "GARAGE", lw::ButtonKind::Primary);
  // The panel's UiScreen comes from modalRoot above, so that call has to come first.
  hud.pausePanel->getComponent<lw::UiScreen>()->firstFocus = hud.resume;
  hud.pausePanel->setActive(false);
  return hud;
}

}  // namespace laneway
