/*
 * Turns the start, garage and run scenes into builder steps, leaving most of the building to other
 * modules. The start scene makes the kept managers, whose loader opens the first scene named in
 * the options. The garage adds the stage, then the menu, then one built car per catalogue record.
 */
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
#include "game/scenes/run_scene.h"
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
    // Keeps catalogue order, pairing the price with the built object; a car without a name is
    // listed under its carId.
    cars.push_back({Car{data.price, &built.sceneObject()}, data.name.empty() ? data.carId : data.name});
  }
  buildShowroomGarage(s, cars);
}

}  // namespace

lw::SceneDefinition defineStart(StartOptions options) {
  return [options](lw::SceneBuilder& builder) {
    // Both lambdas copy the options, so a step can run after defineStart has returned.
    builder.step([options](lw::Scene& s) { buildKeptManagers(s, options); });
  };
}

void defineGarage(lw::SceneBuilder& builder) {
  builder.step(buildShowroom);
  builder.step([](lw::Scene& s) { buildMenu(s); });
  builder.step(buildShowroomCars);
}

void defineRun(lw::SceneBuilder& builder) { defineRunScene(builder); }

}  // namespace laneway
