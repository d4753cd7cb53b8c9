#pragma once
// The menu of the "Garage" scene: the top bar (money and level), the play, settings and quit
// buttons, and, when the player comes back with every mode of the current level done, the
// level-completed panel that pays the level's reward (once: a level whose own record is
// already completed pays nothing again).
#include <string>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/screens/level_result_panels.h"

namespace laneway {

class MenuUI : public lw::Behaviour<MenuUI> {
 public:
  static inline lw::Ref<MenuUI> instance;
  static constexpr float kBackgroundAlpha = 0.8f;

  lw::Ref<lw::Image> canvasBackground;
  lw::Ref<lw::Text> moneyText;
  lw::Ref<lw::Text> levelText;
  lw::Ref<lw::SceneObject> mainMenu;    // the play / settings / quit column
  lw::Ref<lw::Button> garageButton;     // opens the garage (the garage manager binds it)
  lw::Ref<lw::SceneObject> levelPanel;  // opened by play
  lw::Ref<lw::SceneObject> settingsPanel;
  LevelCompleted levelCompleted;

  void awake() override;
  void start() override;
  void onDestroy() override;
  /// Closing the window asks the game-closing question.
  bool onApplicationCloseRequest() override;

  /// Writes the money line (and the level line).
  void UpdateUI();
  void setTransparancy(float alpha);

 private:
  void listen();
  int moneyListener_ = 0, languageListener_ = 0;
};

/// The menu's button handlers.
class MenuUIEvents : public lw::Behaviour<MenuUIEvents> {
 public:
  static constexpr int kFreeCashAmount = 2000;
  /// Loads "Scene" with the active level's mode as it stands.
  void PlayGame();
  /// Asks the game-closing question; yes quits.
  void QuitApp();
  void FreeCash();
};

/// Asks the game-closing question through the dialog (also used when the window is closed).
void askToQuit();

/// Builds the menu canvas of the "Garage" scene: top bar, main column, level panel, settings.
MenuUI& buildMenu(lw::Scene& scene);

}  // namespace laneway
