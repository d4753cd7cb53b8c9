#include "game/scenes/flow_scenes.h"

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/screen_stack.h"
#include "game/garage/car.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/purchase.h"
#include "game/garage/player_prefs_manager.h"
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

struct ShowroomSettings {
  float floorSize = 60;                         // m a side
  float slabThickness = 0.4f;                   // m, the floor's collider
  lw::vec4 floor{0.22f, 0.24f, 0.28f, 1};
  lw::vec4 sky{0.13f, 0.16f, 0.22f, 1};
  lw::vec3 cameraPosition{-2.2f, 1.6f, -5.6f};  // m, looking at the car from its front left
  lw::vec3 cameraTarget{-1.6f, 0.6f, 0};        // m: the car sits right of the menu column
  float carYaw = 215;                           // deg: a three-quarter view
};

/// The active car's record, by the garage's rule (an unknown id: the first bought car).
const CarData* activeCar(const Catalogue& catalogue) {
  std::vector<std::string> ids;
  for (const CarData& c : catalogue.cars) ids.push_back(c.carId);
  const auto i = findActiveCarIndex(ids, [&](std::size_t k) { return isOwned(ids[k], catalogue.cars[k].price); });
  return i ? &catalogue.cars[*i] : nullptr;
}

void buildShowroom(lw::Scene& s) {
  const ShowroomSettings look;
  lw::SceneObject& sun = s.createObject("Sun");
  sun.transform().setRotation(lw::lookRotation(glm::normalize(lw::vec3(-0.3f, -1.0f, 0.5f))));
  sun.addComponent<lw::Light>();
  lw::SceneObject& floor = s.createObject("ShowroomFloor");
  floor.addComponent<lw::MeshRenderer>(lw::Mesh::plane(lw::vec2(look.floorSize), 4), lw::Material::make(look.floor));
  lw::SceneObject& slab = floor.createChild("FloorSlab");  // the car stands on it
  slab.transform().setLocalPosition({0, -look.slabThickness * 0.5f, 0});
  slab.addComponent<lw::BoxCollider>().setSize({look.floorSize, look.slabThickness, look.floorSize});
  lw::SceneObject& camera = s.createObject("ShowroomCamera");
  camera.transform().setPosition(look.cameraPosition);
  camera.transform().setRotation(lw::lookRotation(glm::normalize(look.cameraTarget - look.cameraPosition)));
  camera.addComponent<lw::Camera>().backgroundColor = look.sky;
}

// The garage manager (browsing, buying and modifying cars) will own this place; for now the
// showroom shows the active car.
void buildShowroomCar(lw::Scene& s) {
  Catalogue catalogue = loadCatalogue();
  const CarData* car = activeCar(catalogue);
  if (!car) {
    lw::Log::line("Garage: the garage data has no car; the showroom is empty");
    return;
  }
  CarMovement& built = buildCar(s, *car, {GameMode::Menu, false, "ShowroomCar"});
  built.transform().setPosition({0, 0.05f, 0});
  built.transform().setEulerAngles({0, ShowroomSettings{}.carYaw, 0});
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
  builder.step(buildShowroomCar);
  builder.step([](lw::Scene& s) { buildMenu(s); });
}

void defineRun(lw::SceneBuilder& builder) {
  // Until the city and the highway are built, a run drives in the test drive's world.
  defineTestDrive(builder);
  builder.step(placeAtStart);
  builder.step(buildHudController);
}

}  // namespace laneway
