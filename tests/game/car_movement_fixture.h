#pragma once
// A drivable car on flat or sloped ground, headless, through the real physics: the car is
// built by the game's own car builder from an authored record on its stock parts, with the
// game's driving controls (pedals, on-screen wheel, steering manager) beside it.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/play.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_manager.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway::test {

/// Every car of the shipped catalogue, read once. Each engine has a gearbox of its own, so a
/// test that changes a car's gears changes only its copy.
inline std::vector<CarData> stockCars() {
  static const Catalogue catalogue = loadCatalogue();
  std::vector<CarData> cars = catalogue.cars;
  for (CarData& car : cars)
    for (Engine& engine : car.parts.engineList) engine.gear = std::make_shared<Gear>(*engine.gear);
  return cars;
}

/// The first car of the catalogue (the one a new player owns).
inline CarData stockCar() { return stockCars().front(); }

/// The stock engine's record and gearbox of a car record (what the car drives on).
inline Engine& stockEngine(CarData& car) { return car.parts.engineList.front(); }
inline const Engine& stockEngine(const CarData& car) { return car.parts.engineList.front(); }
inline Gear& stockGear(CarData& car) { return *stockEngine(car).gear; }
inline const Gear& stockGear(const CarData& car) { return *stockEngine(car).gear; }
inline float stockTorque(const CarData& car) { return static_cast<float>(stockEngine(car).torque); }
/// km/h, the limit of the stock engine's last gear.
inline float stockTopSpeed(const CarData& car) { return topSpeed(stockGear(car), stockTorque(car)); }

struct DrivingScene {
  static constexpr float kWheelLock = 450;  // deg, the on-screen wheel of the test drive

  lw::Play play;
  CarMovement* car = nullptr;
  lw::SceneObject* brakeLight = nullptr;
  lw::SceneObject* reverseLight = nullptr;
  lw::SceneObject* ground = nullptr;

  /// Adds to the car or the scene before the scene goes live (hooks, parts, managers).
  using Configure = std::function<void(lw::Scene&, CarMovement&)>;

  /// Ground tilted by `slopeDegrees` about the x axis (uphill toward +z for positive values);
  /// the car starts `dropHeight` m above its resting height.
  explicit DrivingScene(const CarData& data = stockCar(), float slopeDegrees = 0, float dropHeight = 0.05f,
                        GameMode mode = GameMode::GamePlay, const Configure& configure = {}) {
    play.boot("drive", [&, slopeDegrees, dropHeight, mode](lw::SceneBuilder& b) {
      b.step([&, slopeDegrees, dropHeight, mode](lw::Scene& s) {
        buildGround(s, slopeDegrees);
        car = &buildCar(s, data, {mode, false, "PlayerCar"});
        const lw::quat tilt = lw::angleAxis(-slopeDegrees, lw::kRight);
        car->transform().setPosition(tilt * lw::vec3(0, dropHeight, 0));
        car->transform().setRotation(tilt);
        brakeLight = car->lights.breakeLight.lightOn.get();
        reverseLight = car->lights.reverseLight.lightOn.get();
        s.createObject("Pedals").addComponent<Pedals>();
        s.createObject("SteeringWheel").addComponent<WheelSteering>().MaxAngle = kWheelLock;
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
    ground->tag = "Ground";
    ground->transform().setRotation(lw::angleAxis(-slopeDegrees, lw::kRight));
    auto& mesh = ground->addComponent<lw::MeshCollider>();
    const float h = 6000;  // m: a minute at top speed stays on it
    mesh.setMesh({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2});
  }
};

}  // namespace laneway::test
