/*
 * Builds a flat field with a ring road, crates and a ramp, puts the catalogue's first car on it
 * and lays the driving controls over the screen. The ground and obstacles come in one build step,
 * the car and its controls in the next. The on-screen pedals reach the driving code through the
 * Pedals instance, while the camera button holds a reference to the car itself. The run scene
 * calls buildDrivingControls too, so a change to the controls shows in both scenes, and both may
 * pass a null car.
 */
#include "game/scenes/test_drive.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/devtools/frame_rate_overlay.h"
#include "game/devtools/free_camera.h"
#include "game/garage/catalogue_data.h"
#include "game/hud/car_camera.h"
#include "game/hud/dashboard.h"
#include "game/localisation/language_text_ui_helper.h"
#include "game/scenes/car_builder.h"
#include "game/vehicle/driving_input.h"
#include "game/vehicle/pedals.h"
#include "game/vehicle/steering_manager.h"
#include "game/vehicle/steering_wheel.h"

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec2;
using lw::vec3;
using lw::vec4;

// Both build steps make their own default copy of these settings, so the car's start fits the road
// only while the values are changed here and not in one of the copies.
struct TrackSettings {
  float groundSize = 700;           // m a side
  // Measured from the middle to the centre line, corners included: with a corner radius of 40 the
  // straight parts are 200 m and 60 m long. Neither half-size may be smaller than the corner
  // radius, or the corner centres cross over.
  vec2 ringHalfSize{140, 70};       // m, the ring road's straight half-lengths
  float ringCornerRadius = 40;      // m
  float roadWidth = 12;             // m
  float dashLength = 3, dashGap = 6, dashWidth = 0.18f;  // m, the centre line
  vec4 grass{0.36f, 0.55f, 0.3f, 1}, asphalt{0.2f, 0.21f, 0.23f, 1}, paint{0.95f, 0.95f, 0.9f, 1};
  // The road itself is raised by half of this, so ground, road and paint lie at 0, 0.01 and 0.02
  // m.
  float markingLift = 0.02f;        // m above the road, against z-fighting
  float rampLength = 12, rampWidth = 6, rampPitch = 11;  // m, m, deg
};

void mesh(SceneObject& o, std::shared_ptr<lw::Mesh> m, vec4 colour) {
  o.addComponent<lw::MeshRenderer>(std::move(m), lw::Material::make(colour));
}

/// The ring road's centre line: two straights joined by rounded ends, counter-clockwise.
std::vector<vec3> ringLine(const TrackSettings& t) {
  // Only the corners are sampled, 11 points each and 44 in all; a straight is just the gap between
  // the end of one corner and the start of the next. The first point is not repeated at the end,
  // so users of the line must close it themselves.
  std::vector<vec3> line;
  const int cornerSteps = 10;
  const vec2 h = t.ringHalfSize;
  const vec2 centres[4] = {{h.x - t.ringCornerRadius, h.y - t.ringCornerRadius},
                           {-h.x + t.ringCornerRadius, h.y - t.ringCornerRadius},
                           {-h.x + t.ringCornerRadius, -h.y + t.ringCornerRadius},
                           {h.x - t.ringCornerRadius, -h.y + t.ringCornerRadius}};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= cornerSteps; ++i) {
      // Corner c sweeps the quarter turn from 90c degrees. Corner 0, centred at (100, 30), runs
      // from (140, 30) to (100, 70), and corner 1 begins at (-100, 70), which leaves the 200 m
      // straight between them.
      float a = (90.f * c + 90.f * float(i) / cornerSteps) * lw::kDeg2Rad;
      line.push_back({centres[c].x + std::cos(a) * t.ringCornerRadius, 0, centres[c].y + std::sin(a) * t.ringCornerRadius});
    }
  return line;
}

void buildGround(lw::Scene& s, const TrackSettings& t) {
  SceneObject& sun = s.createObject("Sun");
  sun.transform().setRotation(lw::lookRotation(lw::RenderSettings{}.lightDirection));
  sun.addComponent<lw::Light>();

  SceneObject& ground = s.createObject("Ground");
  mesh(ground, lw::Mesh::plane(vec2(t.groundSize), 8), t.grass);
  float g = t.groundSize * 0.5f;
  // The triangles are wound so that their normals point up. This is the only collider made for the
  // ground; the road and its paint are meshes alone, so the wheels roll on the plane at height 0.
  ground.addComponent<lw::MeshCollider>().setMesh({{-g, 0, -g}, {g, 0, -g}, {g, 0, g}, {-g, 0, g}}, {0, 2, 1, 0, 3, 2});

  std::vector<vec3> ring = ringLine(t);
  SceneObject& road = s.createObject("Road");
  road.transform().setPosition({0, t.markingLift * 0.5f, 0});
  mesh(road, lw::Mesh::roadStrip(ring, t.roadWidth, true), t.asphalt);

  // The centre line: dashes along the ring, each a short strip of its own.
  SceneObject& marks = s.createObject("LaneMarkings");
  marks.transform().setPosition({0, t.markingLift, 0});
  float along = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // The index wraps round, so the last point is joined to the first and the closing straight
    // gets its dashes as well.
    vec3 a = ring[i], b = ring[(i + 1) % ring.size()];
    float len = glm::distance(a, b);
    for (float d = std::fmod(along, t.dashLength + t.dashGap); d < len; d += t.dashLength + t.dashGap) {
      // The direction is worked out inside the loop because a segment of zero length never enters
      // it, which keeps the division away from zero.
      vec3 dir = (b - a) / len;
      // A dash is cut off at the end of its segment and does not bend round the corner: on a 6.3 m
      // corner piece, one that starts at 4 m is only 2.3 m long.
      vec3 p0 = a + dir * d, p1 = a + dir * std::min(len, d + t.dashLength);
      mesh(marks.createChild("Dash"), lw::Mesh::roadStrip({p0, p1}, t.dashWidth), t.paint);
    }
    along = std::fmod(along + len, t.dashLength + t.dashGap);
  }
}

// The mesh and the collider take the same size and share the object's rotation, so what is seen is
// what is hit. Position is the middle of the box, not its foot.
void obstacle(lw::Scene& s, const char* name, vec3 position, vec3 size, float yaw, vec4 colour, float pitch = 0) {
  SceneObject& o = s.createObject(name);
  o.transform().setPosition(position);
  o.transform().setEulerAngles({pitch, yaw, 0});
  mesh(o, lw::Mesh::box(size), colour);
  o.addComponent<lw::BoxCollider>().setSize(size);
}

void buildObstacles(lw::Scene& s, const TrackSettings& t) {
  const vec4 colours[] = {{0.9f, 0.55f, 0.15f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.85f, 0.85f, 0.2f, 1}, {0.7f, 0.3f, 0.7f, 1}};
  for (int i = 0; i < 8; ++i) {
    // Eight crates stand in a row across the field, stepping through three depths. Crate 4 is at x
    // 8 and z 26, turned by 60 degrees, in the first colour again. The height of 0.75 is half a
    // crate, which rests it on the ground.
    float x = -60.f + 17.f * float(i), z = 20.f + 6.f * float(i % 3);
    obstacle(s, "Crate", {x, 0.75f, z}, vec3(1.5f), 15.f * float(i), colours[i % 4]);
  }
  // A ramp in the middle of the field: a tilted slab whose low edge meets the ground.
  float rise = std::sin(t.rampPitch * lw::kDeg2Rad) * t.rampLength * 0.5f;
  obstacle(s, "Ramp", {0, rise - 0.2f, -25}, {t.rampWidth, 0.4f, t.rampLength}, 0, {0.8f, 0.8f, 0.82f, 1}, -t.rampPitch);
}

// The anchor doubles as the pivot, so the position is the distance from a corner of the parent to
// the same corner of the element. With anchor (1, 0), a position of (-60, 50) leaves 60 free at
// the right and 50 below.
SceneObject& uiElement(SceneObject& parent, const char* name, vec2 anchor, vec2 position, vec2 size, vec4 colour) {
  SceneObject& o = parent.createChild(name);
  auto& rt = o.addComponent<lw::RectTransform>();
  rt.setAnchors(anchor, anchor);
  rt.pivot = anchor;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  o.addComponent<lw::Image>().color = colour;
  return o;
}

lw::Text& label(SceneObject& parent, const char* name, float size) {
  SceneObject& o = parent.createChild(name);
  auto& rt = o.addComponent<lw::RectTransform>();
  rt.setAnchors({0, 0}, {1, 1});
  // With the anchors on the parent's corners, a zero size difference makes the text fill the
  // parent exactly.
  rt.sizeDelta = {0, 0};
  auto& t = o.addComponent<lw::Text>();
  t.fontSize = size;
  // Touches must pass through the text to the pedal or button it lies on.
  t.raycastTarget = false;
  return t;
}

/// A label showing a language key's text (written in capitals in every language), kept in the
/// current language.
lw::Text& keyCaption(SceneObject& parent, float size, const char* key) {
  lw::Text& text = label(parent, "Caption", size);
  text.sceneObject().addComponent<LanguageTextUIHelper>(key).UpdateLanguage();
  return text;
}

/// A steering-wheel ring with three spokes, drawn in code: white with a soft rim, tinted by the
/// image colour. Bitmap rows run top down, so the lower spoke has y > 0.
lw::SpriteRef ringSprite() {
  constexpr int kSize = 128;
  constexpr float kOuter = 0.5f, kInner = 0.36f, kSpoke = 0.06f;  // of the size
  auto bitmap = std::make_shared<lw::Bitmap>();
  bitmap->width = bitmap->height = kSize;
  bitmap->rgba.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Pixel centres are mapped to -0.5 to 0.5, so the distance from the middle is in the same
      // unit as the radii above.
      vec2 p = (vec2(x, y) + 0.5f) / float(kSize) - 0.5f;
      float r = glm::length(p);
      bool ring = r <= kOuter && r >= kInner;
      bool spoke = r < kInner && (std::abs(p.y) < kSpoke || (p.y > 0 && std::abs(p.x) < kSpoke));
      // Fades the outer rim over its last pixel: at a radius of 0.496 the result is about 0.5,
      // while anything a full pixel further in is opaque.
      float edge = std::clamp((kOuter - r) * kSize, 0.f, 1.f);
      uint8_t* px = &bitmap->rgba[(y * kSize + x) * 4];
      px[0] = px[1] = px[2] = 255;
      // The last condition fills a hub of radius 0.12 where the spokes meet.
      px[3] = static_cast<uint8_t>((ring || spoke || r < kSpoke * 2) ? 255 * edge : 0);
    }
  auto sprite = std::make_shared<lw::Sprite>();
  sprite->name = "steering-ring";
  sprite->image = std::move(bitmap);
  return sprite;
}

/// A pedal image: holding it presses the pedal, lifting it lets go.
void pedal(SceneObject& canvas, const char* name, vec2 position, float value, vec4 colour, const char* captionKey) {
  SceneObject& o = uiElement(canvas, name, {1, 0}, position, {170, 260}, colour);
  auto& events = o.addComponent<lw::PointerEvents>();
  events.down = [value](const lw::PointerEvent&) {
    if (Pedals::instance) Pedals::instance->SetValue(value);
  };
  events.up = [](const lw::PointerEvent&) {
    if (Pedals::instance) Pedals::instance->SetValue(0);
  };
  keyCaption(o, 34, captionKey);
}

}  // namespace

// The car may be null: the controls are still built, and only the camera button uses the car here.
void buildDrivingControls(lw::Scene& s, CarMovement* car) {
  s.createObject("Pedals").addComponent<Pedals>();
  s.createObject("DrivingInput").addComponent<DrivingInput>();
  SceneObject& canvas = s.createObject("Canvas");
  canvas.addComponent<lw::RectTransform>();
  canvas.addComponent<lw::Canvas>();

  SceneObject& wheelGroup = canvas.createChild("SteeringWheelGroup");
  wheelGroup.addComponent<lw::RectTransform>().setAnchors({0, 0}, {1, 1});
  wheelGroup.getComponent<lw::RectTransform>()->sizeDelta = {0, 0};
  SceneObject& wheel = uiElement(wheelGroup, "SteeringWheel", {0, 0}, {60, 50}, {320, 320}, {0.1f, 0.1f, 0.12f, 0.75f});
  // It turns about its own centre, in the same place: a pivot at the bottom-left corner
  // swung the image around that corner.
  auto& wheelRect = *wheel.getComponent<lw::RectTransform>();
  wheelRect.pivot = {0.5f, 0.5f};
  // Moving the pivot to the centre would shift the image by half its size, so the position moves
  // along with it, from (60, 50) to (220, 210).
  wheelRect.anchoredPosition += 0.5f * wheelRect.sizeDelta;
  wheel.getComponent<lw::Image>()->sprite = ringSprite();
  wheel.addComponent<WheelSteering>().MaxAngle = 450;
  keyCaption(wheel, 30, "STEER");
  auto& steering = s.createObject("SteeringManager").addComponent<CarSteeringManager>();
  steering.steeringWheelType = &wheelGroup;

  // Each pedal is 170 wide and placed by its right edge, so offsets of -60 and -260 leave a gap of
  // 30 between them.
  pedal(canvas, "GasPedal", {-60, 50}, 1, {0.2f, 0.6f, 0.25f, 0.8f}, "GAS");
  pedal(canvas, "BrakePedal", {-260, 50}, -1, {0.7f, 0.2f, 0.2f, 0.8f}, "BRAKE_PEDAL");

  SceneObject& dash = uiElement(canvas, "Dashboard", {0.5f, 0}, {0, 30}, {360, 150}, {0, 0, 0, 0.55f});
  auto& modern = dash.addComponent<ModernDashboard>();
  // The speed and gear boxes are fully transparent; they only give their labels a place on the
  // dashboard.
  SceneObject& speedBox = uiElement(dash, "Speed", {0.35f, 0.5f}, {0, 0}, {220, 120}, {0, 0, 0, 0});
  modern.speed = &label(speedBox, "SpeedText", 84);
  SceneObject& gearBox = uiElement(dash, "Gear", {0.85f, 0.5f}, {0, 0}, {90, 120}, {0, 0, 0, 0});
  modern.gear = &label(gearBox, "GearText", 64);

  SceneObject& camButton = uiElement(canvas, "CameraButton", {1, 1}, {-40, -40}, {150, 90}, {0.1f, 0.1f, 0.12f, 0.7f});
  keyCaption(camButton, 30, "CAMERA");
  // The click handler keeps a reference it can test, not the raw pointer, so a press without a
  // car, or with a car that has no cameras, is ignored.
  lw::Ref<CarMovement> carRef(car);
  camButton.addComponent<lw::Button>().onClick.add([carRef] {
    if (auto* cameras = carRef ? carRef->getComponent<CarCameras>() : nullptr) cameras->CamChange();
  });

  s.createObject("FrameRate").addComponent<FrameRateOverlay>();
  s.createObject("FreeCamera").addComponent<FreeCamera>();
}

void defineTestDrive(lw::SceneBuilder& builder) {
  builder.step([](lw::Scene& s) {
    TrackSettings track;
    buildGround(s, track);
    buildObstacles(s, track);
  });
  builder.step([](lw::Scene& s) {
    Catalogue catalogue = loadCatalogue();
    CarMovement* car = nullptr;
    if (catalogue.cars.empty()) {
      lw::Log::line("Test drive: the garage data has no car; the track is shown without one");
    } else {
      TrackSettings track;
      car = &buildCar(s, catalogue.cars.front(), {GameMode::GamePlay, true, "PlayerCar"});
      // On the near straight of the ring, heading along it.
      car->transform().setPosition({0, 0.05f, -track.ringHalfSize.y});
      car->transform().setEulerAngles({0, 90, 0});
    }
    buildDrivingControls(s, car);
  });
}

}  // namespace laneway
