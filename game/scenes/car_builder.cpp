#include "game/scenes/car_builder.h"

#include "engine/audio/sound_source.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/components.h"
#include "game/gameplay/level_manager.h"
#include "game/garage/car_properties.h"
#include "game/hud/car_camera.h"
#include "game/vehicle/skid_marks.h"
#include "game/vehicle/wheels.h"

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec3;

SceneObject& boxPart(SceneObject& parent, const char* name, vec3 centre, vec3 size, lw::vec4 colour) {
  SceneObject& o = parent.createChild(name);
  o.transform().setLocalPosition(centre);
  o.addComponent<lw::MeshRenderer>(lw::Mesh::box(size), lw::Material::make(colour));
  return o;
}

/// The hull collider's bottom, from the ground at rest.
float hullBottom(const CarData& d, const CarLookSettings& look) { return d.wheel.radius * look.bodyBottomPerRadius; }

BodyStyle styleOf(const CarData& d) {
  if (auto style = bodyStyleNamed(d.model)) return *style;
  lw::Log::line("Car " + d.carId + ": no body style named \"" + d.model + "\"; it is drawn as a hatchback");
  return BodyStyle::Hatchback;
}

/// The lofted body with its lights, and a box collider around it.
BodyAnchors buildBody(SceneObject& root, const CarData& d, const CarLookSettings& look, CarProperties& properties,
                      CarLights& lights) {
  BodyDimensions size{d.bodySize, d.wheelBase, d.wheel.radius};
  CarBodyParts body = buildCarBody(root, bodyProfile(styleOf(d)), size, look.body);
  properties.bodyMesh = body.paint;
  lights.frontLight.lightOn = body.headLights;
  lights.breakeLight.lightOn = body.brakeLights;
  lights.reverseLight.lightOn = body.reverseLights;
  // One box collider for the whole body, windows included, so a roll-over lands on the roof.
  float bottom = hullBottom(d, look);
  SceneObject& hull = root.createChild("Hull");
  hull.transform().setLocalPosition({0, (bottom + d.bodySize.y) * 0.5f, 0});
  hull.addComponent<lw::BoxCollider>().setSize({d.bodySize.x, d.bodySize.y - bottom, d.bodySize.z});
  return body.anchors;
}

/// Where the close-overtake rays start: the middle of the rear bumper, just behind the shell
/// (a ray that starts inside the car's own shell would meet it first).
SceneObject& rearRayOrigin(SceneObject& root, const CarData& d, const CarLookSettings& look) {
  SceneObject& o = root.createChild("RearRayTrans");
  o.transform().setLocalPosition({0, (hullBottom(d, look) + d.bodySize.y) * 0.5f, -d.bodySize.z * 0.5f - look.rearRayGap});
  return o;
}

/// A tyre with its rim, the axle across the car; the rim's design follows its model name.
SceneObject& rimModel(SceneObject& parent, const Rim& rim, float fallbackRadius, const CarLookSettings& look) {
  float radius = rim.radius > 0 ? rim.radius : fallbackRadius;
  return buildWheelModel(parent, "Rim " + rim.model, rimStyleNamed(rim.model), radius, look.wheels);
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
void buildBodyParts(SceneObject& root, const BodyAnchors& at, const CarLookSettings& look, CarProperties& p) {
  constexpr float kWingRise = 0.24f, kRoofWingRise = 0.06f;  // m, a wing's blade above its mount
  constexpr float kBladeDepth = 0.3f, kLipDepth = 0.2f;      // m, front to back
  constexpr float kBladeSetBack = 0.1f;                      // m behind the mount
  float thick = look.partThickness;
  for (Spoiler& s : p.spoilerList) {
    if (s.model.empty() || s.model == "none") continue;
    bool wing = s.model == "wing";
    float rise = wing ? (at.spoilerOnRoof ? kRoofWingRise : kWingRise) : thick * 0.5f;
    vec3 blade = at.spoilerMount + vec3(0, rise, -kBladeSetBack);
    SceneObject& o = root.createChild("Spoiler " + s.model);
    boxPart(o, "Blade", blade, {at.spoilerWidth * (wing ? 1.f : 0.9f), thick, wing ? kBladeDepth : kLipDepth}, look.partColour);
    if (wing)
      for (float x : {-0.3f * at.spoilerWidth, 0.3f * at.spoilerWidth})
        boxPart(o, "Post", {x, at.spoilerMount.y + rise * 0.5f, blade.z}, {thick, rise, thick * 1.6f}, look.partColour);
    s.spoiler = &o;
    o.setActive(false);
  }
  constexpr float kBarLift = 0.07f;     // m, roof bars above the roof
  constexpr float kBarSpread = 0.3f;    // of the roof's length either side of its middle
  constexpr vec3 kScoop{0.3f, 0.1f, 0.5f};  // width share, height m, length m
  for (Roof& r : p.roofList) {
    if (r.model.empty() || r.model == "none") continue;
    SceneObject& o = root.createChild("Roof " + r.model);
    if (r.model == "rack") {
      for (float z : {-kBarSpread, kBarSpread})
        boxPart(o, "Bar", at.roofCentre + vec3(0, kBarLift, z * at.roofLength), {at.roofWidth * 0.95f, thick, thick * 1.2f},
                look.partColour);
      for (float x : {-0.45f, 0.45f})
        boxPart(o, "Rail", at.roofCentre + vec3(x * at.roofWidth, kBarLift * 0.5f, 0),
                {thick, kBarLift, at.roofLength * kBarSpread * 2.2f}, look.partColour);
    } else {
      boxPart(o, "Scoop", at.roofCentre + vec3(0, kScoop.y * 0.5f, at.roofLength * 0.2f),
              {at.roofWidth * kScoop.x, kScoop.y, kScoop.z}, look.partColour);
    }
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
  car.carConfig.dragArea = dragArea(d.bodySize.x, d.bodySize.y);
  car.carConfig.steeringWheelTrans = &root.createChild("InteriorSteeringWheel");
  car.hooks.roadMode = activeRoadMode;
  car.interiorRpmMeter.maxValue = float(d.interiorRpmMeter.maxValue);
  car.interiorRpmMeter.maxAngle = d.interiorRpmMeter.maxAngle;
  car.interiorRpmMeter.rpmDashboardLine = &root.createChild("RpmNeedle");
  car.interiorSpeedMeter.maxValue = float(d.interiorSpeedMeter.maxValue);
  car.interiorSpeedMeter.maxAngle = d.interiorSpeedMeter.maxAngle;
  car.interiorSpeedMeter.speedDashboardLine = &root.createChild("SpeedNeedle");

  BodyAnchors anchors = buildBody(root, d, look, properties, car.lights);
  car.carConfig.RearRayTrans = &rearRayOrigin(root, d, look);
  buildWheels(root, d, look, car, properties);
  buildBodyParts(root, anchors, look, properties);
  buildSounds(root, d, car);
  if (options.cameras) buildCameras(root, d);
  if (options.mode == GameMode::GamePlay) {
    root.addComponent<SkidMarks>();
    car.hooks.startSkidMarks = [](CarMovement& c, int wheel) {
      if (SkidMarks* skids = c.getComponent<SkidMarks>()) skids->watchWheel(wheel);
    };
  }
  build.wake();
  return car;
}

}  // namespace laneway
