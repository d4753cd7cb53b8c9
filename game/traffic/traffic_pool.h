#pragma once
// The traffic pool of a gameplay scene: traffic cars built inactive under the object "AICars",
// each tagged "AICar" with its driver, rigid body, box shell, four physics wheels, forward
// ray anchors and one of the traffic bodies (the pool goes through them in turn). The game manager brings a random selection of them to life at level start.
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/wheel_model.h"
#include "game/garage/catalogue_data.h"
#include "game/traffic/car_ai_system.h"
#include "game/traffic/highway_layout.h"

namespace laneway {


struct TrafficCarSettings {
  float engineTorque = 600;        // N*m on each driven wheel below the speed limit
  // Road tyres: peak grip at 12 % slip, a locked wheel still holds 0.8 of the load, so the
  // obstacle brake (front wheels only) stops a car from 60 km/h within its 30 m of sight.
  lw::WheelFrictionCurve forwardTyre{0.12f, 1.f, 0.5f, 0.8f, 1.f};
  lw::WheelFrictionCurve sidewaysTyre{0.1f, 1.f, 0.4f, 0.8f, 1.f};
  float highwaySpeedMin = 70;      // km/h, the slowest highway car's limit
  float highwaySpeedMax = 100;     // km/h, the fastest highway car's limit
  float rayHeightShare = 0.45f;    // of the body's height: the forward ray's height
  float rayAhead = 0.15f;          // m ahead of the bumper where the ray starts
};

/// Where the pool waits before it is spawned: city cars anywhere (they move to a start point
/// of the waypoint network), highway cars at road height (their placements keep it).
struct TrafficPoolPlacement {
  lw::vec3 origin{0, 0.3f, 0};  // m: the first car's place; the others stand in a row beside it
  float spacing = 6;            // m between waiting cars along x
};

/// Builds one traffic car, inactive, as a child of `parent`: traffic body `look` (any index of
/// trafficBodies: it wraps round) with its wheels on the physics wheels. Every look drives on
/// the size and running gear of `car`.
lw::SceneObject& buildTrafficCar(lw::SceneObject& parent, const CarData& car, std::size_t look = 0,
                                 const TrafficCarSettings& settings = {},
                                 std::shared_ptr<const HighwayLayout> highway = nullptr);

/// The pool: "AICars" (created when absent) with `count` inactive traffic cars. Highway pools
/// get the section to place their cars on.
std::vector<lw::Ref<lw::SceneObject>> buildTrafficPool(lw::Scene& scene, int count, const CarData& car,
                                                       std::shared_ptr<const HighwayLayout> highway = nullptr,
                                                       const TrafficPoolPlacement& placement = {},
                                                       const TrafficCarSettings& settings = {});

/// Brings up to `count` random cars of the pool to life and takes them out of it: each is
/// activated, placed on the highway in highway modes, and handed to the physics. On the
/// highway a car drives on `highway` when one is given (the highway map's live section; else
/// the section its pool was built with) and is first lifted or lowered to its road, wherever
/// the pool waited. Returns the number of cars brought to life.
int spawnTraffic(std::vector<lw::Ref<lw::SceneObject>>& pool, int count, TrafficMode mode,
                 std::shared_ptr<const HighwayLayout> highway = nullptr);

/// Traffic cars of a city and a highway scene.
inline constexpr int kCityTrafficPool = 40;
inline constexpr int kHighwayTrafficPool = 30;

/// Brings a pool to life before the scene's first frame, as the game manager does in a run:
/// for the scenes that show traffic without a run (the drive views, benchmarks).
class TrafficSpawner : public lw::Behaviour<TrafficSpawner> {
 public:
  std::vector<lw::Ref<lw::SceneObject>> pool;
  int count = 0;
  TrafficMode mode{};

  void start() override;
  void onCloned(const lw::CloneMap& map) override;
};

/// The city's traffic: the waypoint network, a pool of `poolSize` cars and a spawner that
/// brings `count` of them to life.
void addCityTraffic(lw::Scene& scene, int count, int poolSize = kCityTrafficPool, const CarData& car = {});
/// The highway's traffic on `road`, one-way or two-way.
void addHighwayTraffic(lw::Scene& scene, const HighwayLayout& road, bool twoWay, int count, const CarData& car = {});

}  // namespace laneway
