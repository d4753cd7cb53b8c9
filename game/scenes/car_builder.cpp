#include "game/scenes/car_builder.h"

#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "game/gameplay/level_manager.h"
#include "game/garage/car_properties.h"
#include "game/hud/car_camera.h"
#include "game/vehicle/wheels.h"

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec3;

lw::MeshRenderer& addMesh(SceneObject& o, std::shared_ptr<lw::Mesh> mesh, lw::vec4 colour, bool unlit = false) {
  auto material = lw::Material::make(colour);
  material->unlit = unlit;
  return o.addComponent<lw::MeshRenderer>(std::move(mesh), std::move(material));
}

SceneObject& boxPart(SceneObject& parent, const char* name, vec3 centre, vec3 size, lw::vec4 colour, bool unlit = false) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(centre);
  addMesh(o, lw::Mesh::box(size), colour, unlit);
  return o;
}

/// Heights of the body's parts, from the ground at rest.
struct BodyLayout {
  float bottom, beltLine, top;
};

BodyLayout layoutOf(const CarData& d, const CarLookSettings& look) {
  float bottom = d.wheel.radius * look.bodyBottomPerRadius;
  float beltLine = bottom + (d.bodySize.y - bottom) * look.lowerBodyShare;
  return {bottom, beltLine, d.bodySize.y};
}

void buildBody(SceneObject& root, const CarData& d, const CarLookSettings& look, CarProperties& properties) {
  BodyLayout h = layoutOf(d, look);
  vec3 s = d.bodySize;
  // The painted body sits inside the tyres' outer faces, so the wheels show beside it.
  float width = std::min(s.x, d.trackWidth + look.tyreWidth * look.bodyOverTrack);
  SceneObject& shell = boxPart(root, "Body", {0, (h.bottom + h.beltLine) * 0.5f, 0}, {width, h.beltLine - h.bottom, s.z},
                               look.paint);
  properties.bodyMesh = shell.getComponent<lw::MeshRenderer>();
  // One box collider for the whole body, windows included, so a roll-over lands on the roof.
  SceneObject& hull = root.createChild("Hull");
  hull.transform().setLocalPosition({0, (h.bottom + h.top) * 0.5f, 0});
  hull.addComponent<lw::BoxCollider>().setSize({s.x, h.top - h.bottom, s.z});
  float cabinLength = s.z * look.cabinLength;
  boxPart(root, "Cabin", {0, (h.beltLine + h.top) * 0.5f, -s.z * 0.05f}, {width * 0.86f, h.top - h.beltLine, cabinLength},
          look.glass);
}

void buildLights(SceneObject& root, const CarData& d, const CarLookSettings& look, CarLights& lights) {
  BodyLayout h = layoutOf(d, look);
  float y = (h.bottom + h.beltLine) * 0.5f, front = d.bodySize.z * 0.5f, side = d.bodySize.x * 0.35f;
  auto pair = [&](const char* name, float z, lw::vec4 colour, CarLight& slot) {
    SceneObject& group = root.createChild(name);
    for (float x : {-side, side}) boxPart(group, "Lamp", {x, y, z}, {0.3f, 0.12f, 0.04f}, colour, true);
    slot.lightOn = &group;
  };
  pair("FrontLight", front + 0.01f, look.headLamp, lights.frontLight);
  pair("BrakeLight", -front - 0.01f, look.brakeLamp, lights.breakeLight);
  pair("ReverseLight", -front - 0.02f, look.reverseLamp, lights.reverseLight);
}

/// A tyre with its rim, the axle across the car; the rim's style follows its model name.
SceneObject& rimModel(SceneObject& parent, const Rim& rim, float fallbackRadius, const CarLookSettings& look) {
  float radius = rim.radius > 0 ? rim.radius : fallbackRadius;
  SceneObject& o = parent.createChild("Rim " + rim.model);
  o.transform().setLocalEulerAngles({0, 0, 90});  // the cylinder's axis across the car
  addMesh(o, lw::Mesh::cylinder(radius, look.tyreWidth, 14), look.tyre);
  float rimShare = rim.model == "sport" ? 0.72f : rim.model == "spoke" ? 0.66f : 0.58f;
  lw::vec4 colour = rim.model == "sport" ? lw::vec4(0.15f, 0.15f, 0.17f, 1) : look.rim;
  SceneObject& disc = o.createChild("Disc");
  addMesh(disc, lw::Mesh::cylinder(radius * rimShare, look.tyreWidth + 0.02f, rim.model == "spoke" ? 6 : 10), colour);
  return o;
}

void buildWheels(SceneObject& root, const CarData& d, const CarLookSettings& look, CarMovement& car,
                 CarProperties& properties) {
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  const auto& w = d.wheel;
  // The wheel's mount is the top of its travel: at rest the spring sits at its target point
  // and the wheel centre one radius above the ground.
  float mountY = w.radius + w.suspensionDistance * (1 - w.suspensionSpring.targetPosition);
  for (int i = 0; i < 4; ++i) {
    SceneObject& wheel = root.createChild(names[i]);
    float x = (i % 2 == 0 ? -0.5f : 0.5f) * d.trackWidth;
    float z = (i < 2 ? 0.5f : -0.5f) * d.wheelBase;
    wheel.transform().setLocalPosition({x, mountY, z});
    SceneObject& model = wheel.createChild("Model");  // posed by the driving model each frame
    auto& collider = wheel.addComponent<lw::WheelCollider>();
    static_cast<lw::WheelSettings&>(collider) = w;
    car.wheels.all()[static_cast<std::size_t>(i)]->wheelCollider = &collider;
    if (i != 0) continue;
    // Every rim of the part list sits on the front-left wheel; fitting one copies it to the
    // other three. A car without rims still shows a plain tyre on each wheel.
    for (Rim& rim : properties.rimList) {
      rim.rim = &rimModel(model, rim, w.radius, look);
      rim.rim->setActive(false);
    }
  }
  if (properties.rimList.empty())
    for (Wheel* wheel : car.wheels.all())
      if (auto* c = wheel->wheelCollider.get()) rimModel(*c->sceneObject().child(0), Rim{}, w.radius, look);
  car.wheels.frontWheels.useMotor = d.frontUseMotor;
  car.wheels.rearWheels.useMotor = d.rearUseMotor;
}

/// Spoilers and roofs of the part lists as models on the body, shown when fitted.
void buildBodyParts(SceneObject& root, const CarData& d, const CarLookSettings& look, CarProperties& p) {
  BodyLayout h = layoutOf(d, look);
  float rear = -d.bodySize.z * 0.5f + 0.25f, width = d.bodySize.x;
  for (Spoiler& s : p.spoilerList) {
    if (s.model.empty() || s.model == "none") continue;
    bool wing = s.model == "wing";
    SceneObject& o = root.createChild("Spoiler " + s.model);
    boxPart(o, "Blade", {0, h.beltLine + (wing ? 0.3f : 0.04f), rear}, {width * (wing ? 0.95f : 0.8f), 0.05f, wing ? 0.35f : 0.2f},
            look.tyre);
    if (wing)
      for (float x : {-0.3f * width, 0.3f * width}) boxPart(o, "Post", {x, h.beltLine + 0.15f, rear}, {0.05f, 0.3f, 0.08f}, look.tyre);
    s.spoiler = &o;
    o.setActive(false);
  }
  float roofZ = -d.bodySize.z * 0.05f, roofLength = d.bodySize.z * look.cabinLength;
  for (Roof& r : p.roofList) {
    if (r.model.empty() || r.model == "none") continue;
    SceneObject& o = root.createChild("Roof " + r.model);
    if (r.model == "rack")
      for (float z : {-0.3f, 0.3f}) boxPart(o, "Bar", {0, h.top + 0.06f, roofZ + z * roofLength}, {width * 0.8f, 0.05f, 0.06f}, look.rim);
    else
      boxPart(o, "Scoop", {0, h.top + 0.06f, roofZ + 0.2f * roofLength}, {width * 0.3f, 0.12f, 0.5f}, look.paint);
    r.roof = &o;
    o.setActive(false);
  }
}

void buildSounds(SceneObject& root, const CarData& d, CarMovement& car) {
  // A short engine loop per car at its idle note (a four-stroke four fires twice a turn),
  // pitched up with the revs by the driving model.
  constexpr float kFiringsPerRevolution = 2;
  lw::synth::EngineLoopSettings loop;
  if (d.carConfig.IdleRPM > 0) loop.firingFrequency = d.carConfig.IdleRPM / 60.f * kFiringsPerRevolution;
  loop.seed = static_cast<uint32_t>(std::hash<std::string>{}(d.carId));
  auto clip = lw::synth::engineLoop(d.carId + "-engine", loop);
  car.carSounds.interiorIdle = clip;
  car.carSounds.exteriorIdle = clip;
  for (const char* name : {"EngineInterior", "EngineExterior"}) {
    auto& source = root.createChild(name).addComponent<lw::SoundSource>();
    source.clip = clip;
    source.loop = true;
    (std::string(name) == "EngineInterior" ? car.carSounds.Interior : car.carSounds.Exterior) = &source;
  }
}

}  // namespace

RoadMode activeRoadMode() {
  if (!LevelManager::instance) return RoadMode::City;
  const Level& level = *LevelManager::instance->activeLevel;
  switch (level.getActiveMode()) {
    case LevelType::Highway:
      return RoadMode::Highway;
    case LevelType::FreeOneWay:
    case LevelType::FreeTwoWay:
      return level.freeRideEarningMoney ? RoadMode::FreeHighwayEarning : RoadMode::FreeHighway;
    default:
      return RoadMode::City;
  }
}

namespace {

void buildCameras(SceneObject& root, const CarData& d) {
  SceneObject& rig = root.createChild("CameraRig");
  auto& cameras = root.addComponent<CarCameras>();
  cameras.cameraGroup = &rig;
  auto add = [&](const char* name, vec3 position, vec3 euler, CamLocation where) {
    SceneObject& o = rig.createChild(name);
    o.transform().setLocalPosition(position);
    o.transform().setLocalEulerAngles(euler);
    auto& cam = o.addComponent<lw::Camera>();
    cam.farClipPlane = 800;
    o.setActive(cameras.cameras.empty());  // the rig shows its first camera at start
    cameras.cameras.push_back(CarCamera{name, &cam, 10, where});
  };
  add(CarCamera::kExteriorName, {0, d.bodySize.y + 0.9f, -d.bodySize.z - 2.2f}, {9, 0, 0}, CamLocation::Exterior);
  add("Interior", {-d.trackWidth * 0.22f, d.bodySize.y * 0.8f, 0.1f}, {5, 0, 0}, CamLocation::Interior);
}

}  // namespace

CarMovement& buildCar(lw::Scene& scene, const CarData& d, const CarBuildOptions& options, const CarLookSettings& look) {
  // The car wakes once it is whole, so no part of it sees a sibling that is not there yet.
  lw::ObjectBuild build(scene, options.name.empty() ? d.carId : options.name);
  SceneObject& root = build.root();
  if (options.mode == GameMode::GamePlay) root.tag = CarCameras::kPlayerTag;
  root.addComponent<lw::RigidBody>().setMass(d.mass);
  SceneObject& centre = root.createChild("CenterOfMass");
  centre.transform().setLocalPosition(d.centerOfMass);

  auto& properties = root.addComponent<CarProperties>();
  fillCarProperties(properties, d);
  auto& car = root.addComponent<CarMovement>();
  car.gameMode = options.mode;
  car.carConfig = d.carConfig;
  car.carConfig.CenterOfMass = &centre;
  car.carConfig.steeringWheelTrans = &root.createChild("InteriorSteeringWheel");
  car.hooks.roadMode = activeRoadMode;
  car.interiorRpmMeter.maxValue = float(d.interiorRpmMeter.maxValue);
  car.interiorRpmMeter.maxAngle = d.interiorRpmMeter.maxAngle;
  car.interiorRpmMeter.rpmDashboardLine = &root.createChild("RpmNeedle");
  car.interiorSpeedMeter.maxValue = float(d.interiorSpeedMeter.maxValue);
  car.interiorSpeedMeter.maxAngle = d.interiorSpeedMeter.maxAngle;
  car.interiorSpeedMeter.speedDashboardLine = &root.createChild("SpeedNeedle");

  buildBody(root, d, look, properties);
  buildLights(root, d, look, car.lights);
  buildWheels(root, d, look, car, properties);
  buildBodyParts(root, d, look, properties);
  buildSounds(root, d, car);
  if (options.cameras) buildCameras(root, d);
  build.wake();
  return car;
}

}  // namespace laneway
