/*
 * Turns body and wheel meshes into coloured scene objects, both for single cars and for traffic. A
 * style gives the proportions and, for traffic, the size; buildBodyMeshes shapes the shell from
 * the two, and buildCarBody hangs the coloured parts under the car. Rims are generated here as
 * loose triangles facing +Y and are turned onto the axle when a wheel is assembled. Traffic cars
 * draw on tables filled at first use and only read afterwards, so cars of one style share their
 * geometry. Their shells and wheel positions both come from trafficDimensions, which keeps the
 * wheels inside the arches.
 */
#include "game/vehicle/car_body.h"

#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace laneway {
namespace {

using lw::SceneObject;
using lw::vec3;
using lw::vec4;

// Must equal the number of BodyStyle values, which run from 0 without gaps: trafficStyleMeshes
// casts 0 to 4 to a style and indexes its array by style.
constexpr int kStyleCount = 5;

lw::MeshRenderer& addMesh(SceneObject& o, std::shared_ptr<lw::Mesh> mesh, vec4 colour, bool unlit, bool castShadows) {
  auto material = lw::Material::make(colour);
  material->unlit = unlit;
  auto& r = o.addComponent<lw::MeshRenderer>(std::move(mesh), std::move(material));
  r.castShadows = castShadows;
  return r;
}

SceneObject& part(SceneObject& parent, const char* name, std::shared_ptr<lw::Mesh> mesh, vec4 colour, bool unlit,
                  bool castShadows) {
  SceneObject& o = parent.createChild(name);
  addMesh(o, std::move(mesh), colour, unlit, castShadows);
  return o;
}

// Only positions are carried over, as a plain run of triangle corners. The w of 1 lets the
// matrix's translation take effect.
void append(std::vector<vec3>& out, const lw::Mesh& mesh, const lw::mat4& m) {
  for (const lw::MeshVertex& v : mesh.vertices()) out.push_back(vec3(m * lw::vec4(v.position, 1)));
}

/// A flat ring on the plane y = `y`, facing +Y, between two radii.
void annulus(std::vector<vec3>& out, float inner, float outer, float y, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * lw::kPi * float(i) / float(segments), a1 = 2 * lw::kPi * float(i + 1) / float(segments);
    auto at = [&](float a, float r) { return vec3(std::sin(a) * r, y, std::cos(a) * r); };
    vec3 p[4] = {at(a0, inner), at(a0, outer), at(a1, outer), at(a1, inner)};
    // The sign of the normal's y tells which way the quad faces. Swapping p[1] and p[3] reverses
    // both triangles while keeping their shared diagonal from p[0] to p[2].
    if (glm::cross(p[1] - p[0], p[2] - p[0]).y < 0) std::swap(p[1], p[3]);
    out.insert(out.end(), {p[0], p[1], p[2], p[0], p[2], p[3]});
  }
}

/// A flat disc on the plane y = `y`, facing +Y.
void disc(std::vector<vec3>& out, float radius, float y, int segments) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * lw::kPi * float(i) / float(segments), a1 = 2 * lw::kPi * float(i + 1) / float(segments);
    vec3 p[3] = {vec3(0, y, 0), vec3(std::sin(a0) * radius, y, std::cos(a0) * radius),
                 vec3(std::sin(a1) * radius, y, std::cos(a1) * radius)};
    if (glm::cross(p[1] - p[0], p[2] - p[0]).y < 0) std::swap(p[1], p[2]);
    out.insert(out.end(), {p[0], p[1], p[2]});
  }
}

/// The look of one rim design, in shares of the tyre's radius.
struct RimDesign {
  float lipInner, lipOuter;  // the bright outer ring
  int spokes;                // 0: a plain pressed disc
  // Unlike its neighbours this is an absolute width, so spokes do not get thicker on a larger
  // wheel.
  float spokeWidth;          // m
  float hub;                 // hub cap radius
};

RimDesign rimDesign(RimStyle style) {
  switch (style) {
    case RimStyle::Spoke: return {0.6f, 0.68f, 5, 0.075f, 0.16f};
    case RimStyle::Sport: return {0.7f, 0.77f, 10, 0.035f, 0.13f};
    // Steel leaves the switch for the return below, which also serves as the result for a value
    // outside the enum.
    case RimStyle::Steel: break;
  }
  return {0.5f, 0.62f, 0, 0, 0.2f};
}

BodyDimensions dimensionsOf(vec3 size, float wheelBase, float wheelRadius) { return {size, wheelBase, wheelRadius}; }

/// Everything a traffic car of one style draws, built once and shared by every copy.
struct TrafficStyleMeshes {
  BodyMeshes body;
  std::shared_ptr<lw::Mesh> tyre, rim;
};

// The first call builds all five styles, so it bears the whole cost; later calls just index the
// array. The returned reference stays valid because the array is static. The tyre width comes from
// a default WheelLook, the same one buildTrafficCarBody uses to place the wheels, so the two must
// change together.
const TrafficStyleMeshes& trafficStyleMeshes(BodyStyle style) {
  static const std::array<TrafficStyleMeshes, kStyleCount> all = [] {
    std::array<TrafficStyleMeshes, kStyleCount> out;
    WheelLook wheel;
    for (int i = 0; i < kStyleCount; ++i) {
      auto s = static_cast<BodyStyle>(i);
      BodyDimensions d = trafficDimensions(s);
      out[std::size_t(i)] = {buildBodyMeshes(bodyProfile(s), d), lw::Mesh::cylinder(d.wheelRadius, wheel.tyreWidth, wheel.tyreSides),
                             rimMesh(RimStyle::Steel, d.wheelRadius, wheel.tyreWidth)};
    }
    return out;
  }();
  return all[std::size_t(style)];
}

SceneObject& wheelModelFrom(SceneObject& parent, const std::string& name, std::shared_ptr<lw::Mesh> tyre,
                            std::shared_ptr<lw::Mesh> rim, vec4 tyreColour, vec4 rimColour) {
  // The model's own transform stays plain: copies of it are re-posed (a right-hand wheel's
  // half turn) by setting that transform, so the axle's turn lives on the child.
  SceneObject& o = parent.createChild(name);
  SceneObject& axle = o.createChild("Tyre");
  axle.transform().setLocalEulerAngles({0, 0, 90});  // the cylinder's axis across the car, its +Y face outward
  addMesh(axle, std::move(tyre), tyreColour, false, true);
  // The rim hangs under the turned axle, so its +Y face ends up pointing to -X together with the
  // tyre's side. It casts no shadow because the tyre around it already does.
  addMesh(axle.createChild("Rim"), std::move(rim), rimColour, false, false);
  return o;
}

}  // namespace

// The match is exact and case-sensitive: "Coupe" gives no style, and the caller chooses the
// fallback.
std::optional<BodyStyle> bodyStyleNamed(std::string_view name) {
  if (name == "hatchback") return BodyStyle::Hatchback;
  if (name == "sedan" || name == "saloon") return BodyStyle::Saloon;
  if (name == "coupe") return BodyStyle::Coupe;
  if (name == "suv") return BodyStyle::Suv;
  if (name == "sports") return BodyStyle::Sports;
  return std::nullopt;
}

// Fields left out of an initialiser take the defaults declared in BodyProfile, so changing a
// default there also changes the styles that omit it; the hatchback, for one, gets its roofWidth
// of 0.8 that way. Designated initialisers must follow the declaration order of the fields. The
// stations must rise from windscreenBase through roofFront and roofRear to rearWindowBase, since
// the mesh builder interpolates between neighbours.
BodyProfile bodyProfile(BodyStyle style) {
  BodyProfile p;
  switch (style) {
    case BodyStyle::Hatchback:
      p = {.noseHeight = 0.47f, .beltHeight = 0.6f, .bootHeight = 0.68f, .windscreenBase = 0.27f, .roofFront = 0.45f,
           .roofRear = 0.86f, .rearWindowBase = 1.0f, .pillarShare = 0.45f, .rearGlassShare = 0.25f};
      break;
    case BodyStyle::Saloon:
      p = {.noseHeight = 0.44f, .beltHeight = 0.57f, .bootHeight = 0.62f, .windscreenBase = 0.28f, .roofFront = 0.44f,
           .roofRear = 0.68f, .rearWindowBase = 0.83f, .pillarShare = 0.5f, .rearGlassShare = 0.2f, .roofWidth = 0.78f,
           .clearance = 0.15f};
      break;
    case BodyStyle::Coupe:
      p = {.noseHeight = 0.42f, .beltHeight = 0.58f, .bootHeight = 0.63f, .windscreenBase = 0.31f, .roofFront = 0.48f,
           .roofRear = 0.62f, .rearWindowBase = 0.87f, .pillarShare = 0.85f, .rearGlassShare = 0.15f, .roofWidth = 0.74f,
           .clearance = 0.13f};
      break;
    case BodyStyle::Suv:
      p = {.noseHeight = 0.56f, .beltHeight = 0.59f, .bootHeight = 0.66f, .windscreenBase = 0.24f, .roofFront = 0.36f,
           .roofRear = 0.93f, .rearWindowBase = 1.0f, .pillarShare = 0.42f, .rearGlassShare = 0.55f, .roofWidth = 0.86f,
           .clearance = 0.24f, .cornerRadius = 0.2f};
      break;
    case BodyStyle::Sports:
      // The rear window's base also decides where a spoiler mounts. At the traffic length of 4.45
      // m, 0.91 leaves a boot lid of about 0.40 m, just above the 0.35 m a boot spoiler needs; at
      // 0.93 it would move to the roof.
      p = {.noseHeight = 0.36f, .beltHeight = 0.6f, .bootHeight = 0.68f, .windscreenBase = 0.37f, .roofFront = 0.54f,
           .roofRear = 0.64f, .rearWindowBase = 0.91f, .pillarShare = 0.85f, .rearGlassShare = 0.12f, .roofWidth = 0.7f,
           .clearance = 0.11f, .cornerRadius = 0.26f, .fenderThickness = 0.06f};
      break;
  }
  return p;
}

CarBodyParts buildCarBody(SceneObject& parent, const BodyMeshes& m, const BodyLook& look) {
  CarBodyParts parts;
  SceneObject& body = parent.createChild("Body");
  parts.body = &body;
  // The paint alone closes the shell seen from the light, so the other parts cast no shadow.
  parts.paint = &body.addComponent<lw::MeshRenderer>(m.paint, lw::Material::make(look.paint, "Paint"));
  part(body, "Trim", m.trim, look.trim, false, false);
  part(body, "Glass", m.glass, look.glass, false, false);
  part(body, "TailLamps", m.tailLamps, look.tailLamp, true, false);
  parts.headLights = &part(body, "HeadLights", m.headLamps, look.headLamp, true, false);
  parts.brakeLights = &part(body, "BrakeLights", m.brakeLamps, look.brakeLamp, true, false);
  parts.reverseLights = &part(body, "ReverseLights", m.reverseLamps, look.reverseLamp, true, false);
  parts.anchors = m.anchors;
  // The car's own shade on the ground under it, at every quality level.
  constexpr float kFootprintShare = 0.9f;  // of the shell's width and length
  // The bounds are those of the finished shell, so the shade follows the real size: a shell 1.8 m
  // wide and 4.6 m long gets about 1.62 by 4.14 m. The mesh's x and z become the shadow's two
  // axes.
  const lw::Bounds& b = m.paint->bounds();
  auto& contact = body.addComponent<lw::ContactShadow>();
  contact.size = lw::vec2(b.size().x, b.size().z) * kFootprintShare;
  contact.centre = {b.centre().x, b.centre().z};
  return parts;
}

CarBodyParts buildCarBody(SceneObject& parent, const BodyProfile& profile, const BodyDimensions& dimensions,
                          const BodyLook& look) {
  return buildCarBody(parent, buildBodyMeshes(profile, dimensions), look);
}

// An unknown or empty name gives Steel, so a wheel always has a rim.
RimStyle rimStyleNamed(std::string_view model) {
  if (model == "spoke") return RimStyle::Spoke;
  if (model == "sport") return RimStyle::Sport;
  return RimStyle::Steel;
}

std::shared_ptr<lw::Mesh> rimMesh(RimStyle style, float radius, float tyreWidth) {
  constexpr int kRingSegments = 16, kHubSides = 8;
  constexpr float kFaceLift = 0.006f;   // m the rim stands out of the tyre's side
  constexpr float kSpokeDepth = 0.025f; // m
  RimDesign d = rimDesign(style);
  // Half the tyre's width is its side as measured from the wheel's centre; a width of 0.24 m puts
  // the ring at 0.126 m.
  float face = tyreWidth * 0.5f + kFaceLift;
  std::vector<vec3> t;
  annulus(t, radius * d.lipInner, radius * d.lipOuter, face, kRingSegments);
  if (d.spokes == 0) disc(t, radius * d.lipInner, face - kSpokeDepth * 0.5f, kRingSegments);  // a pressed steel disc
  auto box = lw::Mesh::box(vec3(1));
  // A spoke starts at half the hub's radius, hidden under the hub cap, and ends where the bright
  // ring begins. With the Spoke design on a 0.32 m wheel it runs from 0.0256 m to 0.192 m, a
  // length of 0.1664 m.
  float spokeLength = radius * (d.lipInner - d.hub * 0.5f);
  for (int i = 0; i < d.spokes; ++i) {
    float yaw = 360.f * float(i) / float(d.spokes);
    // Read from right to left: the unit box is stretched to a spoke, moved outward along +Z, then
    // swung round the axle. Five spokes step by 72 degrees. Another order would skew the spokes or
    // misplace them.
    lw::mat4 m = glm::rotate(lw::mat4(1), glm::radians(yaw), lw::kUp) *
                 glm::translate(lw::mat4(1), {0, face - kSpokeDepth * 0.5f, radius * d.hub * 0.5f + spokeLength * 0.5f}) *
                 glm::scale(lw::mat4(1), {d.spokeWidth, kSpokeDepth, spokeLength});
    append(t, *box, m);
  }
  // The hub cap lies half a spoke's depth in front of the spokes, so it covers their crossing
  // inner ends.
  disc(t, radius * d.hub, face + kSpokeDepth * 0.5f, kHubSides);
  auto mesh = std::make_shared<lw::Mesh>(std::move(t));
  // A few pixels across, a rim is a blur on the tyre: then nothing is drawn for it.
  constexpr float kHiddenBelowPixels = 10.f;
  mesh->setCoarse(std::make_shared<lw::Mesh>(), kHiddenBelowPixels);
  return mesh;
}

vec4 rimColour(RimStyle style, const WheelLook& look) {
  switch (style) {
    case RimStyle::Spoke: return look.alloy;
    case RimStyle::Sport: return look.sport;
    case RimStyle::Steel: break;
  }
  return look.steel;
}

// Each call generates its own tyre and rim, unlike the traffic wheels. One radius and one tyre
// width feed both, so the rim fits the tyre.
SceneObject& buildWheelModel(SceneObject& parent, const std::string& name, RimStyle style, float radius,
                             const WheelLook& look) {
  return wheelModelFrom(parent, name, lw::Mesh::cylinder(radius, look.tyreWidth, look.tyreSides),
                        rimMesh(style, radius, look.tyreWidth), look.tyre, rimColour(style, look));
}

// The order matters, because a car's variant number is an index into this list, and repeated
// styles weight the mix: three of the nine entries are hatchbacks. The list must not be empty,
// since buildTrafficCarBody takes a remainder by its size.
const std::vector<TrafficBody>& trafficBodies() {
  static const std::vector<TrafficBody> pool = {
      {BodyStyle::Hatchback, {0.92f, 0.92f, 0.9f, 1}}, {BodyStyle::Hatchback, {0.72f, 0.09f, 0.08f, 1}},
      {BodyStyle::Saloon, {0.58f, 0.6f, 0.63f, 1}},    {BodyStyle::Saloon, {0.08f, 0.14f, 0.36f, 1}},
      {BodyStyle::Suv, {0.07f, 0.07f, 0.08f, 1}},      {BodyStyle::Suv, {0.13f, 0.3f, 0.18f, 1}},
      {BodyStyle::Coupe, {0.95f, 0.7f, 0.08f, 1}},     {BodyStyle::Sports, {0.95f, 0.38f, 0.06f, 1}},
      {BodyStyle::Hatchback, {0.28f, 0.52f, 0.84f, 1}},
  };
  return pool;
}

// Used both to shape the shell with its arches and to place the wheels, so a change here moves the
// two together.
BodyDimensions trafficDimensions(BodyStyle style) {
  switch (style) {
    case BodyStyle::Saloon: return dimensionsOf({1.8f, 1.45f, 4.6f}, 2.75f, 0.32f);
    case BodyStyle::Coupe: return dimensionsOf({1.84f, 1.32f, 4.4f}, 2.6f, 0.33f);
    case BodyStyle::Suv: return dimensionsOf({1.92f, 1.7f, 4.7f}, 2.85f, 0.36f);
    case BodyStyle::Sports: return dimensionsOf({1.9f, 1.2f, 4.45f}, 2.65f, 0.33f);
    case BodyStyle::Hatchback: break;
  }
  return dimensionsOf({1.74f, 1.46f, 3.95f}, 2.45f, 0.3f);
}

const BodyMeshes& trafficBodyMeshes(BodyStyle style) { return trafficStyleMeshes(style).body; }

CarBodyParts buildTrafficCarBody(SceneObject& parent, std::size_t variant, bool withWheels) {
  // Variants past the end wrap round: 12 picks entry 3, the second saloon.
  const TrafficBody& pick = trafficBodies()[variant % trafficBodies().size()];
  const TrafficStyleMeshes& m = trafficStyleMeshes(pick.style);
  BodyLook look;
  look.paint = pick.paint;
  CarBodyParts parts = buildCarBody(parent, m.body, look);
  // The brake lamps lie over the tail lamps, so hiding them leaves the dimmer red showing.
  parts.brakeLights->setActive(false);
  parts.reverseLights->setActive(false);
  if (!withWheels) return parts;
  WheelLook wheel;
  BodyDimensions d = trafficDimensions(pick.style);
  // The tyre's outer side stays 1 cm inside the body's widest line. For the saloon x is 0.9 - 0.12
  // - 0.01 = 0.77 m and z is 1.375 m, on the arch centres.
  float x = d.size.x * 0.5f - wheel.tyreWidth * 0.5f - 0.01f, z = d.wheelBase * 0.5f;
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (int i = 0; i < 4; ++i) {
    // The names follow the index: odd ones are on the right and the first two are at the front.
    bool right = i % 2 == 1;
    SceneObject& w = parent.createChild(names[i]);
    // A height of one wheel radius makes the tyre just touch the ground at y = 0.
    w.transform().setLocalPosition({right ? x : -x, d.wheelRadius, i < 2 ? z : -z});
    if (right) w.transform().setLocalEulerAngles({0, 180, 0});  // the rim faces outward
    // The shared rim mesh was built as Steel, so the colour must be asked for with the same style.
    wheelModelFrom(w, "Model", m.tyre, m.rim, wheel.tyre, rimColour(RimStyle::Steel, wheel));
  }
  return parts;
}

}  // namespace laneway
