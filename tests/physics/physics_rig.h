#pragma once
// Test scenes for the physics: a ground, boxes, and a four-wheel test car made of a plain
// rigid body and four physics wheels (no game code).
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/systems.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"

namespace lw::test {

/// A flat square of triangles, centred on the origin, in the XZ plane.
inline MeshCollider& addGroundMesh(SceneObject& o, float halfSize) {
  auto& mesh = o.addComponent<MeshCollider>();
  const float h = halfSize;
  mesh.setMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
  return mesh;
}

struct CarSpec {
  float mass = 1300;       // kg
  float wheelbase = 2.6f;  // m
  float track = 1.6f;      // m
  float mountHeight = 0.5f;  // m above the car's origin
  vec3 centreOfMass{0, 0.45f, 0};  // m, in the car's space; the wheels sit about z = 0
};

struct TestCar {
  SceneObject* root = nullptr;
  RigidBody* body = nullptr;
  WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right

  WheelCollider& fl() const { return *wheels[0]; }
  WheelCollider& fr() const { return *wheels[1]; }
  WheelCollider& rl() const { return *wheels[2]; }
  WheelCollider& rr() const { return *wheels[3]; }
  void drive(float rearTorque) const { rl().motorTorque = rr().motorTorque = rearTorque; }
  void brakeAll(float torque) const {
    for (auto* w : wheels) w->brakeTorque = torque;
  }
  void steer(float degrees) const { fl().steerAngle = fr().steerAngle = degrees; }
  float forwardSpeed() const { return glm::dot(body->velocity(), root->transform().forward()); }
};

inline TestCar buildCar(World& world, vec3 position, quat rotation = quat(1, 0, 0, 0), const CarSpec& spec = {}) {
  TestCar car;
  SceneObject& root = world.createObject("TestCar");
  root.tag = "Player";
  root.transform().setPosition(position);
  root.transform().setRotation(rotation);
  car.root = &root;
  SceneObject& shell = root.createChild("Body");
  shell.transform().setLocalPosition({0, 0.85f, 0});
  shell.addComponent<BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
  car.body = &root.addComponent<RigidBody>();
  car.body->setMass(spec.mass);
  car.body->setCenterOfMass(spec.centreOfMass);
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    SceneObject& w = root.createChild(names[i]);
    const float x = (i % 2 == 0 ? -0.5f : 0.5f) * spec.track;
    const float z = (i < 2 ? 0.5f : -0.5f) * spec.wheelbase;
    w.transform().setLocalPosition({x, spec.mountHeight, z});
    w.createChild("Model");
    car.wheels[i] = &w.addComponent<WheelCollider>();
  }
  return car;
}

/// The engine headless, one physics step a frame, with a large flat ground tagged "Ground".
struct PhysicsScene {
  HeadlessEngine engine{{}, TimeSettings{}.fixedDeltaTime};
  World& world = engine.world();
  PhysicsWorld& physics = engine.engine().system<PhysicsSystem>()->physics();
  SceneObject* ground = nullptr;

  SceneObject& addGround(float halfSize = 500, quat rotation = quat(1, 0, 0, 0)) {
    ground = &world.createObject("Ground");
    ground->tag = "Ground";
    ground->transform().setRotation(rotation);
    addGroundMesh(*ground, halfSize);
    return *ground;
  }
  SceneObject& addBox(const std::string& name, vec3 position, vec3 size, float mass) {
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().setSize(size);
    if (mass > 0) o.addComponent<RigidBody>().setMass(mass);
    return o;
  }
  /// Runs `seconds` of whole frames of one fixed step each, calling `each` after every one.
  template <class Fn>
  void run(float seconds, Fn&& each) {
    const int steps = static_cast<int>(std::lround(seconds / Time::fixedDeltaTime()));
    for (int i = 0; i < steps; ++i) {
      engine.frame();
      each();
    }
  }
  void run(float seconds) {
    run(seconds, [] {});
  }
};

}  // namespace lw::test
