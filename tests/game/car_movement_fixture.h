#pragma once
// A drivable car on flat or sloped ground, headless, through the real physics: the car is
// built the way the scene builders build a player car (a rigid body, a box shell, four
// physics wheels with their models, lights, interior meters), with the game's driving
// controls (pedals, on-screen wheel, steering manager) beside it.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/play.h"
#include "engine/audio/sound_source.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "game/garage/catalogue_data.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_manager.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway::test {

/// Authored numbers of the test car: a 1300 kg rear-driven saloon with five gears.
struct TestCarNumbers {
  float mass = 1300;            // kg
  float wheelbase = 2.6f;       // m
  float track = 1.6f;           // m
  float mountHeight = 0.45f;    // m above the car's origin
  lw::vec3 centerOfMass{0, 0.45f, 0};  // m, local: over the middle of the wheelbase
  float engineTorque = 800;     // N*m on each driven wheel at full throttle
  float brakePower = 3000;      // N*m on each front wheel; the handbrake gives the rear a tenth
  std::vector<float> ratios{3.2f, 2.1f, 1.5f, 1.15f, 0.95f};
  float reverseRatio = 3.0f;
  float finalDrive = 12.f;
  float idleRpm = 800, maxRpm = 7000;
  GearTypes gearType = GearTypes::FullAutomatic;
  bool frontDrive = false, rearDrive = true;
  lw::WheelSettings wheel = sportsWheel();
  float wheelLock = 180;        // deg, on-screen wheel
  int rpmGaugeMax = 8000;       // rev/min at full scale of the interior rev counter

  /// Sports tyres: sideways grip above what the handbrake leaves, so pulling it is felt.
  static lw::WheelSettings sportsWheel() {
    lw::WheelSettings w;
    w.radius = 0.34f;
    w.sidewaysFriction = {0.2f, 1.3f, 0.5f, 1.0f, 1.f};
    return w;
  }
  /// The numbers of an authored car wearing its stock engine and brake.
  static TestCarNumbers fromCatalogue(const CarData& car) {
    TestCarNumbers numbers;
    numbers.mass = car.mass;
    numbers.wheelbase = car.wheelBase;
    numbers.track = car.trackWidth;
    numbers.centerOfMass = car.centerOfMass;
    numbers.frontDrive = car.frontUseMotor;
    numbers.rearDrive = car.rearUseMotor;
    numbers.wheel = car.wheel;
    numbers.idleRpm = car.carConfig.IdleRPM;
    numbers.maxRpm = car.carConfig.MaxEngineRPM;
    numbers.gearType = car.carConfig.gearType;
    numbers.rpmGaugeMax = car.interiorRpmMeter.maxValue;
    const Engine& engine = car.parts.engineList.front();
    numbers.engineTorque = static_cast<float>(engine.torque);
    numbers.ratios = engine.gear->GearboxGearRatio;
    numbers.reverseRatio = engine.gear->ReverseGearRatio;
    numbers.finalDrive = engine.gear->LastGearRatio;
    numbers.brakePower = static_cast<float>(car.parts.brakeList.front().brakeForce);
    return numbers;
  }
};

struct DrivingScene {
  lw::Play play;
  CarMovement* car = nullptr;
  lw::SceneObject* brakeLight = nullptr;
  lw::SceneObject* reverseLight = nullptr;
  lw::SceneObject* ground = nullptr;

  /// Ground tilted by `slopeDegrees` about the x axis (uphill toward +z for positive values).
  /// Adds to the car or the scene before the scene goes live (hooks, parts, managers).
  using Configure = std::function<void(lw::Scene&, CarMovement&)>;

  explicit DrivingScene(const TestCarNumbers& numbers = {}, float slopeDegrees = 0, float dropHeight = 0.05f,
                        GameMode mode = GameMode::GamePlay, const Configure& configure = {}) {
    play.boot("drive", [&, slopeDegrees, dropHeight, mode](lw::SceneBuilder& b) {
      b.step([&, slopeDegrees, dropHeight, mode](lw::Scene& s) {
        buildGround(s, slopeDegrees);
        car = &buildCar(s, numbers, slopeDegrees, dropHeight, mode);
        s.createObject("Pedals").addComponent<Pedals>();
        auto& wheel = s.createObject("SteeringWheel").addComponent<WheelSteering>();
        wheel.MaxAngle = numbers.wheelLock;
        s.createObject("Steering").addComponent<CarSteeringManager>();
        s.createObject("DrivingInput").addComponent<DrivingInput>();
        if (configure) configure(s, *car);
      });
    });
    // The first frame starts everything; the steering manager releases the pedals then.
    play.frames(1);
  }

  lw::RigidBody& body() const { return *car->carRb; }
  Pedals& pedals() const { return *Pedals::instance; }
  WheelSteering& wheel() const { return *WheelSteering::instance; }
  lw::Transform& carTransform() const { return car->transform(); }
  /// m/s along the car's forward axis (negative when reversing).
  float forwardSpeed() const { return glm::dot(body().velocity(), carTransform().forward()); }
  float kmh() const { return glm::length(body().velocity()) * 3.6f; }
  lw::WheelCollider& wheelAt(int i) const { return *car->wheels.all()[static_cast<std::size_t>(i)]->wheelCollider; }

  /// Runs frames until the condition holds (false if not within maxSeconds).
  bool driveUntil(const std::function<bool()>& condition, double maxSeconds) { return play.runUntil(condition, maxSeconds); }

 private:
  void buildGround(lw::Scene& s, float slopeDegrees) {
    ground = &s.createObject("Ground");
    ground->transform().setRotation(lw::angleAxis(-slopeDegrees, lw::kRight));
    auto& mesh = ground->addComponent<lw::MeshCollider>();
    const float h = 2000;
    mesh.setMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
  }

  static lw::SceneObject& light(lw::SceneObject& root, const char* name, CarLight& slot) {
    auto& o = root.createChild(name);
    slot.lightOn = &o;
    return o;
  }

  CarMovement& buildCar(lw::Scene& s, const TestCarNumbers& numbers, float slopeDegrees, float dropHeight, GameMode mode) {
    auto& root = s.createObject("PlayerCar");
    root.tag = "Player";
    const lw::quat tilt = lw::angleAxis(-slopeDegrees, lw::kRight);
    // The origin rests about 0.02 m up on compressed springs: start a short fall above that.
    root.transform().setPosition(tilt * lw::vec3(0, dropHeight + 0.3f, 0));
    root.transform().setRotation(tilt);
    auto& shell = root.createChild("Body");
    shell.transform().setLocalPosition({0, 0.85f, 0});
    shell.addComponent<lw::BoxCollider>().setSize({1.8f, 0.6f, 4.2f});
    auto& com = root.createChild("CenterOfMass");
    com.transform().setLocalPosition(numbers.centerOfMass);
    auto& rb = root.addComponent<lw::RigidBody>();
    rb.setMass(numbers.mass);

    auto& movement = root.addComponent<CarMovement>();
    movement.gameMode = mode;
    CarConfig& c = movement.carConfig;
    c.EngineTorque = numbers.engineTorque;
    c.BreakePower = numbers.brakePower;
    c.IdleRPM = numbers.idleRpm;
    c.MaxEngineRPM = numbers.maxRpm;
    c.gearType = numbers.gearType;
    c.CenterOfMass = &com;
    c.GearSettings = std::make_shared<Gear>(Gear{numbers.ratios, numbers.reverseRatio, numbers.finalDrive});
    c.steeringWheelTrans = &root.createChild("InteriorSteeringWheel");
    movement.interiorRpmMeter.maxValue = numbers.rpmGaugeMax;
    movement.interiorRpmMeter.maxAngle = 270;
    movement.interiorRpmMeter.rpmDashboardLine = &root.createChild("RpmNeedle");
    movement.interiorSpeedMeter.maxValue = 260;
    movement.interiorSpeedMeter.maxAngle = 270;
    movement.interiorSpeedMeter.speedDashboardLine = &root.createChild("SpeedNeedle");
    light(root, "FrontLight", movement.lights.frontLight);
    light(root, "ReverseLight", movement.lights.reverseLight);
    brakeLight = &light(root, "BrakeLight", movement.lights.breakeLight);
    reverseLight = movement.lights.reverseLight.lightOn.get();
    movement.carSounds.Interior = &root.createChild("EngineInterior").addComponent<lw::SoundSource>();
    movement.carSounds.Exterior = &root.createChild("EngineExterior").addComponent<lw::SoundSource>();

    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
      auto& w = root.createChild(names[i]);
      const float x = (i % 2 == 0 ? -0.5f : 0.5f) * numbers.track;
      const float z = (i < 2 ? 0.5f : -0.5f) * numbers.wheelbase;
      w.transform().setLocalPosition({x, numbers.mountHeight, z});
      w.createChild("Model");
      auto& collider = w.addComponent<lw::WheelCollider>();
      static_cast<lw::WheelSettings&>(collider) = numbers.wheel;
      movement.wheels.all()[static_cast<std::size_t>(i)]->wheelCollider = &collider;
    }
    movement.wheels.frontWheels.useMotor = numbers.frontDrive;
    movement.wheels.rearWheels.useMotor = numbers.rearDrive;
    return movement;
  }
};

}  // namespace laneway::test
