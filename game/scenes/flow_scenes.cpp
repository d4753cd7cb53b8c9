#include "game/scenes/flow_scenes.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/screen_stack.h"
#include "game/garage/car.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/purchase.h"
#include "game/garage/player_prefs_manager.h"
#include "game/garage/showroom/showroom_builder.h"
#include "game/gameplay/level_manager.h"
#include "game/hud/car_camera.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/test_drive.h"
#include "game/screens/menu_ui.h"
#include "game/screens/pause_panel.h"
#include "game/screens/run_panels.h"

namespace laneway {
namespace {

/// The floor, the turntable, the lights and the orbiting camera.
void buildShowroom(lw::Scene& s) { buildShowroomStage(s); }

/// Every car of the catalogue, for the garage manager to show one at a time.
void buildShowroomCars(lw::Scene& s) {
  Catalogue catalogue = loadCatalogue();
  std::vector<GarageCar> cars;
  for (const CarData& data : catalogue.cars) {
    CarMovement& built = buildCar(s, data, {GameMode::Menu, false, "Showroom " + data.carId});
    cars.push_back({Car{data.price, &built.sceneObject()}, data.name.empty() ? data.carId : data.name});
  }
  buildShowroomGarage(s, cars);
}

/// Puts the player car at the active level's start pose.
void placeAtStart(lw::Scene& s) {
  if (!LevelManager::instance) return;
  const Level& level = *LevelManager::instance->activeLevel;
  for (auto& root : s.roots())
    if (root->tag == CarCameras::kPlayerTag) {
      root->transform().setPosition(level.playerStartPoint);
      root->transform().setEulerAngles({0, level.playerStartYAngle, 0});
      return;
    }
}

lw::Button* buttonBelow(lw::SceneObject& root, const char* name) {
  for (auto* b : root.getComponentsInChildren<lw::Button>(true))
    if (b->name() == name) return b;
  return nullptr;
}

void bindResultButtons(RunPanels& panels, lw::Ref<GamePlayUIController> c) {
  for (lw::SceneObject* panel : {panels.levelCompleted.panel.get(), panels.levelFailed.panel.get()}) {
    if (!panel) continue;
    if (auto* restart = buttonBelow(*panel, "Restart"))
      restart->onClick.add([c] {
        if (c) c->RestartEvent();
      });
    if (auto* home = buttonBelow(*panel, "Home"))
      home->onClick.add([c] {
        if (c) c->HomeEvent();
      });
  }
}

void buildHudController(lw::Scene& s) {
  RunHud hud = buildRunHud(s);
  lw::SceneObject& holder = s.createObject("GamePlayUI");
  holder.setActive(false);
  auto& ui = holder.addComponent<GamePlayUIController>();
  ui.pausePanel = hud.pausePanel;
  ui.gamePlayPanel = hud.gamePlayPanel;
  lw::Ref<GamePlayUIController> c(&ui);
  hud.pause->onClick.add([c] {
    if (c) c->PauseEvent();
  });
  hud.resume->onClick.add([c] {
    if (c) c->ResumeEvent();
  });
  hud.restart->onClick.add([c] {
    if (c) c->RestartEvent();
  });
  hud.home->onClick.add([c] {
    if (c) c->HomeEvent();
  });
  auto pauseOnBack = [c] {
    if (c) c->PauseEvent();
  };
  hud.gamePlayPanel->getComponent<lw::UiScreen>()->back = pauseOnBack;
  hud.pausePanel->getComponent<lw::UiScreen>()->back = [c] {
    if (c) c->ResumeEvent();
  };
  // The result panels' restart and home buttons are the HUD's too.
  RunPanels& panels = buildRunPanels(s);
  bindResultButtons(panels, c);
  holder.setActive(true);
}

}  // namespace

lw::SceneDefinition defineStart(StartOptions options) {
  return [options](lw::SceneBuilder& builder) {
    builder.step([options](lw::Scene& s) { buildKeptManagers(s, options); });
  };
}

void defineGarage(lw::SceneBuilder& builder) {
  builder.step(buildShowroom);
  builder.step([](lw::Scene& s) { buildMenu(s); });
  builder.step(buildShowroomCars);
}

void defineRun(lw::SceneBuilder& builder) {
  // Until the city and the highway are built, a run drives in the test drive's world.
  defineTestDrive(builder);
  builder.step(placeAtStart);
  builder.step(buildHudController);
}

}  // namespace laneway
