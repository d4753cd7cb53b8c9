#pragma once
// A run played as a player plays it: the game starts, the menu opens, a mode of the first
// level starts behind the loader, and a small key driver steers the car toward a point (the
// A/D keys), holding a speed with W and S.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/gameplay/level_manager.h"
#include "game/gameplay/run/game_manager.h"
#include "game/scenes/city_graph.h"
#include "game/scenes/flow_scenes.h"
#include "game/scenes/scenes.h"
#include "game/screens/loading_manager.h"
#include "game/vehicle/car_movement.h"

namespace laneway {

struct DriverSettings {
  float cruise = 36;        // km/h on a straight
  float corner = 13;        // km/h while the target is well off the nose
  float cornerAngle = 25;   // deg off the nose that counts as a corner
  float fullLockAngle = 30; // deg off the nose that the stick steers full lock for
  float stickStep = 0.02f;  // the stick moves when the wanted value changes by this
  float passCorner = 6;     // m before a turn's cross line where the turn begins
  float passMarker = 1;     // m before a marker's cross line where the next leg begins
  float lookAhead = 12;     // m along the way ahead of the car's place on it that it aims at
  float laneOffset = 3.2f;  // m right of a road's centre line: clear of a median, within reach of a marker
  float laneClearance = 1.1f;  // m either side of the aim that must be road (narrow streets: half the offset)
};

struct RunPlay : ::testing::Test {
  lw::Play play;
  DriverSettings driver;
  CityGraph city = loadCityGraph();

  static constexpr int kPad = 0;
  RunPlay() {
    registerScenes(play.world());
    play.input([] { lw::Input::gamepadConnected(kPad, "test pad"); });
  }
  ~RunPlay() override { lw::Time::setTimeScale(1); }

  std::string scene() { return play.world().activeScene().name(); }
  bool loading() { return LoadingManager::instance && LoadingManager::instance->loading(); }
  bool reach(const std::string& name, double maxSeconds = 10) {
    return play.runUntil([&] { return scene() == name && !loading(); }, maxSeconds);
  }
  Level& level() { return *LevelManager::instance->activeLevel; }
  /// The picture a result panel's icon row shows ("" when the row is hidden or has none).
  std::string shownIcon(const std::string& panel) {
    const lw::SceneObject* icon = play.find(panel + "/IconRow/Icon");
    if (!icon || !icon->activeInHierarchy()) return "";
    const auto* image = icon->getComponent<lw::Image>();
    return image && image->sprite && image->sprite->image ? image->sprite->name : "";
  }
  /// Starts the game to the menu (once; later runs start from wherever the game is); `prepare`
  /// may change the first level before the run starts.
  void startRun(LevelType mode, const std::function<void(Level&)>& prepare = {}) {
    if (!LevelManager::instance) {
      play.boot(kStartScene);
      ASSERT_TRUE(reach(kMenuScene));
    }
    if (prepare) prepare(level());
    LevelManager::instance->StartLevelMode(mode);
    ASSERT_TRUE(reach(kRunScene));
    ASSERT_TRUE(GameManager::instance);
    ASSERT_TRUE(CarMovement::playerCar);
  }
  CarMovement& car() { return *CarMovement::playerCar; }
  lw::vec3 carPosition() { return car().transform().position(); }

  void key(lw::Key k, bool down, bool& held) {
    if (down == held) return;
    held = down;
    if (down) play.holdKey(k);
    else play.releaseKey(k);
  }
  bool gas = false, brake = false;
  float steer = 0;
  /// The gamepad's left stick, for steering in proportion (the keys only steer all or nothing).
  void stick(float value) {
    if (std::abs(value - steer) < driver.stickStep) return;
    steer = value;
    play.input([value] { lw::Input::gamepadAxisMoved(kPad, lw::GamepadAxis::LeftX, value); });
  }
  void releaseAll() {
    key(lw::Key::W, false, gas);
    key(lw::Key::S, false, brake);
    stick(0);
  }
  /// One frame of steering toward `target` on the ground.
  void steerToward(lw::vec3 target) {
    const lw::vec3 to = target - carPosition();
    const lw::vec3 f = car().transform().forward();
    float off = std::atan2(to.x, to.z) - std::atan2(f.x, f.z);
    off = std::remainder(off, 2 * float(M_PI)) * lw::kRad2Deg;  // + : the target is to the right
    stick(std::clamp(off / driver.fullLockAngle, -1.f, 1.f));
    const float wanted = std::abs(off) > driver.cornerAngle ? driver.corner : driver.cruise;
    const float speed = car().getSpeed();
    key(lw::Key::W, speed < wanted, gas);
    key(lw::Key::S, speed > wanted + 8, brake);
    play.frames(1);
  }
  /// Drives through `route` in order until `done` holds or `maxSeconds` of play pass. Points
  /// flagged `marker` are passed closer than the others.
  struct RoutePoint {
    lw::vec3 at;
    bool marker;
  };
  bool drive(const std::vector<RoutePoint>& route, const std::function<bool()>& done, double maxSeconds) {
    std::size_t next = 0;
    lw::vec3 from = carPosition();
    from.y = 0;
    const double until = lw::Time::unscaledTime() + maxSeconds;
    while (!done() && lw::Time::unscaledTime() < until) {
      if (!CarMovement::playerCar) break;
      if (next < route.size() && alongLeg(from, route[next].at) >= -(route[next].marker ? driver.passMarker : driver.passCorner))
        from = route[next++].at;
      if (next < route.size()) steerToward(aimOnLeg(from, route[next].at));
      else play.frames(1);
    }
    releaseAll();
    return done();
  }
  /// How far the car is past the end of the leg from `a` to `b` (negative: before it).
  float alongLeg(lw::vec3 a, lw::vec3 b) {
    lw::vec3 leg = b - a;
    leg.y = 0;
    const float length = glm::length(leg);
    if (length < 1e-3f) return 0;
    return glm::dot(carPosition() - a, leg / length) - length;
  }
  /// The point `lookAhead` beyond the car's place on the leg from `a` to `b`, in the lane to
  /// the right of the leg's line (the wide roads have a median on it).
  lw::vec3 aimOnLeg(lw::vec3 a, lw::vec3 b) {
    lw::vec3 leg = b - a;
    leg.y = 0;
    const float length = glm::length(leg);
    if (length < 1e-3f) return b;
    const lw::vec3 dir = leg / length;
    const lw::vec3 right{dir.z, 0, -dir.x};
    const float along = std::min(length, glm::dot(carPosition() - a, dir) + driver.lookAhead);
    const lw::vec3 onLine = a + dir * along;
    auto clear = [&](float offset) {
      for (float side : {-driver.laneClearance, driver.laneClearance}) {
        const lw::vec3 p = onLine + right * (offset + side);
        if (!city.onDrivableGround({p.x, p.z})) return false;
      }
      return true;
    };
    for (float offset : {driver.laneOffset, driver.laneOffset * 0.5f})
      if (clear(offset)) return onLine + right * offset;
    return onLine;
  }
  /// The city's roads run along a 60 m grid: between two points on it the way turns once, at
  /// the corner on the road the car is on.
  static std::vector<RoutePoint> cityRoute(lw::vec3 from, const std::vector<lw::vec3>& markers) {
    constexpr float kGrid = 60;
    auto onLine = [](float v) { return std::abs(std::remainder(v, kGrid)) < 1; };
    std::vector<RoutePoint> route;
    for (const lw::vec3& m : markers) {
      if (std::abs(m.x - from.x) > 1 && std::abs(m.z - from.z) > 1)
        route.push_back({onLine(from.x) ? lw::vec3(from.x, 0, m.z) : lw::vec3(m.x, 0, from.z), false});
      route.push_back({m, true});
      from = m;
    }
    return route;
  }
};

}  // namespace laneway
