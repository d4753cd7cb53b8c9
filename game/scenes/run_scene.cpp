#include "game/scenes/run_scene.h"

#include <chrono>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/ui/screen_stack.h"
#include "engine/ui/widgets.h"
#include "game/garage/car.h"
#include "game/garage/catalogue_data.h"
#include "game/garage/purchase.h"
#include "game/gameplay/last_run.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/car_damage.h"
#include "game/gameplay/run/game_manager.h"
#include "game/gameplay/run/gps_system.h"
#include "game/gameplay/run/minimap_bar_manager.h"
#include "game/hud/minimap.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/highway_scene.h"
#include "game/scenes/run_hud.h"
#include "game/scenes/test_drive.h"
#include "game/screens/loading_manager.h"
#include "game/screens/pause_panel.h"
#include "game/screens/run_panels.h"
#include "game/traffic/traffic_pool.h"
#include "game/traffic/waypoints.h"

namespace laneway {
namespace {

using Clock = std::chrono::steady_clock;

struct MarkerLook {
  float columnRadius = 3.6f;  // m: just inside the reach radius, so entering it is reaching it
  float columnHeight = 9;     // m, seen over parked cars and from the next street
  float ringRadius = 4;       // m, the ring on the road
  float ringHeight = 0.06f;   // m
  float postSize = 0.35f;     // m a side, the arch's posts
  float archHeight = 5.5f;    // m
  lw::vec4 checkpointGlow{0.2f, 0.85f, 1.0f, 0.28f};
  lw::vec4 checkpointSolid{0.25f, 0.9f, 1.0f, 1};
  lw::vec4 finishGlow{1.0f, 0.78f, 0.15f, 0.3f};
  lw::vec4 finishSolid{1.0f, 0.82f, 0.2f, 1};
};

/// What the build steps hand each other.
struct RunBuild {
  std::shared_ptr<Level> level = std::make_shared<Level>();
  LevelType mode = LevelType::Null;
  bool highway = false;
  CityGraph city;
  std::shared_ptr<HighwayLayout> road;  // shared by the highway map and the traffic
  Car playerCar;
  std::vector<lw::Ref<lw::SceneObject>> pool;
  std::vector<lw::Ref<lw::SceneObject>> parkPoints;
  lw::Ref<lw::SceneObject> checkPoint, finishPoint;
  RunTopBars bars;
  lw::SceneObject* hudBar = nullptr;  // the driving bar: the minimap hides with it
  RunPanels* panels = nullptr;
  Clock::duration buildTime{};
};

/// Tells the keeper of the last run when the run is left: the loader sets off elsewhere (the
/// menu, or the run again) once the load that brought the run in has settled. How the run ended
/// is compared by a replay too. A scene that goes without the loader (the game closing) was
/// not left by its player, and is not kept.
class RunLeaveWatch : public lw::Behaviour<RunLeaveWatch> {
 public:
  void update() override {
    if (!(LoadingManager::instance && LoadingManager::instance->loading())) {
      settled_ = true;
      return;
    }
    if (settled_) leave();
  }
  void onDestroy() override {
    if (!left_ && LastRun::instance) LastRun::instance->runAbandoned();
  }

 private:
  void leave() {
    if (left_ || !LastRun::instance) return;
    left_ = true;
    const GameManager* gm = GameManager::instance.get();
    const auto outcome = gm ? gm->outcome() : GameManager::RunOutcome::Running;
    const char* how = outcome == GameManager::RunOutcome::Completed ? "completed"
                      : outcome == GameManager::RunOutcome::Failed  ? "failed"
                                                                     : "left running";
    LastRun::instance->runLeaving({{"result", how}});
  }
  bool settled_ = false, left_ = false;
};

bool isHighwayRun(LevelType mode) {
  return mode == LevelType::Highway || mode == LevelType::FreeOneWay || mode == LevelType::FreeTwoWay;
}

HighwayKind highwayKind(const Level& level) {
  if (level.getActiveMode() == LevelType::FreeTwoWay) return HighwayKind::TwoWay;
  if (level.getActiveMode() == LevelType::Highway && level.highway.directions == HighwayDirections::DoubleDirection)
    return HighwayKind::TwoWay;
  return HighwayKind::OneWay;
}

/// Times one build step into the scene's total.
lw::SceneDefinition timed(std::shared_ptr<RunBuild> run, std::function<void(lw::Scene&, RunBuild&)> step) {
  return [run, step](lw::SceneBuilder& builder) {
    builder.step([run, step](lw::Scene& s) {
      const Clock::time_point begin = Clock::now();
      step(s, *run);
      run->buildTime += Clock::now() - begin;
    });
  };
}

void buildWorld(lw::Scene& s, RunBuild& run) {
  addSun(s);
  if (run.highway) {
    run.road = std::make_shared<HighwayLayout>(buildHighway(s, highwayKind(*run.level)));
    return;
  }
  run.city = loadCityGraph();
  CityLayout city = buildCity(s, run.city);
  if (run.mode != LevelType::Park) return;
  const int levelIndex = LevelManager::instance ? std::max(0, LevelManager::instance->findLevelNo(*run.level) - 1) : 0;
  const int bay = run.city.lot.targetBayForLevel(std::size_t(levelIndex));
  run.level->park.parkPrefab = &buildParkPlace(s, run.city, bay);
  for (lw::SceneObject* p : buildParkPoints(*city.parkPoints, run.city, bay)) run.parkPoints.emplace_back(p);
}

/// Only the active car is built (by the garage's rule for an unknown id): the run never
/// switches cars, and one car builds in a fraction of the time of the whole garage.
void buildPlayerCar(lw::Scene& s, RunBuild& run) {
  const Catalogue catalogue = loadCatalogue();
  std::vector<std::string> ids;
  for (const CarData& c : catalogue.cars) ids.push_back(c.carId);
  const auto index =
      findActiveCarIndex(ids, [&](std::size_t k) { return isOwned(ids[k], catalogue.cars[k].price); });
  if (!index) {
    lw::Log::line("Run: the garage data has no car; the run has no player car");
    buildDrivingControls(s, nullptr);
    return;
  }
  const CarData& data = catalogue.cars[*index];
  CarMovement& car = buildCar(s, data, {GameMode::GamePlay, true, "PlayerCar"});
  car.hooks.handbrakeButton = [] { return GamePlayUIController::controller && GamePlayUIController::controller->handbrake; };
  car.sceneObject().addComponent<CarDamage>();  // collisions, the wreck and the drift feed
  run.playerCar = Car{data.price, &car.sceneObject()};
  buildDrivingControls(s, &car);
}

void buildTraffic(lw::Scene& s, RunBuild& run) {
  if (run.highway) {
    TrafficPoolPlacement waiting;
    waiting.origin = run.road->partGroup->transform().position() + lw::vec3(0, waiting.origin.y, 0);
    run.pool = buildTrafficPool(s, kHighwayTrafficPool, CarData{}, run.road, waiting);
    return;
  }
  s.createObject("WaypointSystem").addComponent<WaypointSystem>();
  run.pool = buildTrafficPool(s, kCityTrafficPool, CarData{});
}

void addGlow(lw::SceneObject& o, std::shared_ptr<lw::Mesh> mesh, lw::vec4 colour) {
  auto& r = o.addComponent<lw::MeshRenderer>(std::move(mesh), lw::Material::make(colour, "Marker"));
  r.castShadows = false;
  r.material().unlit = true;
  r.material().receiveShadows = false;
}

/// A marker: a glowing column over a ring on the road, under an arch.
lw::SceneObject& buildMarker(lw::Scene& s, const char* name, lw::vec4 glow, lw::vec4 solid) {
  const MarkerLook look;
  lw::SceneObject& marker = s.createObject(name);
  lw::SceneObject& column = marker.createChild("Column");
  column.transform().setLocalPosition({0, look.columnHeight * 0.5f, 0});
  addGlow(column, lw::Mesh::cylinder(look.columnRadius, look.columnHeight, 24), glow);
  lw::SceneObject& ring = marker.createChild("Ring");
  ring.transform().setLocalPosition({0, look.ringHeight * 0.5f, 0});
  addGlow(ring, lw::Mesh::cylinder(look.ringRadius, look.ringHeight, 32), solid);
  for (float side : {-1.f, 1.f}) {
    lw::SceneObject& post = marker.createChild("Post");
    post.transform().setLocalPosition({side * look.ringRadius, look.archHeight * 0.5f, 0});
    addGlow(post, lw::Mesh::box({look.postSize, look.archHeight, look.postSize}), solid);
  }
  lw::SceneObject& beam = marker.createChild("Beam");
  beam.transform().setLocalPosition({0, look.archHeight, 0});
  addGlow(beam, lw::Mesh::box({2 * look.ringRadius + look.postSize, look.postSize * 1.5f, look.postSize}), solid);
  marker.setActive(false);
  return marker;
}

void buildMarkers(lw::Scene& s, RunBuild& run) {
  const MarkerLook look;
  run.checkPoint = &buildMarker(s, "CheckPoint", look.checkpointGlow, look.checkpointSolid);
  run.finishPoint = &buildMarker(s, "FinishPoint", look.finishGlow, look.finishSolid);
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

void bindHud(const RunHud& hud, lw::Ref<GamePlayUIController> c) {
  auto call = [c](void (GamePlayUIController::*event)()) {
    return [c, event] {
      if (c) (c.get()->*event)();
    };
  };
  hud.pause->onClick.add(call(&GamePlayUIController::PauseEvent));
  hud.resume->onClick.add(call(&GamePlayUIController::ResumeEvent));
  hud.restart->onClick.add(call(&GamePlayUIController::RestartEvent));
  hud.home->onClick.add(call(&GamePlayUIController::HomeEvent));
  hud.gamePlayPanel->getComponent<lw::UiScreen>()->back = call(&GamePlayUIController::PauseEvent);
  hud.pausePanel->getComponent<lw::UiScreen>()->back = call(&GamePlayUIController::ResumeEvent);
}

void buildHud(lw::Scene& s, RunBuild& run) {
  RunHud hud = buildRunHud(s);
  lw::SceneObject& holder = s.createObject("GamePlayUI");
  holder.setActive(false);
  auto& ui = holder.addComponent<GamePlayUIController>();
  ui.pausePanel = hud.pausePanel;
  ui.gamePlayPanel = hud.gamePlayPanel;
  run.bars = buildTopBars(*hud.gamePlayPanel);
  const RunHudTexts texts = buildRunHudTexts(*hud.gamePlayPanel, *run.bars.panel);
  ui.distanceText = texts.distance;
  ui.closeOvertakesText = texts.closeOvertakes;
  ui.wrongWayText = texts.wrongWay;
  ui.CloseOvertakeCounterUI = texts.closeOvertakeCounter;
  lw::Ref<GamePlayUIController> c(&ui);
  bindHud(hud, c);
  buildHandbrakeButton(*hud.gamePlayPanel, c);
  run.hudBar = hud.gamePlayPanel;
  run.panels = &buildRunPanels(s);
  bindResultButtons(*run.panels, c);
  holder.setActive(true);
}

/// The minimap with its marker over the player car, and the bars' manager.
void buildMinimapMarker(lw::Scene& s, RunBuild& run) {
  lw::SceneObject& bars = s.createObject("MinimapBars");
  bars.setActive(false);
  auto& manager = bars.addComponent<MinimapBarManager>();
  manager.time.bar = run.bars.time;
  manager.score.bar = run.bars.score;
  manager.health.bar = run.bars.health;
  bars.setActive(true);
  lw::SceneObject& gps = s.createObject("GPSSystem");
  gps.setActive(false);
  MinimapLook map;
  map.markerLayer = kMinimapMarkerLayer;
  gps.addComponent<GPSSystem>().gpsLocation = buildMinimap(s, *run.hudBar, map).marker;
  gps.setActive(true);
}

/// The game manager, last: waking it starts the run on everything built before.
void buildGameManager(lw::Scene& s, RunBuild& run) {
  lw::SceneObject& holder = s.createObject("GameManager");
  holder.setActive(false);
  auto& gm = holder.addComponent<GameManager>();
  gm.aiCarPrefabs = run.pool;
  if (run.playerCar.car) {
    gm.PlayerCars = {run.playerCar};
    // The centre of the parking place's map clamp: it rides on the car, scaled so that the
    // clamped marker sits at the minimap's edge.
    lw::SceneObject& pivot = run.playerCar.car->createChild("GPSPivot");
    pivot.transform().setLocalScale(lw::vec3(kGpsPivotScale));
    gm.gpsPivot = &pivot;
  }
  gm.aiParkPoints = run.parkPoints;
  gm.checkPoint = run.checkPoint;
  gm.finishPoint = run.finishPoint;
  gm.timeImage = run.bars.countdown;
  gm.driftScoreText = run.bars.driftScore;
  // The scene wakes as a whole when it is switched to: the panels' records are taken from
  // their builder, not from their instance.
  gm.levelCompleted = run.panels->levelCompleted;
  gm.levelFailed = run.panels->levelFailed;
  if (run.road) gm.highwayMap.section = run.road;
  holder.setActive(true);
}

}  // namespace

void defineRunScene(lw::SceneBuilder& builder) {
  auto run = std::make_shared<RunBuild>();
  timed(run, [](lw::Scene& s, RunBuild& r) {
    // The mode is read when the load runs: the level manager sets it after asking for the load.
    if (LevelManager::instance) r.level = LevelManager::instance->activeLevel;
    // Before the first random choice: the run is recorded (or a recorded one replayed) from here.
    if (LastRun::instance) LastRun::instance->runLoading();
    r.mode = r.level->getActiveMode();
    r.highway = isHighwayRun(r.mode);
    buildWorld(s, r);
  })(builder);
  timed(run, [](lw::Scene& s, RunBuild& r) {
    buildPlayerCar(s, r);
    buildTraffic(s, r);
    buildMarkers(s, r);
  })(builder);
  timed(run, [](lw::Scene& s, RunBuild& r) {
    buildHud(s, r);
    buildMinimapMarker(s, r);
    buildGameManager(s, r);
    s.createObject("RunLeaveWatch").addComponent<RunLeaveWatch>();
  })(builder);
  builder.step([run](lw::Scene&) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(run->buildTime).count();
    lw::Log::write("Run scene built in ", ms, " ms (", run->highway ? "highway" : "city", ")");
  });
}

}  // namespace laneway
