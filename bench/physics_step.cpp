// One physics step with 1, 10, 30 and 60 cars of four wheels each, on a triangle-mesh road:
// our physics wheels (a RigidBody and four WheelColliders per car, the whole PhysicsWorld
// step) beside Bullet's own raycast vehicle in a bare Bullet world. Goal: at most 15 us per
// car per step, and no more than 1.5 times the raycast vehicle. Every run takes the same
// number of steps, short enough that the cars stay on the road (they cruise from one edge
// towards the middle); a run whose car left the ground reports an error instead of a time.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace {

constexpr float kGroundHalf = 600;  // m
// Cells are 2 * 600 / 40 = 30 m a side, so the mesh has 41 x 41 = 1681 vertices.
constexpr int kGroundCells = 40;    // per side: 3200 triangles
constexpr float kSpacing = 8;       // m between cars
constexpr float kCruise = 5;        // m/s
// The count has to fit the road: the rearmost row starts at z = -400 and the foremost, with 60
// cars, at -320. After 400 m the foremost is near z = 80, far from the edge at 600. Check this sum
// again when changing the cruise speed, the spacing or the number of cars.
constexpr int kTimedSteps = 4000;   // 80 s at 5 m/s: 400 m, from the start row to the middle
constexpr float kMass = 1300;       // kg
// With a car's origin at ground level, a mount at 0.5 m less the 0.35 m radius leaves 0.15 m of
// the 0.25 m travel, so the springs start 0.1 m compressed and the cars need not drop onto the
// road.
constexpr float kWheelbase = 2.6f, kTrack = 1.6f, kMountHeight = 0.5f, kRadius = 0.35f, kTravel = 0.25f;

struct Grid {
  std::vector<lw::vec3> vertices;
  std::vector<unsigned> indices;
};

// Builds the flat ground that both contenders share, so that neither gets an easier mesh.
Grid makeGrid() {
  Grid g;
  const float step = 2 * kGroundHalf / kGroundCells;
  for (int z = 0; z <= kGroundCells; ++z)
    for (int x = 0; x <= kGroundCells; ++x) g.vertices.push_back({-kGroundHalf + x * step, 0, -kGroundHalf + z * step});
  for (int z = 0; z < kGroundCells; ++z)
    for (int x = 0; x < kGroundCells; ++x) {
      // Vertices run row by row along x, so the next row is 41 further on. Cell (0, 0) has a = 0,
      // b = 1, c = 41, d = 42 and gives triangles 0, 41, 1 and 1, 41, 42. This winding makes both
      // normals point up (+y).
      const unsigned a = z * (kGroundCells + 1) + x, b = a + 1, c = a + kGroundCells + 1, d = c + 1;
      g.indices.insert(g.indices.end(), {a, c, b, b, c, d});
    }
  return g;
}

// Ten cars a row, 8 m apart across and 16 m apart along the road. Car 0 stands at x = -36, z =
// -400; car 59 at x = 36, z = -320.
lw::vec3 carStart(int i) { return {(i % 10 - 4.5f) * kSpacing, 0, (i / 10) * kSpacing * 2 - 400}; }

// The engine's contender. It offers the same constructor, step() and allOnTheGround() as
// BulletCars, which is all that runSteps() asks of either.
struct OurCars {
  lw::World world;
  lw::PhysicsWorld physics;
  // Plain pointers to components added to objects of the world above, in car order; wheels uses
  // the same index.
  std::vector<lw::RigidBody*> bodies;
  std::vector<std::vector<lw::WheelCollider*>> wheels;

  explicit OurCars(int count) {
    const Grid g = makeGrid();
    world.createObject("Ground").addComponent<lw::MeshCollider>().setMesh(g.vertices, g.indices);
    for (int i = 0; i < count; ++i) {
      lw::SceneObject& root = world.createObject("Car");
      root.transform().setPosition(carStart(i));
      lw::SceneObject& shell = root.createChild("Body");
      shell.transform().setLocalPosition({0, 0.85f, 0});
      shell.addComponent<lw::BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
      auto& rb = root.addComponent<lw::RigidBody>();
      rb.setMass(kMass);
      rb.setCenterOfMass({0, 0.45f, 0});
      bodies.push_back(&rb);
      wheels.emplace_back();
      for (int w = 0; w < 4; ++w) {
        lw::SceneObject& wo = root.createChild("Wheel");
        // Wheels 0 and 1 are the front pair, 2 and 3 the rear, even numbers at negative x. step()
        // relies on this order to drive the rear pair.
        wo.transform().setLocalPosition({(w % 2 ? 0.5f : -0.5f) * kTrack, kMountHeight, (w < 2 ? 0.5f : -0.5f) * kWheelbase});
        auto& wc = wo.addComponent<lw::WheelCollider>();
        wc.radius = kRadius;
        wc.suspensionDistance = kTravel;
        wheels.back().push_back(&wc);
      }
    }
  }
  void step() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const float v = glm::dot(bodies[i]->velocity(), bodies[i]->transform().forward());
      // A proportional speed hold: at rest 5 * 400 = 2000 is cut to 600, and from 3.5 m/s upwards
      // the torque shrinks, for example to 200 at 4.5 m/s. Above 5 m/s it turns negative and slows
      // the car.
      const float torque = std::clamp((kCruise - v) * 400.f, -600.f, 600.f);
      wheels[i][2]->motorTorque = wheels[i][3]->motorTorque = torque;
    }
    physics.step();
  }
  /// Every wheel of every car on the ground.
  bool allOnTheGround() const {
    for (const auto& car : wheels)
      for (const lw::WheelCollider* w : car)
        if (!w->isGrounded()) return false;
    return true;
  }
};

// Bullet's contender. Bullet keeps raw pointers to the shapes, bodies and mesh arrays, so the
// members here own them and are declared before whatever uses them.
struct BulletCars {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<btScalar> groundVertices;
  std::vector<int> groundIndices;
  std::unique_ptr<btTriangleIndexVertexArray> groundMesh;
  std::unique_ptr<btBvhTriangleMeshShape> groundShape;
  std::unique_ptr<btRigidBody> ground;
  // Bullet takes half extents: this is the same 1.8 x 0.6 x 4.2 m box. All the cars' compound
  // shapes share it.
  btBoxShape box{btVector3(0.9f, 0.3f, 2.1f)};
  std::vector<std::unique_ptr<btCompoundShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> chassis;
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

  explicit BulletCars(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    const Grid g = makeGrid();
    for (auto v : g.vertices) groundVertices.insert(groundVertices.end(), {v.x, v.y, v.z});
    groundIndices.assign(g.indices.begin(), g.indices.end());
    // The array refers to the two vectors instead of copying them, so they must not be resized or
    // freed while the shape lives.
    groundMesh = std::make_unique<btTriangleIndexVertexArray>(int(groundIndices.size() / 3), groundIndices.data(),
                                                              3 * int(sizeof(int)), int(g.vertices.size()),
                                                              groundVertices.data(), 3 * int(sizeof(btScalar)));
    groundShape = std::make_unique<btBvhTriangleMeshShape>(groundMesh.get(), true);
    // Mass 0 makes the body static.
    ground = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, groundShape.get()));
    world.addRigidBody(ground.get());
    tuning.m_suspensionStiffness = 35000.f / (kMass / 4);  // per kg of the car, as Bullet counts it
    tuning.m_suspensionDamping = 4500.f / (kMass / 4);
    tuning.m_suspensionCompression = 4500.f / (kMass / 4);
    // In centimetres: 0.25 m becomes 25.
    tuning.m_maxSuspensionTravelCm = kTravel * 100;
    tuning.m_frictionSlip = 1.2f;
    for (int i = 0; i < count; ++i) addCar(carStart(i));
  }
  void addCar(lw::vec3 at) {
    // The box's centre is 0.4 m above the centre of mass (0.85 - 0.45 in the car's space).
    auto shape = std::make_unique<btCompoundShape>();
    shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)), &box);
    btVector3 inertia;
    shape->calculateLocalInertia(kMass, inertia);
    auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, shape.get(), inertia));
    // A Bullet body's origin is its centre of mass, hence the 0.45 m lift; the wheel mounts below
    // subtract the same amount.
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y + 0.45f, at.z)));
    // A sleeping body would cost almost nothing and spoil the timing.
    body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body.get());
    auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
    // Axis indices for right, up and forward: x, y, z.
    vehicle->setCoordinateSystem(0, 1, 2);
    for (int w = 0; w < 4; ++w) {
      const btVector3 mount((w % 2 ? 0.5f : -0.5f) * kTrack, kMountHeight - 0.45f, (w < 2 ? 0.5f : -0.5f) * kWheelbase);
      vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, w < 2);
    }
    // As an action, the vehicle is updated inside stepSimulation().
    world.addAction(vehicle.get());
    shapes.push_back(std::move(shape));
    chassis.push_back(std::move(body));
    vehicles.push_back(std::move(vehicle));
  }
  // Everything registered leaves the world while it still exists: members die in reverse order, so
  // the bodies go before the world does.
  ~BulletCars() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& c : chassis) world.removeRigidBody(c.get());
    world.removeRigidBody(ground.get());
  }
  void step() {
    for (auto& v : vehicles) {
      const float speed = v->getCurrentSpeedKmHour() / 3.6f;
      const float force = std::clamp((kCruise - speed) * 1200.f, -3000.f, 3000.f);
      v->applyEngineForce(force, 2);
      v->applyEngineForce(force, 3);
    }
    // With 0 substeps Bullet advances by the whole given time in one step, with no interpolation,
    // so one call is one physics step as in OurCars.
    world.stepSimulation(lw::Time::fixedDeltaTime(), 0, lw::Time::fixedDeltaTime());
  }
  bool allOnTheGround() const {
    for (const auto& v : vehicles)
      for (int w = 0; w < v->getNumWheels(); ++w)
        if (!v->getWheelInfo(w).m_raycastInfo.m_isInContact) return false;
    return true;
  }
};

template <class Cars>
void runSteps(benchmark::State& state) {
  lw::Log::setQuiet(true);
  lw::Time::reset();
  const int count = static_cast<int>(state.range(0));
  Cars cars(count);
  for (int i = 0; i < 100; ++i) cars.step();  // settle and get rolling
  // Only these steps are timed; building the cars and the warm-up stay outside.
  for (auto _ : state) cars.step();
  if (!cars.allOnTheGround()) state.SkipWithError("a car left the ground: the run timed a falling body");
  // Seconds per car per step ("2.5u" reads 2.5 microseconds).
  state.counters["per_car"] =
      benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PhysicsStep_OurWheels(benchmark::State& state) { runSteps<OurCars>(state); }
void BM_PhysicsStep_BulletRaycastVehicle(benchmark::State& state) { runSteps<BulletCars>(state); }

// The fixed iteration count keeps the library from choosing a longer run, which could take the
// cars off the mesh.
BENCHMARK(BM_PhysicsStep_OurWheels)->Arg(1)->Arg(10)->Arg(30)->Arg(60)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_BulletRaycastVehicle)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(60)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
