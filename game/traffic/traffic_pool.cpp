/*
 * Assembles traffic cars that wait inactive and kinematic, then wakes a random selection of them.
 * Each car gets its collider, driver, body, wheels and ray anchors in one pass, and the pool holds
 * references to the finished cars. Spawning takes a car out of the pool, sets its mode, activates
 * it, places it on the highway if the mode asks for that, and only then lets physics move it. The
 * scene helpers at the end build a pool and leave it with a spawner, which does the waking when it
 * starts.
 */
#include "game/traffic/traffic_pool.h"

#include <string>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "game/vehicle/car_body.h"
#include "game/traffic/car_ai_system.h"
#include "game/traffic/waypoints.h"

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec3;

/// Heights of the shell collider, from the ground at rest.
struct BodyHeights {
  float bottom, top;
};

// The shell starts at axle height, so it does not reach down to the ground between the wheels. A
// wheel radius of 0.35 and a body height of 1.4 give a box 1.05 tall, centred at 0.875.
BodyHeights heightsOf(const CarData& car) { return {car.wheel.radius, car.bodySize.y}; }

/// The wheels of a traffic look: the looks' tyre and rim, hung on a physics wheel at the
/// mount (the top of its travel) and posed from it; the look keeps its own half turn on the
/// right-hand side, so the rim faces out.
void buildWheels(SceneObject& root, const CarData& car, const TrafficCarSettings& s, CarAISystem& ai) {
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const auto& w = car.wheel;
  // At rest the wheel centre is one radius above the ground, and the mount is higher by the part
  // of the travel then extended. Radius 0.35, travel 0.2 and target position 0.5 give 0.35 + 0.2 *
  // 0.5 = 0.45.
  const float mountY = w.radius + w.suspensionDistance * (1 - w.suspensionSpring.targetPosition);
  for (std::size_t i = 0; i < 4; ++i) {
    // Looked up and renamed before the physics wheel is created, because that wheel takes over the
    // same name and a later search by name should meet it alone.
    SceneObject* look = root.find(names[i]);
    if (look) look->name = "Look";
    SceneObject& wheel = root.createChild(names[i]);
    // Even indexes are on the left and the first two are at the front, matching the order of
    // names: index 0 goes to -x, +z and index 3 to +x, -z.
    wheel.transform().setLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * car.trackWidth, mountY,
                                        (i < 2 ? 0.5f : -0.5f) * car.wheelBase});
    SceneObject& model = wheel.createChild("Model");  // posed from the physics wheel
    if (look) {
      look->setParent(&model, false);
      look->transform().setLocalPosition(vec3(0));
    }
    auto& collider = wheel.addComponent<lw::WheelCollider>();
    // Assigns just the WheelSettings part of the collider. The traffic tyres are set after it so
    // that their curves are the ones that stand.
    static_cast<lw::WheelSettings&>(collider) = w;
    collider.forwardFriction = s.forwardTyre;
    collider.sidewaysFriction = s.sidewaysTyre;
    // Relies on all() listing the wheels in the same order as names.
    ai.wheels.all()[i]->wheelCollider = &collider;
  }
  ai.wheels.frontWheels.useMotor = car.frontUseMotor;
  ai.wheels.rearWheels.useMotor = car.rearUseMotor;
}

void buildRays(SceneObject& root, const CarData& car, const TrafficCarSettings& s, CarAISystem& ai) {
  // The rays start ahead of the car's own shell. A body 4.4 long and 1.4 high gives z = 2.2 + 0.15
  // = 2.35 and y = 0.63 with the default settings.
  const float y = car.bodySize.y * s.rayHeightShare, z = car.bodySize.z * 0.5f + s.rayAhead;
  // Four tenths of the width puts the outer rays just inside the body's sides: 0.72 from the
  // middle on a car 1.8 wide, whose side is at 0.9.
  const float side = car.bodySize.x * 0.4f;
  auto anchor = [&](const char* name, float x) {
    SceneObject& o = root.createChild(name);
    o.transform().setLocalPosition({x, y, z});
    return lw::Ref<SceneObject>(&o);
  };
  ai.rays.FL = anchor("RayFL", -side);
  ai.rays.FM = anchor("RayFM", 0);
  ai.rays.FR = anchor("RayFR", side);
}

SceneObject& buildCar(SceneObject& parent, const CarData& car, std::size_t look, const TrafficCarSettings& s,
                      std::shared_ptr<const HighwayLayout> highway) {
  SceneObject& root = parent.createChild("AICar");
  root.setActive(false);  // the pool waits inactive; the whole car wakes when spawned
  root.tag = CarAISystem::kTag;
  auto& rb = root.addComponent<lw::RigidBody>();
  rb.setMass(car.mass);
  // Stays kinematic until spawnTraffic has placed the car, so physics does not move it before
  // then.
  rb.setKinematic(true);
  const BodyHeights h = heightsOf(car);
  auto& shell = root.addComponent<lw::BoxCollider>();
  shell.setSize({car.bodySize.x, h.top - h.bottom, car.bodySize.z});
  shell.setCenter({0, (h.bottom + h.top) * 0.5f, 0});

  auto& ai = root.addComponent<CarAISystem>();
  ai.EngineTorque = s.engineTorque;
  // Drawn once for each car when it is built, so the cars of one pool differ in speed and keep
  // their limit.
  ai.MaxSpeed = lw::Random::range(s.highwaySpeedMin, s.highwaySpeedMax);
  ai.highway = std::move(highway);
  SceneObject& centre = root.createChild("CenterOfMass");
  centre.transform().setLocalPosition(car.centerOfMass);
  ai.centerOfMass = &centre;
  // The body goes in before the wheels: buildWheels searches root for the wheel looks by name and
  // leaves a wheel without a look when it finds none.
  const CarBodyParts body = buildTrafficCarBody(root, look);
  ai.body = &body.paint->sceneObject();
  buildWheels(root, car, s, ai);
  buildRays(root, car, s, ai);
  return root;
}

}  // namespace

SceneObject& buildTrafficCar(SceneObject& parent, const CarData& car, std::size_t look, const TrafficCarSettings& settings,
                             std::shared_ptr<const HighwayLayout> highway) {
  return buildCar(parent, car, look, settings, std::move(highway));
}

std::vector<lw::Ref<SceneObject>> buildTrafficPool(lw::Scene& scene, int count, const CarData& car,
                                                   std::shared_ptr<const HighwayLayout> highway,
                                                   const TrafficPoolPlacement& placement,
                                                   const TrafficCarSettings& settings) {
  SceneObject* parent = nullptr;
  for (const auto& root : scene.roots())
    if (root->name == CarAISystem::kParentName) parent = root.get();
  if (!parent) parent = &scene.createObject(CarAISystem::kParentName);
  std::vector<lw::Ref<SceneObject>> pool;
  for (int i = 0; i < count; ++i) {
    // The cars share ownership of one layout, and the loop index picks the look, so neighbours in
    // the row take successive bodies.
    SceneObject& o = buildCar(*parent, car, static_cast<std::size_t>(i), settings, highway);
    o.name = "AICar " + std::to_string(i);
    o.transform().setPosition(placement.origin + vec3(placement.spacing * static_cast<float>(i), 0, 0));
    pool.emplace_back(&o);
  }
  return pool;
}

int spawnTraffic(std::vector<lw::Ref<SceneObject>>& pool, int count, TrafficMode mode,
                 std::shared_ptr<const HighwayLayout> highway) {
  int spawned = 0;
  // Ends early when the pool runs dry, so the result can be less than count.
  while (spawned < count && !pool.empty()) {
    const auto index = static_cast<std::size_t>(lw::Random::range(0, static_cast<int>(pool.size())));
    lw::Ref<SceneObject> car = pool[index];
    // Removed before the null check: a destroyed car leaves the pool without counting as spawned,
    // and the loop still gets closer to its end.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    if (!car) continue;  // destroyed since the pool was built
    auto* ai = car->getComponent<CarAISystem>();
    // Set before activation, so whatever runs when the car wakes already sees its mode.
    if (ai) ai->mode = mode;
    car->setActive(true);
    if (ai && isHighway(mode)) {
      if (highway) ai->highway = highway;
      // Placements keep the height the car stands at: the road's, not the pool's.
      if (ai->highway && ai->highway->partGroup) {
        lw::Transform& t = car->transform();
        // Must precede RandomHighwayStartPosition, which stores the current height as startYPos
        // for later placements. A road group at height 5 puts the car at 5.3.
        t.setPosition({t.position().x, ai->highway->partGroup->transform().position().y + TrafficPoolPlacement{}.origin.y,
                       t.position().z});
      }
      ai->RandomHighwayStartPosition();
    }
    // Comes last, once the car stands at its place.
    if (auto* rb = car->getComponent<lw::RigidBody>()) rb->setKinematic(false);
    ++spawned;
  }
  return spawned;
}

// Passes no highway, so the cars keep the layout their pool was built with.
void TrafficSpawner::start() { spawnTraffic(pool, count, mode); }

void TrafficSpawner::onCloned(const lw::CloneMap& map) {
  // Points the cloned spawner at the cloned cars; otherwise it would wake those of the scene it
  // was copied from.
  for (auto& car : pool) car = map.remap(car);
}

void addCityTraffic(lw::Scene& scene, int count, int poolSize, const CarData& car) {
  scene.createObject("WaypointSystem").addComponent<WaypointSystem>();
  auto& spawner = scene.createObject("TrafficSpawner").addComponent<TrafficSpawner>();
  spawner.pool = buildTrafficPool(scene, poolSize, car);
  spawner.count = count;
  spawner.mode = TrafficMode::City;
}

// The pool has a fixed size of kHighwayTrafficPool, so a larger count still brings at most 30 cars
// to life.
void addHighwayTraffic(lw::Scene& scene, const HighwayLayout& road, bool twoWay, int count, const CarData& car) {
  auto& spawner = scene.createObject("TrafficSpawner").addComponent<TrafficSpawner>();
  TrafficPoolPlacement waiting;
  // Adds the default 0.3 to the road group's height; a road without a group leaves the pool at the
  // default origin.
  waiting.origin = road.partGroup ? road.partGroup->transform().position() + vec3(0, waiting.origin.y, 0) : waiting.origin;
  spawner.pool = buildTrafficPool(scene, kHighwayTrafficPool, car, std::make_shared<HighwayLayout>(road), waiting);
  spawner.count = count;
  spawner.mode = twoWay ? TrafficMode::HighwayTwoWay : TrafficMode::HighwayOneWay;
}

}  // namespace laneway
