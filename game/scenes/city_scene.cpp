#include "game/scenes/city_scene.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/garage/catalogue_data.h"
#include "game/gameplay/level_data.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/city_parts.h"
#include "game/scenes/test_drive.h"
#include "game/traffic/traffic_pool.h"

namespace laneway {

CityLayout buildCity(lw::Scene& scene, const CityGraph& graph, const CityLook& look) {
  CityLayout layout;
  // The city is the scene object "Map": the highway runs hide it.
  layout.root = &scene.createObject("Map");
  city::Build build(graph, look, *layout.root);
  city::buildRoads(build);
  city::buildBlocks(build);
  city::buildLot(build);
  build.emitColliders();
  layout.meshes = build.batch.emit(*layout.root, "Cell");
  // Nothing of the city moves: a map's camera keeps it drawn (Camera::keepStaticBackdrop).
  layout.root->forEachComponentInChildren<lw::MeshRenderer>([](lw::MeshRenderer& r) { r.isStatic = true; }, true);
  layout.root->forEachComponentInChildren<lw::ContactShadow>([](lw::ContactShadow& c) { c.isStatic = true; }, true);
  layout.parkPoints = &layout.root->createChild("AIParkPoints");
  return layout;
}

lw::Light& addSun(lw::Scene& scene, const CityLook& look) {
  lw::SceneObject& sun = scene.createObject("Sun");
  sun.transform().setRotation(lw::lookRotation(look.sunDirection));
  return sun.addComponent<lw::Light>();
}

namespace {

/// The player's car from the garage's first car, at the pose given; null without a car.
CarMovement* placePlayerCar(lw::Scene& scene, lw::vec3 position, float heading) {
  Catalogue catalogue = loadCatalogue();
  if (catalogue.cars.empty()) {
    lw::Log::line("The garage data has no car; the scene is shown without one");
    return nullptr;
  }
  CarMovement& car = buildCar(scene, catalogue.cars.front(), {GameMode::GamePlay, true, "PlayerCar"});
  car.transform().setPosition(position);
  car.transform().setEulerAngles({0, heading, 0});
  return &car;
}

constexpr float kOverviewFogStart = 350, kOverviewFogEnd = 1100;  // m from the overview camera
constexpr int kCityDriveTraffic = 30;  // traffic cars brought to life, as a free ride's density

// A fixed camera for looking at the world without a car.
void viewCamera(lw::Scene& scene, lw::vec3 position, lw::vec3 target) {
  lw::SceneObject& o = scene.createObject("ViewCamera");
  o.tag = "MainCamera";
  o.transform().setPosition(position);
  o.transform().lookAt(target);
  o.addComponent<lw::Camera>().farClipPlane = 1500;
}

}  // namespace

void defineCityOverview(lw::SceneBuilder& builder) {
  builder.step([](lw::Scene& s) {
    // Seen from afar, the haze starts further out than at driver height.
    lw::RenderSettings& air = addSun(s).settings;
    air.fogStart = kOverviewFogStart;
    air.fogEnd = kOverviewFogEnd;
    buildCity(s, loadCityGraph());
    viewCamera(s, {-260, 190, -300}, {0, 0, 0});
  });
}

void defineParkingLotView(lw::SceneBuilder& builder) {
  builder.step([](lw::Scene& s) {
    addSun(s);
    const CityGraph graph = loadCityGraph();
    buildCity(s, graph);
    // The first level's parking place, shown as the park mode shows it.
    lw::SceneObject& place = buildParkPlace(s, graph, graph.lot.targetBayForLevel(0));
    place.setActive(true);
    const lw::vec2 c = graph.lotRect().centre();
    viewCamera(s, {c.x + 30, 28, c.y - 34}, {c.x, 0, c.y});
  });
}

void defineCityDrive(lw::SceneBuilder& builder) {
  auto graph = std::make_shared<CityGraph>();
  builder.step([graph](lw::Scene& s) {
    *graph = loadCityGraph();
    addSun(s);
    buildCity(s, *graph);
  });
  builder.step([graph](lw::Scene& s) {
    // The first level's parking place stands shown, to practise on.
    lw::SceneObject& place = buildParkPlace(s, *graph, graph->lot.targetBayForLevel(0));
    place.setActive(true);
    // The first level's start, as a run would place the car.
    const LevelData levels = loadLevels();
    lw::vec3 start{0, 0.6f, 0};
    float heading = 0;
    if (!levels.levels.empty()) {
      start = levels.levels.front()->playerStartPoint;
      heading = levels.levels.front()->playerStartYAngle;
    }
    buildDrivingControls(s, placePlayerCar(s, start, heading));
    addCityTraffic(s, kCityDriveTraffic);
  });
}

}  // namespace laneway
