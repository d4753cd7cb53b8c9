#pragma once
// The endless highway as a highway run drives it, headless, through the real physics: the
// shipped road parts, the player's car built by the game's builder with its camera rig, the
// driving controls, the run HUD's highway counters, a traffic pool on the section, and the map
// run the way the highway sequence runs it (Start before the first frame, then Update once a
// frame after the updates). A lane driver holds a speed and a line across the road, as a
// steady player would.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/widgets.h"
#include "game/gameplay/run/close_overtakes.h"
#include "game/gameplay/run/highway_map.h"
#include "game/hud/car_camera.h"
#include "game/hud/gameplay_ui_controller.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/highway_scene.h"
#include "game/scenes/run_hud.h"
#include "game/traffic/traffic_pool.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_manager.h"
#include "game/vehicle/steering_wheel.h"
#include "tests/game/car_movement_fixture.h"

namespace laneway::test {

/// The map as the highway sequence runs it, and the traffic brought to life after Start.
class HighwayMapRunner : public lw::Behaviour<HighwayMapRunner> {
 public:
  HighwayMap map;
  std::vector<lw::Ref<lw::SceneObject>> pool;
  int traffic = 0;
  TrafficMode mode = TrafficMode::HighwayOneWay;
  std::vector<lw::Ref<lw::SceneObject>> spawned;

  void start() override {
    map.Start();
    map.setCloseOvertakes(0);
    // The counters show, as in the timed highway run.
    if (GamePlayUIController* ui = GamePlayUIController::controller.get())
      for (const auto& text : {ui->distanceText, ui->closeOvertakesText})
        if (text && text->sceneObject().parent()) text->sceneObject().parent()->setActive(true);
    const std::vector<lw::Ref<lw::SceneObject>> before = pool;
    spawnTraffic(pool, traffic, mode);
    for (const auto& car : before)
      if (std::find(pool.begin(), pool.end(), car) == pool.end()) spawned.push_back(car);
    startSequence(run());
  }

 private:
  lw::Sequence run() {
    for (;;) {
      map.Update();
      co_await lw::nextFrame();
    }
  }
};

struct LaneDriverSettings {
  float pedalPerKmh = 0.5f;       // pedal travel per km/h off the speed held
  float pedalPerKmhSecond = 0.2f; // pedal travel per km/h-second off it (no lasting shortfall)
  float approachPerMetre = 0.04f; // sine of the heading aimed at per metre off the line
  float steepestApproach = 0.08f; // sine of the steepest heading taken toward the line
  float wheelPerSine = 2500;      // deg of the on-screen wheel per sine of heading error
};

/// Holds `kmh` with the pedal and the line x = `lineX` with the on-screen wheel.
class LaneDriver : public lw::Behaviour<LaneDriver> {
 public:
  lw::UpdateGroup updateGroup() const override { return lw::UpdateGroup::Input; }
  float kmh = 150;
  float lineX = 1.75f;
  bool driving = true;
  LaneDriverSettings settings;

  void update() override {
    CarMovement* car = CarMovement::playerCar.get();
    if (!driving || !car || !car->carRb || !Pedals::instance || !WheelSteering::instance) return;
    const lw::Transform& t = car->transform();
    const float speed = glm::dot(car->carRb->velocity(), t.forward()) * 3.6f;
    const float error = kmh - speed;
    const float pedal = error * settings.pedalPerKmh + held_;
    if (std::abs(pedal) < 1) held_ += error * settings.pedalPerKmhSecond * lw::Time::deltaTime();
    Pedals::instance->SetValue(std::clamp(pedal, -1.f, 1.f));
    const float aim = std::clamp((lineX - t.position().x) * settings.approachPerMetre, -settings.steepestApproach,
                                 settings.steepestApproach);
    WheelSteering& wheel = *WheelSteering::instance;
    wheel.hold(true);
    wheel.setAngle(std::clamp((aim - t.forward().x) * settings.wheelPerSine, -wheel.MaxAngle, wheel.MaxAngle));
  }

 private:
  float held_ = 0;  // the pedal's summed share
};

struct HighwayRunOptions {
  HighwayKind kind = HighwayKind::OneWay;
  int traffic = 0;                  // traffic cars brought to life (the pool holds the highway's 30)
  RoadMode road = RoadMode::Highway;
  uint64_t seed = 1;
  bool driver = false;              // a lane driver holds the car's speed and line
  int carIndex = 0;                 // the player's car: its place in the shipped catalogue
};

struct HighwayRun {
  static constexpr float kWheelLock = 450;  // deg, the on-screen wheel

  lw::Play play;
  CarMovement* car = nullptr;
  HighwayMapRunner* runner = nullptr;
  GamePlayUIController* hud = nullptr;
  LaneDriver* driver = nullptr;

  explicit HighwayRun(const HighwayRunOptions& o = {}) : play(lw::PlaySettings{.seed = o.seed}) {
    play.boot("HighwayRun", [this, o](lw::SceneBuilder& b) { b.step([this, o](lw::Scene& s) { build(s, o); }); });
    play.frames(1);
  }

  HighwayMap& map() const { return runner->map; }
  lw::RigidBody& body() const { return *car->carRb; }
  float kmh() const { return glm::dot(body().velocity(), car->transform().forward()) * 3.6f; }
  std::vector<CarAISystem*> traffic() const {
    std::vector<CarAISystem*> cars;
    for (const auto& o : runner->spawned)
      if (o) cars.push_back(o->getComponent<CarAISystem>());
    return cars;
  }

 private:
  void build(lw::Scene& s, const HighwayRunOptions& o) {
    lw::SceneObject& holder = s.createObject("HighwayMap");
    runner = &holder.addComponent<HighwayMapRunner>();
    *runner->map.section = buildHighway(s, o.kind);
    runner->traffic = o.traffic;
    runner->mode = o.kind == HighwayKind::TwoWay ? TrafficMode::HighwayTwoWay : TrafficMode::HighwayOneWay;
    TrafficPoolPlacement waiting;  // at road height beside the section, out of the way
    waiting.origin = {60, waiting.origin.y, 0};
    runner->pool = buildTrafficPool(s, kHighwayTrafficPool, CarData{}, runner->map.section, waiting);

    car = &buildCar(s, stockCars().at(std::size_t(o.carIndex)), {GameMode::GamePlay, true, "PlayerCar"});
    const RoadMode road = o.road;
    car->hooks.roadMode = [road] { return road; };
    lw::Ref<HighwayMapRunner> map(runner);
    car->hooks.closeOvertakeRays = [map](CarMovement& c) {
      if (map) castCloseOvertakeRays(c, map->map);
    };
    s.createObject("Pedals").addComponent<Pedals>();
    s.createObject("SteeringWheel").addComponent<WheelSteering>().MaxAngle = kWheelLock;
    s.createObject("Steering").addComponent<CarSteeringManager>();
    s.createObject("DrivingInput").addComponent<DrivingInput>();
    if (o.driver) driver = &s.createObject("LaneDriver").addComponent<LaneDriver>();

    lw::SceneObject& canvas = lw::ui::canvas(s, "RunHud");
    lw::SceneObject& bar = lw::ui::fill(canvas, "HudBar");
    lw::SceneObject& ui = s.createObject("GamePlayUI");
    ui.setActive(false);
    hud = &ui.addComponent<GamePlayUIController>();
    const RunHudTexts texts = buildRunHudTexts(bar, *buildTopBars(bar).panel);
    hud->distanceText = texts.distance;
    hud->closeOvertakesText = texts.closeOvertakes;
    hud->wrongWayText = texts.wrongWay;
    hud->CloseOvertakeCounterUI = texts.closeOvertakeCounter;
    ui.setActive(true);
  }
};

}  // namespace laneway::test
