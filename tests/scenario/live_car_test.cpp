// Cars made while the game runs, as traffic and the garage make them: built live in a running
// scene, copied from a template, and driven, they behave like the car a scene load builds.
#include <gtest/gtest.h>

#include <array>

#include "engine/app/play.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "game/garage/car_properties.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/scenes.h"
#include "game/scenes/test_drive.h"
#include "game/vehicle/car_movement.h"
#include "game/vehicle/pedals.h"

namespace laneway {
namespace {

constexpr float kSettleSeconds = 1;   // s on the springs before driving
constexpr float kDriveSeconds = 3;    // s of full throttle

const CarData& stockCar() {
  static const Catalogue catalogue = loadCatalogue();
  return catalogue.cars.front();
}

void buildFlatGround(lw::Scene& s) {
  lw::SceneObject& ground = s.createObject("Ground");
  ground.tag = "Ground";
  ground.transform().setPosition({0, -0.5f, 0});
  ground.addComponent<lw::BoxCollider>().setSize({400, 1, 400});
  s.createObject("Pedals").addComponent<Pedals>();
}

CarMovement& placeCar(lw::Scene& s) {
  CarMovement& car = buildCar(s, stockCar(), {GameMode::GamePlay, false, "Car"});
  car.transform().setPosition({0, 0.05f, 0});
  return car;
}

/// What a car's wheels were set to, and how far and fast full throttle took it.
struct CarOutcome {
  std::array<lw::WheelSettings, 4> wheels;
  float kmh = 0, metres = 0;
};

/// Builds the stock car during the scene's load or live a few frames after it, then drives.
CarOutcome buildAndDrive(bool live) {
  lw::Play play;
  CarMovement* car = nullptr;
  play.boot("Flat", [&](lw::SceneBuilder& b) {
    b.step([&](lw::Scene& s) {
      buildFlatGround(s);
      if (!live) car = &placeCar(s);
    });
  });
  if (live) {
    play.frames(5);
    car = &placeCar(play.world().activeScene());
  }
  play.seconds(kSettleSeconds);
  CarOutcome out;
  for (std::size_t i = 0; i < 4; ++i) out.wheels[i] = *car->wheels.all()[i]->wheelCollider;
  const lw::vec3 start = car->transform().position();
  Pedals::instance->SetValue(1);
  play.seconds(kDriveSeconds);
  out.kmh = glm::length(car->carRb->velocity()) * 3.6f;
  out.metres = glm::length(car->transform().position() - start);
  return out;
}

void expectSameCurve(const lw::WheelFrictionCurve& a, const lw::WheelFrictionCurve& b) {
  EXPECT_FLOAT_EQ(a.extremumSlip, b.extremumSlip);
  EXPECT_FLOAT_EQ(a.extremumValue, b.extremumValue);
  EXPECT_FLOAT_EQ(a.asymptoteSlip, b.asymptoteSlip);
  EXPECT_FLOAT_EQ(a.asymptoteValue, b.asymptoteValue);
  EXPECT_FLOAT_EQ(a.stiffness, b.stiffness);
}

TEST(LiveCar, BuiltInARunningSceneItHasTheWheelsAndDrivesAsOneBuiltWhileLoading) {
  const CarOutcome loaded = buildAndDrive(false);
  const CarOutcome live = buildAndDrive(true);
  const lw::WheelFrictionCurve& authored = stockCar().wheel.sidewaysFriction;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(live.wheels[i].sidewaysFriction.extremumValue, authored.extremumValue);
    expectSameCurve(live.wheels[i].sidewaysFriction, loaded.wheels[i].sidewaysFriction);
    expectSameCurve(live.wheels[i].forwardFriction, loaded.wheels[i].forwardFriction);
    EXPECT_FLOAT_EQ(live.wheels[i].radius, loaded.wheels[i].radius);
    EXPECT_FLOAT_EQ(live.wheels[i].suspensionDistance, loaded.wheels[i].suspensionDistance);
  }
  EXPECT_GT(loaded.kmh, 20.f);
  // Built a few frames later, the live car's physics steps fall at other moments of its
  // frames: the same drive within a per cent.
  EXPECT_NEAR(live.kmh, loaded.kmh, 0.01f * loaded.kmh);
  EXPECT_NEAR(live.metres, loaded.metres, 0.01f * loaded.metres);
}

lw::SceneObject* shownChild(const lw::SceneObject& parent) {
  for (const auto& c : parent.children())
    if (c->activeSelf()) return c.get();
  return nullptr;
}

TEST(LiveCar, ACopyOfATemplateIsRepaintedRefittedAndDrivenWithoutTouchingTheOriginal) {
  lw::Play play;
  CarMovement* original = nullptr;
  play.boot("Flat", [&](lw::SceneBuilder& b) {
    b.step([&](lw::Scene& s) {
      buildFlatGround(s);
      original = &placeCar(s);
      original->sceneObject().setActive(false);  // a template
    });
  });
  lw::SceneObject& copyRoot = play.world().instantiate(original->sceneObject(), {10, 0.05f, 0}, lw::quat(1, 0, 0, 0));
  copyRoot.setActive(true);
  play.frames(1);  // the copy starts: its default parts are fitted
  CarMovement& copy = *copyRoot.getComponent<CarMovement>();
  CarProperties& copyParts = *copyRoot.getComponent<CarProperties>();
  CarProperties& originalParts = *original->getComponent<CarProperties>();
  ASSERT_NE(&copyParts, &originalParts);
  ASSERT_GE(copyParts.paintList.size(), 2u);
  ASSERT_GE(copyParts.spoilerList.size(), 3u);
  ASSERT_GE(copyParts.rimList.size(), 2u);
  ASSERT_TRUE(copyParts.bodyMesh);
  EXPECT_TRUE(copyParts.bodyMesh->sceneObject().isChildOf(copyRoot));
  EXPECT_TRUE(copy.wheels.all()[0]->wheelCollider->sceneObject().isChildOf(copyRoot));

  const lw::vec4 originalPaint = originalParts.bodyMesh->material().colour;
  const float originalRadius = original->wheels.all()[0]->wheelCollider->radius;
  copyParts.select(copyParts.paintList[1]);
  copyParts.select(copyParts.spoilerList[2]);
  copyParts.select(copyParts.rimList[1]);
  play.frames(1);

  EXPECT_EQ(copyParts.bodyMesh->material().colour, copyParts.paintList[1].color);
  EXPECT_EQ(originalParts.bodyMesh->material().colour, originalPaint);
  ASSERT_TRUE(copyParts.spoilerList[2].spoiler);
  EXPECT_TRUE(copyParts.spoilerList[2].spoiler->activeSelf());
  EXPECT_TRUE(copyParts.spoilerList[2].spoiler->isChildOf(copyRoot));
  for (const Spoiler& s : originalParts.spoilerList) {
    if (!s.spoiler) continue;
    EXPECT_FALSE(s.spoiler->activeSelf()) << s.model << " on the original";
  }
  EXPECT_TRUE(copyParts.rimList[1].rim->activeSelf());
  EXPECT_FALSE(originalParts.rimList[1].rim->activeSelf());
  // The other wheels of the original still carry nothing fitted by the copy.
  for (std::size_t i = 1; i < 4; ++i) {
    lw::SceneObject& model = *original->wheels.all()[i]->wheelCollider->sceneObject().child(0);
    lw::SceneObject* shown = shownChild(model);
    EXPECT_TRUE(!shown || shown->name != "Rim " + copyParts.rimList[1].model) << "wheel " << i;
  }
  EXPECT_FLOAT_EQ(original->wheels.all()[0]->wheelCollider->radius, originalRadius);

  // The copy drives on its own wheels; the template stays where it was built.
  const lw::vec3 templateAt = original->transform().position();
  Pedals::instance->SetValue(1);
  play.seconds(2);
  EXPECT_GT(glm::length(copy.carRb->velocity()) * 3.6f, 10.f);
  EXPECT_EQ(original->transform().position(), templateAt);
}

/// A physics step each frame, so "this frame's step" is always there to look at.
lw::PlaySettings stepEveryFrame() {
  lw::PlaySettings s;
  s.frameTime = 0.02;
  return s;
}

/// Reads, inside each physics step (before the wheels run), the torque a wheel will apply.
struct StepProbe : lw::Behaviour<StepProbe> {
  lw::Ref<lw::WheelCollider> wheel;
  float torqueInStep = 0;  // N*m, in the latest step
  int steps = 0;
  void fixedUpdate() override {
    torqueInStep = wheel ? wheel->motorTorque : 0.f;
    ++steps;
  }
};

lw::WheelCollider& drivenWheel(CarMovement& car) {
  return car.wheels.rearWheels.useMotor ? *car.wheels.rearWheels.RearLeft.wheelCollider
                                        : *car.wheels.frontWheels.FrontLeft.wheelCollider;
}

TEST(InputLatency, AKeyOrPedalPressedInAFrameDrivesTheWheelsInThatFramesPhysicsStep) {
  struct Press {
    const char* name;
    std::function<void(lw::Play&)> press;
  };
  const Press presses[] = {
      {"the up arrow", [](lw::Play& p) { p.holdKey(lw::Key::UpArrow); }},
      {"the gas pedal on screen", [](lw::Play& p) { EXPECT_GE(p.touch("GasPedal", 7), 0); }},
  };
  for (const Press& press : presses) {
    SCOPED_TRACE(press.name);
    lw::Play play(stepEveryFrame());
    registerScenes(play.world());
    play.boot(kTestDriveScene);
    play.seconds(kSettleSeconds);
    CarMovement& car = *CarMovement::playerCar;
    auto& probe = play.world().createObject("Probe").addComponent<StepProbe>();
    probe.wheel = &drivenWheel(car);
    play.frames(1);  // the probe starts
    EXPECT_EQ(probe.torqueInStep, 0.f) << "no torque before the press";
    const int stepsBefore = probe.steps;
    press.press(play);  // goes down in the next frame
    play.frames(1);
    EXPECT_EQ(probe.steps, stepsBefore + 1);
    EXPECT_GT(probe.torqueInStep, 0.f) << "the wheel drove in the step of the frame the press began";
  }
}

}  // namespace
}  // namespace laneway
