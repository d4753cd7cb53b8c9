#include "game/traffic/traffic_pool.h"

#include <string>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "engine/render/mesh.h"
#include "game/traffic/car_ai_system.h"
#include "game/traffic/waypoints.h"

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec3;

/// Meshes and materials every car of one pool shares (the body's paint is each car's own).
struct TrafficLooks {
  std::shared_ptr<lw::Mesh> body, cabin, tyre;
  std::shared_ptr<lw::Material> paint, glass, rubber;
};

/// Heights of the body, from the ground at rest.
struct BodyHeights {
  float bottom, beltLine, top;
};

BodyHeights heightsOf(const CarData& car, const TrafficCarSettings& s) {
  const float bottom = car.wheel.radius;
  return {bottom, bottom + (car.bodySize.y - bottom) * s.lowerBodyShare, car.bodySize.y};
}

/// A copy of a mesh along Y (a cylinder) turned to lie along X, the axle's direction, coarse
/// stand-in included: the tyre's renderer then sits on the posed wheel model itself.
std::shared_ptr<lw::Mesh> acrossTheCar(const lw::Mesh& along) {
  const lw::quat turn = lw::angleAxis(90, lw::kForward);
  std::vector<vec3> positions;
  positions.reserve(along.vertices().size());
  for (const lw::MeshVertex& v : along.vertices()) positions.push_back(turn * v.position);
  auto mesh = std::make_shared<lw::Mesh>(std::move(positions));
  if (along.coarse()) mesh->setCoarse(acrossTheCar(*along.coarse()), along.coarseBelowPixels());
  return mesh;
}

TrafficLooks looksFor(const CarData& car, const TrafficCarSettings& s) {
  const BodyHeights h = heightsOf(car, s);
  const vec3 size = car.bodySize;
  TrafficLooks looks;
  looks.body = lw::Mesh::box({size.x, h.beltLine - h.bottom, size.z});
  looks.cabin = lw::Mesh::box({size.x * 0.86f, h.top - h.beltLine, size.z * s.cabinLength});
  looks.tyre = acrossTheCar(*lw::Mesh::cylinder(car.wheel.radius, s.tyreWidth, 10));
  looks.paint = lw::Material::make({0.7f, 0.7f, 0.7f, 1}, "TrafficPaint");
  looks.glass = lw::Material::make(s.glass, "TrafficGlass");
  looks.rubber = lw::Material::make(s.tyre, "TrafficTyre");
  return looks;
}

SceneObject& meshPart(SceneObject& parent, const char* name, vec3 centre, std::shared_ptr<lw::Mesh> mesh,
                      std::shared_ptr<lw::Material> material) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(centre);
  o.addComponent<lw::MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

void buildWheels(SceneObject& root, const CarData& car, const TrafficCarSettings& s, const TrafficLooks& looks,
                 CarAISystem& ai) {
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const auto& w = car.wheel;
  // The mount is the top of the travel: at rest the wheel centre sits one radius up.
  const float mountY = w.radius + w.suspensionDistance * (1 - w.suspensionSpring.targetPosition);
  for (std::size_t i = 0; i < 4; ++i) {
    SceneObject& wheel = root.createChild(names[i]);
    wheel.transform().setLocalPosition({(i % 2 == 0 ? -0.5f : 0.5f) * car.trackWidth, mountY,
                                        (i < 2 ? 0.5f : -0.5f) * car.wheelBase});
    meshPart(wheel, "Model", vec3(0), looks.tyre, looks.rubber);  // posed from the physics wheel
    auto& collider = wheel.addComponent<lw::WheelCollider>();
    static_cast<lw::WheelSettings&>(collider) = w;
    collider.forwardFriction = s.forwardTyre;
    collider.sidewaysFriction = s.sidewaysTyre;
    ai.wheels.all()[i]->wheelCollider = &collider;
  }
  ai.wheels.frontWheels.useMotor = car.frontUseMotor;
  ai.wheels.rearWheels.useMotor = car.rearUseMotor;
}

void buildRays(SceneObject& root, const CarData& car, const TrafficCarSettings& s, CarAISystem& ai) {
  const float y = car.bodySize.y * s.rayHeightShare, z = car.bodySize.z * 0.5f + s.rayAhead;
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

SceneObject& buildCar(SceneObject& parent, const CarData& car, const TrafficCarSettings& s, const TrafficLooks& looks,
                      std::shared_ptr<const HighwayLayout> highway) {
  SceneObject& root = parent.createChild("AICar");
  root.setActive(false);  // the pool waits inactive; the whole car wakes when spawned
  root.tag = CarAISystem::kTag;
  auto& rb = root.addComponent<lw::RigidBody>();
  rb.setMass(car.mass);
  rb.setKinematic(true);
  const BodyHeights h = heightsOf(car, s);
  auto& shell = root.addComponent<lw::BoxCollider>();
  shell.setSize({car.bodySize.x, h.top - h.bottom, car.bodySize.z});
  shell.setCenter({0, (h.bottom + h.top) * 0.5f, 0});

  auto& ai = root.addComponent<CarAISystem>();
  ai.EngineTorque = s.engineTorque;
  ai.MaxSpeed = lw::Random::range(s.highwaySpeedMin, s.highwaySpeedMax);
  ai.highway = std::move(highway);
  SceneObject& centre = root.createChild("CenterOfMass");
  centre.transform().setLocalPosition(car.centerOfMass);
  ai.centerOfMass = &centre;
  ai.body = &meshPart(root, "Body", {0, (h.bottom + h.beltLine) * 0.5f, 0}, looks.body, looks.paint);
  meshPart(root, "Cabin", {0, (h.beltLine + h.top) * 0.5f, -car.bodySize.z * 0.05f}, looks.cabin, looks.glass);
  buildWheels(root, car, s, looks, ai);
  buildRays(root, car, s, ai);
  return root;
}

}  // namespace

SceneObject& buildTrafficCar(SceneObject& parent, const CarData& car, const TrafficCarSettings& settings,
                             std::shared_ptr<const HighwayLayout> highway) {
  return buildCar(parent, car, settings, looksFor(car, settings), std::move(highway));
}

std::vector<lw::Ref<SceneObject>> buildTrafficPool(lw::Scene& scene, int count, const CarData& car,
                                                   std::shared_ptr<const HighwayLayout> highway,
                                                   const TrafficPoolPlacement& placement,
                                                   const TrafficCarSettings& settings) {
  SceneObject* parent = nullptr;
  for (const auto& root : scene.roots())
    if (root->name == CarAISystem::kParentName) parent = root.get();
  if (!parent) parent = &scene.createObject(CarAISystem::kParentName);
  const TrafficLooks looks = looksFor(car, settings);
  std::vector<lw::Ref<SceneObject>> pool;
  for (int i = 0; i < count; ++i) {
    SceneObject& o = buildCar(*parent, car, settings, looks, highway);
    o.name = "AICar " + std::to_string(i);
    o.transform().setPosition(placement.origin + vec3(placement.spacing * static_cast<float>(i), 0, 0));
    pool.emplace_back(&o);
  }
  return pool;
}

int spawnTraffic(std::vector<lw::Ref<SceneObject>>& pool, int count, TrafficMode mode) {
  int spawned = 0;
  while (spawned < count && !pool.empty()) {
    const auto index = static_cast<std::size_t>(lw::Random::range(0, static_cast<int>(pool.size())));
    lw::Ref<SceneObject> car = pool[index];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    if (!car) continue;  // destroyed since the pool was built
    auto* ai = car->getComponent<CarAISystem>();
    if (ai) ai->mode = mode;
    car->setActive(true);
    if (ai && isHighway(mode)) ai->RandomHighwayStartPosition();
    if (auto* rb = car->getComponent<lw::RigidBody>()) rb->setKinematic(false);
    ++spawned;
  }
  return spawned;
}

void TrafficSpawner::start() { spawnTraffic(pool, count, mode); }

void TrafficSpawner::onCloned(const lw::CloneMap& map) {
  for (auto& car : pool) car = map.remap(car);
}

void addCityTraffic(lw::Scene& scene, int count, int poolSize, const CarData& car) {
  scene.createObject("WaypointSystem").addComponent<WaypointSystem>();
  auto& spawner = scene.createObject("TrafficSpawner").addComponent<TrafficSpawner>();
  spawner.pool = buildTrafficPool(scene, poolSize, car);
  spawner.count = count;
  spawner.mode = TrafficMode::City;
}

void addHighwayTraffic(lw::Scene& scene, const HighwayLayout& road, bool twoWay, int count, const CarData& car) {
  auto& spawner = scene.createObject("TrafficSpawner").addComponent<TrafficSpawner>();
  TrafficPoolPlacement waiting;
  waiting.origin = road.partGroup ? road.partGroup->transform().position() + vec3(0, waiting.origin.y, 0) : waiting.origin;
  spawner.pool = buildTrafficPool(scene, kHighwayTrafficPool, car, std::make_shared<HighwayLayout>(road), waiting);
  spawner.count = count;
  spawner.mode = twoWay ? TrafficMode::HighwayTwoWay : TrafficMode::HighwayOneWay;
}

}  // namespace laneway
