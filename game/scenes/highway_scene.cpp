#include "game/scenes/highway_scene.h"

#include <array>
#include <cmath>
#include <random>

#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/garage/catalogue_data.h"
#include "game/scenes/car_builder.h"
#include "game/scenes/city_batch.h"
#include "game/scenes/city_parts.h"
#include "game/scenes/test_drive.h"
#include "game/traffic/traffic_pool.h"

namespace laneway {
namespace {

using lw::vec2;
using lw::vec3;

constexpr float kPartYaw = 270;      // deg: a part's right axis then runs along world +z
constexpr float kGrassDrop = 0.03f;  // m the verges lie below the road
constexpr float kMarkingLift = 0.02f;
constexpr float kRailBottom = 0.45f, kRailTop = 0.8f, kPostHeight = 0.9f;  // m
constexpr int kRidgeSegments = 8;     // along a part
constexpr int kHighwayDriveTraffic = 20;  // traffic cars brought to life, as a free ride's density
constexpr float kStartLift = 0.6f;    // m over the road where the player's car is put

struct Ridge {
  float inner, peak, outer;  // m from the centre line
  float height, swell;       // m, and how much it rises and falls along a part
  int waves;                 // whole waves per part, so each part ends as the next begins
};

struct Surfaces {
  std::shared_ptr<lw::Material> asphalt, paint, medianPaint, rail, grass, nearHills, farHills;
  explicit Surfaces(const HighwayLook& l)
      : asphalt(lw::Material::make(l.asphalt, "Asphalt")),
        paint(lw::Material::make(l.paint, "Paint")),
        medianPaint(lw::Material::make(l.medianPaint, "MedianPaint")),
        rail(lw::Material::make(l.rail, "GuardRail")),
        grass(lw::Material::make(l.grass, "Grass")),
        nearHills(lw::Material::make(l.nearHills, "Hills")),
        farHills(lw::Material::make(l.farHills, "FarHills")) {}
};

float roadHalfWidth(const HighwayLook& l) { return 2 * l.stripWidth + l.shoulder; }

void line(std::vector<vec3>& out, float x, float z0, float z1, float width) {
  shapes::groundRect(out, {x - width * 0.5f, z0}, {x + width * 0.5f, z1}, kMarkingLift);
}

void dashed(std::vector<vec3>& out, const HighwayLook& l, float x) {
  for (float z = 0; z + l.dashLength <= l.partLength + 1e-3f; z += l.dashLength + l.dashGap)
    line(out, x, z, z + l.dashLength, l.lineWidth);
}

// A ridge of hills along the part, one side: its crest rises and falls in whole waves.
void ridge(std::vector<vec3>& out, const HighwayLook& l, const Ridge& r, float side) {
  auto crest = [&](float z) { return r.height + r.swell * std::sin(2 * lw::kPi * float(r.waves) * z / l.partLength); };
  for (int i = 0; i < kRidgeSegments; ++i) {
    const float z0 = l.partLength * float(i) / kRidgeSegments, z1 = l.partLength * float(i + 1) / kRidgeSegments;
    const vec3 a0{side * r.inner, 0, z0}, a1{side * r.inner, 0, z1};
    const vec3 p0{side * r.peak, crest(z0), z0}, p1{side * r.peak, crest(z1), z1};
    const vec3 b0{side * r.outer, 0, z0}, b1{side * r.outer, 0, z1};
    for (auto [lo0, lo1, hi0, hi1] : {std::array<vec3, 4>{a0, a1, p0, p1}, std::array<vec3, 4>{p0, p1, b0, b1}}) {
      std::array<vec3, 6> quad{lo0, hi0, hi1, lo0, hi1, lo1};
      if (glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), vec3(0, 1, 0)) < 0) {
        std::swap(quad[1], quad[2]);
        std::swap(quad[4], quad[5]);
      }
      out.insert(out.end(), quad.begin(), quad.end());
    }
  }
}

// The part's static surfaces in its road frame (x across, z along from 0 to the part's length).
StaticBatch partSurfaces(const HighwayLook& l, HighwayKind kind, const Surfaces& s) {
  StaticBatch batch(1e6f);
  const float half = roadHalfWidth(l), L = l.partLength, w = l.stripWidth;
  const vec2 here{0, 0};
  shapes::groundRect(batch.at(s.asphalt, here), {-half, 0}, {half, L}, 0);
  auto& paint = batch.at(s.paint, here);
  for (float side : {-1.f, 1.f}) line(paint, side * 2 * w, 0, L, l.lineWidth);
  if (kind == HighwayKind::OneWay) {
    for (float x : {-w, 0.f, w}) dashed(paint, l, x);
  } else {
    for (float x : {-w, w}) dashed(paint, l, x);
    for (float side : {-1.f, 1.f}) line(batch.at(s.medianPaint, here), side * l.medianGap * 0.5f, 0, L, l.lineWidth);
  }
  auto& rail = batch.at(s.rail, here);
  for (float side : {-1.f, 1.f}) {
    const float x = side * (half + l.barrierOffset);
    shapes::box(rail, {x - 0.05f, kRailBottom, 0}, {x + 0.05f, kRailTop, L});
    for (float z = l.postSpacing * 0.5f; z < L; z += l.postSpacing) shapes::box(rail, {x - 0.06f, 0, z - 0.06f}, {x + 0.06f, kPostHeight, z + 0.06f});
    shapes::groundRect(batch.at(s.grass, here), {side > 0 ? half : -half - l.verge, 0}, {side > 0 ? half + l.verge : -half, L}, -kGrassDrop);
    ridge(batch.at(s.nearHills, here), l, {half + 120, half + 170, half + 230, 26, 8, 1}, side);
    ridge(batch.at(s.farHills, here), l, {half + 220, half + 300, half + 420, 60, 14, 2}, side);
  }
  return batch;
}

void partColliders(lw::SceneObject& road, const HighwayLook& l) {
  const float half = roadHalfWidth(l), L = l.partLength;
  auto solid = [&](const char* name, vec3 centre, vec3 size) {
    lw::SceneObject& o = road.createChild(name);
    o.transform().setLocalPosition(centre);
    o.addComponent<lw::BoxCollider>().setSize(size);
  };
  // The ground is flat triangles, as the city's: a wheel's ray meets them exactly. A box's top
  // met by a ray comes up to 3 cm high here and there, and within a few millimetres of a seam
  // the ray can meet the next box's edge with a normal tipped 50 degrees, a kick that threw a
  // car at speed.
  const float edge = half + l.verge;
  road.createChild("Ground").addComponent<lw::MeshCollider>().setMesh({{-edge, 0, 0}, {edge, 0, 0}, {edge, 0, L}, {-edge, 0, L}},
                                                                      {0, 2, 1, 0, 3, 2});
  for (float side : {-1.f, 1.f})
    solid("Barrier", {side * (half + l.barrierOffset), kPostHeight * 0.5f, L * 0.5f}, {0.3f, kPostHeight, L});
}

// Lamps along both shoulders and trees on the verges, the same in every part; `start` is the
// part's world z (the props are placed in world space).
void partScenery(city::Build& props, const HighwayLook& l, float start) {
  std::minstd_rand random(11);  // every part alike, so the rows run on across the seams
  const float half = roadHalfWidth(l);
  for (float z = l.lampSpacing * 0.5f; z < l.partLength; z += l.lampSpacing)
    for (float side : {-1.f, 1.f})
      city::lamp(props, {side * (half + l.barrierOffset + 0.8f), start + z}, side > 0 ? 270.f : 90.f);
  std::uniform_real_distribution<float> jitter(-3, 3);
  for (float row : {18.f, 31.f, 47.f})
    for (float z = l.treeSpacing * 0.5f; z < l.partLength; z += l.treeSpacing)
      for (float side : {-1.f, 1.f})
        city::tree(props, {side * (half + row + jitter(random)), start + z + jitter(random)}, random);
}

}  // namespace

HighwayLayout buildHighway(lw::Scene& scene, HighwayKind kind, const HighwayLook& look) {
  HighwayLayout layout;
  layout.stripWidth = look.stripWidth;
  layout.partLength = look.partLength;
  lw::SceneObject& group = scene.createObject("Highway");
  layout.partGroup = &group;

  const Surfaces surfaces(look);
  StaticBatch batch = partSurfaces(look, kind, surfaces);
  const auto meshes = batch.takeMeshes();
  // Lamps and trees come from the city's own builders, standing on the ground (no kerbs).
  CityGraph noCity;
  noCity.kerbHeight = 0;
  const CityLook cityLook;
  for (int i = 0; i < look.partCount; ++i) {
    lw::SceneObject& part = group.createChild("RoadPart " + std::to_string(i));
    part.transform().setLocalPosition({0, 0, look.partLength * float(i)});
    part.transform().setLocalEulerAngles({0, kPartYaw, 0});
    lw::SceneObject& road = part.createChild("Road");
    road.transform().setLocalEulerAngles({0, 360 - kPartYaw, 0});  // back to the world's axes
    for (const auto& [surface, mesh] : meshes) {
      auto& r = road.createChild(surface->name).addComponent<lw::MeshRenderer>(mesh, surface);
      r.castShadows = surface->name == "GuardRail";
    }
    partColliders(road, look);
    city::Build props(noCity, cityLook, road);
    partScenery(props, look, look.partLength * float(i));
    props.emitColliders();
    layout.parts.push_back(&part);
  }
  return layout;
}

namespace {

void defineHighway(lw::SceneBuilder& builder, HighwayKind kind) {
  builder.step([kind](lw::Scene& s) {
    addSun(s);
    const HighwayLayout layout = buildHighway(s, kind);
    CarMovement* car = nullptr;
    Catalogue catalogue = loadCatalogue();
    if (!catalogue.cars.empty()) {
      car = &buildCar(s, catalogue.cars.front(), {GameMode::GamePlay, true, "PlayerCar"});
      // Where a highway run puts the car: three parts along, facing forward.
      car->transform().setPosition({0, kStartLift, 3 * layout.partLength});
    }
    buildDrivingControls(s, car);
    addHighwayTraffic(s, layout, kind == HighwayKind::TwoWay, kHighwayDriveTraffic);
  });
}

}  // namespace

void defineHighwayDrive(lw::SceneBuilder& builder) { defineHighway(builder, HighwayKind::OneWay); }
void defineHighwayTwoWayDrive(lw::SceneBuilder& builder) { defineHighway(builder, HighwayKind::TwoWay); }

}  // namespace laneway
